// The drawing canvas: X events of a drawing area turned into _MgrEvent records.
#include "jqr/mgr/MgrCanvas.h"

#include <X11/keysym.h>
#include <Xm/Xm.h>
#include <Xm/DrawingA.h>

#include <algorithm>

#include "jqr/pg/Pg.h"

namespace {

// Shared by every canvas of the process: a double click may start on one canvas and end on
// another, as the user sees one pointer. It is two presses of one button: a menu button
// pressed just after a drag is a press of its own.
bool havePress = false;
// Time and button of the last press; they mean nothing until havePress is true.
Time lastPress = 0;
unsigned int lastButton = 0;

void _MGRcanvasResize(Widget, XtPointer clientData, XtPointer)
{
    static_cast<MgrCanvas*>(clientData)->_resized();
}

void _MGRcanvasExpose(Widget, XtPointer clientData, XtPointer callData)
{
    // The event may be null here; _exposed tests for it.
    static_cast<MgrCanvas*>(clientData)
        ->_exposed(static_cast<XmDrawingAreaCallbackStruct*>(callData)->event);
}

void _MGRcanvasInput(Widget, XtPointer clientData, XtPointer callData)
{
    XEvent* event = static_cast<XmDrawingAreaCallbackStruct*>(callData)->event;
    if (event)
        static_cast<MgrCanvas*>(clientData)->_input(event);
}

void _MGRcanvasGraphicsExpose(Widget, XtPointer clientData, XEvent* event, Boolean*)
{
    // The handler is registered for the events that no mask selects, so other kinds, such as
    // ClientMessage, arrive here too and must be dropped.
    if (event->type == GraphicsExpose)
        static_cast<MgrCanvas*>(clientData)->_exposed(event);
}

void _MGRcanvasButtonMotion(Widget, XtPointer clientData, XEvent* event, Boolean*)
{
    // Drags share _button with presses and releases, which tells them apart by the event type.
    static_cast<MgrCanvas*>(clientData)->_button(event);
}

void _MGRcanvasMotion(Widget, XtPointer clientData, XEvent* event, Boolean*)
{
    static_cast<MgrCanvas*>(clientData)->_motion(event);
}

void _MGRcanvasFocus(Widget, XtPointer clientData, XEvent* event, Boolean*)
{
    static_cast<MgrCanvas*>(clientData)->_focus(event);
}

struct NavKey {
    KeySym key;
    int code;
};

const NavKey navKeys[] = {
    {XK_Up, MGR_KEY_UP},       {XK_Down, MGR_KEY_DOWN}, {XK_Right, MGR_KEY_RIGHT},
    {XK_R12, MGR_KEY_RIGHT},   {XK_Left, MGR_KEY_LEFT}, {XK_R10, MGR_KEY_LEFT},
    {XK_Prior, MGR_KEY_PRIOR}, {XK_R9, MGR_KEY_PRIOR},  {XK_Next, MGR_KEY_NEXT},
    {XK_R15, MGR_KEY_NEXT},    {XK_Home, MGR_KEY_HOME}, {XK_R7, MGR_KEY_HOME},
    {XK_End, MGR_KEY_END},     {XK_R13, MGR_KEY_END},
};

int navCode(KeySym key)
{
    for (const NavKey& nav : navKeys)
        if (nav.key == key)
            return nav.code;
    // Tells _key that the key is none of these and that its text should be passed on instead.
    return -1;
}

// Buttons 1 to 3 as the record's mask.
int buttonBit(unsigned int button)
{
    // Button 1 gives 2, button 2 gives 4 and button 3 gives 8; a wheel's buttons 4 and 5 give 0.
    return button >= 1 && button <= 3 ? 1 << button : 0;
}

int heldButtons(unsigned int state)
{
    return (state & Button1Mask ? MGR_BUTTON1 : 0) | (state & Button2Mask ? MGR_BUTTON2 : 0) |
           (state & Button3Mask ? MGR_BUTTON3 : 0);
}

int modifierBits(unsigned int state)
{
    return (state & ShiftMask ? MGR_SHIFT : 0) | (state & ControlMask ? MGR_CONTROL : 0);
}

// Where the pointer is now and which buttons it holds; the query also asks the server for the
// next motion event, which a hint otherwise withholds.
bool pointerNow(const XMotionEvent& m, int* x, int* y, unsigned int* mask)
{
    Window root, child;
    int rootX, rootY;
    return XQueryPointer(m.display, m.window, &root, &child, &rootX, &rootY, x, y, mask);
}

} // namespace

MgrCanvas::MgrCanvas(const char* name, Pg* pg, WinObj* parent) : Mgr(pg)
{
    Arg args[1];
    XtSetArg(args[0], XmNresizePolicy, XmRESIZE_NONE);
    Widget w = _build(name, xmDrawingAreaWidgetClass, parent, args, 1);
    // Without a parent widget there is nothing to hook up, and the canvas stays empty; the methods
    // that touch the widget from outside test for that.
    if (!w)
        return;
    XtAddEventHandler(w, FocusChangeMask, False, _MGRcanvasFocus, this);
    // A made-up FocusOut gives the border the background's colour, so that the canvas starts out
    // looking unfocused.
    XEvent out = {};
    out.type = FocusOut;
    _focus(&out);
}

MgrCanvas::~MgrCanvas()
{
    // Emptied first, so that nothing more is delivered to the receivers while the canvas goes
    // down.
    for (int kind = 0; kind < 5; kind++)
        slots[kind] = Slot();
    if (!widget)
        return;
    // Mgr's destructor destroys the widget after this, and Xt may put off the real destruction
    // until the current event is done. No callback or handler may stay behind with a pointer to
    // the deleted canvas.
    XtRemoveAllCallbacks(widget, XmNinputCallback);
    XtRemoveAllCallbacks(widget, XmNexposeCallback);
    XtRemoveAllCallbacks(widget, XmNresizeCallback);
    // These are removed whether or not they were added: Xt ignores a removal that matches nothing.
    XtRemoveEventHandler(widget, ButtonMotionMask, False, _MGRcanvasButtonMotion, this);
    XtRemoveEventHandler(widget, FocusChangeMask, False, _MGRcanvasFocus, this);
    XtRemoveEventHandler(widget, PointerMotionMask | PointerMotionHintMask, False, _MGRcanvasMotion,
                         this);
    XtRemoveEventHandler(widget, NoEventMask, True, _MGRcanvasGraphicsExpose, this);
}

void MgrCanvas::setResizable(char on)
{
    if (widget)
        XtVaSetValues(widget, XmNresizePolicy, on ? XmRESIZE_ANY : XmRESIZE_NONE, nullptr);
}

void MgrCanvas::_registerSource(int kind, bool on)
{
    if (!widget)
        return;
    // Adding and removing go through the same switch, because Xt removes a callback only when both
    // procedure and data match those it was added with.
    auto callback = on ? XtAddCallback : XtRemoveCallback;
    auto handler = on ? XtAddEventHandler : XtRemoveEventHandler;
    switch (kind) {
    case MGR_KIND_RESIZE:
        callback(widget, XmNresizeCallback, _MGRcanvasResize, this);
        break;
    case MGR_KIND_EXPOSE:
        callback(widget, XmNexposeCallback, _MGRcanvasExpose, this);
        // GraphicsExpose has no event mask of its own; the True asks for the unmaskable events.
        handler(widget, NoEventMask, True, _MGRcanvasGraphicsExpose, this);
        break;
    case MGR_KIND_BUTTON:
    case MGR_KIND_KEY:
        callback(widget, XmNinputCallback, _MGRcanvasInput, this);
        handler(widget, ButtonMotionMask, False, _MGRcanvasButtonMotion, this);
        break;
    case MGR_KIND_MOTION:
        // With the hint mask the server may send one motion event and hold back the rest until the
        // pointer is queried, which _motion does.
        handler(widget, PointerMotionMask | PointerMotionHintMask, False, _MGRcanvasMotion, this);
        break;
    }
}

// Kinds 2 and 4 share their sources: a source is there while either slot is filled.
static bool sourceNeeded(const MgrCanvas::Slot* slots, int kind)
{
    if (kind == MGR_KIND_BUTTON || kind == MGR_KIND_KEY)
        return slots[MGR_KIND_BUTTON].fn || slots[MGR_KIND_KEY].fn;
    return slots[kind].fn != nullptr;
}

int MgrCanvas::addCallback(int kind, MgrEventProc fn, void* data)
{
    if (kind < 0 || kind > 4)
        return 0;
    // Asked before the slot changes, so that a shared source is added once. With the key slot
    // filled, filling the button slot finds the source there already; a second XtAddCallback would
    // deliver each press twice.
    bool had = sourceNeeded(slots, kind);
    // There is one slot for each kind: a new receiver replaces the earlier one.
    slots[kind].fn = fn;
    slots[kind].data = data;
    if (!had && sourceNeeded(slots, kind))
        _registerSource(kind, true);
    return 1;
}

int MgrCanvas::removeCallback(int kind, MgrEventProc, void*)
{
    if (kind < 0 || kind > 4)
        return 0;
    bool had = sourceNeeded(slots, kind);
    // The slot is emptied whatever it holds; the procedure and data passed in are not compared. A
    // shared source stays while the other slot is filled.
    slots[kind] = Slot();
    if (had && !sourceNeeded(slots, kind))
        _registerSource(kind, false);
    return 1;
}

void MgrCanvas::_deliver(int kind, _MgrEvent* event)
{
    // The record lives on the caller's stack, so a receiver must copy what it wants to keep.
    if (slots[kind].fn)
        slots[kind].fn(this, slots[kind].data, event);
}

void MgrCanvas::_resized()
{
    _MgrEvent event = {};
    event.type = MGR_RESIZE;
    // Xt writes these through their addresses, so they must have the exact type Dimension.
    Dimension width = 0, height = 0;
    XtVaGetValues(widget, XmNwidth, &width, XmNheight, &height, nullptr);
    event.width = width;
    event.height = height;
    _deliver(MGR_KIND_RESIZE, &event);
}

void MgrCanvas::_exposed(XEvent* xevent)
{
    _MgrEvent event = {};
    event.type = MGR_EXPOSE;
    // Passed on one by one with the server's count; only Expose events are merged below.
    if (xevent && xevent->type == GraphicsExpose) {
        const XGraphicsExposeEvent& g = xevent->xgraphicsexpose;
        event.x = g.x, event.y = g.y, event.width = g.width, event.height = g.height;
        event.count = g.count;
        _deliver(MGR_KIND_EXPOSE, &event);
        return;
    }
    if (!xevent || xevent->type != Expose)
        return;
    const XExposeEvent& e = xevent->xexpose;
    // Kept as edges, since a union is then plain minimum and maximum. An area of 20 by 20 at 10,10
    // and one of 10 by 10 at 50,5 give left 10, top 5, right 60, bottom 30: 50 by 25 at 10,5. An
    // event with a count above 0 is delivered unmerged, as more of its series follow.
    int left = e.x, top = e.y, right = e.x + e.width, bottom = e.y + e.height;
    event.count = e.count;
    XEvent next;
    // One redraw for the damage piled up in the queue.
    while (e.count == 0 && XCheckTypedWindowEvent(e.display, e.window, Expose, &next)) {
        const XExposeEvent& n = next.xexpose;
        right = std::max(right, n.x + n.width);
        bottom = std::max(bottom, n.y + n.height);
        left = std::min(left, n.x);
        top = std::min(top, n.y);
    }
    event.x = left, event.y = top, event.width = right - left, event.height = bottom - top;
    _deliver(MGR_KIND_EXPOSE, &event);
}

void MgrCanvas::_input(XEvent* xevent)
{
    // Key releases are dropped. Drags do not come this way but through the motion handler.
    if (xevent->type == KeyPress)
        _key(xevent);
    else if (xevent->type == ButtonPress || xevent->type == ButtonRelease)
        _button(xevent);
}

void MgrCanvas::_key(XEvent* xevent)
{
    _MgrEvent event = {};
    event.type = MGR_KEY;
    event.x = xevent->xkey.x;
    event.y = xevent->xkey.y;
    event.time = (uint32_t)xevent->xkey.time;
    char buffer[64];
    KeySym key = NoSymbol;
    int length = XLookupString(&xevent->xkey, buffer, sizeof buffer - 1, &key, nullptr);
    // XLookupString does not end its text with a null, so the first byte is copied into a string
    // of its own. A key without text, such as Shift, gives an empty string.
    char text[2] = {length > 0 ? buffer[0] : '\0', '\0'};
    // A navigation key is reported by its code with no text; another key has detail -1 and its
    // text.
    event.detail = navCode(key);
    if (event.detail < 0)
        event.text = text;
    _deliver(MGR_KIND_KEY, &event);
}

int MgrCanvas::_multiMouse(Pg* pg)
{
    // Read once for the whole process, through the Pg of the first canvas that gets a button
    // event; an absent resource counts as 0.
    static bool read = false;
    static int multiMouse = 0;
    if (!read) {
        read = true;
        if (!pg->getResource("multiMouse", &multiMouse))
            multiMouse = 0;
    }
    return multiMouse;
}

void MgrCanvas::_button(XEvent* xevent)
{
    bool multi = _multiMouse(pg) >= 1;
    _MgrEvent event = {};
    event.type = MGR_BUTTON;
    if (xevent->type == MotionNotify) {
        int held = heldButtons(xevent->xmotion.state);
        // A drag with none of buttons 1 to 3 held is not reported.
        if (!held)
            return;
        event.x = xevent->xmotion.x;
        event.y = xevent->xmotion.y;
        event.time = (uint32_t)xevent->xmotion.time;
        // Several buttons may be set at once here, while a press or release names just the one
        // that changed.
        event.buttons = multi ? held : MGR_ANY_BUTTON;
        // The window also selects motion hints while the pointer shape is tracked, and then
        // drags arrive as hints too: one for all the steps until the pointer is queried. A
        // position queried after the buttons went up may lie past the release, which brings
        // its own position, so the hint's position is kept then.
        int x, y;
        unsigned int mask;
        if (xevent->xmotion.is_hint && pointerNow(xevent->xmotion, &x, &y, &mask) &&
            (heldButtons(mask) & held))
            event.x = x, event.y = y;
        _deliver(MGR_KIND_BUTTON, &event);
        return;
    }
    const XButtonEvent& b = xevent->xbutton;
    // A press is 1 and a release -1; a drag leaves 0.
    event.detail = b.type == ButtonPress ? 1 : -1;
    event.x = b.x;
    event.y = b.y;
    event.time = (uint32_t)b.time;
    event.buttons = multi ? buttonBit(b.button) : MGR_ANY_BUTTON;
    event.modifiers = modifierBits(b.state);
    bool doubleClick = false;
    if (b.type == ButtonPress) {
        // Time is unsigned, so the order is tested before subtracting: a press at 900 after one at
        // 1000 would otherwise give a huge difference. The server's clock can step back like this
        // when it wraps.
        doubleClick = havePress && b.button == lastButton && b.time >= lastPress &&
                      b.time - lastPress < MGR_DOUBLE_CLICK_MS;
        havePress = true;
        // Stored after a double click too, so a quick third press counts as a double click again.
        lastPress = b.time;
        lastButton = b.button;
        event.count = doubleClick ? 2 : 1;
    }
    _deliver(MGR_KIND_BUTTON, &event);
    // The second press is delivered twice, first as a press with count 2 and then as the double
    // click, in the same record. The receiver must not delete the canvas in the first call, since
    // the slots are read again here.
    if (doubleClick) {
        event.type = MGR_DOUBLE_CLICK;
        event.detail = 0;
        _deliver(MGR_KIND_BUTTON, &event);
    }
}

void MgrCanvas::_motion(XEvent* xevent)
{
    const XMotionEvent& m = xevent->xmotion;
    _MgrEvent event = {};
    event.type = MGR_MOTION;
    event.detail = 1;
    event.x = m.x;
    event.y = m.y;
    event.time = (uint32_t)m.time;
    int x, y;
    unsigned int mask;
    // The query is made for hints only; if it fails, the event's own position stands.
    if (m.is_hint && pointerNow(m, &x, &y, &mask))
        event.x = x, event.y = y;
    _deliver(MGR_KIND_MOTION, &event);
}

void MgrCanvas::_focus(XEvent* xevent)
{
    if (!widget)
        return;
    Pixel border;
    // The focus shows as a black border; without it the border takes the background's colour and
    // disappears.
    if (xevent->type == FocusIn)
        border = BlackPixelOfScreen(XtScreen(widget));
    else if (xevent->type == FocusOut)
        XtVaGetValues(widget, XmNbackground, &border, nullptr);
    else
        return;
    XtVaSetValues(widget, XmNborderColor, border, nullptr);
}

int MgrCanvas::getMouse(_MgrEvent* event)
{
    // A widget has no window until it is realized, and there is nothing to query before then.
    if (!widget || !XtWindow(widget))
        return 0;
    Window root, child;
    int rootX, rootY, x, y;
    unsigned int mask;
    if (!XQueryPointer(XtDisplay(widget), XtWindow(widget), &root, &child, &rootX, &rootY, &x, &y,
                       &mask))
        return 0;
    // The caller sets buttons beforehand to say which ones matter; 0 comes back when none of them
    // is held, with the record untouched.
    if (!(heldButtons(mask) & event->buttons))
        return 0;
    event->x = x;
    event->y = y;
    // Added to the bits already there, so a caller reusing a record must clear them first.
    event->modifiers |= modifierBits(mask);
    return 1;
}

int MgrCanvas::setBackground(const char* colour)
{
    if (!widget || !colour)
        return 0;
    Display* display = XtDisplay(widget);
    Colormap colormap = DefaultColormap(display, pg->screen);
    XColor parsed;
    // XAllocColor fills in the pixel used below. An unknown colour name or a full colormap returns
    // 0 and leaves the background as it was.
    if (!XParseColor(display, colormap, colour, &parsed) ||
        !XAllocColor(display, colormap, &parsed))
        return 0;
    XtVaSetValues(widget, XmNbackground, parsed.pixel, nullptr);
    return 1;
}
