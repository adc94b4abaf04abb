/*
 * Makes launch locations from stored attributes and offers nothing to search: create builds an
 * AppLaunchLoc and fills it from the list, while search and searchable answer with nothing.
 */
#include "locations/sources/AppLaunchLocMgr.h"

#include "locations/sources/AppLaunchLoc.h"

#include "locations/sources/icons/AppLaunch.xpm"

AppLaunchLocMgr::AppLaunchLocMgr()
    : InfoLocMgr("AppLaunch", "KWB application", const_cast<char**>(AppLaunch_xpm))
{
}

AppLaunchLocMgr::~AppLaunchLocMgr()
{
    shutdown();
}

bool AppLaunchLocMgr::init(InfoLocDB* db)
{
    JmStr none;
    return init(db, none);
}

bool AppLaunchLocMgr::init(InfoLocDB*, JmStr&)
{
    _initialized = true;
    return true;
}

void AppLaunchLocMgr::shutdown()
{
    _initialized = false;
}

InfoLoc* AppLaunchLocMgr::create(JmStr cookie, JmStrArray* pointers, AttrValArray& list)
{
    AppLaunchLoc* loc = new AppLaunchLoc(this, cookie, pointers);
    loc->initFromRep(list);
    // The new object goes out whatever initFromRep answered, and this class keeps no pointer to
    // it.
    return loc;
}

InfoLocArray* AppLaunchLocMgr::search(QueryNode*, JmStrArray&, int, int)
{
    return nullptr;
}

int AppLaunchLocMgr::searchable()
{
    return 0;
}

int AppLaunchLocMgr::viewable()
{
    return VIEW_LAUNCH;
}
