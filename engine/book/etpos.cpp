// Where an element stands in the text, and its tags as SGML.
#include <stdio.h>
#include <string.h>
#include "engine/base/str.h"
#include "engine/base/utlattr.h"
#include "engine/book/etpriv.h"
#include "engine/book/etvd.h"

// The data offset of the first element from el on that has data; passing last gives the
// value that stands for the end of the subtree.
static long firstDataFrom(_Et* et, EtElement from, EtElement last, long end)
{
    EtRec rec;
    for (EtElement e = from; e <= last; e++)
        if (etRecord(et, e, &rec) && rec.dataLength > 0)
            return rec.dataOffset;
    return end;
}

// The result is the distance from the first data in top's subtree to the first data at or after
// el. An el without data thus takes the offset of the next one that has some: with top's data
// starting at 300 and the next data after el at 340, the result is 40.
long ETgetOffset(_Et* et, EtElement top, EtElement el)
{
    if (!et || el == top)
        return 0;
    if (top == 1 && el >= et->count)
        return et->dataSize;
    if (et->isVirtual)
        return _ETvdGetOffset(et, top, el);
    EtElement last = ETgetLast(et, top);
    // This nests one level at most, because a call with top 1 takes dataSize as its end.
    long end = top == 1 ? et->dataSize : ETgetOffset(et, 1, last + 1);
    return firstDataFrom(et, el, last, end) - firstDataFrom(et, top, last, end);
}

double ETgetPosition(_Et* et, EtElement top, EtElement el)
{
    // The divisor is the offset of top's last element, so in an ordinary book that element gets
    // 1.0. It is 0 when top has no elements below it, hence the guard on the division.
    long whole = ETgetOffset(et, top, ETgetLast(et, top));
    return whole ? (double)ETgetOffset(et, top, el) / (double)whole : 0.0;
}

double ETgetPostPosition(_Et* et, EtElement top, EtElement el)
{
    EtElement after = ETgetRSister(et, el);
    if (!after)
        after = ETgetParent(et, el);
    return ETgetPosition(et, top, after ? after : el);
}

// Appends text to buf, which holds at most size - 1 characters.
static void append(char* buf, int size, const char* text)
{
    // Needs size of at least 1 and a terminated buf. With size 8 and 5 characters present, room is
    // 2 and longer text is cut silently.
    size_t have = strlen(buf), room = (size_t)size - 1 - have;
    size_t n = strlen(text);
    if (n > room)
        n = room;
    memcpy(buf + have, text, n);
    buf[have + n] = 0;
}

static char* _ETgetSdataString(_Et* et, EtElement el, char* buf, int size)
{
    if (size < 1 || !(ETgetElementType(et, el) & ET_KIND_SDATA))
        return nullptr;
    buf[0] = 0;
    char name[256] = "";
    // Two bytes are held back for the & and the ;, so size 10 gives a limit of 8. For a size of 3
    // or less name stays empty, and size 3 yields "&;".
    if (size > 3)
        ETgetAttr(et, el, "name", name, size - 2 < 256 ? size - 2 : 256, strXtab_lower);
    append(buf, size, "&");
    append(buf, size, name);
    append(buf, size, ";");
    return buf;
}

char* ETgetStartTag(_Et* et, EtElement el, char* buf, int size)
{
    if (size < 1 || !buf)
        return nullptr;
    buf[0] = 0;
    int kind = ETgetElementType(et, el);
    if (kind & ET_KIND_TEXT)
        return nullptr;
    if (kind & ET_KIND_SDATA)
        return _ETgetSdataString(et, el, buf, size);
    append(buf, size, "<");
    append(buf, size, ETgetShortType(et, el));
    const char* attrs = ETgetAttrs(et, el);
    if (attrs && *attrs) {
        append(buf, size, " ");
        append(buf, size, attrs);
    }
    // A tag that does not fit is returned cut and without its ">", not as null: "<CHAPTER>" in 8
    // bytes becomes "<CHAPTE".
    if ((int)strlen(buf) < size - 1)
        append(buf, size, ">");
    return buf;
}

char* ETgetShortStartTag(_Et* et, EtElement el, char* buf, int size)
{
    if (size < 1 || !buf)
        return nullptr;
    buf[0] = 0;
    // Unlike ETgetStartTag, this gives an SDATA element a tag of its type, not an entity
    // reference.
    if (ETgetElementType(et, el) & ET_KIND_TEXT)
        return nullptr;
    append(buf, size, "<");
    append(buf, size, ETgetShortType(et, el));
    append(buf, size, ">");
    return buf;
}

char* ETgetEndTag(_Et* et, EtElement el, char* buf, int size)
{
    if (size < 1 || !buf)
        return nullptr;
    // Cleared before the kind is tested, so a refused element leaves an empty string behind the
    // null result.
    buf[0] = 0;
    if (ETgetElementType(et, el) & (ET_KIND_DATA | ET_KIND_SDATA | ET_KIND_PSEUDO))
        return nullptr;
    append(buf, size, "</");
    append(buf, size, ETgetShortType(et, el));
    append(buf, size, ">");
    return buf;
}
