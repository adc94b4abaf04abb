// Where a resolved value comes from, for sheet editors; and preparing a named style for the
// revelatory view of one element.
#include "engine/styles/styles_private.h"

#include <string.h>

#include "engine/base/stp.h"
#include "engine/base/str.h"
#include "engine/book/et.h"

namespace {

// The style that stands for the element: its type's, or the one its select text names. The
// name lands in buffer (STYLES_BUFFER_SIZE bytes). how becomes 1 when the select text chose.
_StyleSoftStruct* elementStyle(_Styles* sheet, _Et* book, unsigned long eid, bool followSelect,
                               char* buffer, int* how)
{
    // The name is copied out because it lies in the sheet's shared name buffer; strncpy does not
    // end a text that fills the space, hence the closing zero.
    strncpy(buffer, _STYLEStypeName(sheet, book, eid), STYLES_BUFFER_SIZE - 1);
    buffer[STYLES_BUFFER_SIZE - 1] = 0;
    _StyleSoftStruct* style = _STYLESfindSoftStyle(sheet, buffer);
    const char* select = style ? _STYLESsoftText(style, STYLE_SELECT) : nullptr;
    if (!followSelect || !select || !*select)
        return style;
    _STYLESevaluate(sheet, book, eid, select, buffer, STYLES_BUFFER_SIZE);
    if (!*buffer)
        return style;
    strxlate(strXtab_upper, buffer);
    if (how && *how == 0)
        *how = 1;
    // A select result that names no style gives null here, not the type's style.
    return _STYLESfindSoftStyle(sheet, buffer);
}

} // namespace

_StyleSoftStruct* STYLESqueryOrigin(_Styles* sheet, _StyleStruct* style, int index, char isFlag,
                                    int* how)
{
    // The value ends as 0 for the type's own style, 1 for a selected one, 2 for a group, 3 for an
    // ancestor or #ROOT. Codes 1 and 2 replace only a 0, so a group reached through a select text
    // reports 1.
    if (how)
        *how = 0;
    if (!sheet || !style)
        return nullptr;
    const StyleFieldEntry* row = _STYLESrowOf(index, isFlag);
    if (!row)
        return nullptr;
    char buffer[STYLES_BUFFER_SIZE];
    // The origin of the select text itself is sought in the type's style, without following it.
    bool followSelect = isFlag || index != STYLE_SELECT;
    _Et* book = style->et;
    unsigned long eid = (unsigned long)(style->eid < 0 ? -style->eid : style->eid);
    // This bounds the climb at the element count plus one, so a loop among parents cannot run
    // forever.
    unsigned long limit = book ? (unsigned long)ETgetElementCount(book) + 1 : 1;
    for (unsigned long steps = 0; steps <= limit; ++steps) {
        _StyleSoftStruct* named = elementStyle(sheet, book, eid, followSelect, buffer, how);
        if (named && _STYLESsoftText(named, _STYLESslotOf(row)))
            return named;
        _StyleSoftStruct* group = named && named->group
                                      ? (_StyleSoftStruct*)STRPOOLfind(sheet->groups, named->group)
                                      : nullptr;
        if (group && _STYLESsoftText(group, _STYLESslotOf(row))) {
            if (how && *how == 0)
                *how = 2;
            return group;
        }
        // A value that is not inherited can come only from the element itself, so the climb ends
        // before any parent is looked at.
        if (steps == 0 && !_STYLESinherited(row))
            return nullptr;
        unsigned long parent = book && eid ? ETgetParent(book, (EtElement)eid) : 0;
        if (how)
            *how = 3;
        if (parent == 0)
            break;
        eid = parent;
    }
    _StyleSoftStruct* root = _STYLESfindSoftStyle(sheet, "#ROOT");
    return root && _STYLESsoftText(root, _STYLESslotOf(row)) ? root : nullptr;
}

void STYLESsetRevelatory(_Styles* sheet, _Et* book, unsigned long eid)
{
    if (!sheet || !book)
        return;
    char buffer[STYLES_BUFFER_SIZE];
    // The edit lands on the named style, shared by the elements that use it, and on the selected
    // style when a select text chooses one.
    _StyleSoftStruct* style = elementStyle(sheet, book, eid, true, buffer, nullptr);
    if (!style)
        return;
    // Taking a text away needs no memory.
    if (!_STYLESsoftText(style, STYLE_INLINE))
        _STYLESsetSoftText(style, STYLE_HIDE, nullptr);
    _STYLESsetSoftText(style, STYLE_SCRIPT, nullptr);
    _STYLESsetSoftText(style, STYLE_ICON_TYPE, nullptr);
    _STYLESsetSoftText(style, STYLE_ICON_POSITION, nullptr);
}
