/*
 * Holds one page of the site as path, title and anchor, and turns it into a URL for the outside
 * browser. The host, the browser and the stored pages belong to the manager, which must outlive
 * the location. Identity rests on the path, and the text form written by rep is what getRootLoc
 * feeds back to the manager to make a whole-page location.
 */
#include "locations/sources/GlimLoc.h"

#include "locations/framework/AttrValArray.h"
#include "locations/sources/GlimHash.h"
#include "locations/sources/GlimLocMgr.h"
#include "locations/sources/WebBrowser.h"
#include "locations/sources/WebLoc.h"

GlimLoc::GlimLoc(GlimLocMgr* mgr, JmStr cookie, JmStrArray* pointers)
    : InfoLoc(mgr, cookie, pointers), _myMgr(mgr)
{
}

GlimLoc::~GlimLoc() = default;

void GlimLoc::init(JmStr path, JmStr title, JmStr anchor)
{
    _path = path;
    _title = title;
    _anchor = anchor;
}

GlimLoc& GlimLoc::operator=(GlimLoc& other)
{
    _path = other._path;
    _title = other._title;
    return *this;
}

InfoLoc* GlimLoc::clone()
{
    GlimLoc* copy = new GlimLoc(_myMgr, _uniqueID, clonePointers());
    *copy = *this;
    copy->_note = _note;
    return copy;
}

bool GlimLoc::samePath(InfoLoc& other)
{
    // The type comparison must come first: the cast is valid only for a location whose manager has
    // the same type.
    return other.mgr()->typeStr() == _mgr->typeStr() && static_cast<GlimLoc&>(other)._path == _path;
}

bool GlimLoc::operator==(InfoLoc& other)
{
    return samePath(other);
}

bool GlimLoc::operator<(InfoLoc&)
{
    // Pages have no order among themselves, so a sort based on this operator sees them all as
    // equivalent.
    return false;
}

bool GlimLoc::contains(InfoLoc& other)
{
    return samePath(other) && _anchor.length() == 0;
}

// The anchor is not part of the text form.
int GlimLoc::attrTable(LocAttr* table)
{
    // The rows point at the members themselves, so one table serves both rep, which reads them,
    // and initFromRep, which fills them.
    table[0] = {"Path", &_path, true};
    table[1] = {"Title", &_title, false};
    return 2;
}

AttrValArray* GlimLoc::rep()
{
    LocAttr table[2];
    return LocAttrs::rep(table, attrTable(table));
}

bool GlimLoc::initFromRep(AttrValArray& attributes)
{
    LocAttr table[2];
    return LocAttrs::read(attributes, table, attrTable(table), "GlimLoc");
}

JmStr GlimLoc::locTitle()
{
    return _title;
}

bool GlimLoc::available(JmStr& why)
{
    if (_myMgr->netAvailable())
        return true;
    why = WebLoc::webAccessOffText;
    return false;
}

void GlimLoc::launchView()
{
    JmStr why;
    if (!available(why) || !_myMgr->browser())
        return;
    JmStr url = WebLoc::makeURL("http", _myMgr->glimHost(), _path, _anchor);
    _myMgr->browser()->launch(url);
}

void GlimLoc::openInline(Widget)
{
}

void GlimLoc::closeInline()
{
}

bool GlimLoc::isRoot()
{
    return _anchor.length() == 0;
}

InfoLoc* GlimLoc::getRootLoc()
{
    // The text form carries no anchor: a location made from it is the whole page.
    AttrValArray* list = rep();
    InfoLoc* root = _mgr->create(DYNAMIC_LOCID, nullptr, *list);
    delete list;
    return root;
}

void GlimLoc::getContainers(InfoLocArray& containers)
{
    // Without a loaded database the caller's list stays as it was; otherwise its old entries are
    // dropped before the lookup.
    if (!_myMgr->locHash() || !_myMgr->locDB())
        return;
    containers.removeAll();
    _myMgr->locHash()->findLoc(_path, containers);
}
