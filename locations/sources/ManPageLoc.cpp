#include "locations/sources/ManPageLoc.h"

#include "locations/sources/ManPageHash.h"
#include "locations/sources/ManPageLocMgr.h"
#include "locations/sources/ProgramPath.h"
#include "locations/sources/ViewerStart.h"

#include <Xm/Form.h>
#include <Xm/Text.h>

namespace {

const char readerMissing[] = "The man page reader (/usr/bin/man) is not installed on your system.\n"
                             "You can install it from 'obx1.sw.unix' (under Ostrel 5.3) or\n"
                             "'obx.sw.unix' (under Ostrel 6.2) from your Ostrel distribution CD.";

const char pageMissing[] = "This manual page was not found on your system.\n"
                           "I cannot determine what product it is from, but it is probably\n"
                           "available from an inst image called '<product>.man.<something>'.\n"
                           "For example, the Vordix man page is in an inst image\n"
                           "called 'vordix.man.vordix'.";

// The manual program's exit status for a page it does not know.

} // namespace

ManPageLoc::ManPageLoc(ManPageLocMgr* mgr, JmStr cookie, JmStrArray* pointers)
    : InfoLoc(mgr, cookie, pointers), _myMgr(mgr), _textScroll(nullptr)
{
}

// The scrolled text belongs to the navigator's widget tree, which outlives results.
ManPageLoc::~ManPageLoc() = default;

InfoLoc* ManPageLoc::clone()
{
    ManPageLoc* copy = new ManPageLoc(_myMgr, _uniqueID, clonePointers());
    *copy = *this;
    copy->_note = _note;
    return copy;
}

bool ManPageLoc::operator==(InfoLoc& other)
{
    if (other.mgr()->typeStr() != _mgr->typeStr())
        return false;
    ManPageLoc& page = static_cast<ManPageLoc&>(other);
    return _cmd == page._cmd && _section == page._section && path() == page.path();
}

bool ManPageLoc::operator<(InfoLoc&)
{
    return false;
}

bool ManPageLoc::contains(InfoLoc& other)
{
    return *this == other;
}

int ManPageLoc::attrTable(LocAttr* table)
{
    table[0] = {"Cmd", &_cmd, true};
    table[1] = {"Title", &_title, false};
    table[2] = {"Section", &_section, false};
    table[3] = {"Path", &_path, false};
    return 4;
}

AttrValArray* ManPageLoc::rep()
{
    LocAttr table[4];
    return LocAttrs::rep(table, attrTable(table));
}

bool ManPageLoc::initFromRep(AttrValArray& attrs)
{
    LocAttr table[4];
    return LocAttrs::read(attrs, table, attrTable(table), "ManPageLoc");
}

JmStr ManPageLoc::locTitle()
{
    return _title;
}

JmStr ManPageLoc::description()
{
    return key() | " - " | linkTitle();
}

JmStr ManPageLoc::key()
{
    return _cmd | " (" | _section | ")";
}

JmStr ManPageLoc::path()
{
    return _path.length() > 0 ? _path : _myMgr->manPath();
}

ProcessRunner::Args ManPageLoc::makeManCmd(bool dashW)
{
    ProcessRunner::Args argv = _myMgr->manProgramArgs(path());
    if (dashW)
        argv.push_back("-w");
    // Names from the manual's own listings or the database never become options.
    argv.push_back("--");
    if (_section.length() > 0)
        argv.push_back(sectionArgument());
    argv.push_back(pageName());
    return argv;
}

std::string ManPageLoc::sectionArgument()
{
    // The manual program is given the section's first character, which every manual program
    // takes ("3c" asks for section 3), unless a page of the whole section is there: "passwd
    // (1ssl)" is another page than the passwd of section 1 that "1" finds.
    std::string section = static_cast<char*>(_section);
    if (section.size() > 1 &&
        ManPageFiles().hasUsualFile(_myMgr->searchPath(path()), section, pageName()))
        return section;
    return section.substr(0, 1);
}

bool ManPageLoc::askManualProgram(const std::string& page)
{
    std::string output;
    int status = ProcessRunner::run(makeManCmd(true), output, CHECK_TIME_LIMIT_MS);
    _myMgr->learnCheck(page, status);
    return status != MAN_NOT_FOUND;
}

std::string ManPageLoc::pageName()
{
    // A stored command may list other names after a ',' or a ':'; a "::" is no such mark but
    // part of the name, as in the pages of Perl modules ("Algorithm::Diff").
    std::string cmd = static_cast<char*>(_cmd);
    size_t end = 0;
    while (end < cmd.size() && cmd[end] != ',') {
        if (cmd.compare(end, 2, "::") == 0)
            end += 2;
        else if (cmd[end] == ':')
            break;
        else
            end++;
    }
    return cmd.substr(0, end);
}

bool ManPageLoc::hasPageFile(ManPageFiles& files)
{
    return files.present(_myMgr->searchPath(path()), static_cast<char*>(_section), pageName());
}

ProcessRunner::Args ManPageLoc::terminalCmd()
{
    JmStr terminal = _myMgr->terminal();
    ProcessRunner::Args argv = {static_cast<char*>(terminal)};
    // Only the system's own terminal keeps its window after the page, as its users expect;
    // any other (xterm) closes with the pager, instead of leaving an empty window behind.
    if (terminal == JmStr("xqsh"))
        argv.push_back("-hold");
    argv.push_back("-e");
    ProcessRunner::Args man = makeManCmd(false);
    argv.insert(argv.end(), man.begin(), man.end());
    return argv;
}

void ManPageLoc::launchView()
{
    ViewerStart::start(terminalCmd());
}

JmStr ManPageLoc::formattedPage()
{
    std::string text;
    ProcessRunner::runPiped(makeManCmd(false), {static_cast<char*>(_myMgr->colProgram()), "-b"},
                            text, FORMAT_TIME_LIMIT_MS);
    return JmStr(text.c_str());
}

void ManPageLoc::openInline(Widget parent)
{
    if (_inlineOpen)
        closeInline();
    JmStr text = formattedPage();
    Arg args[7];
    int n = 0;
    XtSetArg(args[n], XmNeditable, False), n++;
    XtSetArg(args[n], XmNeditMode, XmMULTI_LINE_EDIT), n++;
    XtSetArg(args[n], XmNvalue, static_cast<char*>(text)), n++;
    XtSetArg(args[n], XmNtopAttachment, XmATTACH_FORM), n++;
    XtSetArg(args[n], XmNleftAttachment, XmATTACH_FORM), n++;
    XtSetArg(args[n], XmNbottomAttachment, XmATTACH_FORM), n++;
    XtSetArg(args[n], XmNrightAttachment, XmATTACH_FORM), n++;
    _textScroll = XmCreateScrolledText(parent, const_cast<char*>("manScroll"), args, n);
    XtManageChild(_textScroll);
    _inlineOpen = true;
}

void ManPageLoc::closeInline()
{
    _inlineOpen = false;
    if (_textScroll) {
        // The text lives in a scrolled window of its own: both go.
        XtDestroyWidget(XtParent(_textScroll));
        _textScroll = nullptr;
    }
}

bool ManPageLoc::checkAvailable(JmStr& why)
{
    if (!ProgramPath::isExecutable(static_cast<char*>(_myMgr->manProgram()))) {
        why = readerMissing;
        return false;
    }
    // A page checked once (in an earlier result list) is not asked about again.
    std::string page = pageKey();
    bool found = true;
    if (!_myMgr->knownPage(page, found)) {
        // The page's own file answers at once; only other pages cost a run of the program.
        if (hasPageFile(_myMgr->pageFiles()))
            _myMgr->learnPage(page, true);
        else
            found = askManualProgram(page);
    }
    if (!found) {
        why = pageMissing;
        return false;
    }
    // Found, or undecided (not started, out of time): the page is offered.
    return true;
}

std::string ManPageLoc::pageKey()
{
    return std::string(static_cast<char*>(path())) + '\n' + static_cast<char*>(_section) + '\n' +
           static_cast<char*>(_cmd);
}

bool ManPageLoc::available(JmStr& reason)
{
    return _avail.available(reason, [this](JmStr& why) { return checkAvailable(why); });
}

bool ManPageLoc::isRoot()
{
    return true;
}

InfoLoc* ManPageLoc::getRootLoc()
{
    return this;
}

void ManPageLoc::getContainers(InfoLocArray& result)
{
    if (!_myMgr->locHash() || !_myMgr->locDB())
        return;
    result.removeAll();
    JmStr wanted = key();
    InfoLoc* stored = static_cast<InfoLoc*>(_myMgr->locHash()->find(wanted));
    if (stored)
        result.append(stored);
}

void ManPageLoc::init(JmStr cmd, JmStr section, JmStr title, JmStr path)
{
    _cmd = cmd;
    _section = section;
    _title = title;
    _path = path;
}

ManPageLoc& ManPageLoc::operator=(const ManPageLoc& other)
{
    _cmd = other._cmd;
    _section = other._section;
    _title = other._title;
    _path = other._path;
    return *this;
}
