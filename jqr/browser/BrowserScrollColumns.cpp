// Scrolling through column runs. A run is laid out whole when it begins, below the window too,
// so its pieces are never laid out again line by line: what stays is moved, the records that
// come into view are painted, and layout resumes only after the break that ends the run.
#include <vector>

#include "engine/base/ili.h"
#include "engine/base/tree.h"
#include "engine/book/et.h"
#include "jqr/browser/browser_private.h"
#include "jqr/pdraw/Pdraw.h"

// Records and breaks that a move up left wholly above the window.
void Browser::_dropAbove()
{
    std::vector<_BrowserGeomRec*> drop;
    TREEstartSeq(elementTree, nullptr);
    void* item;
    while (TREEnextSeq(elementTree, &item)) {
        _BrowserGeomRec* r = (_BrowserGeomRec*)item;
        if (r->y2 <= 0)
            drop.push_back(r);
    }
    for (_BrowserGeomRec* r : drop)
        _deleteFromTree(r);
    while (_BROWSERbreakCount(breakList) > 0 && _BROWSERbreakAt(breakList, 1)->y2 < 0)
        ILISTdelN(breakList, 1);
}

int Browser::_continueRedrawAfterColumn(_BrowserGeomRec* rec, int y)
{
    if (!rec || y < 0 || y >= viewHeight)
        return 0;
    // The last break at or after rec ends what is laid out whole; what follows it was cut by
    // the old bottom and is laid out again.
    _BrowserGeomRec* last = nullptr;
    for (int i = _BROWSERbreakCount(breakList); i >= 1 && !last; i--) {
        _BrowserGeomRec* b = _BROWSERbreakAt(breakList, i);
        if (_BROWSERecomp(b, rec, et) >= 0)
            last = b;
    }
    if (last) {
        std::vector<_BrowserGeomRec*> drop;
        TREEstartSeq(elementTree, last);
        void* item;
        while (TREEnextSeq(elementTree, &item))
            if (_BROWSERecomp(item, last, et) > 0)
                drop.push_back((_BrowserGeomRec*)item);
        for (_BrowserGeomRec* r : drop)
            _deleteFromTree(r);
    }
    _redrawArea(y, viewHeight, 0);
    if (last && last->y1 < viewHeight) {
        _BrowserGeomRec brk = *last;
        _redrawAfterBreak(brk);
    } else {
        TREEstartSeq(elementTree, rec);
        void* item;
        while (TREEnextSeq(elementTree, &item)) {
            _BrowserGeomRec* r = (_BrowserGeomRec*)item;
            if (!_BROWSERisClosing(r->kind) && _BROWSERrecordBottom(r) <= viewHeight)
                bottom = *r;
        }
    }
    _setVerticalValue();
    return 1;
}

int Browser::_incrDownInColumn(_BrowserGeomRec* rec, int amount)
{
    return _continueRedrawAfterColumn(rec, viewHeight - amount);
}

void Browser::_pageDownInColumn(_BrowserGeomRec* rec)
{
    if (!rec || !rec->inColumn)
        return;
    _BrowserGeomRec kept = *rec;
    _reposition(-kept.y1);
    kept.y2 -= kept.y1, kept.lineTop -= kept.y1, kept.y1 = 0;
    _topFrom(kept);
    _dropAbove();
    if (pdraw)
        pdraw->clearWindow();
    _continueRedrawAfterColumn(&kept, 0);
}

// Layout resumes below a break: a break before starts its own element again; after a break
// after come the element's next sister, or else the ends of the elements that enclose it,
// whose breaks and spaces after lie below it too.
void Browser::_redrawAfterBreak(const _BrowserGeomRec& brk)
{
    if (brk.kind == RENDER_BREAK_BEFORE) {
        _redraw(0, brk.y1, brk.y1, 0, viewHeight, brk.eid, -1, 0, RENDER_ELEMENT);
        return;
    }
    if (brk.eid == rootEid)
        return;
    if (unsigned long sister = ETgetRSister(et, (EtElement)brk.eid))
        _redraw(0, brk.y2, brk.y2, 0, viewHeight, sister, -1, 0, RENDER_ELEMENT);
    else
        _redraw(0, brk.y2, brk.y2, 0, viewHeight, ETgetParent(et, (EtElement)brk.eid), -1, 0,
                RENDER_TEXT_AFTER);
}
