/*
 * Holds the parts of a web address and hands the joined URL to the manager's browser. The parts
 * come from init() or an attribute list, and makeURL() joins them only at launch. An empty anchor
 * marks a whole page, and contains(), isRoot() and getRootLoc() all rest on that. The manager
 * decides whether web access is on and supplies the browser.
 */
#include "locations/sources/WebLoc.h"

#include "locations/framework/AttrValArray.h"
#include "locations/sources/WebBrowser.h"
#include "locations/sources/WebLocMgr.h"


const char* const WebLoc::webAccessOffText =
    "You have turned off World-Wide Web access.\nIf you believe your network is working, "
    "please\ncheck \"Enable World-Wide Web access\" in Web Preferences.";

WebLoc::WebLoc(WebLocMgr* mgr, JmStr cookie, JmStrArray* pointers)
    : InfoLoc(mgr, cookie, pointers), _myMgr(mgr)
{
}

WebLoc::~WebLoc() = default;

void WebLoc::init(JmStr protocol, JmStr host, JmStr path, JmStr title, JmStr anchor)
{
    _protocol = protocol;
    _host = host;
    _path = path;
    _title = title;
    _anchor = anchor;
}

WebLoc& WebLoc::operator=(WebLoc& other)
{
    // init() takes the title before the anchor; all five are JmStr, so a swapped pair would still
    // compile.
    init(other._protocol, other._host, other._path, other._title, other._anchor);
    return *this;
}

// The paths "docs/a.html" and "/docs/a.html" give the same URL, and an empty path gives a single
// "/" after the host. The parts are joined as they stand, with no percent-encoding.
JmStr WebLoc::makeURL(const JmStr& protocol, const JmStr& host, const JmStr& path,
                      const JmStr& anchor)
{
    JmStr url = protocol | "://" | host;
    if (path.length() == 0 || path[0] != '/')
        url.append('/');
    url.append(path);
    if (anchor.length() > 0) {
        url.append('#');
        url.append(anchor);
    }
    return url;
}

InfoLoc* WebLoc::clone()
{
    WebLoc* copy = new WebLoc(_myMgr, _uniqueID, clonePointers());
    *copy = *this;
    copy->_note = _note;
    return copy;
}

bool WebLoc::sameKind(InfoLoc& other)
{
    return other.mgr()->typeStr() == _mgr->typeStr();
}

bool WebLoc::operator==(InfoLoc& other)
{
    if (!sameKind(other))
        return false;
    WebLoc& page = static_cast<WebLoc&>(other);
    // The title is left out, so the same place under two titles is equal.
    return page._protocol == _protocol && page._host == _host && page._path == _path &&
           page._anchor == _anchor;
}

bool WebLoc::operator<(InfoLoc&)
{
    return false;
}

bool WebLoc::contains(InfoLoc& other)
{
    if (!sameKind(other))
        return false;
    WebLoc& page = static_cast<WebLoc&>(other);
    // The other's anchor is not compared: a whole page contains each named place in it, while a
    // location with an anchor contains nothing.
    return page._protocol == _protocol && page._host == _host && page._path == _path &&
           _anchor.length() == 0;
}

int WebLoc::attrTable(LocAttr* table)
{
    table[0] = {"Protocol", &_protocol, true};
    table[1] = {"Host", &_host, true};
    table[2] = {"Path", &_path, true};
    table[3] = {"Anchor", &_anchor, false};
    table[4] = {"Title", &_title, false};
    return 5;
}

AttrValArray* WebLoc::rep()
{
    LocAttr table[5];
    return LocAttrs::rep(table, attrTable(table));
}

bool WebLoc::initFromRep(AttrValArray& attributes)
{
    LocAttr table[5];
    return LocAttrs::read(attributes, table, attrTable(table), "WebLoc");
}

JmStr WebLoc::locTitle()
{
    return _title;
}

bool WebLoc::available(JmStr& why)
{
    if (_myMgr->netAvailable())
        return true;
    why = webAccessOffText;
    return false;
}

void WebLoc::launchView()
{
    JmStr why;
    if (!available(why) || !_myMgr->browser())
        return;
    JmStr url = makeURL(_protocol, _host, _path, _anchor);
    // The result can be ignored, as launch() reports its own failures to the user.
    _myMgr->browser()->launch(url);
}

void WebLoc::openInline(Widget)
{
}

void WebLoc::closeInline()
{
}

bool WebLoc::isRoot()
{
    return _anchor.length() == 0;
}

InfoLoc* WebLoc::getRootLoc()
{
    // The root is made from the attribute list with just the anchor blanked, so protocol, host,
    // path and title carry over. The list belongs to this method and is deleted once create() has
    // read it.
    AttrValArray* list = rep();
    for (unsigned int i = 0; i < list->length(); i++) {
        if ((*list)[i].attribute() == "Anchor")
            (*list)[i].value() = JmStr();
    }
    InfoLoc* root = _mgr->create(DYNAMIC_LOCID, nullptr, *list);
    delete list;
    return root;
}

void WebLoc::getContainers(InfoLocArray&)
{
}
