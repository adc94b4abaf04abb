// The controller's settings: built-in and resource defaults, the per-user file and the
// override resources.
#include "vordix/controller/Vord.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "locations/framework/AttrValArray.h"
#include "vordix/views/InfoListView.h"
#include "jmds/JmSLinearPat.h"
#include "platform/wf/WfGetResource.h"
#include "platform/wf/WfSharedDialogs.h"

namespace {

const char* const rcName = "/.vordixrc";
const char* const stateMarker = "VordState:\n";

JmStr resourceOr(const char* name, const char* builtIn)
{
    const char* value = WfGetResource(name, "String");
    return JmStr(value ? value : builtIn);
}

bool writeAll(int fd, const char* data, size_t length)
{
    while (length > 0) {
        ssize_t n = write(fd, data, length);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        length -= static_cast<size_t>(n);
    }
    return true;
}

// A new file is made through a temporary one in the same directory, so that a failed write
// never leaves a truncated settings file.
bool createFile(const JmStr& path, const std::string& text)
{
    std::string temp = std::string(static_cast<char*>(path)) + ".XXXXXX";
    int fd = mkstemp(&temp[0]);
    if (fd < 0)
        return false;
    bool ok = writeAll(fd, text.data(), text.size()) && fchmod(fd, 0644) == 0;
    ok = (fsync(fd) == 0) && ok;
    ok = (close(fd) == 0) && ok;
    if (ok && rename(temp.c_str(), path) == 0)
        return true;
    unlink(temp.c_str());
    return false;
}

// An existing file is written where it is: through a symbolic link into its target, and over
// the file itself, so that its mode, owner and other links stay. Only a regular file that can
// be opened for writing is; anything else (a directory, a FIFO, a file without write
// permission) is left as it is and the failure reported.
bool rewriteFile(const JmStr& path, const std::string& text)
{
    struct stat st;
    bool dangling = lstat(path, &st) == 0 && S_ISLNK(st.st_mode) && stat(path, &st) != 0;
    int fd = open(path, O_WRONLY | O_NONBLOCK | O_CLOEXEC | (dangling ? O_CREAT : 0), 0644);
    if (fd < 0)
        return errno == ENOENT && createFile(path, text);
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
              writeAll(fd, text.data(), text.size()) &&
              ftruncate(fd, static_cast<off_t>(text.size())) == 0 && fsync(fd) == 0;
    ok = (close(fd) == 0) && ok;
    return ok;
}

} // namespace

JmStr Vord::homeDir()
{
    const char* home = getenv("HOME");
    if (home && *home)
        return JmStr(home);
    if (const struct passwd* pw = getpwuid(getuid()))
        if (pw->pw_dir && *pw->pw_dir)
            return JmStr(pw->pw_dir);
    getTheWarningDialog()->postBlocked("noHomeWarn");
    return JmStr();
}

JmStr Vord::settingsPath()
{
    JmStr home = homeDir();
    if (home.length() == 0)
        return home;
    home.append(rcName);
    return home;
}

void Vord::defaultSettings()
{
    _prefs.lib = resourceOr("defaultLibrary", "/usr/share/Helpcrate/ZnVord");
    _prefs.os = runningRelease();
    _prefs.defBreviaLib = resourceOr("defaultBreviaLib", "/usr/share/Brevia/library");
    _prefs.tcLib = resourceOr("defaultTCLib", "/usr/share/Helpcrate/TaskCards");
    _prefs.quorVelPath = resourceOr("defaultQuorvelLib", "/usr/share/Helpcrate/quor_vel");
    _prefs.breviaMap.initFromRep(resourceOr("defaultBreviaOSMap", "5.3=|6.2="), '|');
    _prefs.manPathMap.initFromRep(resourceOr("defaultManPathOSMap", "5.3=|6.2="), '|');
    _prefs.browser = resourceOr("defaultBrowser", "/usr/bin/X11/netscape");
    _prefs.glimHost = resourceOr("defaultGlimHost", "localhost");
}

void Vord::loadSettings()
{
    JmStr path = settingsPath();
    JmStr text;
    bool unreadable = false;
    std::string why;
    if (path.length() > 0)
        text = readWholeFile(path, &unreadable, &why);
    if (unreadable)
        getTheErrorDialog()->postBlocked(
            (std::string(WfResolveMessage("readRcErr")) + "\n\n" + why).c_str());
    JmStr settings = text, state;
    int at = JmSLinearPat(stateMarker).find(text);
    if (at >= 0) {
        unsigned int start = static_cast<unsigned int>(at);
        unsigned int after =
            start + static_cast<unsigned int>(std::char_traits<char>::length(stateMarker));
        settings = text.head(start);
        state = text.extract(after, text.length() - after);
    }
    AttrValArray list;
    list.initFromRep(settings, '\n');
    _prefs.initFromRep(list);
    if (!_prefs.saveOnExit)
        _prefs.os = runningRelease();
    callCallbacks(setSaveOnExitCallback,
                  reinterpret_cast<void*>(static_cast<long>(_prefs.saveOnExit)));
    callCallbacks(setCheckAvailCallback,
                  reinterpret_cast<void*>(static_cast<long>(_prefs.checkAvail)));
    if (_infoListView)
        _infoListView->setCheckAvail(_prefs.checkAvail);
    if (_prefs.saveOnExit && state.length() > 0)
        _savedState = state;
}

void Vord::getResourceSettings()
{
    _prefs.initialized = 1;
    struct Text {
        const char* resource;
        JmStr VordPrefs::*field;
    };
    static const Text texts[] = {
        {"library", &VordPrefs::lib},
        {"os", &VordPrefs::os},
        {"taskCardLib", &VordPrefs::tcLib},
        {"quorVelLib", &VordPrefs::quorVelPath},
    };
    for (const Text& t : texts)
        if (const char* value = WfGetResource(t.resource, "String"))
            _prefs.*t.field = value;
    if (const char* value = WfGetResource("breviaOSMap", "String"))
        _prefs.breviaMap.initFromRep(JmStr(value), '|');
    if (const char* value = WfGetResource("manPathMap", "String"))
        _prefs.manPathMap.initFromRep(JmStr(value), '|');
    if (const char* value = WfGetResource("breviaLib", "String")) {
        _prefs.defBreviaLib = value;
        for (unsigned int i = 0; i < _prefs.breviaMap.length(); i++)
            _prefs.breviaMap[i].value() = value;
    }
}

bool Vord::saveSettings(bool withState, bool quiet)
{
    JmStr path = settingsPath();
    std::string text(static_cast<char*>(_prefs.rep().rep('\n')));
    text += '\n';
    if (withState && _prefs.saveOnExit) {
        text += stateMarker;
        text += static_cast<char*>(getVordState());
        text += '\n';
    }
    bool written = path.length() > 0 && rewriteFile(path, text);
    if (!written && !quiet)
        getTheErrorDialog()->postBlocked("writeRcErr");
    return written;
}
