#ifndef QUORVELLOCMGR_H
#define QUORVELLOCMGR_H

#include "locations/framework/InfoLocMgr.h"
#pragma GCC visibility push(default)

// The task-procedure source: holds the task-procedure directory and the book library handed
// to every presentation; locations come only from stored texts.
class QuorvelLocMgr : public InfoLocMgr {
public:
    QuorvelLocMgr();
    ~QuorvelLocMgr() override;

    bool init(InfoLocDB* db) override;
    // Keys "defaultPath" and "breviaLib"; empty or missing values keep the fields.
    bool init(InfoLocDB* db, JmStr& attrs);
    void shutdown() override;
    InfoLoc* create(JmStr uniqueID, JmStrArray* pointers, AttrValArray& ava) override;
    InfoLocArray* search(QueryNode*, JmStrArray&, int, int) override;
    int searchable() override;
    int viewable() override;

    JmStr& path() { return _path; }
    JmStr& breviaLib() { return _breviaLib; }

private:
    JmStr _path;
    JmStr _breviaLib;
};

#pragma GCC visibility pop
#endif
