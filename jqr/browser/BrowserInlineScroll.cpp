// Scrolling through inline objects taller than the window. The top position then stands inside
// the object: its offset counts the object's pixels above the window. A line moves it by 24
// pixels; a page shows the next (or previous) seven eighths of a window of it. The window is
// laid out again from the new offset: the object is drawn from its cached copy.
#include <strings.h>

#include <algorithm>
#include <string>

#include "engine/base/tree.h"
#include "jqr/browser/browser_private.h"

namespace {

// The part of a window that a page move keeps in view.
int overlap(int viewHeight)
{
    return viewHeight / 8;
}

} // namespace

int Browser::_inlineOKtoDrawAtOffset(unsigned long eid)
{
    std::string name, rest;
    if (!_inlineOf(eid, &name, &rest))
        return 0;
    const char* n = name.c_str();
    return strcasecmp(n, "raster") == 0 || strcasecmp(n, "vector") == 0 ||
           strcasecmp(n, "equation") == 0;
}

void Browser::_checkRecordOnPageUp(unsigned long eid, RenderDrawObject kind, int height, int x)
{
    // Walking backwards the last report is the object nearest the new top; short ones never
    // need paging inside.
    if (height <= viewHeight)
        return;
    pageUpInline.eid = eid;
    pageUpInline.kind = kind;
    pageUpInline.height = height;
    pageUpInline.x = x;
}

bool Browser::_lineDownInInline(long* dx, long* dy)
{
    if (top.kind != RENDER_INLINE)
        return false;
    _BrowserGeomRec* rec = nullptr;
    TREEstartSeq(elementTree, nullptr);
    void* item;
    while (TREEnextSeq(elementTree, &item))
        if (((_BrowserGeomRec*)item)->kind == RENDER_INLINE &&
            ((_BrowserGeomRec*)item)->eid == top.eid) {
            rec = (_BrowserGeomRec*)item;
            break;
        }
    if (!rec || !_inlineOKtoDrawAtOffset(rec->eid) || rec->y1 + BROWSER_LINE_STEP >= viewHeight ||
        rec->y1 + BROWSER_LINE_STEP >= rec->y2)
        return false;
    if (dx)
        *dx = 0;
    if (dy)
        *dy = -BROWSER_LINE_STEP;
    _startInInline(*rec, rec->offset + BROWSER_LINE_STEP);
    return true;
}

bool Browser::_lineUpInInline(long* dx, long* dy)
{
    if (top.kind != RENDER_INLINE || top.offset <= 0 || !_inlineOKtoDrawAtOffset(top.eid))
        return false;
    long step = std::min(top.offset, (long)BROWSER_LINE_STEP);
    if (dx)
        *dx = 0;
    if (dy)
        *dy = step;
    _startInInline(top, top.offset - step);
    return true;
}

bool Browser::_lineUpOntoInline(const _BrowserGeomRec& found)
{
    int height = found.y2 - found.y1;
    if (found.kind != RENDER_INLINE || height <= BROWSER_LINE_STEP ||
        !_inlineOKtoDrawAtOffset(found.eid))
        return false;
    // Only the object's last line step comes into view.
    _startInInline(found, height - BROWSER_LINE_STEP);
    return true;
}

void Browser::_startInInline(const _BrowserGeomRec& rec, long offset)
{
    _BrowserGeomRec at = rec;
    at.kind = RENDER_INLINE;
    at.offset = offset;
    _startAt(at);
}

bool Browser::_pageDownInInline(_BrowserGeomRec* chosen)
{
    _BrowserGeomRec* rec = chosen;
    if (!rec) {
        TREEstartSeq(elementTree, nullptr);
        void* item;
        rec = TREEnextSeq(elementTree, &item) ? (_BrowserGeomRec*)item : nullptr;
    } else if (rec->y2 <= viewHeight) {
        return false;
    }
    if (!rec || rec->kind != RENDER_INLINE || rec->inColumn || !_inlineOKtoDrawAtOffset(rec->eid))
        return false;
    _startInInline(*rec, rec->offset + viewHeight - rec->y1 - overlap(viewHeight));
    return true;
}

bool Browser::_pageUpInInline()
{
    pageUpInline = {};
    _BrowserGeomRec* first = nullptr;
    TREEstartSeq(elementTree, nullptr);
    void* item;
    while (TREEnextSeq(elementTree, &item))
        if (((_BrowserGeomRec*)item)->y1 >= 0) {
            first = (_BrowserGeomRec*)item;
            break;
        }
    if (!first || first->kind != RENDER_INLINE || !_inlineOKtoDrawAtOffset(first->eid))
        return false;
    if (first->offset < viewHeight && !(first->eid == rootEid && first->offset > 0))
        return false;
    flags &= ~(unsigned long)BROWSER_PAGING_UP;
    int page = viewHeight - overlap(viewHeight);
    _startInInline(*first, first->offset > page ? first->offset - page : 0);
    return true;
}

bool Browser::_pageUpToInline(unsigned long newTop)
{
    if (!pageUpInline.eid || newTop != pageUpInline.eid || pageUpInline.height <= viewHeight)
        return false;
    _BrowserGeomRec at = {};
    at.kind = RENDER_INLINE;
    at.eid = newTop;
    at.x1 = pageUpInline.x;
    // The object's end shows, with an eighth of the page before it repeated.
    _startInInline(at, pageUpInline.height + overlap(viewHeight) - viewHeight);
    return true;
}
