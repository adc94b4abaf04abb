// The search for the line above the window: the elements between the preceding breaking
// element and the first visible line are laid out measure-only, and every piece is offered to
// _checkRecord, which remembers the first piece of the last line above the first visible one.
#include <string.h>

#include "engine/base/tree.h"
#include "engine/book/et.h"
#include "jqr/browser/browser_private.h"
#include "engine/styles/styles.h"
#include "jqr/pg/Pg.h"

namespace {

// One search at a time (the view runs on the event-loop thread); cleared at every start.
struct LineSearch {
    _BrowserGeomRec first;
    _BrowserGeomRec candidate;
    bool hasCandidate;
    _BrowserGeomRec probe;
    _BrowserGeomRec topLeft;
    int amount;
    bool found;
    bool breakFixed;
    bool passedTop;
    // The top of the first line the pass laid out (breaks are no lines).
    bool hasLine;
    int firstLineTop;
} search;

bool isBreak(int kind)
{
    return kind == RENDER_BREAK_BEFORE || kind == RENDER_BREAK_AFTER;
}

// The first non-rule record at or below the window top, in the tree's order.
bool firstVisible(_TreeDummy* tree, _BrowserGeomRec* out)
{
    TREEstartSeq(tree, nullptr);
    void* item;
    while (TREEnextSeq(tree, &item)) {
        _BrowserGeomRec* r = (_BrowserGeomRec*)item;
        if (!_BROWSERisSideRule(r->kind) && r->y1 >= 0) {
            *out = *r;
            return true;
        }
    }
    return false;
}

} // namespace

void Browser::_checkRecord(unsigned long eid, int offset, RenderDrawObject kind, char inColumn,
                           int x1, int y1, int y2, int lineTop, int extra)
{
    if (search.found)
        return;
    LineSearch& s = search;
    if (eid == s.first.eid && offset == s.first.offset && kind == s.first.kind) {
        s.found = true;
        if (s.hasCandidate && (s.candidate.kind != RENDER_BREAK_BEFORE || s.breakFixed))
            s.amount = lineTop - s.candidate.lineTop;
        return;
    }
    bool columnPiece = inColumn || _isColumn(_style(eid));
    bool sameLine =
        s.hasCandidate && y1 < s.candidate.y2 &&
        !(kind == RENDER_INLINE && s.candidate.kind == RENDER_INLINE && s.candidate.eid == eid);
    // A rule is no line to step to, the one above a line's first text included: it lies at
    // that line's own top, so stepping to it would move nothing.
    if (_BROWSERisRule(kind) || columnPiece || sameLine) {
        if (s.hasCandidate && isBreak(s.candidate.kind) && !isBreak(kind))
            s.breakFixed = true;
        return;
    }
    bool takes = !isBreak(kind) || !s.hasCandidate || (isBreak(s.candidate.kind) && !s.breakFixed);
    if (!isBreak(kind) && !s.hasLine) {
        s.hasLine = true;
        s.firstLineTop = lineTop;
    }
    if (takes) {
        s.candidate = _BrowserGeomRec {kind, eid, offset, 0, x1, y1, x1, y2, lineTop, extra, 0};
        s.hasCandidate = true;
    }
    if (!isBreak(kind) && !s.passedTop) {
        s.probe = _BrowserGeomRec {kind, eid, offset, 0, 0, 0, 0, 0, 0, 0, 0};
        if (_BROWSERecomp(&s.probe, &s.topLeft, et) < 0)
            s.passedTop = true;
    }
}

int Browser::_getPreviousRecord(_BrowserGeomRec* rec, int* amount)
{
    memset(&search, 0, sizeof search);
    memset(rec, 0, sizeof *rec);
    *amount = 0;
    if (!firstVisible(elementTree, &search.first) && !firstVisible(geomTree, &search.first)) {
        _moveToElement(top.eid - 1, 1, 0, 1);
        return 0;
    }
    TREEstartSeq(geomTree, nullptr);
    void* item;
    if (TREEnextSeq(geomTree, &item) && item)
        search.topLeft = *(_BrowserGeomRec*)item;
    const _BrowserGeomRec& first = search.first;
    unsigned long end = first.kind == RENDER_TEXT       ? first.eid
                        : _BROWSERisClosing(first.kind) ? ETgetLast(et, (EtElement)first.eid) + 1
                                                        : first.eid + 1;
    unsigned long s = 0;
    for (;;) {
        if (end <= rootEid) {
            pg->beep(50, 1);
            return 0;
        }
        s = _getBreakingEid(end - 1, -1);
        if (s >= end || s < rootEid) {
            pg->beep(50, 1);
            return 0;
        }
        flags |= BROWSER_RECORD_SEARCH;
        memset(&search.candidate, 0, sizeof search.candidate);
        search.hasCandidate = false;
        memset(&search.probe, 0, sizeof search.probe);
        search.found = false;
        search.amount = 0;
        search.breakFixed = false;
        search.hasLine = false;
        render->columnMode = 0;
        _EtGen* walk = ETnewSequence(et, (EtElement)rootEid, (EtElement)s, 1, 1, 1);
        EtElement el;
        int state;
        int x = 0, y = 0, maxY = 0;
        while (walk && !search.found && ETnextSequence(walk, &el, &state)) {
            bool closingFirst = _BROWSERisClosing(first.kind);
            if (!closingFirst && el > first.eid)
                break;
            _StyleStruct* style = _style(el);
            char hide = style ? STYLESinqCharItem(style, STYLE_HIDE) : 'o';
            if (state > 0) {
                if (hide != 'a')
                    render->drawElement(el, 0, 0, viewHeight, BROWSER_MARGIN,
                                        contentWidth - BROWSER_MARGIN,
                                        RENDER_MEASURE | RENDER_NO_BOTTOM | RENDER_OWN_ONLY, &x, &y,
                                        &maxY, RENDER_ELEMENT);
                if (hide == 'c' || hide == 'a') {
                    ETskipSequence(walk, el, -1);
                    if (hide == 'a')
                        continue;
                } else {
                    continue;
                }
            }
            render->drawElement(el, 0, 0, viewHeight, BROWSER_MARGIN, contentWidth - BROWSER_MARGIN,
                                RENDER_MEASURE | RENDER_NO_BOTTOM | RENDER_END_ONLY, &x, &y, &maxY,
                                RENDER_ELEMENT);
            if (closingFirst && el == first.eid)
                break;
        }
        ETdestroySequence(walk);
        render->columnMode = 0;
        flags &= ~(unsigned long)BROWSER_RECORD_SEARCH;
        if (search.passedTop && search.hasCandidate && search.amount > 0)
            break;
        if (s == 0 || s == rootEid)
            break;
        end = s;
    }
    if (!search.hasCandidate || search.amount <= 0) {
        // Measured from the root without a line above: the window starts with the first line,
        // and goes on to the book's start when it shows that line higher than the book opens.
        if (first.eid > rootEid && s != rootEid)
            _moveToElement(first.eid - 1, 1, 0, 1);
        else if (s == rootEid && !(top.eid == rootEid && top.kind == RENDER_ELEMENT))
            _moveToElement(rootEid, 1, 1, 1);
        else
            pg->beep(50, 1);
        return 0;
    }
    // The line above is the book's first (the pass's first, and no text comes before the pass):
    // the window shows the book's start as it opened, with the space above that line, not the
    // line at the window's top.
    if (search.hasLine && search.candidate.lineTop == search.firstLineTop &&
        _getClosestCdata(rootEid, 1) >= s) {
        _moveToElement(rootEid, 1, 1, 1);
        return 0;
    }
    *amount = search.amount - first.lineTop;
    *rec = search.candidate;
    return 1;
}
