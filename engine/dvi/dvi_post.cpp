/* The postamble: found backward from the end, it gives the units, the page extremes, the
 * deepest nesting and every font definition. */
#include "engine/base/hsh.h"
#include "engine/dvi/dvi_private.h"

/* The postamble's offset from the identification byte at the end; -1 when the end is not a
 * DVI trailer or the offset lies outside the document. */
static long findPostamble(const uint8_t* bytes, long length)
{
    long at = length - 1;
    while (at >= 0 && bytes[at] == DVI_TRAILER)
        at--;
    if (at < 4 || bytes[at] != DVI_ID)
        return -1;
    DviCursor c = {bytes + at - 4, bytes + at, bytes};
    int32_t offset;
    if (!_DVIread(&c, 4, &offset) || offset < 0 || offset > at - 5 - DVI_POST_SIZE)
        return -1;
    return offset;
}

static int readValues(_Dvi* dvi, DviCursor* c)
{
    int32_t op;
    return _DVIread(c, 1, &op) && (op & 0xff) == DVI_POST && _DVIread(c, 4, &dvi->lastPage) &&
           _DVIread(c, 4, &dvi->numerator) && _DVIread(c, 4, &dvi->denominator) &&
           _DVIread(c, 4, &dvi->magnification) && _DVIread(c, 4, &dvi->tallest) &&
           _DVIread(c, 4, &dvi->widest) && _DVIread(c, 2, &dvi->maxStack) &&
           _DVIread(c, 2, &dvi->pageCount);
}

/* Counts the definitions up to post_post and keeps the largest size; 0 on anything else. */
static int readDefinitions(_Dvi* dvi, DviCursor* c)
{
    int32_t op, number;
    while (_DVIread(c, 1, &op)) {
        op &= 0xff;
        if (op == DVI_POST_POST)
            return 1;
        if (op == DVI_NOP)
            continue;
        if (op < DVI_FNT_DEF1 || op > DVI_FNT_DEF1 + 3)
            return 0;
        DviFont* font = _DVIreadFontDef(dvi, c, op - DVI_FNT_DEF1 + 1, &number);
        if (!font)
            return 0;
        dvi->fontDefinitions++;
        if (font->size > dvi->largestFontSize)
            dvi->largestFontSize = font->size;
    }
    return 0;
}

/* The ten counters and the previous pointer of the last page (none without pages). */
static int readLastPage(_Dvi* dvi, const uint8_t* bytes, long length)
{
    if (dvi->lastPage == -1)
        return 1;
    if (dvi->lastPage < 0 || dvi->lastPage > length - DVI_BOP_SIZE ||
        bytes[dvi->lastPage] != DVI_BOP)
        return 0;
    DviCursor c = {bytes + dvi->lastPage + 1, bytes + length, bytes};
    for (int32_t& counter : dvi->counters)
        _DVIread(&c, 4, &counter);
    return _DVIread(&c, 4, &dvi->previousPage);
}

int _DVIreadPostamble(_Dvi* dvi, const uint8_t* bytes, long length)
{
    long offset = findPostamble(bytes, length);
    if (offset < 0)
        return 0;
    DviCursor c = {bytes + offset, bytes + length, bytes};
    if (!readValues(dvi, &c))
        return 0;
    if (dvi->pageCount > DVI_MAX_PAGES)
        return _DVIrefuse(dvi, "pages", DVI_MAX_PAGES);
    /* Units divide every position: zero or negative ones make no document. */
    if (dvi->numerator <= 0 || dvi->denominator <= 0 || dvi->magnification <= 0 ||
        dvi->maxStack < 0)
        return 0;
    if (!readDefinitions(dvi, &c) || !readLastPage(dvi, bytes, length))
        return 0;
    dvi->fonts = HASHnew(dvi->fontDefinitions > 0 ? dvi->fontDefinitions : 1);
    return dvi->fonts != nullptr;
}
