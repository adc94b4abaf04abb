/*
 * Runs the main window over the parts that VordUI builds: it relays the tabs' messages to the help
 * strip, loads and saves the settings, and turns the selected tab into text and back. The
 * two-argument constructor wires the tabs, and openDefault later fills the settings in steps and
 * may restore the saved tab. The toggle callbacks change _prefs and save at once; quitting,
 * saveState and destruction go through the same saveSettings.
 */
#include "Vord.h"

#include <cstring>

#include <Xm/ToggleB.h>

#include "AttrValArray.h"
#include "InfoTypeMgr.h"
#include "MsgInfo.h"
#include "SubVord.h"
#include "VordDeckTabbedDeck.h"
#include "VordInstantHelp.h"
#include "WebBrowser.h"
#include "WfApp.h"
#include "WfSharedDialogs.h"

const char* const Vord::setSaveOnExitCallback = "vordSetSaveOnExitCallback";
const char* const Vord::setCheckAvailCallback = "vordSetCheckAvailCallback";
const char* const Vord::tmInfoCallback = "vordTMInfoCallback";
const char* const Vord::titlePrefix = "Vordixon -- Ostrel ";

// Static, so one icon report serves every Vord in the process.
unsigned char Vord::_noIcons = 0;

namespace {

// The state text's names of the tabs, in tab order.
const char* const vordNames[VordDeckTabbedDeck::numTabs] = {"HowTo", "Index", "Tree", "Search"};

}  // namespace

Vord::Vord(const char* name, Widget parent)
    : VordUI(name, parent),
      _parentWindow(nullptr),
      _infoTypeMgr(nullptr),
      _db(nullptr),
      _switchOSItem(nullptr),
      _updateMenu(nullptr),
      _prefsMenu(nullptr),
      _webBrowser(nullptr)
{
    wireVords();
    JmStr browser(WebBrowser::defaultPath);
    _webBrowser = new WebBrowser(WebBrowser::WEB_API_NCAPI, browser);
    _vordHelp->showText(JmStr("welcomeMsg"), 0, MsgNote);
}

// Leaves the tabs unwired and _webBrowser null, which the destructor's delete accepts.
Vord::Vord(const char* name)
    : VordUI(name),
      _parentWindow(nullptr),
      _infoTypeMgr(nullptr),
      _db(nullptr),
      _switchOSItem(nullptr),
      _updateMenu(nullptr),
      _prefsMenu(nullptr),
      _webBrowser(nullptr)
{
}

Vord::~Vord()
{
    saveSettings(true, false);
    closeMonitor();
    delete _webBrowser;
    closeInfoMgr();
}

const char* Vord::className() { return "Vord"; }

// The answer is 1 whatever the save did, so saving cannot hold up quitting.
int Vord::okToQuit()
{
    saveSettings(true, false);
    return 1;
}

void Vord::saveState() { saveSettings(true, false); }

void Vord::setParent(WfWindow* window) { _parentWindow = window; }

void Vord::setMenus(WfMenuItem* switchOSItem, WfSubMenu* updateMenu, WfSubMenu* prefsMenu)
{
    _switchOSItem = switchOSItem;
    _updateMenu = updateMenu;
    _prefsMenu = prefsMenu;
}

// Tab messages go to the help strip.
void Vord::wireVords()
{
    for (int tab = 0; tab < VordDeckTabbedDeck::numTabs; tab++)
        if (SubVord* view = _vordDeck->vord(tab))
            view->addCallback(SubVord::messageCallback, this, &Vord::doMessage);
}

void Vord::openDefault()
{
    theApplication->busy();
    // Defaults go in first, so a setting that the later steps leave alone still has a value.
    defaultSettings();
    loadSettings();
    getResourceSettings();
    applySettings(true, VordPrefs());
    if (_prefs.saveOnExit)
        setVordState(_savedState);
    theApplication->notBusy();
}

void Vord::saveStateCB(Widget, XtPointer callData)
{
    // Any nonzero set counts as on, so the preference holds plain 0 or 1.
    _prefs.saveOnExit = static_cast<XmToggleButtonCallbackStruct*>(callData)->set ? 1 : 0;
    saveSettings(false, false);
}

void Vord::checkAvailCB(Widget, XtPointer callData)
{
    _prefs.checkAvail = static_cast<XmToggleButtonCallbackStruct*>(callData)->set ? 1 : 0;
    saveSettings(false, false);
}

WfComponent* Vord::activeVord() { return _vordDeck ? _vordDeck->activeVord() : nullptr; }

// Gives -1 without a deck, and also without a selected view, since tabOf finds no tab for null.
int Vord::whichVord() { return _vordDeck ? _vordDeck->tabOf(activeVord()) : -1; }

JmStr Vord::getVordState()
{
    int tab = whichVord();
    AttrValArray state;
    // With tab 1 selected curVord is "Index"; tab -1 must not index vordNames, so it gives an
    // empty name.
    state.append(AttrVal(JmStr("curVord"), JmStr(tab >= 0 ? vordNames[tab] : "")));
    state.append(AttrVal(JmStr("treeState"), JmStr()));
    state.append(AttrVal(JmStr("searchState"), JmStr()));
    return state.rep('\n');
}

// Reverses getVordState by name: "Tree" equals vordNames[2], so tab 2 is selected. If curVord
// occurs twice the last one wins, and a name that no tab has leaves the deck as it is.
void Vord::setVordState(JmStr text)
{
    AttrValArray state;
    state.initFromRep(text, '\n');
    JmStr curVord;
    for (unsigned int i = 0; i < state.length(); i++)
        if (!std::strcmp(state[i].attribute(), "curVord"))
            curVord = state[i].value();
    for (int tab = 0; _vordDeck && tab < VordDeckTabbedDeck::numTabs; tab++)
        if (!std::strcmp(curVord, vordNames[tab]) && _vordDeck->vord(tab))
            _vordDeck->switchTo(_vordDeck->vord(tab));
}

void Vord::setNoIcons()
{
    if (_noIcons)
        return;
    // Set before posting, so a call made while the box is up returns at the test above.
    _noIcons = 1;
    getTheErrorDialog()->postBlocked("iconErr");
}

void Vord::doMessage(WfCallbackObject*, void*, void* callData)
{
    // The MsgInfo is a local of SubVord::showMsg or clearMsg, so no pointer to it may be kept
    // after this returns.
    const MsgInfo* info = static_cast<const MsgInfo*>(callData);
    if (info->clear)
        _vordHelp->clear(info->transient);
    else
        _vordHelp->showText(info->text, info->transient, info->type);
}
