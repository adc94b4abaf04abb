/*
 * Connects stored web pages to the location framework. init turns the parameter string into a
 * WebBrowser and a net flag, create builds a WebLoc and fills it from its stored attributes, and
 * shutdown drops the browser again. Since search has no results to give, searchable answers 0.
 */
#include "locations/sources/WebLocMgr.h"

#include "locations/framework/AttrValArray.h"
#include "locations/sources/WebBrowser.h"
#include "locations/sources/WebLoc.h"

#include <cstdlib>

#include "locations/sources/icons/webicon.xpm"

WebLocMgr::WebLocMgr()
    : InfoLocMgr("URL", "World-Wide Web page", const_cast<char**>(webicon)), _netAvailable(1),
      _browser(nullptr)
{
}

WebLocMgr::~WebLocMgr()
{
    shutdown();
}

bool WebLocMgr::init(InfoLocDB* db)
{
    JmStr none;
    return init(db, none);
}

bool WebLocMgr::init(InfoLocDB*, JmStr& params)
{
    AttrValArray* list = parseAttrVals(params);
    JmStr browserKey("browser"), netKey("netAvailable");
    delete _browser;
    _browser = WebBrowser::fromSetting(findAttr(*list, browserKey));
    JmStr net = findAttr(*list, netKey);
    // An absent setting leaves web access on. Otherwise atoi decides, so "0" and text without a
    // leading number both turn it off.
    _netAvailable = net.length() == 0 ? 1 : static_cast<unsigned char>(atoi(net));
    delete list;
    _initialized = true;
    return true;
}

void WebLocMgr::shutdown()
{
    _initialized = false;
    delete _browser;
    _browser = nullptr;
}

InfoLoc* WebLocMgr::create(JmStr cookie, JmStrArray* pointers, AttrValArray& attributes)
{
    WebLoc* loc = new WebLoc(this, cookie, pointers);
    loc->initFromRep(attributes);
    return loc;
}

InfoLocArray* WebLocMgr::search(QueryNode*, JmStrArray&, int, int)
{
    return nullptr;
}

int WebLocMgr::searchable()
{
    return 0;
}

int WebLocMgr::viewable()
{
    return VIEW_LAUNCH;
}
