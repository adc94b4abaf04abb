/*
 * Joins the menus and window manager messages to the controller held in _vord. A menu choice
 * arrives at a static callback, which recovers the window from its client data and calls a virtual
 * method, and most of those pass the call on to _vord. News travels back through named callbacks
 * of _vord, which set the two toggles and the trademark text. The constructor makes _vord first,
 * then the menus, and connects the two last, since both sides must exist by then.
 */
#include "vordix/controller/VordixMainWindow.h"

#include <X11/Xutil.h>
#include <Xm/Protocols.h>

#include "vordix/dialogs/TrademarkDialog.h"
#include "vordix/controller/Vord.h"
#include "platform/wf/WfApp.h"
#include "platform/wf/WfMenuItem.h"
#include "platform/wf/WfMenuToggle.h"
#include "platform/wf/WfSharedDialogs.h"
#include "platform/wf/WfSubMenu.h"

// An empty list: the null is its end mark.
const String VordixMainWindow::_defaultVordixMainWindowResources[] = {nullptr};

// The base class has already made the window, so _w and mainWindowWidget can be used from the
// first line on.
VordixMainWindow::VordixMainWindow(const char* name, ArgList args, Cardinal numArgs)
    : WfWindow(name, args, numArgs), _tmDialog(nullptr)
{
    // Comes before the view and the menus because Xt reads a widget's resources when the widget is
    // created.
    setDefaultResources(_w, _defaultVordixMainWindowResources);
    _vord = new Vord("vord", mainWindowWidget());
    addView(_vord);
    _vord->setParent(this);

    _sessionMenu = addMenu("sessionMenu");
    _switchOSItem = _sessionMenu->addAction("switchOSButton", switchOSCallback, this);
    // Greyed from the start; _vord receives the item through setMenus below.
    _switchOSItem->deactivate();
    _sessionMenu->addSeparator();
    _exitItem = _sessionMenu->addAction("exitButton1", quitCallback, this);
    _prefsMenu = addMenu("prefsMenu");
    _genPrefsItem = _prefsMenu->addAction("genPrefsButton", genPrefsCallback, this);
    _locPrefsItem = _prefsMenu->addAction("locPrefsButton", locPrefsCallback, this);
    _prefsMenu->addSeparator();
    _checkAvailToggle = _prefsMenu->addToggle("checkAvailToggle", checkAvailCBCallback, this);
    // Both toggles are shown as on until a callback from _vord says otherwise.
    _checkAvailToggle->setVisualState(1);
    _saveStateToggle = _prefsMenu->addToggle("saveVordState", saveStateCBCallback, this);
    _saveStateToggle->setVisualState(1);
    _updateMenu = addMenu("updateMenu");
    _webUpdateItem = _updateMenu->addAction("webUpdateButton", updateFromWebCallback, this);
    _cdUpdateItem = _updateMenu->addAction("cdUpdateButton", updateFromCDCallback, this);
    _feedbackMenu = addMenu("feedbackMenu");
    _feedbackItem = _feedbackMenu->addAction("feedbackMenuBut", feedbackCallback, this);
    // The query error sends the user to "Help on Search": it must be there.
    helpMenu()->addAction("searchHelpButton", searchHelpCallback, this);

    // These items must have been made by now, as _vord is given their pointers as they stand.
    _vord->setMenus(_switchOSItem, _updateMenu, _prefsMenu);
    // Registered after the toggles exist, because the handlers use them without a null check.
    _vord->addCallback(Vord::setSaveOnExitCallback, this, &VordixMainWindow::setSaveOnExit);
    _vord->addCallback(Vord::setCheckAvailCallback, this, &VordixMainWindow::setCheckAvail);
    _vord->addCallback(Vord::tmInfoCallback, this, &VordixMainWindow::setTMInfo);

    // WM_SAVE_YOURSELF is the session manager's request to save state. It has to be listed in
    // WM_PROTOCOLS, which XmAddProtocols does, or the window would not be sent it.
    Atom saveYourself = XmInternAtom(XtDisplay(_w), const_cast<char*>("WM_SAVE_YOURSELF"), False);
    Atom protocols = XmInternAtom(XtDisplay(_w), const_cast<char*>("WM_PROTOCOLS"), False);
    XmAddProtocols(_w, protocols, &saveYourself, 1);
    XmAddProtocolCallback(_w, protocols, saveYourself, saveYourselfCallback, this);
}

// _tmDialog is still null if no trademark text ever came, which delete accepts.
VordixMainWindow::~VordixMainWindow()
{
    delete _vord;
    delete _tmDialog;
}

const char* VordixMainWindow::className()
{
    return "VordixMainWindow";
}

int VordixMainWindow::okToQuit()
{
    return _vord->okToQuit();
}

// Closing the window from its frame takes the same path as the Exit item.
void VordixMainWindow::handleWmDeleteMessage()
{
    theApplication->quitYourself();
}

void VordixMainWindow::openDefault()
{
    _vord->openDefault();
}

void VordixMainWindow::quit(Widget, XtPointer)
{
    theApplication->quitYourself();
}

void VordixMainWindow::saveStateCB(Widget w, XtPointer callData)
{
    _vord->saveStateCB(w, callData);
}

void VordixMainWindow::checkAvailCB(Widget w, XtPointer callData)
{
    _vord->checkAvailCB(w, callData);
}

void VordixMainWindow::feedback(Widget w, XtPointer callData)
{
    _vord->feedback(w, callData);
}

void VordixMainWindow::genPrefs(Widget w, XtPointer callData)
{
    _vord->genPrefs(w, callData);
}

void VordixMainWindow::locPrefs(Widget w, XtPointer callData)
{
    _vord->locPrefs(w, callData);
}

void VordixMainWindow::switchOS(Widget w, XtPointer callData)
{
    _vord->switchOS(w, callData);
}

// The cast must name the same class whose this pointer was registered, since a void pointer
// carries no type. The call is virtual, so a subclass can replace the action without registering
// anything again.
void VordixMainWindow::feedbackCallback(Widget w, XtPointer clientData, XtPointer callData)
{
    static_cast<VordixMainWindow*>(clientData)->feedback(w, callData);
}

void VordixMainWindow::genPrefsCallback(Widget w, XtPointer clientData, XtPointer callData)
{
    static_cast<VordixMainWindow*>(clientData)->genPrefs(w, callData);
}

void VordixMainWindow::locPrefsCallback(Widget w, XtPointer clientData, XtPointer callData)
{
    static_cast<VordixMainWindow*>(clientData)->locPrefs(w, callData);
}

void VordixMainWindow::switchOSCallback(Widget w, XtPointer clientData, XtPointer callData)
{
    static_cast<VordixMainWindow*>(clientData)->switchOS(w, callData);
}

void VordixMainWindow::quitCallback(Widget w, XtPointer clientData, XtPointer callData)
{
    static_cast<VordixMainWindow*>(clientData)->quit(w, callData);
}

void VordixMainWindow::saveStateCBCallback(Widget w, XtPointer clientData, XtPointer callData)
{
    static_cast<VordixMainWindow*>(clientData)->saveStateCB(w, callData);
}

void VordixMainWindow::checkAvailCBCallback(Widget w, XtPointer clientData, XtPointer callData)
{
    static_cast<VordixMainWindow*>(clientData)->checkAvailCB(w, callData);
}

// The new state travels in the pointer value itself, not at an address: null gives 0 and a pointer
// made from 1 gives 1. Only the low byte is kept, so 256 would read as off.
void VordixMainWindow::setSaveOnExit(WfCallbackObject*, void*, void* callData)
{
    _saveStateToggle->setVisualState(static_cast<unsigned char>(reinterpret_cast<long>(callData)));
}

void VordixMainWindow::setCheckAvail(WfCallbackObject*, void*, void* callData)
{
    _checkAvailToggle->setVisualState(static_cast<unsigned char>(reinterpret_cast<long>(callData)));
}

// Here callData is a real pointer to text, unlike in the two handlers above.
void VordixMainWindow::setTMInfo(WfCallbackObject*, void*, void* callData)
{
    setTrademarkInfo(static_cast<const char*>(callData));
}

void VordixMainWindow::setTrademarkInfo(const char* text)
{
    // The first text creates both the dialog and its Help menu entry. Later calls only replace the
    // text, so the entry is never added twice.
    if (!_tmDialog) {
        _tmDialog = new TrademarkDialog("tmDialog");
        helpMenu()->addAction("tmAction", tmCallback, this);
    }
    _tmDialog->setInfo(text);
}

void VordixMainWindow::searchHelpCallback(Widget, XtPointer, XtPointer)
{
    getTheInfoDialog()->post("searchHelpMsg");
}

void VordixMainWindow::tmCallback(Widget, XtPointer clientData, XtPointer)
{
    // Needs no null check: the menu entry that leads here is added only after the dialog is made.
    static_cast<VordixMainWindow*>(clientData)->_tmDialog->post();
}

// The restart command becomes the program's path alone: the options are dropped.
void VordixMainWindow::saveYourselfCallback(Widget, XtPointer clientData, XtPointer)
{
    VordixMainWindow* self = static_cast<VordixMainWindow*>(clientData);
    // Saving comes before the command is rewritten, because a session manager takes the change of
    // WM_COMMAND as the sign that the client has finished saving.
    self->_vord->saveSettings(true, true);
    // Without a realized widget there is no window whose command could be read or set.
    if (!XtIsRealized(self->_w))
        return;
    Display* dpy = XtDisplay(self->_w);
    char** argv = nullptr;
    int argc = 0;
    // On failure no list has been handed over, so there is nothing to free.
    if (!XGetCommand(dpy, XtWindow(self->_w), &argv, &argc))
        return;
    // A count of 1 keeps just the first word: "vordix -os x" is stored as "vordix". An empty
    // command is left alone, having no first word.
    if (argc > 0)
        XSetCommand(dpy, XtWindow(self->_w), argv, 1);
    // Xlib allocated the list, and it is freed only after XSetCommand has read from it.
    XFreeStringList(argv);
}

void VordixMainWindow::updateFromCD(Widget w, XtPointer callData)
{
    _vord->updateFromCD(w, callData);
}

void VordixMainWindow::updateFromWeb(Widget w, XtPointer callData)
{
    _vord->updateFromWeb(w, callData);
}

void VordixMainWindow::updateFromCDCallback(Widget w, XtPointer clientData, XtPointer callData)
{
    static_cast<VordixMainWindow*>(clientData)->updateFromCD(w, callData);
}

void VordixMainWindow::updateFromWebCallback(Widget w, XtPointer clientData, XtPointer callData)
{
    static_cast<VordixMainWindow*>(clientData)->updateFromWeb(w, callData);
}
