// A top-level window with a menu bar, a view in its work area and a message line.
#ifndef WF_WINDOW_H
#define WF_WINDOW_H

#include "platform/wf/WfSimpleWindow.h"
#pragma GCC visibility push(default)

class WfSubMenu;

class WfWindow : public WfSimpleWindow {
public:
    WfWindow(const char* name, ArgList args = nullptr, Cardinal numArgs = 0);
    virtual ~WfWindow();

    virtual const char* className();
    virtual operator Widget();

    Widget mainWindowWidget() const { return _mainWindow; }
    Widget menuBar() const { return _menuBar; }

    // Appends a pane to the menu bar; the window owns it.
    WfSubMenu* addMenu(const char* name);
    // The menu bar's help pane ("helpMenu"), made on first use and kept at the right.
    WfSubMenu* helpMenu();
    // Puts the component's widget in the work area. The window does not own the view.
    void addView(WfComponent* view);
    WfComponent* view() const { return _view; }

protected:
    virtual Widget interfaceParent();
    virtual void interfaceBuilt(Widget top);

private:
    Widget _mainWindow;
    Widget _menuBar;
    WfComponent* _view;
    WfSubMenu* _helpMenu;
    std::vector<WfSubMenu*> _menus;
};

#pragma GCC visibility pop
#endif
