/*
 * Controls the main window: it connects the tabs, the results list and the dialogs to its own
 * handlers, and keeps settings and view state across runs. The main constructor takes the views
 * from the deck, makes the dialogs, then wires both result sources to doSearchResults and their
 * messages to the help strip. openDefault loads and applies the settings and, if saving on exit is
 * on, restores the state. That state is one text of named values, written by getVordState and read
 * by setVordState. okToQuit and the destructor both save, but only okToQuit reports a failure.
 */
#include "vordix/controller/Vord.h"

#include <cstring>
#include <iostream>

#include <Xm/ToggleB.h>

#include "locations/framework/AttrValArray.h"
#include "vordix/dialogs/HistoryDialog.h"
#include "vordix/views/HowToView.h"
#include "vordix/views/IndexView.h"
#include "vordix/views/InfoListView.h"
#include "locations/framework/InfoTypeMgr.h"
#include "vordix/models/JmTreeModel.h"
#include "vordix/views/SearchView.h"
#include "vordix/controller/SubVord.h"
#include "vordix/models/TreeState.h"
#include "vordix/views/TreeView.h"
#include "vordix/dialogs/VordDialog.h"
#include "vordix/views/VordInstantHelp.h"
#include "locations/sources/WebBrowser.h"
#include "platform/wf/WfApp.h"
#include "platform/wf/WfGetResource.h"
#include "platform/wf/WfQuitOnSignals.h"
#include "platform/wf/WfSharedDialogs.h"
#include "vordix/dialogs/XrefDialog.h"

const char* const Vord::setSaveOnExitCallback = "vordSetSaveOnExitCallback";
const char* const Vord::setCheckAvailCallback = "vordSetCheckAvailCallback";
const char* const Vord::tmInfoCallback = "vordTMInfoCallback";
const char* const Vord::titlePrefix = "Vordixon -- Ostrel ";

// Shared by all Vord objects, so the missing icons are reported once per process.
unsigned char Vord::_noIcons = 0;

namespace {

// The state text's names of the tabs, in tab order.
const char* const vordNames[VordDeckTabbedDeck::numTabs] = {"HowTo", "Index", "Tree", "Search"};

} // namespace

Vord::Vord(const char* name, Widget parent) : VordUI(name, parent)
{
    // VordUI's constructor has already run, so the deck and its views exist here; the wiring below
    // depends on them.
    _howToView = _vordDeck->howToView();
    _indexView = _vordDeck->indexView();
    _treeView = _vordDeck->treeView();
    _searchView = _vordDeck->searchView();
    createDialogs();
    createPrefDialogs();
    wireVords();
    wireResultsList();
    JmStr browser(WebBrowser::defaultPath);
    _webBrowser = new WebBrowser(WebBrowser::WEB_API_NCAPI, browser);
    showWelcome();
}

void Vord::showWelcome()
{
    _vordHelp->showText(JmStr("welcomeMsg"), 0, MsgNote);
}

Vord::Vord(const char* name) : VordUI(name)
{
}

Vord::~Vord()
{
    // A failure was said when quitting was asked; a box posted while the windows go is not seen.
    saveSettings(true, true);
    // A timer left pending would fire after this object is gone.
    if (_putOffTimer)
        XtRemoveTimeOut(_putOffTimer);
    closeMonitor();
    delete _webBrowser;
    closeInfoMgr();
    delete _vordDialog;
    delete _historyDialog;
    deletePrefDialogs();
    delete _xrefDialog;
}

const char* Vord::className()
{
    return "Vord";
}

int Vord::okToQuit()
{
    // The program ends once this returns: a settings file (and with it the state saved on
    // exit) that cannot be written is said and waited on, or the message would go unseen;
    // ended by a signal, it is said on standard error and nothing is waited on.
    std::string why;
    // On failure why brings back the reason for the message. Both outcomes return 1, so a failed
    // save delays quitting but does not stop it.
    if (saveSettings(true, true, &why))
        return 1;
    if (WfQuittingOnSignal())
        std::cerr << "vordix: " << WfResolveMessage("writeRcErr") << " " << why << "\n";
    else
        getTheErrorDialog()->postAndWait(messageWithReason("writeRcErr", why).c_str(), 1, 0, 0);
    return 1;
}

void Vord::saveState()
{
    saveSettings(true, false);
}

void Vord::setParent(WfWindow* window)
{
    _parentWindow = window;
}

void Vord::setMenus(WfMenuItem* switchOSItem, WfSubMenu* updateMenu, WfSubMenu* prefsMenu)
{
    _switchOSItem = switchOSItem;
    _updateMenu = updateMenu;
    _prefsMenu = prefsMenu;
}

// Each tab announces its results with itself as client data; its messages go to the help
// strip.
void Vord::wireVords()
{
    for (int tab = 0; tab < VordDeckTabbedDeck::numTabs; tab++) {
        SubVord* view = _vordDeck->vord(tab);
        // Null is stored too, which keeps _subVords indexed by tab number.
        _subVords[tab] = view;
        if (!view)
            continue;
        // The client data is a SubVord* turned into void*, so doSearchResults has to cast it back
        // to exactly that type to learn which tab reported.
        view->addCallback(SubVord::resultsCallback, this, &Vord::doSearchResults,
                          static_cast<void*>(view));
        view->addCallback(SubVord::messageCallback, this, &Vord::doMessage);
    }
}

void Vord::createDialogs()
{
    _vordDialog = new VordDialog("vordDialog");
    _vordDialog->addCallback(VordDialog::ndNarrowCallback, this, &Vord::doNarrow);
    _historyDialog = new HistoryDialog("historyDialog");
    // The cast picks one overload of doHistoryNum, which its name alone would leave open.
    _historyDialog->addCallback(
        HistoryDialog::historyNumCallback, this,
        static_cast<void (Vord::*)(WfCallbackObject*, void*, void*)>(&Vord::doHistoryNum));
    _xrefDialog = new XrefDialog("xrefDialog");
    _xrefDialog->addCallback(WfDialogManager::prepostCallback, this, &Vord::setupXrefDialogCB);
}

void Vord::wireResultsList()
{
    _infoListView->addCallback(InfoListView::echoResultsCallback, this, &Vord::echoResults);
    _infoListView->addCallback(InfoListView::searchHintsCallback, this, &Vord::searchHints);
    _infoListView->addCallback(InfoListView::historyCallback, this, &Vord::historyDialog);
    _infoListView->addCallback(SubVord::messageCallback, this, &Vord::doMessage);
    // Narrowed results take the same handler as a tab's results. The pointer becomes a SubVord*
    // before it becomes void*, because the handler casts back to SubVord* and a base class may lie
    // at another address than the whole object.
    _infoListView->addCallback(InfoListView::narrowResultsCallback, this, &Vord::doSearchResults,
                               static_cast<void*>(static_cast<SubVord*>(_infoListView)));
}

void Vord::openDefault()
{
    theApplication->busy();
    // Defaults come first, so a setting that neither the file nor the resources give still has a
    // value.
    defaultSettings();
    loadSettings();
    getResourceSettings();
    applySettings(true, VordPrefs());
    // Opening the library emptied the results pane, which took the standing message down
    // with it: the welcome is the first thing the help strip says.
    showWelcome();
    // Restored only now, when the settings are applied and the library is open, so that the tree
    // and search states meet views that are ready for them.
    if (_prefs.saveOnExit)
        setVordState(_savedState);
    theApplication->notBusy();
}

void Vord::saveStateCB(Widget, XtPointer callData)
{
    // Any nonzero set counts as on and is stored as 1.
    _prefs.saveOnExit = static_cast<XmToggleButtonCallbackStruct*>(callData)->set ? 1 : 0;
    saveSettings(false, false);
}

void Vord::checkAvailCB(Widget, XtPointer callData)
{
    _prefs.checkAvail = static_cast<XmToggleButtonCallbackStruct*>(callData)->set ? 1 : 0;
    // The results list is told directly, so the choice holds at once and not only after the next
    // loading of the settings.
    _infoListView->setCheckAvail(_prefs.checkAvail);
    saveSettings(false, false);
}

WfComponent* Vord::activeVord()
{
    return _vordDeck ? _vordDeck->activeVord() : nullptr;
}

int Vord::whichVord()
{
    // -1 stands for no deck or no selected view; callers must test for it before indexing by tab.
    return _vordDeck ? _vordDeck->tabOf(activeVord()) : -1;
}

JmStr Vord::getVordState()
{
    int tab = whichVord();
    AttrValArray state;
    // With tab 3 selected this writes "Search", the name setVordState looks up again. The names,
    // not the numbers, are saved, so vordNames must stay in the order of the deck's Tab values.
    state.append(AttrVal(JmStr("curVord"), JmStr(tab >= 0 ? vordNames[tab] : "")));
    state.append(AttrVal(JmStr("treeState"), treeStateRep()));
    state.append(AttrVal(JmStr("searchState"), _searchView ? _searchView->curStateRep() : JmStr()));
    return state.rep('\n');
}

// Gives empty text when there is no tree view, model or state, which setVordState takes as nothing
// to restore.
JmStr Vord::treeStateRep()
{
    JmTreeModel* model = _treeView ? _treeView->model() : nullptr;
    TreeState* state = model ? model->curState() : nullptr;
    if (!state)
        return JmStr();
    JmStr text = state->rep();
    // curState hands its object over to the caller, so it is freed here, after its text has been
    // taken.
    delete state;
    return text;
}

// Reads the values by name, so their order in the text does not matter. Unknown names are skipped,
// and of a repeated name the last value counts.
void Vord::setVordState(JmStr text)
{
    AttrValArray state;
    state.initFromRep(text, '\n');
    JmStr curVord, treeState, searchState;
    for (unsigned int i = 0; i < state.length(); i++) {
        if (!std::strcmp(state[i].attribute(), "curVord"))
            curVord = state[i].value();
        else if (!std::strcmp(state[i].attribute(), "treeState"))
            treeState = state[i].value();
        else if (!std::strcmp(state[i].attribute(), "searchState"))
            searchState = state[i].value();
    }
    // An empty value is not passed on: the view then keeps the state it has.
    if (_treeView && treeState.length() > 0)
        _treeView->setCurState(treeState);
    if (_searchView && searchState.length() > 0)
        _searchView->setCurState(searchState);
    // The tab is chosen last, after both views have their state. "Index" equals vordNames[1] and
    // selects tab 1; a name that matches none leaves the selection alone.
    for (int tab = 0; _vordDeck && tab < VordDeckTabbedDeck::numTabs; tab++)
        if (!std::strcmp(curVord, vordNames[tab]) && _vordDeck->vord(tab))
            _vordDeck->switchTo(_vordDeck->vord(tab));
}

void Vord::setNoIcons()
{
    if (_noIcons)
        return;
    // Set before the box is posted, so another call while it is up returns at once and posts no
    // second one.
    _noIcons = 1;
    getTheErrorDialog()->postBlocked("iconErr");
}
