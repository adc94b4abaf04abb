// Putting a preference record into effect: the library's releases, the registry of
// information sources, the structure files and the window title.
#include "vordix/controller/Vord.h"

#include <X11/StringDefs.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>

#include "locations/framework/AttrValArray.h"
#include "locations/framework/InfoLocDB.h"
#include "vordix/dialogs/HistoryDialog.h"
#include "vordix/models/HistoryModel.h"
#include "vordix/views/HowToView.h"
#include "vordix/views/IndexView.h"
#include "vordix/views/InfoListView.h"
#include "locations/framework/InfoTypeMgr.h"
#include "vordix/views/TreeView.h"
#include "vordix/dialogs/PathPrefDialog.h"
#include "locations/sources/ProcessRunner.h"
#include "vordix/views/SearchView.h"
#include "vordix/dialogs/SetOSDialog.h"
#include "locations/sources/WebBrowser.h"
#include "platform/wf/WfApp.h"
#include "platform/wf/WfGetResource.h"
#include "platform/wf/WfMenuItem.h"
#include "platform/wf/WfSharedDialogs.h"
#include "platform/ostrel/readdoor.h"
#include "platform/wf/WfWindow.h"
#include "vordix/models/SettingsHold.h"

namespace {

// A source kind's configuration string: the kind, then its settings as an escaped list, so a
// path ending in a backslash or holding a bar stays one setting.
JmStr configString(const char* kind, std::initializer_list<std::pair<const char*, JmStr>> settings)
{
    // The settings keep the order in which the caller lists them, and escaping is left to the
    // list's rep, so values are passed here unescaped.
    AttrValArray list;
    for (const auto& s : settings)
        list.append(AttrVal(JmStr(s.first), s.second));
    return JmStr(kind) | "|" | list.rep('|');
}

JmStr joined(const JmStr& a, const char* b)
{
    JmStr out(a);
    out.append(b);
    return out;
}

// With lib "/nav" and os "6.5" this gives "/nav/6.5". There is no trailing slash, so callers
// append names such as "/structs" that begin with one.
JmStr releaseDir(const VordPrefs& p)
{
    JmStr dir = joined(p.lib, "/");
    dir.append(p.os);
    return dir;
}

// How often a put-off re-apply looks whether the holds are gone.
const unsigned long putOffRetryMs = 100;

// The release's small files (trademarks, release list) and the settings file, read whole.
const size_t SMALL_FILE_BOUND = 1u << 20;

} // namespace

// A request is first merged into _putOffApply and only then applied or put off, so both paths work
// from the same joined request. Flags are or-ed: a start-up request followed by a plain one with
// save becomes a start-up apply that also saves.
void Vord::applySettingsWhenFree(bool startup, VordPrefs record, bool save)
{
    if (_putOffApply) {
        _putOffApply->startup = _putOffApply->startup || startup;
        _putOffApply->save = _putOffApply->save || save;
        // An uninitialized record means "apply the current settings again", so it must not
        // displace a real record that is already waiting.
        if (record.initialized)
            _putOffApply->record = record;
    } else {
        _putOffApply.reset(new PutOffApply {startup, save, record});
    }
    // While something holds the settings, a single timer is kept running; further requests only
    // change what it will find.
    if (SettingsHold::any()) {
        if (!_putOffTimer)
            _putOffTimer = XtAppAddTimeOut(theApplication->appContext(), putOffRetryMs,
                                           applyPutOff, this);
        return;
    }
    // The request is moved out before it is applied, because applySettings may run the event loop.
    // A request made during that time then starts a new _putOffApply instead of joining one
    // already under way.
    std::unique_ptr<PutOffApply> apply = std::move(_putOffApply);
    applySettings(apply->startup, apply->record);
    // Saving comes after applying, so the file gets the settings that came out of it, including a
    // release or library chosen in the dialogs, or the previous ones after a give-up.
    if (apply->save)
        saveSettings(false, false);
}

void Vord::applyPutOff(XtPointer self, XtIntervalId*)
{
    Vord* vord = static_cast<Vord*>(self);
    // An Xt timeout fires once, so its id is cleared here; otherwise a request put off again would
    // find the old id and never start another timer.
    vord->_putOffTimer = 0;
    // A later request may have found no hold and taken the joined request with it while this timer
    // was still running.
    if (!vord->_putOffApply)
        return;
    // The request goes back through applySettingsWhenFree with the member empty. If a hold is
    // still there it is stored again and a new timer started, which repeats every 100 ms until the
    // holds are gone.
    PutOffApply apply = *vord->_putOffApply;
    vord->_putOffApply.reset();
    vord->applySettingsWhenFree(apply.startup, apply.record, apply.save);
}

void Vord::applySettings(bool startup, VordPrefs record)
{
    // Its own questions run the event loop: a re-apply asked for meanwhile comes after.
    SettingsHold hold;
    // Kept for giveUp, since _prefs is overwritten below and again by the dialogs.
    VordPrefs previous = _prefs;
    bool libChanged = false, changed = false;
    // Only library and release decide whether the structure files are read again. A change of
    // browser alone leaves both flags 0, yet the registry is still reopened with the new setting.
    if (record.initialized) {
        libChanged = std::strcmp(record.lib, _prefs.lib) != 0;
        changed = libChanged || std::strcmp(record.os, _prefs.os) != 0;
        _prefs = record;
    }
    // getOSList reads the library named in _prefs, which askForLibrary replaces, so each round
    // tries the newly chosen one.
    if (startup || libChanged) {
        while (!getOSList()) {
            if (!askForLibrary()) {
                giveUp(startup, previous);
                return;
            }
        }
    }
    // From here on _osList belongs to the library in use. A release it lacks is replaced without a
    // choice when there is just one candidate; otherwise the user picks. Either way the release
    // differs from before, so changed is set.
    if (_osList.find(_prefs.os) < 0) {
        if (_osList.length() == 1) {
            useOnlyRelease();
        } else if (!askForRelease()) {
            giveUp(startup, previous);
            return;
        }
        changed = true;
    }
    // The results go before openInfoMgr deletes the registry and its location database.
    clearResults();
    while (!openInfoMgr()) {
        if (!askForLibrary()) {
            giveUp(startup, previous);
            return;
        }
    }
    // Skipped when library and release stay the same, which also keeps the query history, as
    // openStructs clears it.
    if (startup || changed)
        openStructs();
    if (_parentWindow)
        _parentWindow->setTitle(joined(JmStr(titlePrefix), _prefs.os));
}

// The library cannot be used: the user names another in the location preferences, or gives
// up (false).
bool Vord::askForLibrary()
{
    // The file that failed and why, when it was one of the library's files.
    std::string reason = WfResolveMessage("openLibErr");
    if (_libError.length() > 0)
        reason += std::string("\n\n") + static_cast<char*>(_libError);
    // Waits for the answer. On OK the dialog's whole record replaces _prefs, so other paths edited
    // there take effect along with the library.
    if (_pathPrefDialog->postAndWaitBelow(getTheErrorDialog(), reason.c_str(), 1, 1, 0,
                                          "pathprefs") != WF_DIALOG_OK)
        return false;
    _prefs = _pathPrefDialog->prefs();
    return true;
}

// The library lacks the release: the user picks one of its releases, or gives up (false).
bool Vord::askForRelease()
{
    if (_setOSDialog->postAndWaitBelow(getTheErrorDialog(), "osNotAvailErr") != WF_DIALOG_OK)
        return false;
    // The selection is an index into _osList. A negative one means nothing was picked, and it is
    // tested before the cast to unsigned would turn it into a huge number.
    int picked = _setOSDialog->selectedOS();
    if (picked < 0 || static_cast<unsigned int>(picked) >= _osList.length())
        return false;
    _prefs.os = _osList[static_cast<unsigned int>(picked)];
    return true;
}

// At start-up there are no working settings to return to, so the program ends with status 0. Later
// the release list is read again, because it may describe the library that was just rejected.
void Vord::giveUp(bool startup, const VordPrefs& previous)
{
    if (startup)
        std::exit(0);
    _prefs = previous;
    getOSList();
}

// Needs _osList to hold exactly one entry. If 6.5 is wanted and only 6.2 is present, the text
// names 6.5 first and 6.2 second, so _prefs.os may be replaced only after the text is built.
void Vord::useOnlyRelease()
{
    JmStr text = stringResource("oneLibWarn1", "No information on Ostrel version");
    text.append(" ");
    text.append(_prefs.os);
    text.append(" ");
    text.append(stringResource("oneLibWarn2", "seems to be available in the current navigator "
                                              "path.\nOnly information about Ostrel version"));
    text.append(" ");
    text.append(_osList[0]);
    text.append(" ");
    text.append(stringResource("oneLibWarn3", "is available;\nswitching automatically to use that "
                                              "information.\nSome links may be incorrect."));
    // The warning is waited for: the library watch's warnings share the dialog and would
    // replace it unread, so a warning still up is read first.
    WfDialogManager* warning = getTheWarningDialog();
    if (warning->isPosted())
        warning->waitForDialog(warning->baseWidget());
    warning->postAndWait(text);
    _prefs.os = _osList[0];
}

bool Vord::isRelease(const JmStr& release) const
{
    // A release is a plain directory name: with a slash it could lead out of the library, and an
    // empty one would test the library directory itself. "6.5" under "/nav" counts when
    // "/nav/6.5/structs" is readable.
    if (release.length() == 0 || std::strchr(release, '/'))
        return false;
    JmStr structs = joined(_prefs.lib, "/");
    structs.append(release);
    structs.append("/structs");
    return access(structs, R_OK) == 0;
}

// When the directory cannot be opened the old list stays; once it is open the list is rebuilt, and
// false then means that no entry qualified. Entries keep the order of readdir, which is not
// sorted.
bool Vord::getOSList()
{
    DIR* dir = opendir(_prefs.lib);
    if (!dir)
        return false;
    _osList.removeAll();
    while (const struct dirent* entry = readdir(dir)) {
        // "." would pass isRelease if the library directory itself held a "structs" file.
        if (!std::strcmp(entry->d_name, ".") || !std::strcmp(entry->d_name, ".."))
            continue;
        if (isRelease(JmStr(entry->d_name)))
            _osList.append(JmStr(entry->d_name));
    }
    closedir(dir);
    if (_osList.length() == 0)
        return false;
    // With a single release there is nothing to switch to. The item is null until the menus have
    // been set.
    if (_switchOSItem) {
        if (_osList.length() < 2)
            _switchOSItem->deactivate();
        else
            _switchOSItem->activate();
    }
    return true;
}

JmStr Vord::curOS()
{
    JmStr command = stringResource("osReleaseCommand", "/sbin/uname");
    std::string output;
    if (ProcessRunner::run({std::string(static_cast<char*>(command)), "-r"}, output, 10000) < 0)
        return JmStr();
    // Keeps the first line, at most 62 characters, then cuts at the first dash: "6.5-02" becomes
    // "6.5". Without a newline, find gives npos and the minimum is 62.
    output = output.substr(0, std::min<size_t>(output.find('\n'), 62));
    return JmStr(output.substr(0, output.find_first_of("\n-")).c_str());
}

// When the command fails curOS is empty, which isRelease rejects, so the settings' release is
// returned.
JmStr Vord::runningRelease()
{
    JmStr running = curOS();
    return isRelease(running) ? running : _prefs.os;
}

// The release's own entry wins if it is readable; the default is returned without that test.
JmStr Vord::breviaLib()
{
    JmStr lib = _prefs.breviaMap.getValue(_prefs.os);
    if (lib.length() == 0 || access(lib, R_OK) != 0)
        return _prefs.defBreviaLib;
    return lib;
}

JmStr Vord::manPath()
{
    JmStr path = _prefs.manPathMap.getValue(_prefs.os);
    return path.length() > 0 ? path : _prefs.defManPath;
}

// The search tab lets go of the registry before it goes.
void Vord::closeInfoMgr()
{
    if (_searchView)
        _searchView->setInfoMgr(nullptr);
    // _db points into the registry, so it is cleared with it and not deleted separately.
    delete _infoTypeMgr;
    _infoTypeMgr = nullptr;
    _db = nullptr;
}

// On success the registry, browser and search tab all match _prefs; on failure no registry remains
// and _libError says why, for askForLibrary to show.
bool Vord::openInfoMgr()
{
    theApplication->busy("infoMgrMsg");
    // The search tab's state is taken while the old registry still exists and put back once the
    // new one is in place.
    JmStr searchState = _infoTypeMgr ? _searchView->curStateRep() : JmStr();
    closeInfoMgr();
    setupMonitor(releaseDir(_prefs));
    JmStr dbPath = joined(releaseDir(_prefs), "/structs.refs");
    JmStr brevia = breviaLib(), man = manPath();
    // With the net available but no host set, net is "1" while glimNet is "0".
    JmStr net(_prefs.netAvailable, "%d");
    // A web-site search service is searched only once its host is set: without one, every
    // search would end in a connection error for a service nobody configured.
    JmStr glimNet(_prefs.glimHost.length() > 0 ? _prefs.netAvailable : 0, "%d");
    const JmStr configs[] = {
        configString("TaskCard", {{"defaultLib", _prefs.tcLib},
                                  {"defaultOS", _prefs.os},
                                  {"breviaLib", brevia},
                                  {"quorVelLib", _prefs.quorVelPath},
                                  {"manPath", man}}),
        configString("Brevia", {{"defaultLib", brevia},
                                {"dataDir", stringResource("breviaDataDir", "")},
                                {"viewer", stringResource("breviaViewer", "")}}),
        configString("URL", {{"browser", _prefs.browser}, {"netAvailable", net}}),
        configString("ManPage", {{"path", man}}),
        configString(
            "Glim",
            {{"browser", _prefs.browser}, {"host", _prefs.glimHost}, {"netAvailable", glimNet}}),
        configString("Quorvel", {{"defaultPath", _prefs.quorVelPath}, {"breviaLib", brevia}}),
        configString("RelNotes", {{"path", _prefs.relNotesPath}}),
    };
    JmStrArray strings;
    for (const JmStr& c : configs)
        strings.append(c);
    _infoTypeMgr = new InfoTypeMgr;
    bool opened = _infoTypeMgr->init(dbPath, strings);
    // The error text is fetched before closeInfoMgr deletes the registry that holds it.
    _libError = opened ? JmStr() : _infoTypeMgr->error();
    if (!opened) {
        closeInfoMgr();
        theApplication->notBusy();
        return false;
    }
    // The browser is replaced only after the registry has opened, so a failed attempt keeps the
    // former one. The failure callback belongs to the object and must be added to each new one.
    delete _webBrowser;
    _webBrowser = WebBrowser::fromSetting(_prefs.browser);
    _webBrowser->addCallback(WebBrowser::failedCallback, this, &Vord::browserFailed);
    _db = _infoTypeMgr->db();
    tellRefusedTables();
    _searchView->setInfoMgr(_infoTypeMgr);
    // The source list is normally rebuilt when the search tab is selected; if it is already in
    // front no selection will come, so it is done here.
    if (whichVord() == VordDeckTabbedDeck::SearchTab)
        _searchView->setupContentTypes();
    if (searchState.length() > 0)
        _searchView->setCurState(searchState);
    theApplication->notBusy();
    return true;
}

void Vord::tellRefusedTables()
{
    if (!_db || _db->refusedTables().empty())
        return;
    std::string why;
    for (const std::string& line : _db->refusedTables())
        why += (why.empty() ? "" : "\n") + line;
    getTheErrorDialog()->post(messageWithReason("locTableErr", why).c_str());
}

// Trademarks and version text are optional: an empty or unreadable file is passed over. The three
// structure tabs read files sharing one base, such as "/nav/6.5/structs.tree".
bool Vord::openStructs()
{
    theApplication->busy("openStructsMsg");
    JmStr trademarks = readWholeFile(joined(releaseDir(_prefs), "/trademarks"));
    if (trademarks.length() > 0)
        callCallbacks(tmInfoCallback, static_cast<char*>(trademarks));
    JmStr version = stringResource("vordVersion", "Vordixon");
    JmStr structs = readWholeFile(joined(releaseDir(_prefs), "/structs"));
    if (structs.length() > 0) {
        version.append("\n");
        version.append(structs);
    }
    theApplication->setVersionString(version);
    JmStr base = joined(releaseDir(_prefs), "/structs");
    _treeView->openTree(joined(base, ".tree"));
    _indexView->openIndex(joined(base, ".index"));
    _howToView->openHowTo(joined(base, ".howto"));
    theApplication->notBusy();
    // Recorded events refer to entries of the structure files just replaced.
    _historyDialog->history()->clear();
    return true;
}

// *unreadable says whether something of that name exists that could not be read; a missing
// file is none. why names it and the reason.
JmStr Vord::readWholeFile(const JmStr& path, bool* unreadable, std::string* why)
{
    // errno is looked at only when the read fails, and directly after it, before another call can
    // change it.
    std::string text;
    bool failed = !RDreadWhole(path, SMALL_FILE_BOUND, text, why) && errno != ENOENT &&
                  errno != ENOTDIR;
    if (unreadable)
        *unreadable = failed;
    return failed ? JmStr() : JmStr(text.c_str());
}

JmStr Vord::stringResource(const char* name, const char* defaultValue)
{
    // A controller made without widgets has nothing to look resources up on and uses the defaults.
    if (!_w)
        return JmStr(defaultValue);
    return JmStr(reinterpret_cast<const char*>(
        WfGetResource(_w, name, theApplication->className(), XtRString, defaultValue)));
}
