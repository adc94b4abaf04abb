// The two orders of the layout records: by position on the screen and by place in the book.
#include "engine/book/et.h"
#include "jqr/browser/browser_private.h"

namespace {

int sign(bool less)
{
    return less ? -1 : 1;
}

} // namespace

// Position order. An icon or mark compares equal to a later record on its line, so that a
// search for an icon's spot finds whatever already covers it.
int _BROWSERgcomp(const void* pa, const void* pb, void*)
{
    const _BrowserGeomRec* a = (const _BrowserGeomRec*)pa;
    const _BrowserGeomRec* b = (const _BrowserGeomRec*)pb;
    if (a == b)
        return 0;
    if (a->y1 != b->y1)
        return sign(a->y1 < b->y1);
    if (b->x1 < a->x1)
        return 1;
    if (a->kind == RENDER_START || a->kind == RENDER_ICON)
        return 0;
    if (a->x1 != b->x1)
        return -1;
    if (a->x2 != b->x2)
        return sign(a->x2 > b->x2);
    if (a->eid != b->eid)
        return sign(a->eid < b->eid);
    if (a->kind != b->kind)
        return sign(a->kind < b->kind);
    return 0;
}

// Element order; closing parts stand at the end of their element's subtree.
int _BROWSERecomp(const void* pa, const void* pb, void* data)
{
    const _BrowserGeomRec* a = (const _BrowserGeomRec*)pa;
    const _BrowserGeomRec* b = (const _BrowserGeomRec*)pb;
    if (a == b)
        return 0;
    _Et* et = (_Et*)data;
    bool afterA = _BROWSERisClosing(a->kind), afterB = _BROWSERisClosing(b->kind);
    unsigned long posA = afterA && et ? ETgetLast(et, (EtElement)a->eid) : a->eid;
    unsigned long posB = afterB && et ? ETgetLast(et, (EtElement)b->eid) : b->eid;
    if (posA != posB)
        return sign(posA < posB);
    if (afterA != afterB)
        return sign(!afterA);
    if (a->kind != b->kind)
        return sign(a->kind < b->kind);
    if (_BROWSERisText(a->kind) && a->offset != b->offset)
        return sign(a->offset < b->offset);
    return 0;
}
