#ifndef GLIMHASH_H
#define GLIMHASH_H

#include "locations/framework/InfoLocHash.h"
#pragma GCC visibility push(default)

class GlimLocMgr;

// The stored web-site pages of the location database by path (".glim.hash").
class GlimHash : public InfoLocHash {
public:
    GlimHash(InfoLocDB* db, GlimLocMgr* locMgr);

protected:
    JmStr locKey(InfoLoc* loc) override;
};

#pragma GCC visibility pop
#endif
