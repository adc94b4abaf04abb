/*
 * Files Marlet locations under their path; the unchecked cast means every location must be a
 * MarletLoc.
 */
#include "locations/sources/MarletHash.h"

#include "locations/sources/MarletLoc.h"
#include "locations/sources/MarletLocMgr.h"

MarletHash::MarletHash(InfoLocDB* db, MarletLocMgr* locMgr) : InfoLocHash(db, locMgr)
{
}

JmStr MarletHash::locKey(InfoLoc* loc)
{
    return static_cast<MarletLoc*>(loc)->path();
}
