/*
 * Delivers help requests to a separate server process over the X display. The server is whoever
 * owns a selection named after the locale, and a request is a line of name="value" pairs written
 * as a property on the owner's window. init must be given a display before request can work, since
 * it interns the two atoms and loads the titles sent along. request then finds the server, starts
 * it if there is none, waits for it and writes the text.
 */
#include "vordix/watch/KWBHelpClient.h"

#include "locations/sources/ProcessRunner.h"
#include "platform/ostrel/readdoor.h"
#include "platform/wf/WfSharedDialogs.h"
#include "platform/wf/WfXErrorTrap.h"

#include <X11/Xatom.h>

#include <cerrno>
#include <clocale>
#include <cstring>
#include <ctime>
#include <unistd.h>

const char* const KWBHelpClient::serverDefault = "/usr/sbin/kwbhelp";
const char* const KWBHelpClient::noticeDefault = "/usr/bin/X11/promptbox";
// Debian keeps the "app-defaults" folders here.
const char* const KWBHelpClient::defaultsDirDefault = "/etc/X11";

namespace {

const char* const selectionBase = "KWB_HELP_SERVER";
const size_t maxLocale = 15;
const size_t maxTitle = 127;
// Passes waited for a newly started server, one second each.
const int maxWaits = 60;
// A resource file is a few pages; a larger one is not read.
const size_t defaultsFileBound = 4u << 20;

void sleepOneSecond()
{
    timespec left = {1, 0};
    // An interrupted nanosleep stores the time left, so a signal does not shorten the second.
    while (nanosleep(&left, &left) != 0) { }
}

std::string quoted(const std::string& value)
{
    std::string out = "\"";
    for (char c : value) {
        // Quotes and backslashes get a backslash and a newline becomes a backslash and n, so a
        // value can neither end its quotes early nor break the line: a"b is written as "a\"b".
        if (c == '"' || c == '\\')
            out += '\\';
        if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out + "\"";
}

} // namespace

KWBHelpClient::KWBHelpClient()
    : _display(nullptr), _separator("."), _named(false), _requestAtom(None), _selectionAtom(None),
      _fileRead(false), _resourceFile(nullptr)
{
}

KWBHelpClient::~KWBHelpClient()
{
    if (_resourceFile)
        XrmDestroyDatabase(_resourceFile);
}

std::string KWBHelpClient::localeNameOf(const char* locale)
{
    // The C locale counts as no locale: the selection name then has no suffix and the defaults
    // path no locale folder.
    if (!locale || !*locale || std::strcmp(locale, "C") == 0)
        return "";
    return std::string(locale).substr(0, maxLocale);
}

std::string KWBHelpClient::selectionNameFor(const std::string& localeName)
{
    // en_US gives KWB_HELP_SERVER_en_US, so servers for different locales can run side by side on
    // one display.
    return localeName.empty() ? selectionBase : std::string(selectionBase) + "_" + localeName;
}

std::string KWBHelpClient::defaultsFile(const std::string& dir, const std::string& localeName,
                                        const std::string& name)
{
    // /etc/X11, en_US and Demo give /etc/X11/en_US/app-defaults/Demo; with an empty locale the
    // middle folder drops out.
    return dir + (localeName.empty() ? "" : "/" + localeName) + "/app-defaults/" + name;
}

std::string KWBHelpClient::requestText(const Request& r)
{
    return "client=" + quoted(r.client) + " command=" + quoted(r.command) +
           " book=" + quoted(r.book) + " keyvalue=" + quoted(r.key) +
           " separator=" + quoted(r.separator) + " user_data=" + quoted(r.userData) +
           " title=" + quoted(r.title) + " subsys=" + quoted(r.subsystem);
}

int KWBHelpClient::init(Display* display, const char* appClass, const char* separator)
{
    // Set before loadTitles runs, which reads resources through this display.
    _display = display;
    _separator = separator && *separator ? separator : ".";
    // The locale is taken on the first call only, so later calls keep the selection name that the
    // atom was made from.
    if (!_named) {
        _named = true;
        _locale = localeNameOf(std::setlocale(LC_CTYPE, nullptr));
        _selection = selectionNameFor(_locale);
    }
    // A null class keeps the class and titles of an earlier call.
    if (appClass) {
        _appClass = appClass;
        loadTitles();
    }
    if (_display && _requestAtom == None)
        _requestAtom = XInternAtom(_display, "KWB_HELP_REQUEST", False);
    if (_display && _selectionAtom == None)
        _selectionAtom = XInternAtom(_display, _selection.c_str(), False);
    return 1;
}

std::string KWBHelpClient::setting(const char* name, const char* fallback) const
{
    const char* value =
        _display && !_appClass.empty() ? XGetDefault(_display, _appClass.c_str(), name) : nullptr;
    // An empty resource counts as unset. The result is copied into a string, so callers hold no
    // pointer into Xlib's data.
    return value && *value ? value : fallback;
}

// The display's resource of the application class, else the defaults file's (read once).
std::string KWBHelpClient::resource(const char* name, const char* fileName, const char* fileClass)
{
    std::string value = setting(name, "");
    if (value.empty()) {
        if (!_fileRead) {
            // Set before the attempt, so a missing or refused file is neither tried nor reported
            // again for the second title.
            _fileRead = true;
            std::string path =
                defaultsFile(setting("helpDefaultsDir", defaultsDirDefault), _locale, _appClass);
            // Read through the door, so that a pipe or a device in its place is refused
            // instead of holding the program before its first window. A file that is not there
            // is the usual case; one refused is said, and the help goes on without its titles.
            std::string text, why;
            if (RDreadWhole(path.c_str(), defaultsFileBound, text, &why))
                _resourceFile = XrmGetStringDatabase(text.c_str());
            else if (errno != ENOENT)
                postWarningAndSay(("Cannot read the help defaults file " + why).c_str());
        }
        char* type = nullptr;
        XrmValue found = {0, nullptr};
        // The database owns the found value, so it is copied. Its size can include the closing
        // zero, which strnlen leaves out.
        if (_resourceFile && XrmGetResource(_resourceFile, fileName, fileClass, &type, &found) &&
            found.addr)
            value.assign(found.addr, strnlen(found.addr, found.size));
    }
    return value.substr(0, maxTitle);
}

void KWBHelpClient::loadTitles()
{
    _subsystem = resource("helpSubSys", "*helpSubSys", "*HelpSubSys");
    _title = resource("helpTitle", "*helpTitle", "*HelpTitle");
    // The title falls back to the class name; the subsystem may stay empty and is then sent as "".
    if (_title.empty())
        _title = _appClass.substr(0, maxTitle);
}

Window KWBHelpClient::findServer()
{
    // None when nobody owns the selection, which request takes as no server running.
    return XGetSelectionOwner(_display, _selectionAtom);
}

bool KWBHelpClient::startServer()
{
    // Tells only whether the program could be started. The server is ready for requests once it
    // owns the selection.
    return ProcessRunner::startBackground({setting("helpServerProgram", serverDefault)}) >= 0;
}

// Tells the user that the server program is missing: with the help viewer's own text when
// its defaults file can be read, else with a built-in one. The notice runs on its own.
void KWBHelpClient::showMissingNotice()
{
    std::string notice = setting("helpNoticeProgram", noticeDefault);
    std::string viewerFile =
        defaultsFile(setting("helpDefaultsDir", defaultsDirDefault), _locale, "Ombrelle");
    ProcessRunner::Args argv;
    // Only readability is tested here; the file's path is handed to the notice program, which gets
    // it in place of a text.
    if (access(viewerFile.c_str(), R_OK) == 0)
        argv = {notice,  "-B",       "Ok",    "-header", "Help Error",
                "-file", viewerFile, "-icon", "warning"};
    else
        argv = {notice,
                "-t",
                "KWBHelp server program (" + setting("helpServerProgram", serverDefault) +
                    ") not found.",
                "-t",
                "Please install brevia.sw.kwbhelp and try again.",
                "-B",
                "Ok",
                "-header",
                "Help Error",
                "-icon",
                "warning"};
    ProcessRunner::startBackground(argv);
}

bool KWBHelpClient::writeRequest(Window owner, const std::string& text)
{
    // The server's window may go at any moment.
    WfXErrorTrap trap(_display);
    // Replaces whatever the property held. The length includes the closing zero byte, so the
    // reader gets a terminated string.
    XChangeProperty(_display, owner, _requestAtom, _requestAtom, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(text.c_str()),
                    static_cast<int>(text.size() + 1));
    return !trap.failed();
}

int KWBHelpClient::request(const char* command, const char* key, const char* book,
                           const char* userData)
{
    // Without a display the atoms were never made. A null book or user data is accepted and sent
    // as empty text, but a key is required.
    if (!_display || !key)
        return 0;
    Window owner = findServer();
    // The server is started only on the first pass, while tries is 0. With maxWaits at 60, the
    // owner is looked up after each of the first 60 sleeps and the next pass gives up with 0. The
    // caller is blocked all that time.
    for (int tries = 0; owner == None;) {
        if (tries == 0 && !startServer()) {
            showMissingNotice();
            // 1 also stands for a user who was told that the server is missing; 0 means that the
            // request went nowhere.
            return 1;
        }
        sleepOneSecond();
        if (++tries > maxWaits)
            return 0;
        owner = findServer();
    }
    // The initializers follow the order of Request's fields, so a field added or moved there must
    // be matched here.
    Request r = {_appClass, command,   book ? book : "", key, _separator, userData ? userData : "",
                 _title,    _subsystem};
    return writeRequest(owner, requestText(r)) ? 1 : 0;
}
