/*
 * Keys stored locations by card name alone, so cards that differ only in library or release share
 * a key.
 */
#include "locations/sources/TaskCardHash.h"

#include "locations/sources/TaskCardLoc.h"
#include "locations/sources/TaskCardLocMgr.h"

TaskCardHash::TaskCardHash(InfoLocDB* db, TaskCardLocMgr* locMgr) : InfoLocHash(db, locMgr)
{
}

TaskCardHash::~TaskCardHash() = default;

JmStr TaskCardHash::locKey(InfoLoc* loc)
{
    return static_cast<TaskCardLoc*>(loc)->name();
}
