/*
 * Holds a document as a path and a title, and turns it into attributes and back through one table
 * shared by rep and initFromRep. Viewing asks the manager for a command built around the path and
 * starts it, and finding stored containers goes through the manager's hash.
 */
#include "locations/sources/MarletLoc.h"

#include "locations/framework/AttrValArray.h"
#include "locations/sources/MarletHash.h"
#include "locations/sources/MarletLocMgr.h"
#include "locations/sources/ProcessRunner.h"
#include "locations/sources/ViewerStart.h"

#include <cstdio>
#include <string>

MarletLoc::MarletLoc(MarletLocMgr* mgr, JmStr cookie, JmStrArray* pointers)
    : InfoLoc(mgr, cookie, pointers), _myMgr(mgr)
{
}

MarletLoc::~MarletLoc() = default;

void MarletLoc::init(JmStr path, JmStr title)
{
    _path = path;
    _title = title;
}

MarletLoc& MarletLoc::operator=(MarletLoc& other)
{
    init(other._path, other._title);
    return *this;
}

InfoLoc* MarletLoc::clone()
{
    // The assignment carries over only path and title, so the id and pointers go in through the
    // constructor and the note is copied separately.
    MarletLoc* copy = new MarletLoc(_myMgr, _uniqueID, clonePointers());
    *copy = *this;
    copy->_note = _note;
    return copy;
}

bool MarletLoc::operator==(InfoLoc& other)
{
    // The type strings are compared first because the cast is valid only for a Marlet location; a
    // differing title does not matter.
    return other.mgr()->typeStr() == _mgr->typeStr() &&
           static_cast<MarletLoc&>(other)._path == _path;
}

bool MarletLoc::operator<(InfoLoc&)
{
    return false;
}

bool MarletLoc::contains(InfoLoc& other)
{
    return *this == other;
}

int MarletLoc::attrTable(LocAttr* table)
{
    // The entries point at this object's own fields, so reading attributes through the table fills
    // them directly. Another entry also needs larger arrays in rep and initFromRep.
    table[0] = {"Path", &_path, true};
    table[1] = {"Title", &_title, true};
    return 2;
}

AttrValArray* MarletLoc::rep()
{
    LocAttr table[2];
    return LocAttrs::rep(table, attrTable(table));
}

bool MarletLoc::initFromRep(AttrValArray& attributes)
{
    LocAttr table[2];
    return LocAttrs::read(attributes, table, attrTable(table), "MarletLoc");
}

JmStr MarletLoc::locTitle()
{
    return _title;
}

bool MarletLoc::available(JmStr&)
{
    return true;
}

void MarletLoc::launchView()
{
    ProcessRunner::Args command = _myMgr->viewCommand(_path);
    std::string shown;
    // The joined text is only for the message; the program gets the separate words, so a path with
    // blanks stays whole.
    for (const std::string& word : command)
        shown += (shown.empty() ? "" : " ") + word;
    fprintf(stderr, "Command: %s\n", shown.c_str());
    ViewerStart::start(command);
}

void MarletLoc::openInline(Widget)
{
}

void MarletLoc::closeInline()
{
}

bool MarletLoc::isRoot()
{
    return true;
}

InfoLoc* MarletLoc::getRootLoc()
{
    AttrValArray* list = rep();
    InfoLoc* root = _mgr->create(DYNAMIC_LOCID, nullptr, *list);
    delete list;
    return root;
}

void MarletLoc::getContainers(InfoLocArray& containers)
{
    // Without a loaded hash the caller's array is left as it was, not emptied.
    if (!_myMgr->locHash() || !_myMgr->locDB())
        return;
    containers.removeAll();
    _myMgr->locHash()->findLoc(_path, containers);
}
