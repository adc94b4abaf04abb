// Stylesheets: the named styles of one sheet file held in memory, and the resolved style of any
// element of a compiled book, computed from the sheet's defaults, the parent element's inherited
// values, the named style of the element's type and its group, script-valued field texts and an
// optional qualifier that picks a pseudo-element style. Resolved styles are cached per element
// until the sheet is reset; callers never free them. One thread only.
#pragma once
#include <stdint.h>
#include <stdio.h>
#pragma GCC visibility push(default)

struct _Et;
struct _Ilist;
struct _Strpool;
struct _Styles;
struct _StyleSoftStruct;

// The 30 style fields; the inherited ones (0-14) come first.
enum StyleFields {
    STYLE_FONT_FAMILY = 0,
    STYLE_FONT_WEIGHT = 1,
    STYLE_FONT_SLANT = 2,
    STYLE_FONT_VIDEO = 3,
    STYLE_FONT_SIZE = 4,
    STYLE_CHARACTER_SET = 5,
    STYLE_FOREGROUND = 6,
    STYLE_SCORE = 7,
    STYLE_LEFT_INDENT = 8,
    STYLE_RIGHT_INDENT = 9,
    STYLE_WIDTH = 10,
    STYLE_VERTICAL_OFFSET = 11,
    STYLE_LINE_SPACING = 12,
    STYLE_JUSTIFICATION = 13,
    STYLE_HIDE = 14,
    STYLE_FIRST_INDENT = 15,
    STYLE_SPACE_BEFORE = 16,
    STYLE_SPACE_AFTER = 17,
    STYLE_ICON_POSITION = 18,
    STYLE_HRULE = 19,
    STYLE_VRULE = 20,
    STYLE_BREAK_BEFORE = 21,
    STYLE_BREAK_AFTER = 22,
    STYLE_TITLE_TAG = 23,
    STYLE_SCRIPT = 24,
    STYLE_INLINE = 25,
    STYLE_ICON_TYPE = 26,
    STYLE_TEXT_BEFORE = 27,
    STYLE_TEXT_AFTER = 28,
    STYLE_SELECT = 29
};
enum { STYLE_FIELD_COUNT = 30, STYLE_INHERITED_FIELDS = 15 };

enum StyleFlagFields { STYLE_FLAG_COLUMN = 0 };
enum { STYLE_FLAG_COUNT = 1, STYLE_INHERITED_FLAGS = 1 };

enum StyleValueType {
    STYLE_TYPE_FLAG = 0,
    STYLE_TYPE_INTEGER = 1,
    STYLE_TYPE_CHARACTER = 2,
    STYLE_TYPE_STRING = 3,
    STYLE_TYPE_SCRIPT = 4
};

// A row of the field table.
struct StyleFieldEntry {
    int field; // field id, or flag id for a flag row
    const char* const* names; // null-ended; the first is the name written to files
    StyleValueType valueType;
    int scaling; // 0 none, 1 a length (units per point and zoom), 2 a size (zoom)
    int trim; // 1: blanks around the text are stripped on reading
    const void* defaultValue; // number or letter as an integer, or a text, or null
    int valueListId; // message number of the value list in "values.txt"; 0 for none
    char** valueList; // null-ended value names, loaded at run time
};
// The 31 rows (30 fields and the flag) in table order, ended by a row without names.
extern StyleFieldEntry style_table[];

// One value slot of a resolved style. Texts are pointers, so a slot is a pointer wide here.
union StyleSlot {
    struct {
        int16_t points; // the value in points (zoomed)
        int16_t device; // the value in device units
    } number;
    char letter;
    char* text;
};

// The resolved style of one element, owned by its sheet until STYLESreset or STYLESdestroy.
struct _StyleStruct {
    _Styles* styles;
    _Et* et;
    long eid; // the negated element id for a qualified style
    char* qualifier; // pooled qualifier of a qualified style; null otherwise
    StyleSlot values[STYLE_FIELD_COUNT];
    uint32_t flags; // bit n is flag field n
};

// Readers of a resolved style: no checks, like the fields they read.
inline char* STYLESinqStringItem(_StyleStruct* style, int field)
{
    return style->values[field].text;
}
inline char STYLESinqCharItem(_StyleStruct* style, int field)
{
    return style->values[field].letter;
}
inline int STYLESinqIntegerItem(_StyleStruct* style, int field)
{
    return style->values[field].number.device;
}
inline int STYLESinqPointsIntegerItem(_StyleStruct* style, int field)
{
    return style->values[field].number.points;
}

void STYLESsetIntegerItem(_StyleStruct* style, int field, int value);
void STYLESsetIntegerPointsItem(_StyleStruct* style, int field, int points);
void STYLESsetCharItem(_StyleStruct* style, int field, char value);
void STYLESsetStringItem(_StyleStruct* style, int field, const char* text);

// Field descriptions for sheet editors: the row, or the end row when there is none (the outputs
// are then untouched). A null dataDir takes the engine's data directory when a sheet is given.
StyleFieldEntry* STYLESqueryFieldEntry(_Styles* sheet, const char* dataDir, StyleFields field,
                                       char** name, StyleValueType* type, char* inherited,
                                       void** defaultValue, char*** valueList);
StyleFieldEntry* STYLESqueryFlagEntry(_Styles* sheet, StyleFlagFields flag, char** name,
                                      char* inherited, void** defaultValue);

// The sheet handle.
typedef void (*StylesVerifyProc)(_Styles* sheet, void* data, _StyleStruct* style);

_Styles* STYLESnew(void);
_Styles* STYLESnewWithAll(_Ilist** entities, _Strpool** strings);
_Styles* STYLESnewFromSdb(_Styles* source);
int STYLESdestroy(_Styles* sheet);

void STYLESsetUnitsPerPoint(_Styles* sheet, double unitsPerPoint);
void STYLESsetZoomFactor(_Styles* sheet, double factor);
double STYLESgetZoomFactor(_Styles* sheet);
void STYLESzoom(_Styles* sheet, double factor);
void STYLESsetIndexId(_Styles* sheet, void* index);
void STYLESsetVars(_Styles* sheet, _Strpool* vars);
void STYLESsetVerifyCallback(_Styles* sheet, StylesVerifyProc callback, void* data);
void STYLESsetRevelatoryEid(_Styles* sheet, unsigned long eid);

// Resolution. A qualifier (not null, not empty) asks for the pseudo-element style of the
// element, such as "#text-before" or "#query".
_StyleStruct* STYLESqueryStyle(_Styles* sheet, const char* qualifier, _Et* book, unsigned long eid);
_StyleStruct* STYLESnewStyle(_Styles* sheet, _Et* book, long eid, _StyleStruct* reuse);
_StyleStruct* STYLEScopyStyle(_StyleStruct* style, long eid);
void STYLESreset(_Styles* sheet);
// Resets only when more than 4096 styles were made since the last reset.
void STYLESclean(_Styles* sheet);

// Sheet files. Errors are reported through the sheet's "Styles" package with their lines.
_Styles* STYLESnewFromFile(const char* collectionDir, const char* path);
typedef void (*StylesErrorProc)(_StyleSoftStruct* style, int field, int number, char* text);
_Styles* STYLESnewFromFileWithAll(const char* collectionDir, const char* path, _Ilist** entities,
                                  _Strpool** strings, StylesErrorProc errorCallback);
// Saves through a temporary file beside the path; 1 on success, 0 (the old file untouched)
// when any step fails.
int STYLESwriteToFile(_Styles* sheet, const char* path);
// 1 when every write succeeded, 0 otherwise.
int STYLESwriteToStream(_Styles* sheet, FILE* stream);
int STYLESwriteEntities(_Styles* sheet, FILE* stream, char withComment);
int STYLESwriteSoftStyle(_StyleSoftStruct* style, FILE* stream);
void STYLESaddCdata(_Styles* sheet);

// Named styles, groups and their editing.
_StyleSoftStruct* STYLESquerySoft(_Styles* sheet, const char* name, char create);
_StyleSoftStruct* STYLESqueryGroup(_Styles* sheet, const char* group, char create);
void STYLESrenameSoftStyle(_StyleSoftStruct* style, const char* name);
void STYLESdeleteSoftStyle(_StyleSoftStruct* style);
void STYLESdeleteCdata(_Styles* sheet);
void STYLESsetSoftField(_StyleSoftStruct* style, StyleFields field, const char* text);
void STYLESsetSoftFlag(_StyleSoftStruct* style, StyleFlagFields flag, const char* text);
void STYLESsetSoftGroup(_StyleSoftStruct* style, const char* group);
char* STYLESinqSoftField(_StyleSoftStruct* style, StyleFields field);
char* STYLESinqSoftFlag(_StyleSoftStruct* style, StyleFlagFields flag);
char* STYLESinqSoftName(_StyleSoftStruct* style);
char* STYLESinqSoftGroup(_StyleSoftStruct* style);
char* STYLESinqGroupName(_StyleSoftStruct* style);
_Styles* STYLESinqDatabaseFromSoftStyle(_StyleSoftStruct* style);
void STYLESstartSoftGen(_Styles* sheet);
bool STYLESnextSoftGen(_Styles* sheet, _StyleSoftStruct** style, char** name);
void STYLESstartGroupGen(_Styles* sheet);
bool STYLESnextGroupGen(_Styles* sheet, _StyleSoftStruct** style, char** name);
char* STYLESinqSheetAttributes(_Styles* sheet);
char* STYLESinqSheetComment(_Styles* sheet);
void STYLESsetSheetAttributes(_Styles* sheet, const char* attributes);
void STYLESsetSheetComment(_Styles* sheet, const char* comment);
char* STYLESinqStyleComment(_StyleSoftStruct* style);
char* STYLESinqFieldComment(_StyleSoftStruct* style, StyleFields field);
char* STYLESinqFlagComment(_StyleSoftStruct* style, StyleFlagFields flag);
void STYLESsetStyleComment(_StyleSoftStruct* style, const char* comment);
void STYLESsetFieldComment(_StyleSoftStruct* style, StyleFields field, const char* comment);
void STYLESsetFlagComment(_StyleSoftStruct* style, StyleFlagFields flag, const char* comment);
// Which named style or group supplies a field (a flag when isFlag) of a resolved style; null
// when the value comes from the defaults. how: 0 the element's own style, 1 through its select
// text, 2 its group, 3 an ancestor.
_StyleSoftStruct* STYLESqueryOrigin(_Styles* sheet, _StyleStruct* style, int index, char isFlag,
                                    int* how);
void STYLESsetRevelatory(_Styles* sheet, _Et* book, unsigned long eid);
#pragma GCC visibility pop
