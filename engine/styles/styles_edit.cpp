// The editing interface of named styles and groups: find or create, rename, delete, texts,
// comments and enumeration. Editing leaves resolved styles alone; callers reset the sheet.
#include "engine/styles/styles_private.h"

#include <string.h>

#include "engine/base/stp.h"
#include "engine/base/str.h"

namespace {

// Fields and flags share one slot numbering, so the bound matters: a field equal to
// STYLE_FIELD_COUNT would land on the slot of flag 0.
bool validField(int field)
{
    return field >= 0 && field < STYLE_FIELD_COUNT;
}
bool validFlag(int flag)
{
    return flag >= 0 && flag < STYLE_FLAG_COUNT;
}

// A text that cannot be pooled, or kept, leaves the slot as it was.
void setText(_StyleSoftStruct* style, int slot, const char* text)
{
    char* pooled = _STYLESpool(style->styles, text);
    // A null text pools to null and is passed on, which clears the slot; a null from a real text
    // means pooling failed, and nothing is set.
    if (pooled || !text)
        _STYLESsetSoftText(style, slot, pooled);
}

// The target must hold STYLES_NAME_MAX + 1 bytes. A name over 255 characters is cut there, so two
// long names that differ only after that point lead to the same style.
void upperName(char* target, const char* name)
{
    strxncpy(strXtab_upper, target, name, STYLES_NAME_MAX);
    target[STYLES_NAME_MAX] = 0;
}

// Walks a pool, giving the entries that hold a record of the wanted kind.
bool nextRecord(_Strpool* pool, bool named, _StyleSoftStruct** style, char** name)
{
    char* key;
    void* data;
    while (STRPOOLnextSeq(pool, &key, &data)) {
        _StyleSoftStruct* record = (_StyleSoftStruct*)data;
        // Names stay in a pool with null data after a group is renamed or deleted, or when a style
        // names a group that has no record yet; the walk passes over them.
        if (!record || (named && !record->name))
            continue;
        if (style)
            *style = record;
        if (name)
            *name = key;
        return true;
    }
    return false;
}

// The row of a field or flag of a style; null for no style or no such field.
const StyleFieldEntry* commentRow(const _StyleSoftStruct* style, int field, bool isFlag)
{
    return style ? _STYLESrowOf(field, isFlag) : nullptr;
}

} // namespace

_StyleSoftStruct* STYLESquerySoft(_Styles* sheet, const char* name, char create)
{
    if (!sheet || !name)
        return nullptr;
    char upper[STYLES_NAME_MAX + 1];
    upperName(upper, name);
    _StyleSoftStruct* found = _STYLESfindSoftStyle(sheet, upper);
    // A record counts as found only when its own name equals the full upper-case name; otherwise
    // the call goes on as if there were none.
    if (found && strcmp(found->name, upper) == 0)
        return found;
    if (!create)
        return nullptr;
    _StyleSoftStruct* made = _STYLESnewSoftStyle(sheet, upper, nullptr);
    _STYLESsetupQualStyle(sheet, made);
    return made;
}

_StyleSoftStruct* STYLESqueryGroup(_Styles* sheet, const char* group, char create)
{
    if (!sheet || !group)
        return nullptr;
    // Unlike style names, group names are looked up as given, without upper-casing. An entry with
    // null data, such as STYLESsetSoftGroup leaves for a new name, counts as no group and is made
    // when create is set.
    _StyleSoftStruct* found = (_StyleSoftStruct*)STRPOOLfind(sheet->groups, group);
    if (found || !create)
        return found;
    return _STYLESnewSoftStyle(sheet, nullptr, group);
}

void STYLESrenameSoftStyle(_StyleSoftStruct* style, const char* name)
{
    if (!style || !name)
        return;
    _Styles* sheet = style->styles;
    if (style->name) {
        // Removal comes while style->name still holds the old name, since that is the name the
        // sheet knows the style by.
        _STYLESremoveSoftStyle(sheet, style);
        char upper[STYLES_NAME_MAX + 1];
        upperName(upper, name);
        if (char* pooled = STRPOOLadd(sheet->softStyles, upper, style))
            style->name = pooled;
    } else if (style->group) {
        // The old name keeps its entry but loses the record. Styles in the group refer to it by
        // name and are not changed here, so they go on naming the old group.
        STRPOOLadd(sheet->groups, style->group, nullptr);
        if (char* pooled = STRPOOLadd(sheet->groups, name, style))
            style->group = pooled;
    }
    _STYLESsetupQualStyles(sheet, 1);
}

void STYLESdeleteSoftStyle(_StyleSoftStruct* style)
{
    if (!style)
        return;
    if (style->name)
        _STYLESremoveSoftStyle(style->styles, style);
    else if (style->group)
        STRPOOLadd(style->styles->groups, style->group, nullptr);
}

void STYLESdeleteCdata(_Styles* sheet)
{
    // Create is 0, so a missing style is not made just to be deleted; the null that results is
    // ignored by STYLESdeleteSoftStyle.
    STYLESdeleteSoftStyle(STYLESquerySoft(sheet, "#CDATA", 0));
}

void STYLESsetSoftField(_StyleSoftStruct* style, StyleFields field, const char* text)
{
    if (style && validField(field))
        setText(style, field, text);
}

void STYLESsetSoftFlag(_StyleSoftStruct* style, StyleFlagFields flag, const char* text)
{
    if (style && validFlag(flag))
        setText(style, STYLE_FIELD_COUNT + flag, text);
}

void STYLESsetSoftGroup(_StyleSoftStruct* style, const char* group)
{
    if (!style || !style->name)
        return;
    void* existing = nullptr;
    // The name is entered without a record if it is new, so a style can join a group before the
    // group has texts; an existing record is left in place. A null group takes the style out of
    // its group.
    style->group =
        group ? STRPOOLaddIfNotThere(style->styles->groups, group, nullptr, &existing) : nullptr;
}

char* STYLESinqSoftField(_StyleSoftStruct* style, StyleFields field)
{
    return style && validField(field) ? _STYLESsoftText(style, field) : nullptr;
}

char* STYLESinqSoftFlag(_StyleSoftStruct* style, StyleFlagFields flag)
{
    return style && validFlag(flag) ? _STYLESsoftText(style, STYLE_FIELD_COUNT + flag) : nullptr;
}

char* STYLESinqSoftName(_StyleSoftStruct* style)
{
    return style ? style->name : nullptr;
}

char* STYLESinqSoftGroup(_StyleSoftStruct* style)
{
    // In a group record this member is the record's own name, so it is given by STYLESinqGroupName
    // instead.
    return style && style->name ? style->group : nullptr;
}

char* STYLESinqGroupName(_StyleSoftStruct* style)
{
    return style && !style->name ? style->group : nullptr;
}

_Styles* STYLESinqDatabaseFromSoftStyle(_StyleSoftStruct* style)
{
    return style ? style->styles : nullptr;
}

void STYLESstartSoftGen(_Styles* sheet)
{
    // The position of the walk is kept in the pool, so one walk at a time can run; copying the
    // sheet with STYLESnewFromSdb walks the same pools and would disturb it.
    if (sheet)
        STRPOOLstartSeq(sheet->softStyles);
}

bool STYLESnextSoftGen(_Styles* sheet, _StyleSoftStruct** style, char** name)
{
    return sheet && nextRecord(sheet->softStyles, true, style, name);
}

void STYLESstartGroupGen(_Styles* sheet)
{
    if (sheet)
        STRPOOLstartSeq(sheet->groups);
}

bool STYLESnextGroupGen(_Styles* sheet, _StyleSoftStruct** style, char** name)
{
    return sheet && nextRecord(sheet->groups, false, style, name);
}

char* STYLESinqSheetAttributes(_Styles* sheet)
{
    return sheet ? sheet->sheetAttributes : nullptr;
}

char* STYLESinqSheetComment(_Styles* sheet)
{
    return sheet ? sheet->sheetComment : nullptr;
}

void STYLESsetSheetAttributes(_Styles* sheet, const char* attributes)
{
    if (sheet)
        sheet->sheetAttributes = _STYLESpool(sheet, attributes);
}

void STYLESsetSheetComment(_Styles* sheet, const char* comment)
{
    if (sheet)
        sheet->sheetComment = _STYLESpool(sheet, comment);
}

char* STYLESinqStyleComment(_StyleSoftStruct* style)
{
    return style ? style->comment : nullptr;
}

char* STYLESinqFieldComment(_StyleSoftStruct* style, StyleFields field)
{
    const StyleFieldEntry* row = commentRow(style, field, false);
    return row ? _STYLESsoftComment(style, row) : nullptr;
}

char* STYLESinqFlagComment(_StyleSoftStruct* style, StyleFlagFields flag)
{
    const StyleFieldEntry* row = commentRow(style, flag, true);
    return row ? _STYLESsoftComment(style, row) : nullptr;
}

void STYLESsetStyleComment(_StyleSoftStruct* style, const char* comment)
{
    if (style)
        style->comment = _STYLESpool(style->styles, comment);
}

void STYLESsetFieldComment(_StyleSoftStruct* style, StyleFields field, const char* comment)
{
    if (const StyleFieldEntry* row = commentRow(style, field, false))
        _STYLESsetSoftComment(style, row, comment);
}

void STYLESsetFlagComment(_StyleSoftStruct* style, StyleFlagFields flag, const char* comment)
{
    if (const StyleFieldEntry* row = commentRow(style, flag, true))
        _STYLESsetSoftComment(style, row, comment);
}
