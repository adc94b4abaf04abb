/*
 * Keys hash entries for TaskCardLoc locations by card name, with InfoLocHash handling the table.
 */
#include "include/TaskCardHash.h"

#include "include/TaskCardLoc.h"
#include "include/TaskCardLocMgr.h"

TaskCardHash::TaskCardHash(InfoLocDB* db, TaskCardLocMgr* locMgr) : InfoLocHash(db, locMgr) {}

TaskCardHash::~TaskCardHash() = default;

JmStr TaskCardHash::locKey(InfoLoc* loc)
{
    return static_cast<TaskCardLoc*>(loc)->name();
}
