// Window objects with a shell: building, realizing with size hints and the window manager's
// delete protocol, showing, hiding and the close procedure.
#include "jqr/win/WinBase.h"

#include <X11/Shell.h>
#include <X11/Xutil.h>
#include <Xm/Xm.h>

#include <algorithm>
#include <vector>

#include "jqr/pg/Pg.h"

namespace {

// Every window with a shell, for the question whether any is still shown.
std::vector<WinBase*>& liveWindows()
{
    // Being local, the list is built on first use, so it exists even for a window created during
    // static initialization. It does not own the windows: the constructor adds them and the
    // destructor takes them out.
    static std::vector<WinBase*> windows;
    return windows;
}

// The display contexts whose windows the window manager closed since they were last asked.
std::vector<Pg*>& managerCloses()
{
    // A context is added once per close, so it may appear several times until WINtakeManagerClose
    // removes it.
    static std::vector<Pg*> contexts;
    return contexts;
}

void _WINshellEvent(Widget, XtPointer clientData, XEvent* event, Boolean*)
{
    static_cast<WinBase*>(clientData)->_handleEvent(event);
}

// The shell was destroyed from outside: the object stays (its owner deletes it) but must
// not reach the widget again.
void _WINshellGone(Widget, XtPointer clientData, XtPointer)
{
    WinBase* window = static_cast<WinBase*>(clientData);
    // The other methods test shell before they touch Xt, so from here on they do nothing or return
    // 0, and the destructor skips its Xt cleanup.
    window->shell = window->widget = window->childParent = nullptr;
}

Widget makeShell(Pg* pg, const char* name, const char* title, unsigned long flags, WinObj* parent)
{
    bool popup = flags & (WIN_POPUP_GRAB | WIN_POPUP);
    // Wider than popup: a WIN_TRANSIENT window is marked transient but is still mapped and
    // unmapped as an ordinary shell.
    Boolean transient = (flags & (WIN_TRANSIENT | WIN_POPUP_GRAB | WIN_POPUP)) != 0;
    // Seven of the eight places are used below; more than one further resource needs a larger
    // array.
    Arg args[8];
    Cardinal n = 0;
    // XtSetArg is a macro that evaluates its first argument twice, so n is raised in a separate
    // step.
    XtSetArg(args[n], XmNtitle, title), n++;
    XtSetArg(args[n], XmNiconName, title), n++;
    XtSetArg(args[n], XmNtransient, transient), n++;
    // An ordinary shell must not appear when it is realized, since map shows it with XMapWindow
    // later. A popup is left to XtPopup.
    XtSetArg(args[n], XmNmappedWhenManaged, (Boolean)popup), n++;
    XtSetArg(args[n], XmNallowShellResize, False), n++;
    XtSetArg(args[n], XmNborderWidth, 2), n++;
    // Keeps Motif from closing the shell itself; the delete message is answered in _handleEvent
    // through closeProc.
    XtSetArg(args[n], XmNdeleteResponse, XmDO_NOTHING), n++;
    Widget parentWidget = parent ? parent->inqWidget() : nullptr;
    // A window-manager shell that Motif can hold its widgets in.
    WidgetClass shellClass =
        (flags & WIN_TOP_LEVEL) ? topLevelShellWidgetClass : vendorShellWidgetClass;
    // A popup shell needs a parent widget, so the context's own shell serves when no parent was
    // given.
    if (popup)
        return XtCreatePopupShell(name, transientShellWidgetClass,
                                  parentWidget ? parentWidget : pg->shell, args, n);
    if (parentWidget)
        return XtCreatePopupShell(name, shellClass, parentWidget, args, n);
    // Without a parent the shell becomes the root of a widget tree of its own.
    return XtAppCreateShell(name, pg->className, shellClass, pg->display, args, n);
}

} // namespace

// The sizes start at -1, which _realize reads as not set.
WinBase::WinBase(Pg* pg, const char* name, const char* className, const char* title,
                 unsigned long flags, WinObj* parent)
    : WinObj(pg), closeProc(nullptr), closeData(nullptr), wmDeleteAtom(0), flags(flags), width(-1),
      height(-1), minWidth(-1), minHeight(-1), maxWidth(-1), maxHeight(-1), shell(nullptr),
      _closeOnFocus(false), _shown(false)
{
    (void)className;
    // Such a window has a null shell and is not listed, so WINanyShown does not count it.
    if (flags & WIN_NO_SHELL)
        return;
    liveWindows().push_back(this);
    shell = makeShell(pg, name, title, flags, parent);
    setWidget(shell);
    setSelfDestroy(0);
    XtAddCallback(shell, XmNdestroyCallback, _WINshellGone, this);
}

WinBase::~WinBase()
{
    std::vector<WinBase*>& live = liveWindows();
    // Finds nothing to remove for a window made with WIN_NO_SHELL, which was not added.
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    if (shell) {
        // Handlers and callback are taken off before the shell is destroyed, because Xt may finish
        // the destruction later, when this object is gone. The callback and client data must match
        // those used when they were added.
        XtRemoveEventHandler(shell, NoEventMask, True, _WINshellEvent, this);
        XtRemoveEventHandler(shell, StructureNotifyMask, False, _WINshellEvent, this);
        XtRemoveEventHandler(shell, FocusChangeMask, False, _WINshellEvent, this);
        XtRemoveCallback(shell, XmNdestroyCallback, _WINshellGone, this);
        XtDestroyWidget(shell);
    }
    shell = widget = childParent = nullptr;
}

void WinBase::mapNotify()
{
}

void WinBase::unmapNotify()
{
}

void WinBase::_handleEvent(XEvent* event)
{
    switch (event->type) {
    case UnmapNotify:
        unmapNotify();
        break;
    case MapNotify:
        mapNotify();
        break;
    case ClientMessage:
        // The window manager puts the protocol atom in the first data word. wmDeleteAtom is 0
        // until _realize has run, and without a closeProc the request is ignored.
        if (wmDeleteAtom && (Atom)event->xclient.data.l[0] == wmDeleteAtom && closeProc) {
            // Recorded before the call, because closeProc runs the owner's code and may delete
            // this window, after which pg could not be read.
            managerCloses().push_back(pg);
            closeProc(closeData);
        }
        break;
    case FocusOut:
        // FocusOut is delivered once closeOnFocusLoss has added its handler.
        if (_closeOnFocus && closeProc)
            closeProc(closeData);
        break;
    default:
        break;
    }
}

// Creates the X window without showing it, and does nothing the second time. The initial size goes
// in beforehand so that the window is created with it; a size below 1 is left to the widgets.
void WinBase::_realize()
{
    if (!shell || XtIsRealized(shell))
        return;
    Arg args[4];
    Cardinal n = 0;
    if (width >= 1)
        XtSetArg(args[n], XmNwidth, (Dimension)width), n++;
    if (height >= 1)
        XtSetArg(args[n], XmNheight, (Dimension)height), n++;
    if (n)
        XtSetValues(shell, args, n);
    XtRealizeWidget(shell);
    // The array is used again for the limits, at most four of them.
    n = 0;
    if (minWidth >= 1)
        XtSetArg(args[n], XmNminWidth, (int)minWidth), n++;
    if (minHeight > 0)
        XtSetArg(args[n], XmNminHeight, (int)minHeight), n++;
    if (maxWidth > 0)
        XtSetArg(args[n], XmNmaxWidth, (int)maxWidth), n++;
    if (maxHeight > 0)
        XtSetArg(args[n], XmNmaxHeight, (int)maxHeight), n++;
    if (n)
        XtSetValues(shell, args, n);
    wmDeleteAtom = XInternAtom(XtDisplay(shell), "WM_DELETE_WINDOW", False);
    // Needs the X window, so it must follow XtRealizeWidget. Without this protocol a window
    // manager may cut the client's connection instead of asking it to close.
    XSetWMProtocols(XtDisplay(shell), XtWindow(shell), &wmDeleteAtom, 1);
    // ClientMessage has no event mask, so the nonmaskable flag is what brings it here. The map and
    // unmap notices come through the second handler.
    XtAddEventHandler(shell, NoEventMask, True, _WINshellEvent, this);
    XtAddEventHandler(shell, StructureNotifyMask, False, _WINshellEvent, this);
}

int WinBase::map()
{
    if (!shell)
        return 0;
    // XtPopup realizes a popup shell itself, so just the ordinary shells are realized here.
    if (!_isPopup() && !XtIsRealized(shell))
        _realize();
    _shown = true;
    // A nonexclusive grab adds the popup to the windows that take input without shutting out those
    // already in the grab list; XtGrabNone leaves the list as it is.
    if (flags & WIN_POPUP_GRAB)
        XtPopup(shell, XtGrabNonexclusive);
    else if (flags & WIN_POPUP)
        XtPopup(shell, XtGrabNone);
    else
        XMapWindow(XtDisplay(shell), XtWindow(shell));
    return 1;
}

int WinBase::unmap()
{
    if (!shell)
        return 0;
    _shown = false;
    if (_isPopup()) {
        XtPopdown(shell);
        return 1;
    }
    // An unrealized shell has no X window yet, so there is nothing to withdraw.
    if (!XtWindow(shell))
        return 0;
    Display* display = XtDisplay(shell);
    // Unlike a plain unmap, this also tells the window manager to let go of the window, which
    // matters if it is iconified.
    XWithdrawWindow(display, XtWindow(shell), pg->screen);
    // The next map lets the window manager place the window where the user put it.
    XSizeHints hints = {};
    hints.flags = USPosition;
    XSetWMNormalHints(display, XtWindow(shell), &hints);
    return 1;
}

int WinBase::iconify()
{
    if (!shell)
        return 0;
    // A popup is taken off the screen instead of being turned into an icon, and that counts as
    // success.
    if (_isPopup()) {
        XtPopdown(shell);
        return 1;
    }
    if (!XtWindow(shell))
        return 0;
    return XIconifyWindow(XtDisplay(shell), XtWindow(shell), pg->screen) ? 1 : 0;
}

int WinBase::setWindowTitle(const char* title)
{
    if (!shell)
        return 0;
    XtVaSetValues(shell, XmNtitle, title, XmNiconName, title, nullptr);
    return 1;
}

// Just stores the values; _realize applies them once, so they must be set before the first map to
// have an effect. Values below 1 leave the matching limit or size unset.
void WinBase::setHints(int width, int height, int minWidth, int minHeight, int maxWidth,
                       int maxHeight)
{
    this->width = (short)width;
    this->height = (short)height;
    this->minWidth = (short)minWidth;
    this->minHeight = (short)minHeight;
    this->maxWidth = (short)maxWidth;
    this->maxHeight = (short)maxHeight;
}

void WinBase::setSaveUnder(char on)
{
    if (shell)
        XtVaSetValues(shell, XmNsaveUnder, (Boolean)(on != 0), nullptr);
}

void WinBase::setShellResize(char on)
{
    // Shells are created with this off, so requests from the widgets inside do not change the
    // window's size until it is turned on here.
    if (shell)
        XtVaSetValues(shell, XmNallowShellResize, (Boolean)(on != 0), nullptr);
}

void WinBase::setIconPixmap(const char* file)
{
    _PgPixmap* picture = nullptr;
    // picture is read just when cacheBitmap reports success. The bitmap is requested even if there
    // is no shell to put it on.
    if (pg->cacheBitmap(file, nullptr, &picture, 0, 0) && shell)
        XtVaSetValues(shell, XmNiconPixmap, picture->pixmap, nullptr);
}

void WinBase::addGrab()
{
    // Neither exclusive nor spring-loaded: the window joins the grab list and the earlier members
    // go on receiving input. Pair it with removeGrab.
    if (shell)
        XtAddGrab(shell, False, False);
}

void WinBase::removeGrab()
{
    // Xt also drops the grabs added after this one, so nested grabs should be released in reverse
    // order.
    if (shell)
        XtRemoveGrab(shell);
}

// Serves both the window manager's close request and the loss of focus. A null proc turns both
// off.
void WinBase::setCloseInfo(void (*proc)(void*), void* data)
{
    closeProc = proc;
    closeData = data;
}

void WinBase::closeOnFocusLoss(char on)
{
    if (!shell)
        return;
    // Removed first whatever the state, so repeated calls leave one handler or none. Removing one
    // that was not added is ignored by Xt.
    XtRemoveEventHandler(shell, FocusChangeMask, False, _WINshellEvent, this);
    _closeOnFocus = on != 0;
    if (_closeOnFocus)
        XtAddEventHandler(shell, FocusChangeMask, False, _WINshellEvent, this);
}

// Looks at this context's windows alone; windows of other contexts do not count, and an empty list
// gives false.
bool WINanyShown(Pg* pg)
{
    const std::vector<WinBase*>& live = liveWindows();
    return std::any_of(live.begin(), live.end(),
                       [pg](const WinBase* window) { return window->pg == pg && window->shown(); });
}

bool WINtakeManagerClose(Pg* pg)
{
    std::vector<Pg*>& closes = managerCloses();
    // remove moves the other contexts forward and returns the new end, which falls short of the
    // old one if pg was present. From p, q, p a call for p leaves q and returns true, and a second
    // call returns false.
    auto end = std::remove(closes.begin(), closes.end(), pg);
    bool closed = end != closes.end();
    closes.erase(end, closes.end());
    return closed;
}
