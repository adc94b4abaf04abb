// Input on the document view's canvas: presses, releases, drags and double clicks on text,
// icons, annotation marks and inline objects; the pointer shape over links; the scrolling keys.
#include <string.h>

#include "engine/base/tree.h"
#include "engine/book/et.h"
#include "jqr/browser/browser_private.h"
#include "jqr/include/mgr.h"
#include "engine/styles/styles.h"
#include "jqr/pg/Pg.h"

namespace {

// How far outside the window a dragging pointer still scrolls, and how often it scrolls a step
// there: a pace the eye can follow, whatever the machine's speed.
const int DRAG_SCROLL_ZONE = 15;
const long DRAG_SCROLL_STEP_MS = 50;

// Presses are odd and the matching releases even. The handlers below compare the stored value with
// PRESS_TEXT and PRESS_INLINE to decide whether a release completes a press that began on the same
// kind of object.
enum PressKind {
    PRESS_NONE = 0,
    PRESS_ICON = 1,
    RELEASE_ICON = 2,
    PRESS_MARK = 3,
    RELEASE_MARK = 4,
    PRESS_INLINE = 5,
    RELEASE_INLINE = 6,
    PRESS_TEXT = 7,
    RELEASE_TEXT = 8
};

// All four edges count as inside, so a point on an edge shared by two records lies in both, and
// the search order decides between them.
bool contains(const _BrowserGeomRec* r, int x, int y)
{
    return r->x1 <= x && x <= r->x2 && r->y1 <= y && y <= r->y2;
}

} // namespace

// Relies on the tree giving records in order of y1: the first one that starts below the point ends
// the search. Icons and start marks are only candidates, so text or an inline object that directly
// follows and also holds the point wins over them. Returns null when nothing is hit.
_BrowserGeomRec* _BROWSERfindHitRec(_TreeDummy* geomTree, int x, int y)
{
    _BrowserGeomRec* candidate = nullptr;
    TREEstartSeq(geomTree, nullptr);
    void* item;
    while (TREEnextSeq(geomTree, &item)) {
        _BrowserGeomRec* r = (_BrowserGeomRec*)item;
        if (r->y1 > y)
            break;
        if (!contains(r, x, y)) {
            // Once there is a candidate, the first record that misses the point settles the
            // matter.
            if (candidate)
                break;
            continue;
        }
        if (r->kind != RENDER_ICON && r->kind != RENDER_START)
            return r;
        candidate = r;
    }
    return candidate;
}

void Browser::_handleInput(_MgrEvent* event)
{
    // Read before the event is handled, to tell the event that starts a drag scroll from those
    // that arrive while the loop below is already running.
    bool wasDragging = dragging;
    switch (event->type) {
    case MGR_BUTTON:
    case MGR_DOUBLE_CLICK:
        _handleButton(event->x, event->y, event->detail, (unsigned)event->buttons,
                      (unsigned)event->modifiers, event->time, event->type == MGR_DOUBLE_CLICK);
        break;
    case MGR_MOTION:
        _handleMotion(event->x, event->y);
        break;
    case MGR_KEY:
        _handleKey(event->x, event->y, event->detail, event->time);
        break;
    default:
        return;
    }
    // The drag goes on by itself while the pointer stays just outside the window, a step each
    // interval: events that arrive meanwhile come back here re-entrantly and find `dragging`
    // set, so there is one loop.
    if (wasDragging || !dragging || !pg)
        return;
    _MgrEvent held = *event;
    for (;;) {
        pg->handleEventsFor(DRAG_SCROLL_STEP_MS, &dragging);
        if (!dragging)
            return;
        // Replaying the held event scrolls one more step and extends the selection again. It is
        // passed as a single click, and a release handled during the wait clears `dragging` and so
        // ends the loop.
        _handleButton(held.x, held.y, held.detail, (unsigned)held.buttons, (unsigned)held.modifiers,
                      held.time, 0);
    }
}

// A detail of 1 is a press, -1 a release and 0 a move with the button held. The order of the tests
// matters: drags and the end of a selection are dealt with before the hit search, since they must
// work even where no record lies under the pointer.
void Browser::_handleButton(int x, int y, long detail, unsigned int buttons, unsigned int modifiers,
                            unsigned long time, int isDouble)
{
    if (buttons == MGR_BUTTON2)
        return;
    // While a press on text is pending, a second press, or a release that does not carry button 1,
    // must not disturb it.
    if (pressKind == PRESS_TEXT && (detail == 1 || (detail == -1 && !(buttons & MGR_BUTTON1))))
        return;
    // Records keep x unscrolled, so the horizontal offset is added before any hit test. The y
    // value stays relative to the window and can be compared with viewHeight.
    x += hOffset;
    bool hitMode = flags & BROWSER_HIT_MODE;
    if (detail == 1)
        dragged = 0;
    if ((buttons & MGR_BUTTON1) && detail == 0 && !isDouble && !hitMode && (selection.state & 1)) {
        dragged = 1;
        long dx = 0, dy = 0;
        // In a window 600 high, y from 601 to 614 scrolls down, and y from -1 to -14 scrolls up.
        // Farther out the selection still follows the pointer, but the repeated scrolling stops.
        if (y > viewHeight && y < viewHeight + DRAG_SCROLL_ZONE) {
            _incrDown(&dx, &dy);
            dragging = 1;
        } else if (y < 0 && y > -DRAG_SCROLL_ZONE) {
            _incrUp(&dx, &dy);
            dragging = 1;
        } else {
            dragging = 0;
        }
        // The distance scrolled is added so that the selection ends at the content now under that
        // point: with dy -24, a pointer at 605 selects to 581.
        _continueSelection(x + (int)dx, y + (int)dy, nullptr);
        return;
    }
    // There is no return here: after the selection is closed the release goes on to the hit
    // search, which lets _handleText run a link's script.
    if ((buttons & MGR_BUTTON1) && detail == -1 && !hitMode) {
        // The release is the drag's last step: motions can come merged into one, and the
        // pointer may have moved on from the last one reported.
        if (dragged)
            _continueSelection(x, y, nullptr);
        dragging = 0;
        dragged = 0;
        _endSelection(-1, -1, (long)time);
    }
    // Shift with a press takes the existing selection to this point instead of starting a new one.
    // PRESS_TEXT is set so that the coming release is treated as the end of a press on text.
    if ((buttons & MGR_BUTTON1) && detail == 1 && !isDouble && !hitMode &&
        (modifiers & MGR_SHIFT) && inqItemSelected() == 4) {
        _endSelection(x, y, (long)time);
        pressKind = PRESS_TEXT;
        return;
    }
    _BrowserGeomRec* found = _BROWSERfindHitRec(geomTree, x, y);
    if (!found) {
        if (detail == 1 && !isDouble && (selection.state & 2)) {
            _unselectAll(1);
            pressKind = PRESS_NONE;
        } else if (detail == -1) {
            // A release over empty space forgets the press, so a link pressed and then left does
            // not run.
            pressKind = PRESS_NONE;
        }
        return;
    }
    // A copy is used because the handlers call client callbacks and change the selection, and the
    // values are still needed afterwards for pressRec.
    _BrowserGeomRec rec = *found;
    switch (rec.kind) {
    case RENDER_START:
        _handleAnnot(&rec, detail, buttons, isDouble);
        break;
    case RENDER_TEXT_BEFORE:
    case RENDER_TEXT:
    case RENDER_TEXT_AFTER:
        _handleText(x, y, &rec, detail, buttons, modifiers, time, isDouble);
        break;
    case RENDER_INLINE:
        _handleInline(x, y, &rec, detail, buttons, isDouble);
        break;
    case RENDER_ICON:
        _handleIcon(x, y, &rec, detail, buttons, isDouble);
        break;
    default:
        break;
    }
    // Stored only after the handler has run, so _handleInline can still compare the new record
    // with the one from the event before.
    pressRec = rec;
}

// Text is a link when its container has a script and no icon of its own to carry it.
bool Browser::_isHot(unsigned long eid, bool iconToo, RenderDrawObject kind)
{
    // The style comes from the container, so one script there covers all the text inside it.
    _StyleStruct* style = _style(ETgetContainer(et, (EtElement)eid));
    const char* script = style ? STYLESinqStringItem(style, STYLE_SCRIPT) : nullptr;
    if (!script || !*script)
        return false;
    // With the icon position 'o' any kind of record is hot; otherwise only an icon is, and only if
    // the caller asked for icons.
    return (iconToo && kind == RENDER_ICON) || STYLESinqCharItem(style, STYLE_ICON_POSITION) == 'o';
}

void Browser::_handleText(int x, int y, _BrowserGeomRec* rec, long detail, unsigned int buttons,
                          unsigned int modifiers, unsigned long time, int isDouble)
{
    bool pressing = (buttons & MGR_BUTTON1) && detail != -1;
    // A release counts only after a press on text, so pressing an icon and letting go over text
    // runs nothing.
    if (!pressing && !(detail == -1 && pressKind == PRESS_TEXT))
        return;
    bool hitMode = flags & BROWSER_HIT_MODE;
    if (isDouble) {
        if (!hitMode)
            _handleDouble(x, y, rec, (modifiers & MGR_SHIFT) ? 1 : 0);
        if (inputHitCallback)
            inputHitCallback(this, clientData, rec->eid, 2, x, y);
        pressKind = PRESS_TEXT;
    } else if (detail == -1) {
        // The script waits for the release, because the press has to start a selection. It is
        // given the container, the element whose style holds the script.
        if (scriptCallback && _isHot(rec->eid, false, rec->kind))
            scriptCallback(this, clientData, ETgetContainer(et, (EtElement)rec->eid), 1);
        pressKind = RELEASE_TEXT;
    } else if (detail == 1) {
        if (!hitMode)
            _startSelection(x, y, (long)time, rec);
        else if (inputHitCallback)
            inputHitCallback(this, clientData, rec->eid, 1, x, y);
        pressKind = PRESS_TEXT;
    }
}

void Browser::_handleIcon(int x, int y, _BrowserGeomRec* rec, long detail, unsigned int buttons,
                          int isDouble)
{
    bool hitMode = flags & BROWSER_HIT_MODE;
    if (isDouble) {
        if (scriptCallback)
            scriptCallback(this, clientData, rec->eid, 1);
        if (hitMode && inputHitCallback)
            inputHitCallback(this, clientData, rec->eid, 2, x, y);
        pressKind = PRESS_NONE;
    } else if (detail == 1) {
        if (hitMode && inputHitCallback)
            inputHitCallback(this, clientData, rec->eid, 1, x, y);
        if (buttons & MGR_BUTTON3) {
            if (scriptCallback)
                scriptCallback(this, clientData, rec->eid, 0);
        } else if (buttons & MGR_BUTTON1) {
            // Both ends name the icon's own element with -2; marks use -3 and inline objects -4,
            // which keeps the three kinds of selection apart.
            setSelectedRange(rec->eid, -2, rec->eid, -2);
            _selectNotify();
        }
        pressKind = PRESS_ICON;
    } else if (detail == -1) {
        pressKind = RELEASE_ICON;
    }
}

// Button 1 selects the mark on a single press and calls back with 2 on a double click; button 3
// calls back with 1 at once and leaves the selection alone.
void Browser::_handleAnnot(_BrowserGeomRec* rec, long detail, unsigned int buttons, int isDouble)
{
    if (isDouble) {
        if ((buttons & MGR_BUTTON1) && annotCallback)
            annotCallback(this, clientData, rec->eid, 2);
    } else if (detail == 1) {
        if (buttons & MGR_BUTTON3) {
            if (annotCallback)
                annotCallback(this, clientData, rec->eid, 1);
        } else if (buttons & MGR_BUTTON1) {
            setSelectedRange(rec->eid, -3, rec->eid, -3);
            _selectNotify();
        }
        pressKind = PRESS_MARK;
    } else if (detail == -1) {
        pressKind = RELEASE_MARK;
    }
}

void Browser::_handleInline(int x, int y, _BrowserGeomRec* rec, long detail, unsigned int buttons,
                            int isDouble)
{
    if (!(buttons & MGR_BUTTON1) || isDouble)
        return;
    // The release must be on the same element as the record kept in pressRec, so sliding from one
    // object to another does not run the second one's script.
    if (detail == -1 && pressKind == PRESS_INLINE && rec->eid == pressRec.eid) {
        // Unlike _isHot, this reads the style of the object itself, not that of its container.
        _StyleStruct* style = _style(rec->eid);
        const char* script = style ? STYLESinqStringItem(style, STYLE_SCRIPT) : nullptr;
        if (script && *script && STYLESinqCharItem(style, STYLE_ICON_POSITION) == 'o' &&
            scriptCallback)
            scriptCallback(this, clientData, rec->eid, 1);
        pressKind = RELEASE_INLINE;
    } else if (detail == 1) {
        setSelectedRange(rec->eid, -4, rec->eid, -4);
        if ((flags & BROWSER_HIT_MODE) && inputHitCallback)
            inputHitCallback(this, clientData, rec->eid, 1, x, y);
        pressKind = PRESS_INLINE;
    }
}

void Browser::_handleMotion(int x, int y)
{
    if (!(flags & BROWSER_MOTION))
        return;
    _BrowserGeomRec* r = _BROWSERfindHitRec(geomTree, x + hOffset, y);
    // A start mark shows the hand even without a script, since it reacts to clicks by itself. The
    // null test comes first because the pointer may be over no record.
    bool hand = r && (r->kind == RENDER_START || _isHot(r->eid, true, r->kind));
    setDrawingCursor(hand ? "hand" : nullptr);
}

// The second argument of _handleScroll is the kind of move: 1 and 2 are pages back and on, 3 and 4
// are steps back and on, and 0 goes to the position given last.
void Browser::_handleKey(int, int, long detail, unsigned long)
{
    switch (detail) {
    case MGR_KEY_UP:
        _handleScroll(MGR_VERTICAL, 3, 0);
        break;
    case MGR_KEY_DOWN:
        _handleScroll(MGR_VERTICAL, 4, 0);
        break;
    case MGR_KEY_RIGHT:
        // Horizontal steps pass the new absolute offset, worked out from the present one, while
        // vertical steps pass 0.
        _handleScroll(MGR_HORIZONTAL, 4, hOffset + BROWSER_HSTEP);
        break;
    case MGR_KEY_LEFT:
        _handleScroll(MGR_HORIZONTAL, 3, hOffset - BROWSER_HSTEP);
        break;
    case MGR_KEY_PRIOR:
        _handleScroll(MGR_VERTICAL, 1, 0);
        break;
    case MGR_KEY_NEXT:
        _handleScroll(MGR_VERTICAL, 2, 0);
        break;
    case MGR_KEY_HOME:
        _handleScroll(MGR_VERTICAL, 0, 0);
        break;
    case MGR_KEY_END:
        // Positions count from the root element, which is why Home passes 0. With the root at 100
        // and a breaking element of 350, End passes 250.
        _handleScroll(MGR_VERTICAL, 0, (long)(_getBreakingEid(_lastEid(), -1) - rootEid));
        break;
    default:
        break;
    }
}
