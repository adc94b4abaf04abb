#ifndef TASKCARDHASH_H
#define TASKCARDHASH_H

#include "locations/framework/InfoLocHash.h"
#pragma GCC visibility push(default)

class TaskCardLocMgr;

// Finds the task-card locations of the location database by card name.
class TaskCardHash : public InfoLocHash {
public:
    TaskCardHash(InfoLocDB* db, TaskCardLocMgr* locMgr);
    ~TaskCardHash() override;

protected:
    JmStr locKey(InfoLoc* loc) override;
};

#pragma GCC visibility pop
#endif
