/*
 * Keys hash entries for GlimLoc locations by path; InfoLocHash supplies the table handling.
 */
#include "include/GlimHash.h"

#include "include/GlimLoc.h"
#include "include/GlimLocMgr.h"

GlimHash::GlimHash(InfoLocDB* db, GlimLocMgr* locMgr) : InfoLocHash(db, locMgr) {}

JmStr GlimHash::locKey(InfoLoc* loc)
{
    return static_cast<GlimLoc*>(loc)->path();
}
