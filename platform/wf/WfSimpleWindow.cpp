/*
 * Wraps a popup shell whose contents are made late. The constructor creates the shell and
 * registers the window; the first show calls build, which passes interfaceParent to setUpInterface
 * and gives the result to interfaceBuilt to manage. A close from the window manager arrives in
 * deleteWindowCallback and goes on to the virtual handleWmDeleteMessage. Without an application
 * there is no shell, so the methods test _w first.
 */
#include "platform/wf/WfSimpleWindow.h"

#include <X11/Shell.h>
#include <Xm/Protocols.h>
#include <Xm/Xm.h>

#include "platform/wf/WfApp.h"

WfSimpleWindow::WfSimpleWindow(const char* name, ArgList args, Cardinal numArgs)
    : WfComponent(name), _contents(nullptr), _messageLabel(nullptr), _built(0)
{
    if (!theApplication)
        return;
    _w = XtCreatePopupShell(_name.c_str(), topLevelShellWidgetClass, theApplication->baseWidget(),
                            args, numArgs);
    // Motif would otherwise act on the close itself, by default destroying the shell; this leaves
    // the decision to the callback.
    XtVaSetValues(_w, XmNdeleteResponse, XmDO_NOTHING, nullptr);
    Atom deleteAtom = XmInternAtom(XtDisplay(_w), const_cast<char*>("WM_DELETE_WINDOW"), False);
    XmAddWMProtocolCallback(_w, deleteAtom, deleteWindowCallback, this);
    installDestroyHandler();
    theApplication->registerWindow(this);
}

WfSimpleWindow::~WfSimpleWindow()
{
    if (theApplication)
        theApplication->unregisterWindow(this);
}

const char* WfSimpleWindow::className()
{
    return "WfSimpleWindow";
}

void WfSimpleWindow::show()
{
    if (!_w)
        return;
    // The contents must exist before the popup, so that the shell can take its size from them.
    build();
    XtPopup(_w, XtGrabNone);
    realize();
}

void WfSimpleWindow::hide()
{
    if (_w)
        XtPopdown(_w);
}

WfSimpleWindow::operator Widget()
{
    return _contents ? _contents : _w;
}

void WfSimpleWindow::open()
{
    if (!_w)
        return;
    // Before the shell is realized only the resource is set; afterwards, mapping the window is how
    // a client asks to leave the iconic state.
    XtVaSetValues(_w, XmNiconic, False, nullptr);
    if (XtIsRealized(_w))
        XMapWindow(XtDisplay(_w), XtWindow(_w));
}

void WfSimpleWindow::raise()
{
    if (_w && XtIsRealized(_w))
        XRaiseWindow(XtDisplay(_w), XtWindow(_w));
}

void WfSimpleWindow::iconify()
{
    if (_w && XtIsRealized(_w))
        XIconifyWindow(XtDisplay(_w), XtWindow(_w), XScreenNumberOfScreen(XtScreen(_w)));
}

void WfSimpleWindow::build()
{
    if (_built || !_w)
        return;
    // Set before setUpInterface runs, so a call of show or build from inside it does not build
    // twice.
    _built = 1;
    interfaceBuilt(setUpInterface(interfaceParent()));
}

Widget WfSimpleWindow::setUpInterface(Widget)
{
    return nullptr;
}

void WfSimpleWindow::handleWmDeleteMessage()
{
    if (theApplication && theApplication->mainWindow() == this)
        theApplication->quitYourself();
    else
        hide();
}

void WfSimpleWindow::handleWmQuitMessage()
{
    hide();
}

Widget WfSimpleWindow::interfaceParent()
{
    return _w;
}

void WfSimpleWindow::interfaceBuilt(Widget top)
{
    // With no top widget _contents stays null, and the Widget operator keeps giving the shell.
    if (!top)
        return;
    _contents = top;
    XtManageChild(top);
}

void WfSimpleWindow::setTitle(const char* title)
{
    if (_w && title)
        XtVaSetValues(_w, XmNtitle, title, XmNiconName, title, nullptr);
}

int WfSimpleWindow::isMapped() const
{
    if (!_w || !XtIsRealized(_w))
        return 0;
    XWindowAttributes attrs;
    if (!XGetWindowAttributes(XtDisplay(_w), XtWindow(_w), &attrs))
        return 0;
    // IsViewable asks that the window and all its ancestors are mapped, so a window inside an
    // unmapped frame gives 0.
    return attrs.map_state == IsViewable;
}

void WfSimpleWindow::setBusyMessage(const char* text)
{
    if (!_messageLabel)
        return;
    if (!text) {
        XtUnmanageChild(_messageLabel);
        return;
    }
    XmString s = XmStringCreateLocalized(const_cast<char*>(text));
    XtVaSetValues(_messageLabel, XmNlabelString, s, nullptr);
    // The label keeps its own copy of the string, so this one is freed here.
    XmStringFree(s);
    XtManageChild(_messageLabel);
}

void WfSimpleWindow::deleteWindowCallback(Widget, XtPointer clientData, XtPointer)
{
    static_cast<WfSimpleWindow*>(clientData)->handleWmDeleteMessage();
}
