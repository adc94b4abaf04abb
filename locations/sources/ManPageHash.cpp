/*
 * Keys a stored location by the text that ManPageLoc::getContainers looks up, such as "ls (1)".
 */
#include "locations/sources/ManPageHash.h"

#include "locations/sources/ManPageLoc.h"
#include "locations/sources/ManPageLocMgr.h"

ManPageHash::ManPageHash(InfoLocDB* db, ManPageLocMgr* locMgr) : InfoLocHash(db, locMgr)
{
}

ManPageHash::~ManPageHash() = default;

JmStr ManPageHash::locKey(InfoLoc* loc)
{
    return static_cast<ManPageLoc*>(loc)->key();
}
