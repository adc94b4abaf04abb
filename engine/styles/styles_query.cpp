// Resolving the style of an element: the walk up to the first cached ancestor, then down again
// making each element's style from its parent's, its named style and the split; and the
// qualified styles of pseudo-elements.
#include "engine/styles/styles_private.h"

#include <string.h>

#include "engine/base/err.h"
#include "engine/base/fal.h"
#include "engine/base/hsh.h"
#include "engine/base/stp.h"
#include "engine/base/str.h"
#include "engine/book/et.h"

namespace {

void copyUpper(char* target, const char* source, int size)
{
    strxncpy(strXtab_upper, target, source ? source : "", size - 1);
    target[size - 1] = 0;
}

// Pushes the element and its uncached ancestors; the parent style of the topmost, or null.
// False when the stack cannot grow.
bool pushAncestors(_Styles* sheet, _Et* book, unsigned long eid, int* top, _StyleStruct** parent)
{
    sheet->elementStack[0] = eid;
    *top = 0;
    *parent = nullptr;
    if (eid == 0)
        return true;
    // A damaged book cannot make the walk endless: no chain is longer than the book.
    unsigned long limit = (unsigned long)ETgetElementCount(book) + 1;
    for (unsigned long el = ETgetParent(book, (EtElement)eid), steps = 0; el != 0 && steps < limit;
         el = ETgetParent(book, (EtElement)el), ++steps) {
        if ((*parent = (_StyleStruct*)HASHfind(sheet->styleCache, (long)el)))
            return true;
        if (*top + 1 >= sheet->stackSize && !_STYLESgrowStack(sheet))
            return false;
        sheet->elementStack[++*top] = el;
    }
    return true;
}

void revealRoot(_StyleStruct* style)
{
    if (!style->values[STYLE_INLINE].text)
        style->values[STYLE_HIDE].letter = 'o';
    style->values[STYLE_SCRIPT].text = nullptr;
    style->values[STYLE_ICON_TYPE].text = nullptr;
    style->values[STYLE_ICON_POSITION].letter = 'o';
}

_StyleStruct* resolveOne(_Styles* sheet, _Et* book, unsigned long eid, _StyleStruct* parent)
{
    _StyleStruct* style = STYLESnewStyle(sheet, book, (long)eid, nullptr);
    if (!style)
        return nullptr;
    _StyleSoftStruct* named = _STYLESfindSoftStyle(sheet, _STYLEStypeName(sheet, book, eid));
    if (!named || !_STYLESsoftText(named, STYLE_SELECT)) {
        _STYLESmergeStyles(style, parent, named, book, eid);
    } else {
        if (parent)
            _STYLEScopyStyle(style, parent);
        _STYLESapplySplit(sheet, style, named, book, eid);
    }
    if (sheet->verifyCallback)
        sheet->verifyCallback(sheet, sheet->verifyData, style);
    if (eid != 0 && eid == sheet->revelatoryEid)
        revealRoot(style);
    return style;
}

} // namespace

// The type names the element's ancestors too (CHAPTER,SECT,TITLE). A type too long for the
// buffer loses its outermost names, never the element's own.
char* _STYLEStypeName(_Styles* sheet, _Et* book, unsigned long eid)
{
    const char* type = book && eid ? ETgetType(book, (EtElement)eid) : nullptr;
    size_t length = type ? strlen(type) : 0;
    if (length >= STYLES_BUFFER_SIZE) {
        const char* tail = type + length - (STYLES_BUFFER_SIZE - 1);
        const char* comma = strchr(tail, ',');
        type = comma ? comma + 1 : tail;
    }
    copyUpper(sheet->nameBuffer, type, STYLES_BUFFER_SIZE);
    return sheet->nameBuffer;
}

_StyleStruct* STYLESnewStyle(_Styles* sheet, _Et* book, long eid, _StyleStruct* reuse)
{
    if (!sheet || !sheet->defaultStyle)
        return nullptr;
    _StyleStruct* style = reuse;
    if (!style && !(style = (_StyleStruct*)FALLOCalloc(sheet->styleArena, sizeof *style, 0)))
        return nullptr;
    bool plain = eid < 0 || (book && ETisCdata(book, (EtElement)eid));
    *style = plain ? *sheet->plainDefaultStyle : *sheet->defaultStyle;
    if (!plain && sheet->defaultDepend > 0)
        _STYLESmergeStyles(style, nullptr, sheet->defaultSoftStyle, book, (unsigned long)eid);
    style->styles = sheet;
    style->eid = eid;
    style->et = book;
    style->qualifier = nullptr;
    HASHadd(sheet->styleCache, eid, style);
    sheet->styleCount++;
    return style;
}

_StyleStruct* STYLEScopyStyle(_StyleStruct* style, long eid)
{
    if (!style)
        return nullptr;
    _StyleStruct* copy = STYLESnewStyle(style->styles, style->et, eid, nullptr);
    if (copy)
        _STYLEScopyStyle(copy, style);
    return copy;
}

_StyleStruct* _STYLESqueryStyle(_Styles* sheet, _Et* book, unsigned long eid)
{
    if (_StyleStruct* cached = (_StyleStruct*)HASHfind(sheet->styleCache, (long)eid))
        return cached;
    int top;
    _StyleStruct* parent;
    if (!pushAncestors(sheet, book, eid, &top, &parent))
        return nullptr;
    for (int i = top; i >= 0; --i) {
        parent = resolveOne(sheet, book, sheet->elementStack[i], parent);
        if (!parent)
            return nullptr;
    }
    return parent;
}

void _STYLESapplySplit(_Styles* sheet, _StyleStruct* style, _StyleSoftStruct* named, _Et* book,
                       unsigned long eid)
{
    const char* select = named ? _STYLESsoftText(named, STYLE_SELECT) : nullptr;
    if (!book || eid == 0 || !select)
        return;
    _STYLESevaluate(sheet, book, eid, select, sheet->valueBuffer,
                    STYLES_BUFFER_SIZE);
    copyUpper(sheet->nameBuffer, sheet->valueBuffer, STYLES_BUFFER_SIZE);
    for (char* comma = strchr(sheet->nameBuffer, ','); comma; comma = strchr(comma + 1, ',')) {
        size_t length = (size_t)(comma - sheet->nameBuffer);
        memcpy(sheet->attrBuffer, sheet->nameBuffer, length);
        sheet->attrBuffer[length] = 0;
        if (_StyleSoftStruct* part = _STYLESfindSoftStyle(sheet, sheet->attrBuffer))
            _STYLESmergeStyles(style, nullptr, part, book, eid);
    }
    if (_StyleSoftStruct* whole = _STYLESfindSoftStyle(sheet, sheet->nameBuffer))
        _STYLESmergeStyles(style, nullptr, whole, book, eid);
}

_StyleStruct* STYLESqueryStyle(_Styles* sheet, const char* qualifier, _Et* book, unsigned long eid)
{
    if (!sheet)
        return nullptr;
    if (!book) {
        ERRraise(sheet->err, STYLES_ERR_NO_BOOK, (void*)book, eid);
        return nullptr;
    }
    bool qualified = qualifier && *qualifier;
    _StyleStruct* previous = nullptr;
    if (qualified) {
        previous = (_StyleStruct*)HASHfind(sheet->styleCache, -(long)eid);
        if (previous && previous->qualifier &&
            strxcmp(strXtab_lower, previous->qualifier, qualifier) == 0)
            return previous;
    }
    _StyleStruct* resolved = _STYLESqueryStyle(sheet, book, eid);
    if (!resolved || !qualified)
        return resolved;
    _StyleStruct* style = STYLESnewStyle(sheet, book, -(long)eid, previous);
    if (!style)
        return nullptr;
    // The element's type, a comma and the qualifier: the qualified lookup falls back on the
    // qualifier's own style.
    // A type too long to take the qualifier behind it leaves the qualifier's own style.
    char* name = _STYLEStypeName(sheet, book, eid);
    size_t length = strlen(name);
    if (length + 2 < STYLES_BUFFER_SIZE)
        name[length++] = ',';
    else
        length = 0;
    copyUpper(name + length, qualifier, STYLES_BUFFER_SIZE - (int)length);
    _StyleSoftStruct* named = _STYLESfindSoftStyle(sheet, name);
    style->qualifier = STRPOOLadd(sheet->styleStrings, qualifier, nullptr);
    _STYLESmergeStyles(style, resolved, named, book, eid);
    return style;
}
