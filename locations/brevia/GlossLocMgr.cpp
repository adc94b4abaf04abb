/*
 * Runs a glossary source on top of an online-book manager that already exists. init() finds that
 * manager, initFromBreviaMgr() borrows from it and reads the "glossPath" parameter, and create()
 * builds locations from stored attributes.
 */
#include "locations/brevia/GlossLocMgr.h"

#include "locations/framework/AttrValArray.h"
#include "locations/brevia/GlossLoc.h"

namespace {

JmStr glossType("Gloss");
JmStr glossDesc("Glossary term");

} // namespace

GlossLocMgr::GlossLocMgr() : BreviaLocMgr(glossType, glossDesc, BreviaLocMgr::breviaIcon())
{
    _ownInit = 1;
}

GlossLocMgr::~GlossLocMgr()
{
    GlossLocMgr::shutdown();
}

bool GlossLocMgr::init(InfoLocDB*, JmStr& params)
{
    BreviaLocMgr* source = BreviaLocMgr::primary();
    // Fails when there is no primary manager yet, so that one has to be started first.
    return source && initFromBreviaMgr(source, params);
}

bool GlossLocMgr::initFromBreviaMgr(BreviaLocMgr* source, JmStr& params)
{
    borrowFrom(source);
    AttrValArray* attrs = parseAttrVals(params);
    JmStr key("glossPath");
    JmStr path = findAttr(*attrs, key);
    delete attrs;
    if (path.length() > 0)
        setGlossPath(path);
    _initialized = true;
    return true;
}

void GlossLocMgr::setGlossPath(JmStr& path)
{
    // The new path replaces the old list; empty items are dropped, so "a;;b" gives a and b.
    _glossPath.removeAll();
    unsigned int posn = 0;
    while (posn < path.length()) {
        unsigned int before = posn;
        JmStr item = path.token(posn, ';');
        // A token that does not move the position would keep this loop running for good.
        if (posn == before)
            break;
        if (item.length() > 0)
            _glossPath.append(item);
    }
}

void GlossLocMgr::shutdown()
{
    if (forgetBorrowed())
        _glossPath.removeAll();
}

InfoLoc* GlossLocMgr::create(JmStr cookie, JmStrArray* pointers, AttrValArray& attrs)
{
    GlossLoc* loc = new GlossLoc(this, cookie, pointers);
    // The result is not used: a location with an unknown attribute is still created.
    loc->initFromRep(attrs);
    return loc;
}
