/*
 * Lays out, draws and handles mouse input for a label made of words, some of them links. addText
 * cuts text into segments; display then wraps them to the widget's width, records their boxes and
 * rebuilds the link rectangles in _hots, drawing only when asked. Mouse events are matched against
 * those boxes and rectangles, so they rely on the last display. A selection is a pair of character
 * positions, _anchor and _end, counted over all segments, with -1 for none; saveSelection turns it
 * into the shared text that selectionConvert serves to other programs.
 */
#include "vordix/widgets/TCMLText.h"

#include <X11/Xatom.h>
#include <X11/Xmu/Atoms.h>
#include <X11/Xmu/StdSel.h>
#include <Xm/DrawingA.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "vordix/widgets/HotStuff.h"
#include "platform/wf/WfApp.h"
#include "platform/wf/WfGetResource.h"

// Shared by all labels and allocated with strdup; saveSelection frees the old text before storing
// the new.
char* TCMLText::selection = nullptr;

namespace {

// One GC serves every label; it is remade only when a draw asks for other values.
struct SharedGC {
    GC gc = nullptr;
    Pixel foreground = 0;
    Pixel background = 0;
    Font font = 0;
};
SharedGC sharedGC;

const char* const separators = " \t\n";

// Recognizes the one-space segments addText puts between words. Words never contain a space, so
// the two cannot be confused.
int isBlank(const _textSeg* s)
{
    return s->len == 1 && s->str[0] == ' ';
}

// One procedure or call data is enough to make a link; clientData alone is not.
int isLink(const _textSeg* s)
{
    return s->enterProc || s->leaveProc || s->activateProc || s->callData;
}

// Copies the text, so the caller's buffer need not outlive the call. The string comes from malloc
// and the struct from new, which deleteSegment matches.
_textSeg* newSegment(const char* text, int len, XFontStruct* font)
{
    _textSeg* s = new _textSeg();
    s->str = static_cast<char*>(malloc(static_cast<size_t>(len) + 1));
    memcpy(s->str, text, static_cast<size_t>(len));
    s->str[len] = '\0';
    s->len = len;
    s->font = font;
    s->fid = font ? font->fid : 0;
    return s;
}

void deleteSegment(_textSeg* s)
{
    free(s->str);
    delete s;
}

int textWidth(XFontStruct* font, const char* str, int len)
{
    return font && len > 0 ? XTextWidth(font, str, len) : 0;
}

// A link may leave out some of its procedures; a null one is skipped.
void call(TCMLProc proc, const _textSeg* s)
{
    if (proc)
        proc(s->clientData, s->callData);
}

} // namespace

TCMLText::TCMLText(const char* name, Widget parent)
    : WfComponent(name), _width(0), _height(0), _underline(0), _linkColorName(nullptr), _anchor(-1),
      _end(-1), _linkPixel(0), _textPixel(0), _backgroundPixel(0), _selectionPixel(0),
      _currentHot(nullptr)
{
    // The user data leads back to this object from selectionLostCallback, which is given only the
    // widget.
    _w = XtVaCreateManagedWidget("_draw", xmDrawingAreaWidgetClass, parent, XmNuserData, this,
                                 nullptr);
    installDestroyHandler();
    XtAddCallback(_w, XmNexposeCallback, exposeCallback, this);
    XtAddEventHandler(_w, PointerMotionMask | LeaveWindowMask, False, motionHandler, this);
    XtAddEventHandler(_w, ButtonPressMask | ButtonReleaseMask, False, buttonHandler, this);

    const char* appClass = theApplication->className();
    const char* color = WfGetResource("linkColor", appClass);
    _linkColorName = strdup(color ? color : "blue");
    const char* underline = WfGetResource("underlineLink", appClass);
    _underline = underline && !strcasecmp(underline, "true");
    // Must follow the copy of the colour name, which createGC looks up.
    createGC();
}

TCMLText::~TCMLText()
{
    if (_w) {
        // A label that goes away gives PRIMARY up; no lose procedure may reach it later.
        XtDisownSelection(_w, XA_PRIMARY, XtLastTimestampProcessed(XtDisplay(_w)));
        // With null here selectionLostCallback does nothing, even if the widget outlives this
        // object.
        XtVaSetValues(_w, XmNuserData, nullptr, nullptr);
    }
    for (unsigned int i = 0; i < _segs.length(); i++)
        deleteSegment(_segs[i]);
    clearHots();
    // A copy made by trackHot, not an element of _hots, so it needs its own delete.
    delete _currentHot;
    free(_linkColorName);
}

// Picks the colours only; drawChars makes the GC when something is first drawn, as that needs a
// window. A link colour that cannot be allocated falls back to the text colour.
void TCMLText::createGC()
{
    Screen* screen = XtScreen(_w);
    _textPixel = BlackPixelOfScreen(screen);
    _selectionPixel = WhitePixelOfScreen(screen);
    XtVaGetValues(_w, XmNbackground, &_backgroundPixel, nullptr);
    XColor exact, shown;
    if (XAllocNamedColor(DisplayOfScreen(screen), DefaultColormapOfScreen(screen), _linkColorName,
                         &shown, &exact)) {
        _linkPixel = shown.pixel;
    } else {
        XtWarning("Error: Cannot allocate link color");
        _linkPixel = _textPixel;
    }
}

// Makes one segment per word, with runs of separators reduced to one blank: "see the  book" gives
// "see", " ", "the", " ", "book". Text starting with a separator first yields an empty segment.
// The font is required, since display reads its metrics.
void TCMLText::addText(JmStr text, XFontStruct* font, TCMLProc enterProc, TCMLProc leaveProc,
                       TCMLProc activateProc, void* callData, void* clientData)
{
    const char* p = text;
    const char* end = p + text.length();
    if (p == end)
        return;
    while (p < end) {
        size_t n = strcspn(p, separators);
        // The blank also parts this call's first word from the text of an earlier call. It gets no
        // link data; placeHot bridges the gap between the words of a link.
        if (_segs.length() > 0)
            _segs.append(newSegment(" ", 1, font));
        _textSeg* s = newSegment(p, static_cast<int>(n), font);
        s->enterProc = enterProc;
        s->leaveProc = leaveProc;
        s->activateProc = activateProc;
        s->callData = callData;
        s->clientData = clientData;
        _segs.append(s);
        p += n;
        p += strspn(p, separators);
    }
}

void TCMLText::addHot(_textSeg* seg, int x0, int y0, int x1, int y1)
{
    _hots.append(new HotStuff(seg, x0, y0, x1, y1));
}

void TCMLText::expose()
{
    display(1);
}

// Lays out again without drawing, which brings the link rectangles and the height in line with the
// new width.
void TCMLText::resize()
{
    display(0);
}

// The array holds bare pointers, so the rectangles are deleted before it is emptied. Pointers
// obtained from hotAt are dead afterwards.
void TCMLText::clearHots()
{
    for (unsigned int i = 0; i < _hots.length(); i++)
        delete _hots[i];
    _hots.removeAll();
}

// Layout and drawing share one pass, so what is drawn and what the mouse hits agree. position
// counts characters from the start of the text, the measure used by _anchor and _end.
void TCMLText::display(int draw)
{
    XtVaGetValues(_w, XmNwidth, &_width, XmNheight, &_height, nullptr);
    Dimension readHeight = _height;
    clearHots();
    // Before realization there is no window to draw in, but the layout is still worked out.
    draw = draw && XtIsRealized(_w);
    if (draw)
        XClearArea(XtDisplay(_w), XtWindow(_w), 0, 0, 0, 0, False);

    int x = 0;
    int baseline = 0;
    int position = 0;
    int height = 0;
    for (unsigned int i = 0; i < _segs.length(); i++) {
        _textSeg* s = _segs[i];
        XFontStruct* f = s->font;
        if (baseline == 0)
            baseline = f->ascent;
        s->fid = f->fid;
        int w = textWidth(f, s->str, s->len);
        // An empty box marks a segment as not placed; a blank dropped at a line's end keeps it and
        // pixel2CharPos passes it over.
        s->x = s->y = s->width = s->height = 0;
        // At width 100, a 40-pixel word at x 60 wraps, because reaching the edge counts as not
        // fitting. A word at x 0 stays even if too wide, since a new line would give it no more
        // room.
        if (x > 0 && x + w >= _width) {
            if (isBlank(s)) {
                // The dropped blank still counts as a character, so positions match those in
                // saveSelection and a copied text keeps its space.
                position += 1;
                continue;
            }
            baseline += f->ascent + f->descent + 2;
            x = 0;
        }
        if (draw)
            drawSegment(s, x, baseline, isLink(s) ? _linkPixel : _textPixel, position);
        height = baseline + f->descent + 1;
        if (isLink(s) && !isBlank(s))
            placeHot(s, x, baseline, w);
        s->x = x;
        s->width = w;
        s->y = baseline - f->ascent;
        s->height = f->ascent + f->descent;
        x += w;
        position += s->len;
    }

    // Underlines wait until the layout is done because placeHot may still widen a rectangle. With
    // baseline 30 and ascent 12, y0 is 17 and the line is drawn at 31, one pixel below the
    // baseline.
    if (draw && _underline) {
        for (unsigned int i = 0; i < _hots.length(); i++) {
            HotStuff* h = _hots[i];
            int y = h->y0 + h->seg->font->ascent + 2;
            // Drawing zero characters only loads the shared GC with the link colour for XDrawLine.
            drawChars(nullptr, 0, 0, 0, _linkPixel, _backgroundPixel, h->seg->fid);
            XDrawLine(XtDisplay(_w), XtWindow(_w), sharedGC.gc, h->x0, y, h->x1, y);
        }
    }
    // Without segments the widget keeps the height it had.
    _height = _segs.length() > 0 ? static_cast<Dimension>(height) : readHeight;
    if (_height != readHeight)
        XtVaSetValues(_w, XmNheight, _height, nullptr);
}

// Joins neighbouring words of one link into a single rectangle per line. If the last one ends at x
// 28 and a space is 4 wide, a word at 32 with the same data and line extends it; otherwise a new
// one starts. The joined rectangle keeps the first word's segment, whose procedures then run for
// all of it.
void TCMLText::placeHot(_textSeg* s, int x, int baseline, int w)
{
    XFontStruct* f = s->font;
    int y0 = baseline - f->ascent - 1;
    int y1 = baseline + f->descent + 1;
    unsigned int n = _hots.length();
    if (n > 0) {
        HotStuff* last = _hots[n - 1];
        if (last->y0 == y0 && last->y1 == y1 && last->seg->callData == s->callData &&
            last->seg->clientData == s->clientData && x - last->x1 <= XTextWidth(f, " ", 1)) {
            last->x1 = x + w;
            return;
        }
    }
    addHot(s, x, y0, x + w, y1);
}

void TCMLText::drawSegment(_textSeg* s, int x, int baseline, Pixel foreground, int position)
{
    int lo = std::min(_anchor, _end);
    int hi = std::max(_anchor, _end);
    // After a press without a drag _end is still -1, so lo is negative and nothing is highlighted.
    if (lo < 0 || s->len == 0) {
        drawChars(s->str, s->len, x, baseline, foreground, _backgroundPixel, s->fid);
        return;
    }
    // Up to three parts: before, inside and after the selected range.
    int selFrom = std::clamp(lo - position, 0, s->len);
    int selTo = std::clamp(hi - position + 1, 0, s->len);
    // A 5-character word at position 10 with 12 to 20 selected gives bounds 0, 2, 5, 5: two plain
    // characters, three highlighted, and an empty last part.
    const int bounds[4] = {0, selFrom, selTo, s->len};
    for (int part = 0; part < 3; part++) {
        int from = bounds[part];
        int to = std::max(from, bounds[part + 1]);
        if (to == from)
            continue;
        Pixel bg = part == 1 ? _selectionPixel : _backgroundPixel;
        drawChars(s->str + from, to - from, x + textWidth(s->font, s->str, from), baseline,
                  foreground, bg, s->fid);
    }
}

void TCMLText::drawChars(const char* str, int n, int x, int y, Pixel foreground, Pixel background,
                         Font font)
{
    Display* dpy = XtDisplay(_w);
    if (!sharedGC.gc || sharedGC.foreground != foreground || sharedGC.background != background ||
        sharedGC.font != font) {
        if (sharedGC.gc)
            XFreeGC(dpy, sharedGC.gc);
        XGCValues values;
        values.foreground = foreground;
        values.background = background;
        values.font = font;
        sharedGC.gc = XCreateGC(dpy, XtWindow(_w), GCForeground | GCBackground | GCFont, &values);
        sharedGC.foreground = foreground;
        sharedGC.background = background;
        sharedGC.font = font;
    }
    if (n > 0)
        XDrawImageString(dpy, XtWindow(_w), sharedGC.gc, x, y, str, n);
}

// Returns the position of the character under the point, or -1 off the text. With 7-pixel
// characters and a segment at x 20, px 30 is 10 pixels in; the widths add up to 7, then 14, so k
// is 1, the second character.
int TCMLText::pixel2CharPos(int px, int py)
{
    int position = 0;
    for (unsigned int i = 0; i < _segs.length(); i++) {
        _textSeg* s = _segs[i];
        bool placed = s->width > 0 || s->height > 0;
        if (placed && px >= s->x && px <= s->x + s->width && py >= s->y && py <= s->y + s->height) {
            int sum = 0;
            int k = 0;
            for (; k < s->len; k++) {
                sum += textWidth(s->font, s->str + k, 1);
                if (sum >= px - s->x)
                    break;
            }
            // The bounds keep the result inside the segment, and at its start when it is empty.
            return position + std::min(k, std::max(s->len - 1, 0));
        }
        position += s->len;
    }
    return -1;
}

// The result points into _hots and is valid only until the next display.
HotStuff* TCMLText::hotAt(int x, int y)
{
    for (unsigned int i = 0; i < _hots.length(); i++)
        if (_hots[i]->contains(x, y))
            return _hots[i];
    return nullptr;
}

void TCMLText::button(XEvent* event)
{
    XButtonEvent& b = event->xbutton;
    if (event->type == ButtonRelease) {
        if (_anchor >= 0 && _end >= 0)
            saveSelection(b.time);
        return;
    }
    // Links come before selection and react to whichever button is pressed.
    if (HotStuff* hot = hotAt(b.x, b.y)) {
        call(hot->seg->activateProc, hot->seg);
        return;
    }
    if (b.button != Button1)
        return;
    int position = pixel2CharPos(b.x, b.y);
    if (position == -1)
        return;
    // The press sets only the anchor; motion supplies the end. Saving now stores an empty text and
    // takes PRIMARY, so the previous owner loses it at once.
    _anchor = position;
    _end = -1;
    display(1);
    saveSelection(b.time);
}

void TCMLText::motion(XEvent* event)
{
    if (event->type == LeaveNotify) {
        if (_currentHot) {
            call(_currentHot->seg->leaveProc, _currentHot->seg);
            delete _currentHot;
            _currentHot = nullptr;
        }
        return;
    }
    if (event->type != MotionNotify)
        return;
    XMotionEvent& m = event->xmotion;
    if (m.state & Button1Mask) {
        if (_anchor == -1 || m.x < 0 || m.y < 0 || m.x > _width || m.y > _height)
            return;
        int position = pixel2CharPos(m.x, m.y);
        // Movement within the same character skips the full redraw.
        if (position == _end)
            return;
        // When the pointer is off the text, the last character reached remains the end.
        if (position != -1)
            _end = position;
        display(1);
    }
    trackHot(m.x, m.y);
}

// Runs leaveProc for the old link before enterProc for the new one. Bounds are compared, not
// pointers, because each display replaces the objects in _hots; for the same reason the current
// link is kept as a copy.
void TCMLText::trackHot(int x, int y)
{
    HotStuff* found = hotAt(x, y);
    if (found && _currentHot && found->sameBounds(*_currentHot))
        return;
    if (!found && !_currentHot)
        return;
    if (_currentHot) {
        call(_currentHot->seg->leaveProc, _currentHot->seg);
        delete _currentHot;
        _currentHot = nullptr;
    }
    if (found) {
        _currentHot = new HotStuff(*found);
        call(_currentHot->seg->enterProc, _currentHot->seg);
    }
}

// Collects the characters from lo to hi, both included, whichever way the drag went. In "see the
// book", positions 4 to 6 give "the": "see" and the blank end before 4, and the loop stops at 7.
// With either end unset the text is empty.
void TCMLText::saveSelection(Time time)
{
    int lo = std::min(_anchor, _end);
    int hi = std::max(_anchor, _end);
    free(selection);
    JmStr text;
    if (lo >= 0) {
        int position = 0;
        for (unsigned int i = 0; i < _segs.length() && position <= hi; i++) {
            _textSeg* s = _segs[i];
            int from = std::max(lo - position, 0);
            int to = std::min(hi - position + 1, s->len);
            if (from < to)
                text.append(s->str + from, static_cast<unsigned int>(to - from));
            position += s->len;
        }
    }
    selection = strdup(text);
    // No done procedure is given, so Xt frees each converted value itself with XtFree;
    // selectionConvert must return memory from Xt's allocator.
    if (!XtOwnSelection(_w, XA_PRIMARY, time, selectionConvert, selectionLostCallback, nullptr)) {
        XtWarning("Error - cannot own selection\n");
        selectionLost();
    }
}

// Removes the highlight only; the shared text stays, as another label may have just stored its own
// there.
void TCMLText::selectionLost()
{
    _anchor = _end = -1;
    display(1);
}

Boolean TCMLText::selectionConvert(Widget w, Atom* sel, Atom* target, Atom* type, XtPointer* value,
                                   unsigned long* length, int* format)
{
    Display* dpy = XtDisplay(w);
    // The answer to TARGETS is Xmu's standard list with STRING put in front, hence room for count
    // + 1 atoms.
    if (*target == XA_TARGETS(dpy)) {
        XSelectionRequestEvent* req = XtGetSelectionRequest(w, *sel, nullptr);
        XPointer standard = nullptr;
        unsigned long count = 0;
        XmuConvertStandardSelection(w, req ? req->time : CurrentTime, sel, target, type, &standard,
                                    &count, format);
        Atom* targets =
            reinterpret_cast<Atom*>(XtMalloc(static_cast<Cardinal>(sizeof(Atom) * (count + 1))));
        targets[0] = XA_STRING;
        if (count)
            memcpy(targets + 1, standard, sizeof(Atom) * count);
        XtFree(standard);
        *value = reinterpret_cast<XtPointer>(targets);
        *length = count + 1;
        *type = XA_ATOM;
        *format = 32;
        return True;
    }
    if (*target == XA_STRING) {
        const char* text = selection ? selection : "";
        *value = XtNewString(text);
        *length = strlen(text);
        *type = XA_STRING;
        *format = 8;
        return True;
    }
    // Other targets are left to Xmu; a False return tells Xt the conversion was refused.
    if (XmuConvertStandardSelection(w, CurrentTime, sel, target, type,
                                    reinterpret_cast<XPointer*>(value), length, format))
        return True;
    XtWarning("TextView - bad selection request\n");
    return False;
}

void TCMLText::selectionLostCallback(Widget w, Atom*)
{
    TCMLText* self = nullptr;
    XtVaGetValues(w, XmNuserData, &self, nullptr);
    if (self)
        self->selectionLost();
}

// Xt calls plain functions, so this and the two handlers below get the object back from the client
// data registered in the constructor.
void TCMLText::exposeCallback(Widget, XtPointer clientData, XtPointer)
{
    static_cast<TCMLText*>(clientData)->expose();
}

void TCMLText::motionHandler(Widget, XtPointer clientData, XEvent* event, Boolean*)
{
    static_cast<TCMLText*>(clientData)->motion(event);
}

void TCMLText::buttonHandler(Widget, XtPointer clientData, XEvent* event, Boolean*)
{
    static_cast<TCMLText*>(clientData)->button(event);
}
