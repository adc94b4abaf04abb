#ifndef TASKCARDHASH_H
#define TASKCARDHASH_H
#pragma GCC visibility push(default)

#include "locations/framework/InfoLocHash.h"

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
