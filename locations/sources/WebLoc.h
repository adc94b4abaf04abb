#ifndef WEBLOC_H
#define WEBLOC_H

#include "locations/framework/InfoLoc.h"
#include "jmds/JmStr.h"
#include "locations/framework/LocAttrs.h"
#pragma GCC visibility push(default)

class WebLocMgr;

// A page (or a named place in a page) of the World-Wide Web, opened in the outside browser.
class WebLoc : public InfoLoc {
public:
    // What available() tells when the user has turned web access off.
    static const char* const webAccessOffText;

    WebLoc(WebLocMgr* mgr, JmStr cookie, JmStrArray* pointers);
    ~WebLoc() override;

    void init(JmStr protocol, JmStr host, JmStr path, JmStr title, JmStr anchor);
    WebLoc& operator=(WebLoc& other);

    InfoLoc* clone() override;
    bool operator==(InfoLoc& other) override;
    bool operator<(InfoLoc& other) override;
    bool contains(InfoLoc& other) override;
    AttrValArray* rep() override;
    bool initFromRep(AttrValArray& attributes) override;
    JmStr locTitle() override;
    bool available(JmStr& why) override;
    void launchView() override;
    void openInline(Widget parent) override;
    void closeInline() override;
    bool isRoot() override;
    InfoLoc* getRootLoc() override;
    void getContainers(InfoLocArray& containers) override;

    JmStr& protocol() { return _protocol; }
    JmStr& host() { return _host; }
    JmStr& path() { return _path; }
    JmStr& anchor() { return _anchor; }
    JmStr& title() { return _title; }

    // protocol "://" host, a "/" unless the path has one in front, the path, and "#" anchor
    // when there is an anchor.
    static JmStr makeURL(const JmStr& protocol, const JmStr& host, const JmStr& path,
                         const JmStr& anchor);

private:
    bool sameKind(InfoLoc& other);
    int attrTable(LocAttr* table);

    WebLocMgr* _myMgr;
    JmStr _protocol;
    JmStr _host;
    JmStr _path;
    JmStr _anchor;
    JmStr _title;
};

#pragma GCC visibility pop
#endif
