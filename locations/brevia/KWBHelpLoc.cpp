/*
 * Keeps a help card as a handful of texts and turns them into a command for the help server. The
 * texts arrive through init or, from a stored attribute list, through initFromRep, and both finish
 * in resolveEids, which looks the help id up in the book through the manager's library. The
 * element id found is not written by rep, so it is looked up again whenever a card is restored.
 * launchView works from the texts alone and does not consult that id.
 */
#include "locations/brevia/KWBHelpLoc.h"

#include <cstdio>

#include "locations/framework/AttrValArray.h"
#include "locations/sources/ProgramPath.h"
#include "locations/sources/SourceError.h"
#include "locations/sources/ViewerStart.h"
#include "locations/books/JmBook.h"
#include "locations/books/JmLibrary.h"
#include "locations/brevia/KWBHelpLocMgr.h"

namespace {

const char kHelpServer[] = "kwbhelp";
// The message resource for a card clicked without the server.
const char kServerMissing[] = "helpServerMissingErr";

} // namespace

KWBHelpLoc::KWBHelpLoc(KWBHelpLocMgr* mgr, JmStr uniqueID, JmStrArray* pointers)
    : BreviaLoc(mgr, uniqueID, pointers), _myHLMgr(mgr)
{
}

KWBHelpLoc::~KWBHelpLoc() = default;

bool KWBHelpLoc::init(JmStr& appName, JmStr& helpID, JmStr& libraryName, JmStr& bookShelfName,
                      JmStrArray& titlePath, JmStr& bookName)
{
    _appName = appName;
    _helpID = helpID;
    _libraryName = libraryName;
    _bookShelfName = bookShelfName;
    // Resizing first makes each index below valid and drops entries left from a longer earlier
    // path.
    _titlePath.resize(titlePath.length());
    for (unsigned int i = 0; i < titlePath.length(); i++)
        _titlePath[i] = titlePath[i];
    _bookName = bookName;
    return resolveEids();
}

// Returns false when the manager has no library, the book is not in it or will not open, or no
// element carries the help id. The first three cases leave the earlier element ids untouched.
bool KWBHelpLoc::resolveEids()
{
    JmBook* book = _myHLMgr->lib() ? _myHLMgr->lib()->find(_bookName, nullptr) : nullptr;
    if (!book)
        return false;
    if (!book->bId())
        book->open(0);
    // Asked again because the open above may have failed.
    if (!book->bId())
        return false;
    // A help id of intro gives query(<helpid="intro">).
    JmStr attr = JmStr("query(<helpid=\"") | _helpID | "\">)";
    // Start and end get the same id, as the card points at one element; 0 means no match.
    _directStartEid = _directEndEid =
        static_cast<uint32_t>(JmLibrary::getAttrib(book->bId(), attr, 0));
    return _directStartEid != 0;
}

InfoLoc* KWBHelpLoc::clone()
{
    KWBHelpLoc* copy = new KWBHelpLoc(_myHLMgr, _uniqueID.copy(), clonePointers());
    *copy = *this;
    copy->_note = _note;
    return copy;
}

KWBHelpLoc& KWBHelpLoc::operator=(KWBHelpLoc& rhs)
{
    BreviaLoc::operator=(rhs);
    _appName = rhs._appName;
    _helpID = rhs._helpID;
    return *this;
}

bool KWBHelpLoc::operator==(InfoLoc& other)
{
    // The type texts must match before the cast below is valid.
    if (!(mgr()->typeStr() == other.mgr()->typeStr()))
        return false;
    KWBHelpLoc& card = static_cast<KWBHelpLoc&>(other);
    // Library, shelf and book do not count, so cards for the same application and help id are
    // equal even across books.
    return _appName == card._appName && _helpID == card._helpID;
}

AttrValArray* KWBHelpLoc::rep()
{
    AttrValArray* attrs = new AttrValArray;
    attrs->append(AttrVal("AppName", _appName));
    attrs->append(AttrVal("HelpID", _helpID));
    // Empty library, shelf and book texts are left out; the attribute names must stay those
    // initFromRep compares with.
    if (_libraryName.length() > 0)
        attrs->append(AttrVal("Library", _libraryName));
    if (_bookShelfName.length() > 0)
        attrs->append(AttrVal("Shelf", _bookShelfName));
    if (_bookName.length() > 0)
        attrs->append(AttrVal("Book", _bookName));
    attrs->append(AttrVal("TitlePath", makeTitlePath()));
    return attrs;
}

bool KWBHelpLoc::initFromRep(AttrValArray& attrs)
{
    bool ok = true;
    for (unsigned int i = 0; i < attrs.length(); i++) {
        JmStr& name = attrs[i].attribute();
        JmStr& value = attrs[i].value();
        if (name == JmStr("AppName")) {
            _appName = value;
        } else if (name == JmStr("HelpID")) {
            _helpID = value;
        } else if (name == JmStr("Library")) {
            _libraryName = value;
        } else if (name == JmStr("Shelf")) {
            _bookShelfName = value;
        } else if (name == JmStr("Book")) {
            _bookName = value;
        } else if (name == JmStr("TitlePath")) {
            parseTitlePath(value);
        } else {
            // An unknown name makes the result false, but the remaining attributes are still read.
            fprintf(stderr, "bad KWBHelpLoc attribute: %s\n", static_cast<const char*>(name));
            ok = false;
        }
    }
    // Resolved only after the loop, since the book and the help id may come in any order.
    if (!resolveEids()) {
        fprintf(stderr, "couldn't resolve HelpID %s in book %s\n",
                static_cast<const char*>(_helpID), static_cast<const char*>(_bookName));
        ok = false;
    }
    return ok;
}

std::vector<std::string> KWBHelpLoc::helpCommand()
{
    std::vector<std::string> argv = {kHelpServer};
    auto add = [&](const char* option, const JmStr& value) {
        argv.push_back(option);
        argv.push_back(static_cast<const char*>(value));
    };
    // With library L, application A, book B and help id 7 the words are kwbhelp -l L -a A -k 7;
    // the book is passed only when the application name is empty.
    if (_libraryName.length() > 0)
        add("-l", _libraryName);
    if (_appName.length() > 0)
        add("-a", _appName);
    else if (_bookName.length() > 0)
        add("-b", _bookName);
    add("-k", _helpID);
    return argv;
}

void KWBHelpLoc::launchView()
{
    // The values come from stored location texts: each goes to the help server as one
    // argument, and no shell reads them.
    std::vector<std::string> argv = helpCommand();
    // The joined line is only for the log; the start below gets the separate words.
    std::string line;
    for (const std::string& word : argv)
        line += (line.empty() ? "" : " ") + word;
    fprintf(stderr, "Command: %s\n", line.c_str());
    // The card is still listed (every card is offered), but a click on it without the server
    // must not pass in silence.
    if (!ProgramPath::found(kHelpServer)) {
        SourceError::post(kServerMissing);
        return;
    }
    ViewerStart::start(argv);
}
