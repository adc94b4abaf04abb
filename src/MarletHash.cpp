/*
 * Keys hash entries for MarletLoc locations by path, with InfoLocHash handling the table.
 */
#include "include/MarletHash.h"

#include "include/MarletLoc.h"
#include "include/MarletLocMgr.h"

MarletHash::MarletHash(InfoLocDB* db, MarletLocMgr* locMgr) : InfoLocHash(db, locMgr) {}

JmStr MarletHash::locKey(InfoLoc* loc)
{
    return static_cast<MarletLoc*>(loc)->path();
}
