// The glossary-term source: no engine of its own, it borrows the online-book manager's
// context and library and keeps its own glossary window and list of glossary books.
#ifndef LOCATIONS_BREVIA_GLOSSLOCMGR_H
#define LOCATIONS_BREVIA_GLOSSLOCMGR_H

#include "jmds/JmStrArray.h"
#include "locations/brevia/BreviaLocMgr.h"
#pragma GCC visibility push(default)

class GlossLocMgr : public BreviaLocMgr {
public:
    GlossLocMgr();
    ~GlossLocMgr() override;

    void shutdown() override;
    InfoLoc* create(JmStr cookie, JmStrArray* pointers, AttrValArray& attrs) override;
    InfoLocArray* search(QueryNode*, JmStrArray&, int, int) override { return nullptr; }
    int searchable() override { return 0; }
    int viewable() override { return 1; }

    using BreviaLocMgr::init;
    bool initFromBreviaMgr(BreviaLocMgr* source, JmStr& params);
    // The registry's start: shares the online-book manager made before it.
    bool init(InfoLocDB* db, JmStr& params);
    JmStrArray& glossPath() { return _glossPath; }
    void setGlossPath(JmStr& path);

private:
    JmStrArray _glossPath;
};

#pragma GCC visibility pop
#endif
