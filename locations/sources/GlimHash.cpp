/*
 * Keys stored pages by path, casting each location to GlimLoc without a check.
 */
#include "locations/sources/GlimHash.h"

#include "locations/sources/GlimLoc.h"
#include "locations/sources/GlimLocMgr.h"

GlimHash::GlimHash(InfoLocDB* db, GlimLocMgr* locMgr) : InfoLocHash(db, locMgr)
{
}

JmStr GlimHash::locKey(InfoLoc* loc)
{
    return static_cast<GlimLoc*>(loc)->path();
}
