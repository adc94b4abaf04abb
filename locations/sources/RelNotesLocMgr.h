#ifndef RELNOTESLOCMGR_H
#define RELNOTESLOCMGR_H

#include "locations/framework/InfoLocMgr.h"
#pragma GCC visibility push(default)

// The release-notes source: locations come only from stored texts; it never searches.
class RelNotesLocMgr : public InfoLocMgr {
public:
    RelNotesLocMgr();
    ~RelNotesLocMgr() override;

    bool init(InfoLocDB* db) override;
    // Key "path": a non-empty value becomes the viewer's -rpath directory.
    bool init(InfoLocDB* db, JmStr& params);
    void shutdown() override;
    InfoLoc* create(JmStr cookie, JmStrArray* pointers, AttrValArray& list) override;
    InfoLocArray* search(QueryNode*, JmStrArray&, int, int) override;
    int searchable() override;
    int viewable() override;

    JmStr& relNotesPath() { return _relNotesPath; }

private:
    JmStr _relNotesPath;
};

#pragma GCC visibility pop
#endif
