/*
 * Holds one task card, decides whether it can be shown and starts the outside viewer on it. lib()
 * and os() replace an empty library or release with the manager's default each time they are
 * asked, and equality, the availability check and the viewer's command all use these resolved
 * values. The manager is held by a plain pointer, so it must outlive its cards.
 */
#include "locations/sources/TaskCardLoc.h"

#include "locations/sources/ProgramPath.h"
#include "locations/sources/SourceSetting.h"
#include "locations/sources/TaskCardHash.h"
#include "locations/sources/TaskCardLocMgr.h"
#include "locations/sources/ViewerStart.h"

#include <unistd.h>

namespace {

const char viewerMissing[] =
    "The Task Card viewer does not appear to be installed on your system.\n"
    "Make sure you have installed the 'plenoma' inst image from the\n"
    "Helpcrate CD or the Vordix home page (available through\n"
    "the \"Update\"->\"From World Wide Web\" menu item in Vordix).";

const char cardMissing[] =
    "This Task Card does not appear to be installed on your system.\n"
    "Make sure you have installed a 'mornet_cards_XX' inst image for your OS\n"
    "(for example, mornet_cards_53).  This inst image is available from the\n"
    "Helpcrate CD or the Vordix home page (available through\n"
    "the \"Update\"->\"From World Wide Web\" menu item in Vordix).";

const char optionLikeCard[] =
    "This Task Card's name begins with \"-\", which the Task Card viewer would take\n"
    "as one of its options.";

} // namespace

TaskCardLoc::TaskCardLoc(TaskCardLocMgr* mgr, JmStr uniqueID, JmStrArray* pointers)
    : InfoLoc(mgr, uniqueID, pointers), _myMgr(mgr)
{
}

TaskCardLoc::~TaskCardLoc() = default;

InfoLoc* TaskCardLoc::clone()
{
    TaskCardLoc* copy = new TaskCardLoc(_myMgr, _uniqueID, clonePointers());
    *copy = *this;
    // The assignment carries just the four card texts, so the note is copied apart and the copy
    // starts with an availability cache of its own.
    copy->_note = _note;
    return copy;
}

bool TaskCardLoc::operator==(InfoLoc& infoloc)
{
    // The cast below needs a location of the same type, so this test must come first.
    if (infoloc.mgr()->typeStr() != _mgr->typeStr())
        return false;
    TaskCardLoc& other = static_cast<TaskCardLoc&>(infoloc);
    // Resolved values are compared: with a default release of 5.3, a card with no release equals
    // one that names 5.3. The title takes no part.
    return _name == other._name && os() == other.os() && lib() == other.lib();
}

bool TaskCardLoc::operator<(InfoLoc&)
{
    return false;
}

bool TaskCardLoc::contains(InfoLoc& infoloc)
{
    return *this == infoloc;
}

// The entries point at this object's fields, so reading through the table fills the card itself.
// They are the raw fields, not lib() and os(), so an empty library stays empty when written out.
// The count must match the arrays in rep() and initFromRep().
int TaskCardLoc::attrTable(LocAttr* table)
{
    table[0] = {"Name", &_name, true};
    table[1] = {"Title", &_title, false};
    table[2] = {"Library", &_lib, false};
    table[3] = {"OS", &_os, false};
    return 4;
}

AttrValArray* TaskCardLoc::rep()
{
    LocAttr table[4];
    return LocAttrs::rep(table, attrTable(table));
}

bool TaskCardLoc::initFromRep(AttrValArray& attrs)
{
    LocAttr table[4];
    return LocAttrs::read(attrs, table, attrTable(table), "TaskCardLoc");
}

JmStr TaskCardLoc::locTitle()
{
    return _title.length() > 0 ? _title : _name;
}

JmStr TaskCardLoc::viewerPath()
{
    return SourceSetting::get("plvToolRoot", "") | "/usr/sbin/plv";
}

bool TaskCardLoc::available(JmStr& reason)
{
    return _avail.available(reason, [this](JmStr& why) {
        // The viewer's command line has no "--".
        if (ProcessRunner::optionLike(static_cast<char*>(_name))) {
            why = optionLikeCard;
            return false;
        }
        if (!ProgramPath::isExecutable(static_cast<char*>(viewerPath()))) {
            why = viewerMissing;
            return false;
        }
        // With the built-in defaults, a card named abc is looked for at
        // /usr/share/Helpcrate/TaskCards/5.3/tcml/abc.
        if (access(lib() | "/" | os() | "/tcml/" | _name, R_OK) != 0) {
            why = cardMissing;
            return false;
        }
        return true;
    });
}

ProcessRunner::Args TaskCardLoc::viewerArgs()
{
    return {static_cast<char*>(viewerPath()),
            "-r",
            static_cast<char*>(lib()),
            "-o",
            static_cast<char*>(os()),
            "-l",
            static_cast<char*>(_myMgr->breviaLib()),
            "-p",
            static_cast<char*>(_myMgr->quorVelLib()),
            static_cast<char*>(_name)};
}

void TaskCardLoc::launchView()
{
    // This method does not ask available(), and the name goes to the viewer as a bare last
    // argument, so a name such as "-x" is stopped here too.
    if (ProcessRunner::optionLike(static_cast<char*>(_name)))
        return;
    ProcessRunner::Args env;
    if (_myMgr->manPath().length() > 0)
        env.push_back(std::string("MANPATH=") + static_cast<char*>(_myMgr->manPath()));
    ViewerStart::start(viewerArgs(), env);
}

void TaskCardLoc::openInline(Widget)
{
}

void TaskCardLoc::closeInline()
{
}

bool TaskCardLoc::isRoot()
{
    return true;
}

InfoLoc* TaskCardLoc::getRootLoc()
{
    return this;
}

void TaskCardLoc::getContainers(InfoLocArray& result)
{
    // Without a hash or database, result keeps what it held; past this point its old contents are
    // dropped.
    if (!_myMgr->locHash() || !_myMgr->locDB())
        return;
    result.removeAll();
    InfoLoc* stored = static_cast<InfoLoc*>(_myMgr->locHash()->find(_name));
    if (stored)
        result.append(stored);
}

// The release comes before the library here, the reverse of attrTable(); both are JmStr, so a swap
// would still compile.
void TaskCardLoc::init(JmStr name, JmStr title, JmStr os, JmStr lib)
{
    _name = name;
    _title = title;
    _os = os;
    _lib = lib;
}

TaskCardLoc& TaskCardLoc::operator=(const TaskCardLoc& other)
{
    _name = other._name;
    _title = other._title;
    _lib = other._lib;
    _os = other._os;
    return *this;
}

JmStr TaskCardLoc::lib()
{
    return _lib.length() > 0 ? _lib : _myMgr->defaultLib();
}

JmStr TaskCardLoc::os()
{
    return _os.length() > 0 ? _os : _myMgr->defaultOS();
}
