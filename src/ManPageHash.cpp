/*
 * Keys hash entries for ManPageLoc locations by their own key text, with InfoLocHash handling the
 * table.
 */
#include "include/ManPageHash.h"

#include "include/ManPageLoc.h"
#include "include/ManPageLocMgr.h"

ManPageHash::ManPageHash(InfoLocDB* db, ManPageLocMgr* locMgr) : InfoLocHash(db, locMgr) {}

ManPageHash::~ManPageHash() = default;

JmStr ManPageHash::locKey(InfoLoc* loc)
{
    return static_cast<ManPageLoc*>(loc)->key();
}
