#ifndef MARLETHASH_H
#define MARLETHASH_H
#pragma GCC visibility push(default)

#include "locations/framework/InfoLocHash.h"

class MarletLocMgr;

// The stored knowledge-base documents of the location database by path (".marlet.hash").
class MarletHash : public InfoLocHash {
public:
    MarletHash(InfoLocDB* db, MarletLocMgr* locMgr);

protected:
    JmStr locKey(InfoLoc* loc) override;
};

#pragma GCC visibility pop
#endif
