/*
 * Represents a launchable application as a location made of a command, an argument string and a
 * description. The three strings arrive through init or initFromRep, and one attribute table
 * serves both saving and loading them. Launching expands the arguments into an argument list and
 * passes it to ViewerStart, or posts an error if expansion fails.
 */
#include "locations/sources/AppLaunchLoc.h"

#include "locations/sources/AppLaunchLocMgr.h"
#include "locations/sources/SourceError.h"
#include "locations/sources/ViewerStart.h"

#include <string>

#include <unistd.h>
#include <wordexp.h>

AppLaunchLoc::AppLaunchLoc(AppLaunchLocMgr* mgr, JmStr cookie, JmStrArray* pointers)
    : InfoLoc(mgr, cookie, pointers), _myMgr(mgr)
{
}

AppLaunchLoc::~AppLaunchLoc() = default;

InfoLoc* AppLaunchLoc::clone()
{
    AppLaunchLoc* copy = new AppLaunchLoc(_myMgr, _uniqueID, clonePointers());
    *copy = *this;
    // The assignment above copies just the command, arguments and description, so the note has to
    // be carried over separately.
    copy->_note = _note;
    return copy;
}

bool AppLaunchLoc::operator==(InfoLoc& other)
{
    // Comparing types first is what makes the downcast below valid.
    if (other.mgr()->typeStr() != _mgr->typeStr())
        return false;
    AppLaunchLoc& app = static_cast<AppLaunchLoc&>(other);
    return _cmd == app._cmd && _args == app._args;
}

bool AppLaunchLoc::operator<(InfoLoc&)
{
    return false;
}

bool AppLaunchLoc::contains(InfoLoc& other)
{
    return *this == other;
}

int AppLaunchLoc::attrTable(LocAttr* table)
{
    // The entries point at this object's own fields, and the caller's array must have room for
    // three.
    table[0] = {"Cmd", &_cmd, true};
    table[1] = {"Args", &_args, false};
    table[2] = {"Desc", &_desc, false};
    return 3;
}

AttrValArray* AppLaunchLoc::rep()
{
    LocAttr table[3];
    return LocAttrs::rep(table, attrTable(table));
}

bool AppLaunchLoc::initFromRep(AttrValArray& list)
{
    LocAttr table[3];
    return LocAttrs::read(list, table, attrTable(table), "AppLaunchLoc");
}

JmStr AppLaunchLoc::locTitle()
{
    return _desc.length() > 0 ? _desc : _cmd;
}

bool AppLaunchLoc::available(JmStr& why)
{
    // access does not search PATH, so a bare command name is looked up in the current directory.
    if (_cmd.length() > 0 && access(_cmd, X_OK) == 0)
        return true;
    why = "This application does not appear to exist on your system.";
    return false;
}

bool AppLaunchLoc::programArgs(ProcessRunner::Args& argv)
{
    argv.clear();
    wordexp_t words;
    // Arguments split as in a shell: -t 'my log' gives two words, while command substitution or an
    // unquoted | or ; makes the call fail.
    int status = wordexp(_args, &words, WRDE_NOCMD);
    if (status != 0) {
        // On this error wordexp may already have allocated some words, which still need freeing.
        if (status == WRDE_NOSPACE)
            wordfree(&words);
        return false;
    }
    // The command skips expansion, so a path with spaces stays one argument.
    argv.push_back(static_cast<char*>(_cmd));
    for (size_t i = 0; i < words.we_wordc; i++)
        argv.push_back(words.we_wordv[i]);
    wordfree(&words);
    return true;
}

void AppLaunchLoc::launchView()
{
    ProcessRunner::Args argv;
    if (!programArgs(argv)) {
        std::string text = std::string("not started, arguments not understood: ") +
                           static_cast<char*>(_cmd) + " " + static_cast<char*>(_args);
        SourceError::post(text.c_str());
        return;
    }
    ViewerStart::start(argv);
}

void AppLaunchLoc::openInline(Widget)
{
}

void AppLaunchLoc::closeInline()
{
}

bool AppLaunchLoc::isRoot()
{
    return true;
}

InfoLoc* AppLaunchLoc::getRootLoc()
{
    return this;
}

void AppLaunchLoc::getContainers(InfoLocArray&)
{
}

void AppLaunchLoc::init(JmStr cmd, JmStr args, JmStr desc)
{
    _cmd = cmd;
    _args = args;
    _desc = desc;
}

AppLaunchLoc& AppLaunchLoc::operator=(const AppLaunchLoc& other)
{
    _cmd = other._cmd;
    _args = other._args;
    _desc = other._desc;
    return *this;
}
