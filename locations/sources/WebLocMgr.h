#ifndef WEBLOCMGR_H
#define WEBLOCMGR_H

#include "locations/framework/InfoLocMgr.h"
#pragma GCC visibility push(default)

class WebBrowser;

// The source of web pages (type "URL"): stored pages, never searched, opened in the outside
// browser. Configuration: "browser" (the browser command) and "netAvailable" (0 turns web
// access off).
class WebLocMgr : public InfoLocMgr {
public:
    WebLocMgr();
    ~WebLocMgr() override;

    bool init(InfoLocDB* db) override;
    bool init(InfoLocDB* db, JmStr& params);
    void shutdown() override;
    InfoLoc* create(JmStr cookie, JmStrArray* pointers, AttrValArray& attributes) override;
    InfoLocArray* search(QueryNode* query, JmStrArray& subsets, int flags, int maxHits) override;
    int searchable() override;
    int viewable() override;

    WebBrowser* browser() { return _browser; }
    unsigned char netAvailable() { return _netAvailable; }

private:
    unsigned char _netAvailable;
    WebBrowser* _browser;
};

#pragma GCC visibility pop
#endif
