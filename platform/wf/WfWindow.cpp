/*
 * Builds a Motif main window inside the shell made by the base class, and fills its menu bar and
 * work area. The constructor creates the main window first, since the menu bar and message label
 * are its children; without a shell they stay null, and the menu and view methods test for that.
 */
#include "platform/wf/WfWindow.h"

#include <Xm/Label.h>
#include <Xm/MainW.h>
#include <Xm/RowColumn.h>

#include "platform/wf/WfSubMenu.h"

WfWindow::WfWindow(const char* name, ArgList args, Cardinal numArgs)
    : WfSimpleWindow(name, args, numArgs), _mainWindow(nullptr), _menuBar(nullptr), _view(nullptr),
      _helpMenu(nullptr)
{
    if (!_w)
        return;
    _mainWindow = XtVaCreateManagedWidget("mainWindow", xmMainWindowWidgetClass, _w, nullptr);
    _menuBar = XmCreateMenuBar(_mainWindow, const_cast<char*>("menuBar"), nullptr, 0);
    XtManageChild(_menuBar);
    // Created unmanaged, so the message line stays hidden until something manages the label.
    _messageLabel = XtVaCreateWidget("busyMessage", xmLabelWidgetClass, _mainWindow, nullptr);
    XtVaSetValues(_mainWindow, XmNmenuBar, _menuBar, XmNmessageWindow, _messageLabel, nullptr);
}

WfWindow::~WfWindow()
{
    for (WfSubMenu* m : _menus)
        delete m;
}

const char* WfWindow::className()
{
    return "WfWindow";
}

WfWindow::operator Widget()
{
    return _mainWindow;
}

WfSubMenu* WfWindow::addMenu(const char* name)
{
    if (!_menuBar)
        return nullptr;
    WfSubMenu* menu = new WfSubMenu(name, _menuBar);
    menu->show();
    _menus.push_back(menu);
    // Panes added after the help pane still go before it: Motif keeps the help pane right.
    return menu;
}

WfSubMenu* WfWindow::helpMenu()
{
    // The help pane also goes through addMenu, so the destructor deletes it with the others.
    if (!_helpMenu && _menuBar) {
        _helpMenu = addMenu("helpMenu");
        XtVaSetValues(_menuBar, XmNmenuHelpWidget, _helpMenu->baseWidget(), nullptr);
    }
    return _helpMenu;
}

void WfWindow::addView(WfComponent* view)
{
    // Remembered even when there is no widget to attach.
    _view = view;
    if (!_mainWindow || !view || !view->baseWidget())
        return;
    XtVaSetValues(_mainWindow, XmNworkWindow, view->baseWidget(), nullptr);
    XtManageChild(view->baseWidget());
}

Widget WfWindow::interfaceParent()
{
    return _mainWindow;
}

void WfWindow::interfaceBuilt(Widget top)
{
    if (!top)
        return;
    _contents = top;
    XtVaSetValues(_mainWindow, XmNworkWindow, top, nullptr);
    XtManageChild(top);
}
