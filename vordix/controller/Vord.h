// The navigator's controller: owns the widget tree of the main view, the preferences and
// release list, and the registry of information sources; runs start-up and shutdown, and
// saves and restores the navigator state.
#ifndef VORDIX_VORD_H
#define VORDIX_VORD_H

#include <X11/Intrinsic.h>

#include <memory>
#include <string>

#include "jmds/JmStr.h"
#include "vordix/models/HistoryEvent.h"
#include "jmds/JmStrArray.h"
#include "vordix/controller/VordDeckTabbedDeck.h"
#include "vordix/controller/VordPrefs.h"
#include "vordix/controller/VordUI.h"
#include "platform/wf/WfMessageDialog.h"

class GenPrefDialog;
class HistoryDialog;
class HowToView;
class IndexView;
class InfoLocArray;
class InfoLocDB;
class InfoTypeMgr;
class PathPrefDialog;
class SearchView;
class SetOSDialog;
class SubVord;
class TreeView;
class VordDialog;
class XrefDialog;
class XrefModel;
class WebBrowser;
class WfMenuItem;
class WfSubMenu;
class WfWindow;

class Vord : public VordUI {
public:
    // Named callbacks the controller calls on itself; the main window follows them.
    static const char* const setSaveOnExitCallback; // call data: the saveOnExit value (int)
    static const char* const setCheckAvailCallback; // call data: the checkAvail value (int)
    static const char* const tmInfoCallback; // call data: the trademark text (char*)

    // The main window's title is this followed by the release.
    static const char* const titlePrefix;

    Vord(const char* name, Widget parent);
    // The component alone: release list, state text and preferences, no widgets.
    explicit Vord(const char* name);
    ~Vord() override;

    const char* className() override;
    // Saves the settings with the state; never refuses.
    int okToQuit() override;

    virtual void setParent(WfWindow* window);
    virtual void saveStateCB(Widget w, XtPointer callData);
    virtual void checkAvailCB(Widget w, XtPointer callData);

    // Menu commands of the preference dialogs, the release chooser and the feedback form;
    // a dialog's result is taken only on OK.
    virtual void feedback(Widget w, XtPointer callData);
    virtual void genPrefs(Widget w, XtPointer callData);
    virtual void locPrefs(Widget w, XtPointer callData);
    virtual void switchOS(Widget w, XtPointer callData);
    // Pre-post set-ups: each dialog starts from the current settings.
    void setupGenDialogCB(WfCallbackObject* caller, void* clientData, void* callData);
    void setupPathDialogCB(WfCallbackObject* caller, void* clientData, void* callData);
    void setupOSDialogCB(WfCallbackObject* caller, void* clientData, void* callData);
    GenPrefDialog* genPrefDialog() const { return _genPrefDialog; }
    PathPrefDialog* pathPrefDialog() const { return _pathPrefDialog; }
    SetOSDialog* setOSDialog() const { return _setOSDialog; }

    void setMenus(WfMenuItem* switchOSItem, WfSubMenu* updateMenu, WfSubMenu* prefsMenu);
    // Start-up: settings in three layers, then applying them, then the saved state.
    void openDefault();
    void saveState();

    // The view of the selected tab, and its tab number (-1 when none of the four).
    WfComponent* activeVord();
    int whichVord();
    // The navigator state text: "curVord", "treeState" and "searchState", newline-separated.
    JmStr getVordState();
    void setVordState(JmStr text);

    // Icons cannot be made: the first call says so once.
    static void setNoIcons();
    static unsigned char noIcons() { return _noIcons; }

    // Results announced by a tab (client data) or by the results list's narrowing: an
    // InfoLocArray* from the search tab and the results list, a JmStrArray* of cookies from
    // the structure tabs, null to clear.
    void doSearchResults(WfCallbackObject* caller, void* clientData, void* callData);
    // The welcome text as the help strip's standing message.
    void showWelcome();
    // Empties the results list and takes every tab's choice down with it.
    void clearResults();
    // Shows the locations the cookies name in the location database; unknown ones are skipped.
    void showInfo(JmStrArray& cookies);
    // Gives each location without pointers the pointers of its containers.
    void buildPointers(InfoLocArray* locs);
    // A tab's message (MsgInfo) for the help strip.
    void doMessage(WfCallbackObject* caller, void* clientData, void* callData);

    // The echo: entries of the structure tabs that the shown results point to are
    // highlighted there and listed in the cross-reference dialog.
    void echoResults(WfCallbackObject* caller, void* clientData, void* callData);
    void setupXrefDialogCB(WfCallbackObject* caller, void* clientData, void* callData);
    void setupEcho();
    void clearXrefCB(WfCallbackObject* caller, void* clientData, void* callData);
    void clearEcho();
    // Runs a cross-reference row's entry again in its tab.
    void doXrefEvent(WfCallbackObject* caller, void* clientData, void* callData);

    // Retrieval hints, and narrowing by the words typed in the hints dialog.
    void searchHints(WfCallbackObject* caller, void* clientData, void* callData);
    void tooMuchInfo();
    void notRightInfo();
    void doNarrow(WfCallbackObject* caller, void* clientData, void* callData);
    // The question "Not Enough" or "Too Many", with a Cancel that Escape also presses.
    WfMessageDialog* hintsQuestion();

    // The query history: one event per results announcement; a chosen event runs again.
    void addHistory(SubVord* view, int number);
    void historyDialog(WfCallbackObject* caller, void* clientData, void* callData);
    void doHistoryNum(WfCallbackObject* caller, void* clientData, void* callData);
    void doHistoryNum(int index);
    // Runs a recorded narrowing again after the query it narrowed.
    void redoNarrow(int index);

    VordDialog* vordDialog() const { return _vordDialog; }
    HistoryDialog* historyDlg() const { return _historyDialog; }
    XrefDialog* xrefDialog() const { return _xrefDialog; }
    unsigned char xrefPosted() const { return _xrefPosted; }

    // Settings (the per-user file ".vordixrc" in the home directory).
    void defaultSettings();
    void loadSettings();
    void getResourceSettings();
    // False when the file could not be written (said in the error box unless quiet; why, when
    // given, gets the file and the reason).
    bool saveSettings(bool withState, bool quiet, std::string* why = nullptr);
    // The message of that resource name, followed by the file and reason that caused it.
    static std::string messageWithReason(const char* message, const std::string& why);
    JmStr homeDir();
    JmStr settingsPath();

    // Putting settings into effect.
    void applySettings(bool startup, VordPrefs record);
    // The same from a command or the library watch: at once, or once nothing waits in the
    // event loop with what a re-apply replaces (see SettingsHold); save writes the settings
    // file afterwards. Requests made meanwhile join: the last record, start-up and save if any
    // asked for them.
    void applySettingsWhenFree(bool startup, VordPrefs record, bool save);
    bool openInfoMgr();
    // The library's tables that its sources could not read, in the error box: the searches go
    // on without them.
    void tellRefusedTables();
    bool openStructs();
    bool getOSList();
    JmStr curOS();
    JmStr breviaLib();
    JmStr manPath();

    const VordPrefs& prefs() const { return _prefs; }
    const JmStrArray& osList() const { return _osList; }
    const JmStr& savedState() const { return _savedState; }
    InfoTypeMgr* infoTypeMgr() const { return _infoTypeMgr; }
    InfoLocDB* db() const { return _db; }
    WebBrowser* webBrowser() const { return _webBrowser; }

private:
    void wireVords();
    void wireResultsList();
    void createDialogs();
    void echoPointer(const JmStr& cookie, XrefModel* model);
    // Takes the echo's highlights down in the three structure tabs.
    void clearHighlights();
    HistoryEvent::EventType historyKind(const SubVord* view) const;
    // The tab view that runs events of a kind (How-Do-I to search), null for other kinds.
    SubVord* vordOfKind(int kind) const;
    void redoInTab(HistoryEvent* event);
    // The topic tree's state text, empty without a tree.
    JmStr treeStateRep();
    // The release to use when the running system's is wanted: curOS() when the library
    // holds it, else the settings' release stands.
    JmStr runningRelease();
    bool isRelease(const JmStr& release) const;
    // The user gave up on a library or release: at start-up the program ends, later the
    // previous settings come back.
    void giveUp(bool startup, const VordPrefs& previous);
    bool askForLibrary();
    bool askForRelease();
    void useOnlyRelease();
    JmStr readWholeFile(const JmStr& path, bool* unreadable = nullptr, std::string* why = nullptr);
    JmStr stringResource(const char* name, const char* defaultValue);
    void closeInfoMgr();
    static void applyPutOff(XtPointer self, XtIntervalId*);
    void createPrefDialogs();
    void deletePrefDialogs();

    static unsigned char _noIcons;

    WfWindow* _parentWindow = nullptr;
    VordDialog* _vordDialog = nullptr;
    std::unique_ptr<WfMessageDialog> _hintsQuestion;
    HistoryDialog* _historyDialog = nullptr;
    XrefDialog* _xrefDialog = nullptr;
    unsigned char _xrefPosted = 0;
    GenPrefDialog* _genPrefDialog = nullptr;
    PathPrefDialog* _pathPrefDialog = nullptr;
    SetOSDialog* _setOSDialog = nullptr;
    InfoTypeMgr* _infoTypeMgr = nullptr;
    // Why the library last failed to open: its file and the reason.
    JmStr _libError;
    SubVord* _subVords[VordDeckTabbedDeck::numTabs] = {};
    HowToView* _howToView = nullptr;
    IndexView* _indexView = nullptr;
    TreeView* _treeView = nullptr;
    SearchView* _searchView = nullptr;
    // The results list holds search or narrowed results, whose locations may lack pointers.
    unsigned char _searchResults = 0;
    InfoLocDB* _db = nullptr;
    JmStrArray _osList;
    JmStr _savedState;
    VordPrefs _prefs;
    WfMenuItem* _switchOSItem = nullptr;
    WfSubMenu* _updateMenu = nullptr;
    WfSubMenu* _prefsMenu = nullptr;
    WebBrowser* _webBrowser = nullptr;
    // A re-apply put off while something held the settings.
    struct PutOffApply {
        bool startup;
        bool save;
        VordPrefs record;
    };
    std::unique_ptr<PutOffApply> _putOffApply;
    XtIntervalId _putOffTimer = 0;

    // Library watch (VordLibraryWatch.cpp) and library updates (VordLibraryUpdate.cpp).
public:
    virtual void updateFromCD(Widget w, XtPointer callData);
    virtual void updateFromWeb(Widget w, XtPointer callData);
    // The browser's failure replaces the note that the update page is being opened.
    void browserFailed(WfCallbackObject* caller, void* clientData, void* callData);
    // (Re)starts watching the release directory dir; a warning when that cannot be done.
    void setupMonitor(JmStr dir);
    void closeMonitor();
    // Reads what the monitor has sent; a changed or created entry brings requestRestart.
    void checkMonitor();
    // Warns, then applies the settings again as at start-up.
    void requestRestart();
    struct DWKConnection* dwkConnection() const { return _dwkConnection; }
    struct DWKRequest* dwkRequest() const { return _dwkRequest; }

private:
    static void fileMonitorCB(XtPointer clientData, int* source, XtInputId* id);
    // The resource "watchLibrary": off for systems without a monitor daemon.
    bool watchWanted();
    // The daemon went away: the watch ends with the same warning as when none answers.
    void monitorLost();
    JmStr updatePageURL();

    struct DWKConnection* _dwkConnection = nullptr;
    struct DWKRequest* _dwkRequest = nullptr;
    XtInputId _dwkInputId = 0;
};

#endif
