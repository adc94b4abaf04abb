/*
 * Builds release-notes locations from stored attributes and holds the notes directory they pass to
 * the viewer. That directory starts empty, so the viewer gets no -rpath until init reads one.
 */
#include "locations/sources/RelNotesLocMgr.h"

#include "locations/framework/AttrValArray.h"
#include "locations/framework/LocAttrs.h"
#include "locations/sources/RelNotesLoc.h"

#include "locations/sources/icons/RelNotes.xpm"

RelNotesLocMgr::RelNotesLocMgr()
    : InfoLocMgr("RelNotes", "Product release notes", const_cast<char**>(RelNotes_xpm))
{
}

RelNotesLocMgr::~RelNotesLocMgr()
{
    // Within a destructor this call reaches this class's shutdown, never an override.
    shutdown();
}

bool RelNotesLocMgr::init(InfoLocDB* db)
{
    JmStr none;
    return init(db, none);
}

bool RelNotesLocMgr::init(InfoLocDB*, JmStr& params)
{
    AttrValArray* config = parseAttrVals(params);
    LocAttrs::configure(*this, *config, "path", _relNotesPath);
    // The parsed list is owned here and no longer needed once the path is read.
    delete config;
    _initialized = true;
    return true;
}

void RelNotesLocMgr::shutdown()
{
    _initialized = false;
}

InfoLoc* RelNotesLocMgr::create(JmStr cookie, JmStrArray* pointers, AttrValArray& list)
{
    RelNotesLoc* loc = new RelNotesLoc(this, cookie, pointers);
    loc->initFromRep(list);
    return loc;
}

InfoLocArray* RelNotesLocMgr::search(QueryNode*, JmStrArray&, int, int)
{
    return nullptr;
}

int RelNotesLocMgr::searchable()
{
    // Zero agrees with search, which has no result list to give.
    return 0;
}

int RelNotesLocMgr::viewable()
{
    return VIEW_LAUNCH;
}
