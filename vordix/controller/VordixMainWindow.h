// The program's top-level window: the controller as its view, the menus that drive it, the
// trademark notice, and the window manager's delete and save-yourself messages.
#ifndef VORDIX_VORDIX_MAIN_WINDOW_H
#define VORDIX_VORDIX_MAIN_WINDOW_H

#include "platform/wf/WfWindow.h"

// Names are enough here because the class holds only pointers to these types; the source file
// includes the full definitions.
class TrademarkDialog;
class Vord;
class WfMenuItem;
class WfMenuToggle;
class WfSubMenu;

class VordixMainWindow : public WfWindow {
public:
    // Leaves the window complete, with its view and menus connected, but neither shows it nor
    // opens a library.
    VordixMainWindow(const char* name, ArgList args = nullptr, Cardinal numArgs = 0);
    ~VordixMainWindow() override;

    const char* className() override;
    // The answer is the controller's; the window adds no condition of its own.
    int okToQuit() override;
    void handleWmDeleteMessage() override;

    // The menu actions. They are reached through the static callbacks below and are virtual, so an
    // override takes effect for the menu as well.
    virtual void quit(Widget w, XtPointer callData);
    virtual void saveStateCB(Widget w, XtPointer callData);
    virtual void checkAvailCB(Widget w, XtPointer callData);
    virtual void feedback(Widget w, XtPointer callData);
    virtual void genPrefs(Widget w, XtPointer callData);
    virtual void locPrefs(Widget w, XtPointer callData);
    virtual void switchOS(Widget w, XtPointer callData);
    virtual void updateFromCD(Widget w, XtPointer callData);
    virtual void updateFromWeb(Widget w, XtPointer callData);

    // The controller's named callbacks: toggles follow the settings, the notice its text.
    void setSaveOnExit(WfCallbackObject* caller, void* clientData, void* callData);
    // callData is the state itself, cast to a pointer, with null meaning off.
    void setCheckAvail(WfCallbackObject* caller, void* clientData, void* callData);
    void setTMInfo(WfCallbackObject* caller, void* clientData, void* callData);
    // May be called repeatedly: the first call also creates the dialog and its menu entry.
    void setTrademarkInfo(const char* text);

    void openDefault();

    Vord* vord() const { return _vord; }
    WfMenuToggle* saveStateToggle() const { return _saveStateToggle; }
    WfMenuToggle* checkAvailToggle() const { return _checkAvailToggle; }
    // Null until the first trademark text has arrived, so callers must check it.
    TrademarkDialog* trademarkDialog() const { return _tmDialog; }
    WfMenuItem* webUpdateItem() const { return _webUpdateItem; }
    WfMenuItem* cdUpdateItem() const { return _cdUpdateItem; }

private:
    // Xt calls plain functions, so these are static and expect the window as clientData.
    static void quitCallback(Widget w, XtPointer clientData, XtPointer callData);
    static void saveStateCBCallback(Widget w, XtPointer clientData, XtPointer callData);
    static void checkAvailCBCallback(Widget w, XtPointer clientData, XtPointer callData);
    static void tmCallback(Widget w, XtPointer clientData, XtPointer callData);
    // Help › Help on Search: how queries are written.
    static void searchHelpCallback(Widget w, XtPointer clientData, XtPointer callData);
    static void feedbackCallback(Widget w, XtPointer clientData, XtPointer callData);
    static void genPrefsCallback(Widget w, XtPointer clientData, XtPointer callData);
    static void locPrefsCallback(Widget w, XtPointer clientData, XtPointer callData);
    static void switchOSCallback(Widget w, XtPointer clientData, XtPointer callData);
    static void updateFromCDCallback(Widget w, XtPointer clientData, XtPointer callData);
    static void updateFromWebCallback(Widget w, XtPointer clientData, XtPointer callData);
    // Answers the session manager: saves the settings, then rewrites the window's command.
    static void saveYourselfCallback(Widget w, XtPointer clientData, XtPointer callData);

    static const String _defaultVordixMainWindowResources[];

    // Made first in the constructor and deleted by the destructor. Each menu action but quit is
    // passed on to it.
    Vord* _vord;
    WfSubMenu* _sessionMenu;
    WfMenuItem* _exitItem;
    WfSubMenu* _prefsMenu;
    // The two toggles display settings kept by the controller, which reports changes through
    // setSaveOnExit and setCheckAvail.
    WfMenuToggle* _saveStateToggle;
    WfMenuToggle* _checkAvailToggle;
    // Owned here and created on demand by setTrademarkInfo.
    TrademarkDialog* _tmDialog;
    // This item, _updateMenu and _prefsMenu are also known to the controller, which gets them
    // through setMenus.
    WfMenuItem* _switchOSItem = nullptr;
    WfMenuItem* _genPrefsItem = nullptr;
    WfMenuItem* _locPrefsItem = nullptr;
    WfSubMenu* _updateMenu = nullptr;
    WfMenuItem* _webUpdateItem = nullptr;
    WfMenuItem* _cdUpdateItem = nullptr;
    WfSubMenu* _feedbackMenu = nullptr;
    WfMenuItem* _feedbackItem = nullptr;
};

#endif
