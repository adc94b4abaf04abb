#ifndef MARLETHASH_H
#define MARLETHASH_H

#include "locations/framework/InfoLocHash.h"
#pragma GCC visibility push(default)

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
