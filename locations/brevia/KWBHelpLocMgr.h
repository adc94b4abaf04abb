// The help-card source: no search and no engine of its own; it borrows the online-book
// manager's context and library.
#ifndef LOCATIONS_BREVIA_KWBHELPLOCMGR_H
#define LOCATIONS_BREVIA_KWBHELPLOCMGR_H

#include "locations/brevia/BreviaLocMgr.h"
#pragma GCC visibility push(default)

class KWBHelpLocMgr : public BreviaLocMgr {
public:
    KWBHelpLocMgr();
    ~KWBHelpLocMgr() override;

    void shutdown() override;
    InfoLoc* create(JmStr cookie, JmStrArray* pointers, AttrValArray& attrs) override;
    InfoLocArray* search(QueryNode*, JmStrArray&, int, int) override { return nullptr; }
    int searchable() override { return 0; }
    int viewable() override { return 1; }

    using BreviaLocMgr::init;
    bool initFromBreviaMgr(BreviaLocMgr* ilMgr, JmStr& attrs);
    // The registry's start: shares the online-book manager made before it.
    bool init(InfoLocDB* db, JmStr& attrs);
    JmStr helpmapDir() { return _helpmapDir; }

private:
    JmStr _helpmapDir;
};

#pragma GCC visibility pop
#endif
