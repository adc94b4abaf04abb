// Geometry queries of the owner, clearing and rebuilding the layout, and the selection mode.
#include <algorithm>

#include "engine/base/fal.h"
#include "engine/base/ili.h"
#include "engine/base/tree.h"
#include "engine/book/et.h"
#include "jqr/browser/browser_private.h"
#include "jqr/include/mgr.h"
#include "jqr/pdraw/Pdraw.h"

// Answers questions about where elements stand, and drops and remakes the layout. Box queries read
// the records in elementTree; height, visibility and the bottom element can instead be found by
// measuring passes of the renderer, walking from the top position. _clear drops BROWSER_LAID_OUT,
// and that flag decides whether redraw repaints from records or lays out afresh, so rebuild must
// clear before it redraws.
int Browser::getElementHeight(unsigned long eid, int width)
{
    if (!eid || !render)
        return -1;
    if (width <= 0)
        width = layoutWidth;
    int x = 0, y = 0, maxY = 0;
    render->columnMode = 0;
    render->drawElement(eid, 0, 0, 0, BROWSER_MARGIN, width - BROWSER_MARGIN,
                        RENDER_MEASURE | RENDER_NO_BOTTOM, &x, &y, &maxY, RENDER_ELEMENT);
    render->columnMode = 0;
    return maxY;
}

// Returns the box around the element's records, or 0 with the outputs untouched when it has none.
// Records (10,0)-(50,12) and (5,12)-(40,24) give x 5, y 0, width 45, height 24. x is in layout
// coordinates, before hOffset is subtracted for drawing.
int Browser::getElementGeometry(unsigned long eid, int* x, int* y, int* width, int* height)
{
    _BrowserGeomRec probe {};
    probe.eid = eid;
    TREEstartSeq(elementTree, &probe);
    void* item;
    bool any = false;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    while (TREEnextSeq(elementTree, &item)) {
        _BrowserGeomRec* r = (_BrowserGeomRec*)item;
        // A closing record with a higher id does not end the search, since records of this element
        // may still follow it.
        if (r->eid > eid && !_BROWSERisClosing(r->kind))
            break;
        if (r->eid != eid)
            continue;
        x1 = any ? std::min(x1, r->x1) : r->x1;
        y1 = any ? std::min(y1, r->y1) : r->y1;
        x2 = any ? std::max(x2, r->x2) : r->x2;
        y2 = any ? std::max(y2, r->y2) : r->y2;
        any = true;
    }
    if (!any)
        return 0;
    if (x)
        *x = x1;
    if (y)
        *y = y1;
    if (width)
        *width = x2 - x1;
    if (height)
        *height = y2 - y1;
    return 1;
}

int Browser::isElementVisible(unsigned long eid)
{
    int x, y, w, h;
    if (getElementGeometry(eid, &x, &y, &w, &h))
        return y + h <= viewHeight;
    if (!render || !et)
        return 0;
    // Stays -1 unless the walk reaches the element's opening, so an element that was not met
    // counts as not visible.
    int position = -1;
    int px = 0, py = 0, maxY = 0;
    _EtGen* walk = ETnewSequence(et, (EtElement)rootEid, (EtElement)top.eid, 1, 1, 1);
    EtElement el;
    int state;
    while (walk && ETnextSequence(walk, &el, &state)) {
        render->columnMode = 0;
        render->drawElement(el, 0, 0, viewHeight, BROWSER_MARGIN, layoutWidth - BROWSER_MARGIN,
                            (state > 0 ? RENDER_OWN_ONLY : RENDER_END_ONLY) | RENDER_MEASURE, &px,
                            &py, &maxY, RENDER_ELEMENT);
        render->columnMode = 0;
        if (el == eid && state > 0)
            position = maxY;
        if (py > viewHeight || el > eid)
            break;
    }
    ETdestroySequence(walk);
    return position >= 0 && position <= viewHeight;
}

unsigned long Browser::inqBottomElement()
{
    // The answer is kept in bottom.eid; a zero answer is not a hit here, so the next call measures
    // again.
    if (bottom.eid)
        return bottom.eid;
    if (!render || !et)
        return 0;
    unsigned long answer = 0;
    int x = 0, y = 0, maxY = 0;
    render->columnMode = 0;
    _EtGen* walk = ETnewSequence(et, (EtElement)rootEid, (EtElement)top.eid, 1, 1, 0);
    EtElement el;
    int state;
    // columnMode is not reset between elements here, so column state carries from one to the next;
    // the walk ends once y has passed the window's height.
    while (walk && ETnextSequence(walk, &el, &state) && y <= viewHeight) {
        unsigned long r =
            render->drawElement(el, 0, 0, viewHeight, BROWSER_MARGIN, layoutWidth - BROWSER_MARGIN,
                                state > 0 ? RENDER_MEASURE : RENDER_END_ONLY | RENDER_MEASURE, &x,
                                &y, &maxY, RENDER_ELEMENT);
        if (state > 0 && r)
            answer = r;
    }
    ETdestroySequence(walk);
    render->columnMode = 0;
    bottom.eid = answer;
    return answer;
}

// Returns 0 without an item selection, else a code from the start offset: -2 gives 1, -3 gives 2,
// -4 gives 3, and anything else, such as -1 or 12, gives 4.
int Browser::inqItemSelected()
{
    if (!(selection.state & 2))
        return 0;
    switch (selection.startRec.offset) {
    case -4:
        return 3;
    case -3:
        return 2;
    case -2:
        return 1;
    default:
        return 4;
    }
}

void Browser::_clear()
{
    TREEreset(geomTree);
    TREEreset(elementTree);
    ILISTreset(breakList);
    FALLOCclearAll(arena);
    if (flags & BROWSER_MOTION)
        setDrawingCursor(nullptr);
    _resetInlines(0, 1);
    flags &= ~(unsigned long)BROWSER_LAID_OUT;
}

void Browser::rebuild()
{
    _clear();
    // Below the root, the view restarts at the start of a breaking element, because an offset into
    // a line of the old layout need not begin a line in the new one.
    if (top.eid > rootEid) {
        top.eid = _getBreakingEid(top.eid, -1);
        top.kind = RENDER_ELEMENT;
        top.offset = -1;
    }
    redraw();
}

void Browser::redraw()
{
    if (!pdraw)
        return;
    pdraw->clearWindow();
    if (flags & BROWSER_LAID_OUT) {
        _redrawArea(0, viewHeight, 0);
        return;
    }
    _redraw(top.x1, top.lineTop, top.lineTop, 0, viewHeight, top.eid, (int)top.offset, 0, top.kind);
    flags |= BROWSER_LAID_OUT;
}

// Mode -1 tracks motion with hit mode off, 1 sets hit mode without tracking, and other values turn
// both off. Testing the flag first keeps the callback from being registered twice.
void Browser::setSelectionMode(int mode)
{
    bool tracking = flags & BROWSER_MOTION;
    if (mode == -1) {
        flags &= ~(unsigned long)BROWSER_HIT_MODE;
        if (!tracking) {
            MgrSwin::addCallback(MGR_KIND_MOTION, _BROWSERhandleText, this);
            flags |= BROWSER_MOTION;
        }
        return;
    }
    if (tracking) {
        MgrSwin::removeCallback(MGR_KIND_MOTION, _BROWSERhandleText, this);
        flags &= ~(unsigned long)BROWSER_MOTION;
    }
    if (mode == 1)
        flags |= BROWSER_HIT_MODE;
    else
        flags &= ~(unsigned long)BROWSER_HIT_MODE;
}

void Browser::_setVerticalValue()
{
    // A closing position counts as the element's last descendant: with root 100 and element 120
    // ending at 135, its closing gives 35 and its opening 20.
    unsigned long shown = _BROWSERisClosing(top.kind) ? ETgetLast(et, (EtElement)top.eid) : top.eid;
    _setValues(MGR_VERTICAL, (long)(shown - rootEid), -1, -1, -1);
}
