#include "ManPageHash.h"

#include "ManPageLoc.h"
#include "ManPageLocMgr.h"

ManPageHash::ManPageHash(InfoLocDB* db, ManPageLocMgr* locMgr) : InfoLocHash(db, locMgr) {}

ManPageHash::~ManPageHash() = default;

JmStr ManPageHash::locKey(InfoLoc& loc)
{
    return static_cast<ManPageLoc&>(loc).key();
}
