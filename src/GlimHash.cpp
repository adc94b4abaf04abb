#include "GlimHash.h"

#include "GlimLoc.h"
#include "GlimLocMgr.h"

GlimHash::GlimHash(InfoLocDB* db, GlimLocMgr* locMgr) : InfoLocHash(db, locMgr) {}

JmStr GlimHash::locKey(InfoLoc* loc)
{
    return static_cast<GlimLoc*>(loc)->path();
}
