#ifndef APPLAUNCHLOCMGR_H
#define APPLAUNCHLOCMGR_H

#include "locations/framework/InfoLocMgr.h"
#pragma GCC visibility push(default)

// The application-launch source: locations come only from stored texts; it never searches.
class AppLaunchLocMgr : public InfoLocMgr {
public:
    AppLaunchLocMgr();
    ~AppLaunchLocMgr() override;

    bool init(InfoLocDB* db) override;
    // Reads no configuration.
    bool init(InfoLocDB* db, JmStr& params);
    void shutdown() override;
    InfoLoc* create(JmStr cookie, JmStrArray* pointers, AttrValArray& list) override;
    InfoLocArray* search(QueryNode*, JmStrArray&, int, int) override;
    int searchable() override;
    int viewable() override;
};

#pragma GCC visibility pop
#endif
