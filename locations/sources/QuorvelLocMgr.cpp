/*
 * Holds the two paths that presentations need and builds locations from stored attributes. The
 * constructor sets built-in paths and init may replace them. Locations read them through their
 * manager pointer at each lookup and launch, so the manager must outlive them.
 */
#include "locations/sources/QuorvelLocMgr.h"

#include "locations/framework/AttrValArray.h"
#include "locations/framework/LocAttrs.h"
#include "locations/sources/QuorvelLoc.h"

#include "locations/sources/icons/Quorvel.xpm"

QuorvelLocMgr::QuorvelLocMgr()
    : InfoLocMgr("Quorvel", "Quorvel multimedia presentation", const_cast<char**>(Quorvel_xpm)),
      _path("/usr/share/Helpcrate/quor_vel"), _breviaLib("/usr/share/Brevia/library")
{
}

QuorvelLocMgr::~QuorvelLocMgr()
{
    // A virtual call in a destructor runs this class's own version, not one of a derived class.
    shutdown();
}

bool QuorvelLocMgr::init(InfoLocDB* db)
{
    JmStr none;
    return init(db, none);
}

bool QuorvelLocMgr::init(InfoLocDB*, JmStr& attrs)
{
    AttrValArray* config = parseAttrVals(attrs);
    LocAttrs::configure(*this, *config, "defaultPath", _path);
    LocAttrs::configure(*this, *config, "breviaLib", _breviaLib);
    // The parsed list belongs to this method and is freed once both keys are read.
    delete config;
    _initialized = true;
    return true;
}

void QuorvelLocMgr::shutdown()
{
    _initialized = false;
}

InfoLoc* QuorvelLocMgr::create(JmStr uniqueID, JmStrArray* pointers, AttrValArray& ava)
{
    QuorvelLoc* loc = new QuorvelLoc(this, uniqueID, pointers);
    loc->initFromRep(ava);
    return loc;
}

InfoLocArray* QuorvelLocMgr::search(QueryNode*, JmStrArray&, int, int)
{
    return nullptr;
}

int QuorvelLocMgr::searchable()
{
    return 0;
}

int QuorvelLocMgr::viewable()
{
    return VIEW_LAUNCH;
}
