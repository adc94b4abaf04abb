// Scrolling: the scroll bars' callback, line and page moves from the layout records, and the
// horizontal offset.
#include <algorithm>
#include <vector>

#include <string.h>
#include <strings.h>

#include "engine/base/ili.h"
#include "engine/base/tree.h"
#include "engine/book/et.h"
#include "jqr/browser/browser_private.h"
#include "jqr/include/mgr.h"
#include "engine/styles/styles.h"
#include "jqr/pdraw/Pdraw.h"
#include "jqr/pg/Pg.h"

void _BROWSERhandleScroll(Mgr*, void* view, long orientation, int type, long value)
{
    static_cast<Browser*>(view)->_handleScroll(orientation, type, value);
}

void Browser::_handleScroll(long orientation, int type, long value)
{
    if (orientation == MGR_HORIZONTAL) {
        if (!(flags & BROWSER_HSCROLL))
            return;
        long wanted = type == 1   ? hOffset - layoutWidth + BROWSER_HSTEP
                      : type == 2 ? hOffset + layoutWidth - BROWSER_HSTEP
                      : type == 3 ? hOffset - BROWSER_HSTEP
                      : type == 4 ? hOffset + BROWSER_HSTEP
                                  : value;
        long now = hscroll(wanted);
        // The owner hears where the view went, not where the step would have gone past the end.
        if (hscrollCallback)
            hscrollCallback(this, clientData, now, contentWidth);
        return;
    }
    if (flags & BROWSER_MOTION)
        setDrawingCursor(nullptr);
    if (type == 0) {
        moveToElement(rootEid + (unsigned long)std::max(0L, value), 1, 0);
        return;
    }
    if (type < 1 || type > 4)
        return;
    unsigned long before = top.eid;
    if (render)
        render->startEvent();
    switch (type) {
    case 1:
        _pageUp();
        break;
    case 2:
        _pageDown();
        break;
    case 3:
        _incrUp(nullptr, nullptr);
        break;
    default:
        _incrDown(nullptr, nullptr);
        break;
    }
    if (render)
        render->endEvent();
    if (top.eid != before)
        _notifyTop(top.eid, type <= 2 ? 1 : 2);
}

long Browser::hscroll(long offset)
{
    long limit = std::max(0, contentWidth - layoutWidth);
    offset = std::max(0L, std::min(offset, limit));
    if (offset == hOffset)
        return offset;
    hOffset = (int)offset;
    if (pdraw)
        pdraw->refreshWindow(true);
    _setValues(MGR_HORIZONTAL, hOffset, -1, -1, -1);
    return offset;
}

void Browser::_setupHScroll()
{
    hOffset = 0;
    if (!et)
        return;
    if (!(flags & BROWSER_HSCROLL)) {
        contentWidth = layoutWidth;
        return;
    }
    if (contentWidth <= 0)
        contentWidth = _getTotalWidth() + 2 * BROWSER_MARGIN;
    long slider = std::min(contentWidth, std::max(layoutWidth, 1));
    _setValues(MGR_HORIZONTAL, 0, slider, contentWidth, BROWSER_HSTEP);
}

int Browser::_getTotalWidth()
{
    int widest = 0;
    _EtGen* walk = ETnewSequence(et, (EtElement)rootEid, (EtElement)rootEid, 1, 1, 1);
    EtElement el;
    int state;
    while (walk && ETnextSequence(walk, &el, &state)) {
        _StyleStruct* style = state > 0 ? _style(el) : nullptr;
        if (!style)
            continue;
        int w = STYLESinqIntegerItem(style, STYLE_WIDTH);
        widest =
            std::max(widest, STYLESinqIntegerItem(style, STYLE_LEFT_INDENT) + (w > 0 ? w : 50));
    }
    ETdestroySequence(walk);
    return widest;
}

// The top becomes the record placed at y 0: the point from which a layout would resume it.
void Browser::_topFrom(const _BrowserGeomRec& rec)
{
    _BrowserGeomRec next = rec;
    if (rec.kind == RENDER_START || rec.kind == RENDER_ICON)
        next.x1 = rec.descent; // the pen stood there when the icon was placed
    if (rec.kind == RENDER_BREAK_BEFORE) {
        next.kind = RENDER_ELEMENT;
        next.offset = -1;
        next.x1 = 0;
    }
    if (!_BROWSERisText(next.kind) && next.kind != RENDER_INLINE)
        next.offset = next.kind == RENDER_ELEMENT ? -1 : 0;
    next.y2 -= next.y1;
    next.y1 = next.lineTop = 0;
    top = next;
}

// The window is laid out again from a record placed at the top.
void Browser::_startAt(const _BrowserGeomRec& rec)
{
    _topFrom(rec);
    _clear();
    bottom.eid = 0;
    bottom.offset = 0;
    redraw();
    _setVerticalValue();
}

void Browser::_incrDown(long* dx, long* dy)
{
    if (_lineDownInInline(dx, dy))
        return;
    // The first visible line and the first record starting at or below its baseline.
    _BrowserGeomRec* leading = nullptr;
    _BrowserGeomRec* firstLine = nullptr;
    _BrowserGeomRec* next = nullptr;
    TREEstartSeq(geomTree, nullptr);
    void* item;
    while (TREEnextSeq(geomTree, &item)) {
        _BrowserGeomRec* r = (_BrowserGeomRec*)item;
        if (!leading)
            leading = r;
        if (_BROWSERisSideRule(r->kind))
            continue;
        if (!firstLine) {
            if (r->y1 >= 0)
                firstLine = r;
            continue;
        }
        if (r->y1 >= firstLine->y2) {
            next = r;
            break;
        }
    }
    if (!next) {
        _pageDown();
        return;
    }
    int amount = next->y1;
    if (dx)
        *dx = 0;
    if (dy)
        *dy = -amount;
    _BrowserGeomRec target = *next;
    _BrowserGeomRec* lastSeen = nullptr;
    _BrowserGeomRec* cut = _findRedrawFrom(&lastSeen);
    bool inColumn = lastSeen && lastSeen->inColumn;
    if (!cut && !inColumn) {
        _moveToElement(_BROWSERisClosing(leading->kind)
                           ? ETgetFNonChild(et, (EtElement)rootEid, (EtElement)top.eid)
                           : top.eid + 1,
                       1, 1, 1);
        return;
    }
    // The line that leaves the window reaches with its descent into the one that comes to the
    // top; a layout from the new top shows nothing of it.
    if (_BROWSERisText(leading->kind))
        _clearBand(0, 0, layoutWidth, _BROWSERrecordBottom(leading));
    if (inColumn) {
        // The column run below is laid out already: what stays moves up, and the records
        // that come into view are painted.
        _BrowserGeomRec seen = *lastSeen;
        if (pdraw)
            scrollView(0, -amount, layoutWidth, viewHeight);
        _reposition(-amount);
        _topFrom(target);
        _dropAbove();
        seen.y1 -= amount, seen.y2 -= amount, seen.lineTop -= amount;
        _incrDownInColumn(&seen, amount);
        return;
    }
    _BrowserGeomRec from = *cut;
    if (!_scrollUpKeeping(amount, &from)) {
        _startAt(target);
        return;
    }
    _topFrom(target);
    // Only the strip from the first piece cut by the old bottom is laid out again.
    int x = (from.kind == RENDER_START || from.kind == RENDER_ICON) ? from.descent : from.x1;
    _redraw(x, from.lineTop, from.lineTop, 0, viewHeight, from.eid, (int)from.offset, 0, from.kind);
    _setVerticalValue();
}

// The record from which layout resumes at the bottom, and the last record looked at. A piece
// inside a column cannot be resumed from: its run was laid out whole when it began.
_BrowserGeomRec* Browser::_findRedrawFrom(_BrowserGeomRec** lastSeen)
{
    _BrowserGeomRec* from = nullptr;
    *lastSeen = nullptr;
    TREEstartSeq(elementTree, &top);
    void* item;
    while (TREEnextSeq(elementTree, &item)) {
        _BrowserGeomRec* r = (_BrowserGeomRec*)item;
        if (r->y1 >= viewHeight)
            break;
        if (_BROWSERisSideRule(r->kind))
            continue;
        bool rule = _BROWSERisRule(r->kind);
        bool breakable = !r->inColumn && !_isColumn(_style(r->eid));
        if (_BROWSERrecordBottom(r) > viewHeight) {
            if (breakable)
                return r;
            if (!rule)
                *lastSeen = r;
            continue;
        }
        if (!rule && r->y1 >= (from ? from->y2 : 0)) {
            *lastSeen = r;
            if (breakable)
                from = r;
        }
    }
    return from;
}

// Moves what stays on the screen up by amount and drops the records that left it or that the
// old bottom cut from `from` on, where layout resumes. False when the layout cannot be resumed
// there (an inline object, a rule), and the caller lays the window out again.
bool Browser::_scrollUpKeeping(int amount, _BrowserGeomRec* from)
{
    if (!pdraw || amount <= 0)
        return false;
    if (!(_BROWSERisText(from->kind) || from->kind == RENDER_ICON || from->kind == RENDER_START))
        return false;
    std::vector<_BrowserGeomRec*> drop;
    TREEstartSeq(elementTree, nullptr);
    void* item;
    while (TREEnextSeq(elementTree, &item)) {
        _BrowserGeomRec* r = (_BrowserGeomRec*)item;
        if (r->y2 - amount <= 0 || _BROWSERecomp(r, from, et) >= 0 ||
            _BROWSERrecordBottom(r) > viewHeight)
            drop.push_back(r);
    }
    for (_BrowserGeomRec* r : drop)
        _deleteFromTree(r);
    for (int i = _BROWSERbreakCount(breakList); i >= 1; i--) {
        _BrowserGeomRec* b = _BROWSERbreakAt(breakList, i);
        if (b->y2 - amount <= 0 || _BROWSERecomp(b, from, et) >= 0)
            ILISTdelN(breakList, i);
    }
    scrollView(0, -amount, layoutWidth, viewHeight);
    _reposition(-amount);
    from->y1 -= amount, from->y2 -= amount, from->lineTop -= amount;
    // The line above reaches into the cut line's top with its descent: that stays.
    int clearFrom = from->lineTop + (_BROWSERisText(from->kind) ? from->descent : 0);
    _clearBand(0, clearFrom, layoutWidth, viewHeight - clearFrom);
    return true;
}

void Browser::_incrUp(long* dx, long* dy)
{
    // Inside a column run no line above can be found: the move goes to the run's start.
    if (_isColumn(_style(top.eid))) {
        unsigned long to = top.offset < 0 ? top.eid - 1 : top.eid;
        if (to)
            _moveToElement(to, 1, 0, 1);
        return;
    }
    if (_lineUpInInline(dx, dy))
        return;
    _BrowserGeomRec found;
    int amount = 0;
    if (!_getPreviousRecord(&found, &amount))
        return;
    if (dx)
        *dx = 0;
    if (dy)
        *dy = amount;
    if (_lineUpOntoInline(found))
        return;
    bool columns = found.inColumn || _isColumn(_style(found.eid));
    if (!pdraw || amount <= 0 || amount >= viewHeight || columns || found.kind == RENDER_INLINE) {
        _startAt(found);
        return;
    }
    // What stays moves down; records pushed out at the bottom go, and the new line is laid
    // out into the band uncovered at the top.
    std::vector<_BrowserGeomRec*> drop;
    TREEstartSeq(geomTree, nullptr);
    void* item;
    while (TREEnextSeq(geomTree, &item)) {
        _BrowserGeomRec* r = (_BrowserGeomRec*)item;
        if (r->y1 + amount >= viewHeight)
            drop.push_back(r);
    }
    for (_BrowserGeomRec* r : drop)
        _deleteFromTree(r);
    for (int i = _BROWSERbreakCount(breakList); i >= 1; i--)
        if (_BROWSERbreakAt(breakList, i)->y1 + amount >= viewHeight)
            ILISTdelN(breakList, i);
    scrollView(0, amount, layoutWidth, viewHeight);
    _reposition(amount);
    _BrowserGeomRec newTop = found;
    if (found.kind == RENDER_BREAK_BEFORE) {
        newTop.kind = RENDER_ELEMENT;
        newTop.offset = -1;
        newTop.x1 = 0;
    } else if (found.kind == RENDER_START || found.kind == RENDER_ICON) {
        newTop.x1 = found.descent;
    }
    newTop.y2 -= newTop.y1;
    newTop.y1 = newTop.lineTop = 0;
    top = newTop;
    bottom.eid = 0;
    _redraw(top.x1, 0, 0, 0, amount - 1, top.eid, (int)top.offset, 0, top.kind);
    // The kept line below is painted again over the new line's descent, as a layout from
    // the top would paint it; only down to its own baseline, below which it already is right.
    int keptBaseline = amount;
    TREEstartSeq(geomTree, nullptr);
    while (TREEnextSeq(geomTree, &item)) {
        _BrowserGeomRec* r = (_BrowserGeomRec*)item;
        if (!_BROWSERisSideRule(r->kind) && r->y1 >= amount) {
            keptBaseline = r->y2;
            break;
        }
    }
    if (keptBaseline > amount) {
        pdraw->setClipRect(0, amount, layoutWidth, keptBaseline - amount);
        _redrawArea(amount, amount, 0);
        pdraw->setClipRect(0, 0, 0, 0);
    }
    _setVerticalValue();
}

void Browser::_pageDown()
{
    _BrowserGeomRec* chosen = nullptr;
    _BrowserGeomRec* firstQualified = nullptr;
    _BrowserGeomRec* last = nullptr;
    TREEstartSeq(elementTree, nullptr);
    void* item;
    while (TREEnextSeq(elementTree, &item)) {
        _BrowserGeomRec* r = (_BrowserGeomRec*)item;
        last = r;
        if (_BROWSERisSideRule(r->kind))
            continue;
        // A line's top is the baseline of the line above: the descent overlaps it.
        int chosenBottom = chosen ? chosen->y2 : 0;
        bool fits = _BROWSERrecordBottom(r) <= viewHeight ||
                    (r->kind == RENDER_INLINE && r->y1 < viewHeight);
        if (r->y1 >= chosenBottom && fits) {
            chosen = r;
            if (!firstQualified)
                firstQualified = r;
        }
    }
    if (_pageDownInInline(chosen))
        return;
    if (chosen && chosen->inColumn && bottom.eid) {
        _pageDownInColumn(chosen);
        return;
    }
    if (chosen && chosen != firstQualified && _BROWSERecomp(chosen, &top, et) != 0) {
        _startAt(*chosen);
        return;
    }
    if (last)
        _moveToElement(_BROWSERisClosing(last->kind) ? ETgetLast(et, (EtElement)last->eid) + 1
                                                     : last->eid + 1,
                       1, 1, 0);
}

void Browser::_pageUp()
{
    if (!render || !et)
        return;
    flags |= BROWSER_PAGING_UP;
    if (_pageUpInInline())
        return;
    unsigned long oldTop = top.eid;
    unsigned long candidate = oldTop;
    render->columnMode = 0;
    _EtGen* walk = ETnewSequence(et, (EtElement)rootEid, (EtElement)oldTop, 1, -1, 1);
    EtElement el;
    int state;
    int x = 0, y = 0, maxY = 0;
    while (walk && ETnextSequence(walk, &el, &state)) {
        if (el == oldTop)
            continue;
        // Walking backwards an element's end comes first; a hidden subtree is skipped there.
        int passFlags = RENDER_MEASURE | RENDER_OWN_ONLY;
        if (state < 0) {
            _isBreakingElement(el, walk, -1);
            passFlags = RENDER_MEASURE | RENDER_END_ONLY;
        }
        render->drawElement(el, 0, 0, viewHeight, BROWSER_MARGIN, contentWidth - BROWSER_MARGIN,
                            passFlags, &x, &y, &maxY, RENDER_ELEMENT);
        if (std::max(y, maxY) >= viewHeight)
            break;
        if (state > 0)
            candidate = el;
    }
    ETdestroySequence(walk);
    render->columnMode = 0;
    flags &= ~(unsigned long)BROWSER_PAGING_UP;

    unsigned long newTop = _getBreakingEid(candidate, 2);
    if (newTop >= oldTop)
        newTop = oldTop == rootEid ? rootEid : _getBreakingEid(oldTop - 1, -2);
    // Measured element by element backwards, lines of text wrap otherwise than they do when
    // laid out: the new top is taken from a forward measure, which keeps the old top's line
    // in the window as the page's last line.
    if (!pageUpInline.eid) {
        unsigned long fit = _pageUpFit();
        if (!fit && _pageUpInText())
            return;
        if (fit)
            newTop = fit;
    }
    if (_pageUpToInline(newTop))
        return;
    unsigned long was = top.eid;
    long wasOffset = top.offset;
    _moveToElement(newTop, 1, 1, 1);
    if (top.eid == was && top.offset == wasOffset)
        pg->beep(50, 1);
}

namespace {

// How far the top line's text reaches below its baseline.
int firstTextDescent(_TreeDummy* geomTree)
{
    TREEstartSeq(geomTree, nullptr);
    void* item;
    while (TREEnextSeq(geomTree, &item)) {
        _BrowserGeomRec* r = (_BrowserGeomRec*)item;
        if (_BROWSERisText(r->kind) && r->y1 >= 0)
            return r->descent;
    }
    return 0;
}

} // namespace

// The block before the top taller than the window: the new top is the earliest line of the
// block from which the old top's line still ends inside the window, found by halving the
// characters of the block's texts before it. False when there is no such line.
bool Browser::_pageUpInText()
{
    // Where the old top's line is found: its text and offset, or an element's first text.
    unsigned long wantedEid = 0, breaking = 0;
    long wantedOffset = 0;
    if (top.kind == RENDER_TEXT && ETisCdata(et, (EtElement)top.eid)) {
        wantedEid = top.eid;
        wantedOffset = top.offset;
        breaking = _getBreakingEid(top.eid, -2);
    } else if ((top.kind == RENDER_ELEMENT ||
                (top.kind == RENDER_TEXT_BEFORE && top.offset <= 0)) &&
               top.eid > rootEid) {
        wantedEid = _getClosestCdata(top.eid, 1);
        breaking = _getBreakingEid(top.eid - 1, -2);
    }
    if (!wantedEid || !breaking || breaking > wantedEid)
        return false;
    // The block's characters before that line, text by text, in layout order.
    std::vector<std::pair<unsigned long, long>> texts; // element, characters before its end
    long total = 0;
    for (unsigned long e = breaking; e <= wantedEid; e++) {
        if (!ETisCdata(et, (EtElement)e) || _elementIsTextHidden(e))
            continue;
        if (_isColumn(_style(e)))
            return false; // no line of a column run can be a top
        total += e == wantedEid ? wantedOffset : ETgetDataLength(et, (EtElement)e);
        texts.push_back({e, total});
    }
    auto at = [&](long n) {
        auto it = std::upper_bound(
            texts.begin(), texts.end(), n,
            [](long v, const std::pair<unsigned long, long>& t) { return v < t.second; });
        if (it == texts.end())
            return std::make_pair(wantedEid, (int)wantedOffset);
        long before = it == texts.begin() ? 0 : (it - 1)->second;
        return std::make_pair(it->first, (int)(n - before));
    };
    _BrowserGeomRec keptTop = top;
    Target keptTarget = target;
    unsigned long keptFlags = flags & (BROWSER_LINE_FOUND | BROWSER_OFFSET_REACHED);
    long lo = 0, hi = total;
    if (_measureToLine(breaking, wantedEid, (int)wantedOffset)) {
        int oldBottom = target.hitY + firstTextDescent(geomTree);
        while (lo < hi) {
            long mid = lo + (hi - lo) / 2;
            auto pos = at(mid);
            _StyleStruct* style = _style(pos.first);
            int spacing = style ? STYLESinqIntegerItem(style, STYLE_LINE_SPACING) : 0;
            bool fits = _measureToLine(breaking, pos.first, pos.second) &&
                        oldBottom - (target.hitY - spacing) <= viewHeight;
            if (fits)
                hi = mid;
            else
                lo = mid + 1;
        }
    }
    auto found = at(hi);
    // The line that holds the character found must start before the old top's line.
    bool earlier =
        hi < total && _measureToLine(breaking, found.first, found.second) &&
        top.kind == RENDER_TEXT &&
        (top.eid < keptTop.eid ||
         (keptTop.kind == RENDER_TEXT && top.eid == keptTop.eid && top.offset < keptTop.offset));
    top = keptTop;
    target = keptTarget;
    flags = (flags & ~(unsigned long)(BROWSER_LINE_FOUND | BROWSER_OFFSET_REACHED)) | keptFlags;
    if (!earlier)
        return false;
    _moveToElement(found.first, found.second, 1, 0);
    return true;
}

// The earliest line start before the top from which the top's line, laid out, still ends inside
// the window; 0 when there is none (the top's own block is taller than the window).
unsigned long Browser::_pageUpFit()
{
    // A text top is found by its element and offset (a text before comes ahead of the rest of
    // its element); an element's line by its first character of text.
    bool text = top.kind == RENDER_TEXT || top.kind == RENDER_TEXT_BEFORE;
    unsigned long wantedEid = text                         ? top.eid
                              : top.kind == RENDER_ELEMENT ? _getClosestCdata(top.eid, 1)
                                                           : 0;
    int wantedOffset = text ? (int)top.offset : 0;
    if (!wantedEid || top.eid <= rootEid)
        return 0;
    int descent = firstTextDescent(geomTree);
    // The measure works through the line calculation, which moves the top as it goes.
    _BrowserGeomRec keptTop = top;
    Target keptTarget = target;
    unsigned long keptFlags = flags & (BROWSER_LINE_FOUND | BROWSER_OFFSET_REACHED);
    unsigned long best = 0;
    unsigned long b = top.kind == RENDER_ELEMENT ? _getBreakingEid(top.eid - 1, -2)
                                                 : _getBreakingEid(top.eid, -2);
    while (b >= rootEid && b <= keptTop.eid && _startsLine(b)) {
        if (!_measureToLine(b, wantedEid, wantedOffset) || target.hitY + descent > viewHeight)
            break;
        // The top's own line start is no move.
        if (b < keptTop.eid || keptTop.offset > 0)
            best = b;
        if (b == rootEid)
            break;
        unsigned long before = _getBreakingEid(b - 1, -2);
        if (before >= b)
            break;
        b = before;
    }
    top = keptTop;
    target = keptTarget;
    flags = (flags & ~(unsigned long)(BROWSER_LINE_FOUND | BROWSER_OFFSET_REACHED)) | keptFlags;
    return best;
}

void Browser::_reposition(int dy)
{
    int n = _BROWSERbreakCount(breakList);
    for (int i = 1; i <= n; i++) {
        _BrowserGeomRec* b = _BROWSERbreakAt(breakList, i);
        b->y1 += dy, b->y2 += dy, b->lineTop += dy;
    }
    TREEstartSeq(geomTree, nullptr);
    void* item;
    while (TREEnextSeq(geomTree, &item)) {
        _BrowserGeomRec* r = (_BrowserGeomRec*)item;
        r->y1 += dy, r->y2 += dy, r->lineTop += dy;
        if (r->kind == RENDER_INLINE)
            _inlineRecordMoved(r, dy);
    }
}

void Browser::_deleteFromTree(_BrowserGeomRec* rec)
{
    _inlineRecordDropped(rec);
    TREEdelete(geomTree, rec);
    TREEdelete(elementTree, rec);
}
