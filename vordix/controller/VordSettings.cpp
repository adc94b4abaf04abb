// The controller's settings: built-in and resource defaults, the per-user file and the
// override resources.
#include "vordix/controller/Vord.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "locations/framework/AttrValArray.h"
#include "vordix/views/InfoListView.h"
#include "jmds/JmSLinearPat.h"
#include "platform/wf/WfGetResource.h"
#include "platform/ostrel/savedoor.h"
#include "platform/wf/WfSharedDialogs.h"

namespace {

// The leading slash is needed because settingsPath() appends this directly to the home directory.
const char* const rcName = "/.vordixrc";
const char* const stateMarker = "VordState:\n";

// Only a missing resource gives the built-in value; a resource set to an empty text is kept as
// empty.
JmStr resourceOr(const char* name, const char* builtIn)
{
    const char* value = WfGetResource(name, "String");
    return JmStr(value ? value : builtIn);
}

} // namespace

// An empty or unset HOME falls back to the password entry of the real user. If that has no
// directory either, the user is warned and the result is empty, which callers must treat as having
// no settings file.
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

// loadSettings() replaces only the settings named in the file, so these values have to be in place
// before it runs.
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

// Splits the file at the state marker into settings and navigator state, applies the settings and
// keeps the state for later. An unreadable file is reported, and loading goes on.
void Vord::loadSettings()
{
    JmStr path = settingsPath();
    JmStr text;
    bool unreadable = false;
    if (path.length() > 0)
        text = readWholeFile(path, &unreadable);
    if (unreadable)
        getTheErrorDialog()->postBlocked("readRcErr");
    JmStr settings = text, state;
    int at = JmSLinearPat(stateMarker).find(text);
    if (at >= 0) {
        // The marker is 11 characters long: found at 200 in a text of 300, it gives 200 characters
        // of settings and a state of 89 characters from 211 on.
        unsigned int start = static_cast<unsigned int>(at);
        unsigned int after =
            start + static_cast<unsigned int>(std::char_traits<char>::length(stateMarker));
        settings = text.head(start);
        state = text.extract(after, text.length() - after);
    }
    AttrValArray list;
    list.initFromRep(settings, '\n');
    _prefs.initFromRep(list);
    // With saving on exit turned off, the release from the file gives way to the running one. This
    // must follow initFromRep(), which sets both fields.
    if (!_prefs.saveOnExit)
        _prefs.os = runningRelease();
    callCallbacks(setSaveOnExitCallback,
                  reinterpret_cast<void*>(static_cast<long>(_prefs.saveOnExit)));
    callCallbacks(setCheckAvailCallback,
                  reinterpret_cast<void*>(static_cast<long>(_prefs.checkAvail)));
    // The settings can be loaded before the results list exists.
    if (_infoListView)
        _infoListView->setCheckAvail(_prefs.checkAvail);
    if (_prefs.saveOnExit && state.length() > 0)
        _savedState = state;
}

// Only resources that are present replace a setting, so this has to run after loadSettings() for
// them to win over the file.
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
    // One library for all releases: with "/c" here, a map of "5.3=/a|6.2=/b" ends with "/c" for
    // both. It comes after breviaOSMap so that it overrides that map's values too.
    if (const char* value = WfGetResource("breviaLib", "String")) {
        _prefs.defBreviaLib = value;
        for (unsigned int i = 0; i < _prefs.breviaMap.length(); i++)
            _prefs.breviaMap[i].value() = value;
    }
}

std::string Vord::messageWithReason(const char* message, const std::string& why)
{
    return std::string(WfResolveMessage(message)) + "\n\n" + why;
}

// Writes the whole file anew, so a save without state drops the state saved earlier. With quiet
// set no error box is posted for a failed write, and the caller can show the reason from why.
bool Vord::saveSettings(bool withState, bool quiet, std::string* why)
{
    JmStr path = settingsPath();
    std::string text(static_cast<char*>(_prefs.rep().rep('\n')));
    text += '\n';
    if (withState && _prefs.saveOnExit) {
        text += stateMarker;
        text += static_cast<char*>(getVordState());
        text += '\n';
    }
    // The settings are the user's alone when the file is made; a replaced file keeps its mode.
    char reason[SAVEDOOR_WHY_MAX] = "";
    // Without a home directory nothing is written: the save counts as failed and the reason stays
    // empty.
    bool written = path.length() > 0 &&
                   SAVEDOORwrite(path, text.data(), text.size(), SAVEDOOR_PRIVATE, reason,
                                 sizeof reason) == 0;
    if (why)
        *why = reason;
    if (!written && !quiet)
        getTheErrorDialog()->postBlocked(messageWithReason("writeRcErr", reason).c_str());
    return written;
}
