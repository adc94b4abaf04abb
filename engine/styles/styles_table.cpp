// The field table: names, value types, scaling, defaults and value lists of the style fields.
#include "engine/styles/styles_private.h"

#include <stdint.h>
#include <string.h>

#include "engine/base/err.h"
#include "engine/base/fal.h"
#include "engine/base/os.h"
#include "engine/base/path.h"

namespace {

// Lets the table's one pointer column hold numbers and letters as well as strings. Such a default
// must be cast back to an integer, never followed: NUMBER('m') is the letter's code, not an
// address, and NUMBER(0) looks the same as null.
#define NUMBER(n) reinterpret_cast<const void*>(static_cast<intptr_t>(n))

// Each list ends with null, as its readers have no count. The first name is the one the queries
// return; the sheet reader accepts the others too. It lower-cases a tag before the look-up, so
// names here must be lower case, and a name may belong to one row only.
const char* const fontFamily[] = {"font-family", "font", nullptr};
const char* const fontWeight[] = {"font-weight", nullptr};
const char* const fontSlant[] = {"font-slant", nullptr};
const char* const fontVideo[] = {"font-video", nullptr};
const char* const fontSize[] = {"font-size", nullptr};
const char* const characterSet[] = {"character-set", "charset", nullptr};
const char* const foreground[] = {"foreground", nullptr};
const char* const score[] = {"score", "line", "underline", nullptr};
const char* const leftIndent[] = {"left-indent", nullptr};
const char* const rightIndent[] = {"right-indent", nullptr};
const char* const firstIndent[] = {"first-indent", nullptr};
const char* const width[] = {"width", nullptr};
const char* const verticalOffset[] = {"vertical-offset", nullptr};
const char* const lineSpacing[] = {"line-spacing", "leading", nullptr};
const char* const spaceBefore[] = {"space-before", nullptr};
const char* const spaceAfter[] = {"space-after", nullptr};
const char* const justification[] = {"justification", "justify", nullptr};
const char* const iconPosition[] = {"icon-position", "marginalization", "marginalize", nullptr};
const char* const hide[] = {"hide", nullptr};
const char* const hrule[] = {"hrule", "hrules", "hbars", nullptr};
const char* const vrule[] = {"vrule", "vrules", "vbars", "bars", nullptr};
const char* const breakBefore[] = {"break-before", "break", nullptr};
const char* const breakAfter[] = {"break-after", nullptr};
const char* const titleTag[] = {"title-tag", "title", nullptr};
const char* const script[] = {"script", nullptr};
const char* const inlineNames[] = {"inline", "display", nullptr};
const char* const iconType[] = {"icon-type", "icon", nullptr};
const char* const textBefore[] = {"text-before", nullptr};
const char* const textAfter[] = {"text-after", nullptr};
const char* const selectNames[] = {"select", "split", nullptr};
const char* const column[] = {"column", nullptr};


// The row points straight at this text and the queries hand that pointer out without const, so
// callers must neither write to it nor free it.
const char defaultCharset[] = "iso8859-1";
const char defaultForeground[] = "black";

// A list holds at most this many names, and its message at most this many characters.
enum { VALUE_LIST_MAX = 99, VALUE_MESSAGE_MAX = 256 };

// Shared by every sheet, as the value lists hang on the one global table.
bool valuesLoaded = false;

} // namespace

// Inherited fields come first, so that inheritance copies a prefix of the slots.
StyleFieldEntry style_table[] = {
    {STYLE_FONT_FAMILY, fontFamily, STYLE_TYPE_STRING, 0, 1, nullptr, 0, nullptr},
    {STYLE_FONT_WEIGHT, fontWeight, STYLE_TYPE_CHARACTER, 0, 1, NUMBER('m'), 1, nullptr},
    {STYLE_FONT_SLANT, fontSlant, STYLE_TYPE_CHARACTER, 0, 1, NUMBER('r'), 2, nullptr},
    {STYLE_FONT_VIDEO, fontVideo, STYLE_TYPE_CHARACTER, 0, 1, NUMBER('r'), 3, nullptr},
    {STYLE_FONT_SIZE, fontSize, STYLE_TYPE_INTEGER, 2, 1, NUMBER(12), 0, nullptr},
    {STYLE_CHARACTER_SET, characterSet, STYLE_TYPE_STRING, 0, 1, defaultCharset, 0, nullptr},
    {STYLE_FOREGROUND, foreground, STYLE_TYPE_STRING, 0, 1, defaultForeground, 0, nullptr},
    {STYLE_SCORE, score, STYLE_TYPE_CHARACTER, 0, 1, NUMBER('n'), 9, nullptr},
    {STYLE_LEFT_INDENT, leftIndent, STYLE_TYPE_INTEGER, 1, 1, NUMBER(0), 0, nullptr},
    {STYLE_RIGHT_INDENT, rightIndent, STYLE_TYPE_INTEGER, 1, 1, NUMBER(0), 0, nullptr},
    {STYLE_FIRST_INDENT, firstIndent, STYLE_TYPE_INTEGER, 1, 1, NUMBER(0), 0, nullptr},
    {STYLE_WIDTH, width, STYLE_TYPE_INTEGER, 1, 1, NUMBER(0), 0, nullptr},
    {STYLE_VERTICAL_OFFSET, verticalOffset, STYLE_TYPE_INTEGER, 1, 1, NUMBER(0), 0, nullptr},
    {STYLE_LINE_SPACING, lineSpacing, STYLE_TYPE_INTEGER, 1, 1, NUMBER(14), 0, nullptr},
    {STYLE_SPACE_BEFORE, spaceBefore, STYLE_TYPE_INTEGER, 1, 1, NUMBER(0), 0, nullptr},
    {STYLE_SPACE_AFTER, spaceAfter, STYLE_TYPE_INTEGER, 1, 1, NUMBER(0), 0, nullptr},
    {STYLE_JUSTIFICATION, justification, STYLE_TYPE_CHARACTER, 0, 1, NUMBER('l'), 4, nullptr},
    {STYLE_ICON_POSITION, iconPosition, STYLE_TYPE_CHARACTER, 0, 1, NUMBER('o'), 5, nullptr},
    {STYLE_HIDE, hide, STYLE_TYPE_CHARACTER, 0, 1, NUMBER('o'), 6, nullptr},
    {STYLE_HRULE, hrule, STYLE_TYPE_CHARACTER, 0, 1, NUMBER('n'), 8, nullptr},
    {STYLE_VRULE, vrule, STYLE_TYPE_CHARACTER, 0, 1, NUMBER('n'), 8, nullptr},
    {STYLE_BREAK_BEFORE, breakBefore, STYLE_TYPE_CHARACTER, 0, 1, NUMBER('n'), 7, nullptr},
    {STYLE_BREAK_AFTER, breakAfter, STYLE_TYPE_CHARACTER, 0, 1, NUMBER('n'), 7, nullptr},
    {STYLE_TITLE_TAG, titleTag, STYLE_TYPE_STRING, 0, 1, nullptr, 0, nullptr},
    {STYLE_SCRIPT, script, STYLE_TYPE_SCRIPT, 0, 1, nullptr, 0, nullptr},
    {STYLE_INLINE, inlineNames, STYLE_TYPE_STRING, 0, 1, nullptr, 0, nullptr},
    {STYLE_ICON_TYPE, iconType, STYLE_TYPE_STRING, 0, 1, nullptr, 0, nullptr},
    {STYLE_TEXT_BEFORE, textBefore, STYLE_TYPE_STRING, 0, 0, nullptr, 0, nullptr},
    {STYLE_TEXT_AFTER, textAfter, STYLE_TYPE_STRING, 0, 0, nullptr, 0, nullptr},
    {STYLE_SELECT, selectNames, STYLE_TYPE_STRING, 0, 1, nullptr, 0, nullptr},
    {STYLE_FLAG_COLUMN, column, STYLE_TYPE_FLAG, 0, 1, NUMBER(0), 0, nullptr},
    {0, nullptr, STYLE_TYPE_FLAG, 0, 0, nullptr, 0, nullptr},
};

// Fields and flags are numbered separately, so a number alone does not pick a row: isFlag says
// which numbering is meant.
const StyleFieldEntry* _STYLESrowOf(int field, bool isFlag)
{
    for (StyleFieldEntry* row = style_table; row->names; ++row)
        if (row->field == field && (row->valueType == STYLE_TYPE_FLAG) == isFlag)
            return row;
    return nullptr;
}

// The queries return this nameless row for an unknown number, so their callers must test names
// rather than the pointer.
static StyleFieldEntry* endRow()
{
    StyleFieldEntry* row = style_table;
    while (row->names)
        ++row;
    return row;
}

// Flags take the slots behind the fields: flag 0 gets slot STYLE_FIELD_COUNT. Slots must stay
// below 32, because loadFields marks each one as a bit of a 32-bit mask.
int _STYLESslotOf(const StyleFieldEntry* row)
{
    return row->valueType == STYLE_TYPE_FLAG ? STYLE_FIELD_COUNT + row->field : row->field;
}

// Null means either that the style has no comments at all or that this field has none.
char* _STYLESsoftComment(const _StyleSoftStruct* style, const StyleFieldEntry* row)
{
    return style->fieldComments ? style->fieldComments[_STYLESslotOf(row)] : nullptr;
}

bool _STYLESsetSoftComment(_StyleSoftStruct* style, const StyleFieldEntry* row,
                           const char* comment)
{
    // Clearing a comment that cannot exist needs no array.
    if (!style->fieldComments && !comment)
        return true;
    // The array is made with the first comment and belongs to the sheet's arena, so nothing here
    // frees it. Slots not yet set must read as null.
    if (!style->fieldComments) {
        int size = (int)sizeof(char*) * STYLE_SLOT_COUNT;
        style->fieldComments = (char**)FALLOCalloc(style->styles->arena, size, 1);
        if (!style->fieldComments)
            return false;
    }
    char* pooled = _STYLESpool(style->styles, comment);
    style->fieldComments[_STYLESslotOf(row)] = pooled;
    // Clearing counts as success. When a real comment cannot be pooled the result is false, and
    // the slot's former comment is already gone.
    return pooled || !comment;
}

// Decided by the field's number, not by its place in the table, so a new field must be numbered on
// the right side of the limit. Flags have a limit of their own.
bool _STYLESinherited(const StyleFieldEntry* row)
{
    return row->valueType == STYLE_TYPE_FLAG ? row->field < STYLE_INHERITED_FLAGS
                                             : row->field < STYLE_INHERITED_FIELDS;
}

static void freeValueList(StyleFieldEntry* row)
{
    if (!row->valueList)
        return;
    for (char** name = row->valueList; *name; ++name)
        OSfree(*name);
    OSfree(row->valueList);
    // Makes a second call harmless and keeps the queries from handing out a freed list.
    row->valueList = nullptr;
}

// Runs as a cleanup procedure. Lists obtained earlier from STYLESqueryFieldEntry are invalid
// afterwards; clearing the mark lets a later query load them afresh.
static void _STYLEScleanupValues(void)
{
    for (StyleFieldEntry* row = style_table; row->names; ++row)
        freeValueList(row);
    valuesLoaded = false;
}

// Splits a value-list message at ";" into a null-ended list of copies.
static char** splitValues(const char* message)
{
    // The extra zeroed entry keeps the list null-ended wherever the loop stops, even at the full
    // count or after a failed copy.
    char** list = (char**)OScalloc((VALUE_LIST_MAX + 1) * sizeof(char*));
    if (!list)
        return nullptr;
    int count = 0;
    // An empty piece in the middle is kept, but one at the end is not: "a;;b;" gives "a", "" and
    // "b". An empty message gives a list without names, not null.
    for (const char* piece = message; piece && *piece && count < VALUE_LIST_MAX;) {
        const char* end = strchr(piece, ';');
        size_t length = end ? (size_t)(end - piece) : strlen(piece);
        char* copy = (char*)OSmalloc(length + 1);
        if (!copy)
            break;
        memcpy(copy, piece, length);
        copy[length] = 0;
        list[count++] = copy;
        piece = end ? end + 1 : nullptr;
    }
    return list;
}

void _STYLESinitPropValues(const char* dataDir)
{
    // The first directory that gives a path serves the whole process; later calls change nothing,
    // whatever directory they name. Without a directory nothing is marked, so a later call can
    // still load.
    if (valuesLoaded || !dataDir)
        return;
    char path[PATH_BUFSIZE];
    if (!PATHsprintf(path, 55, dataDir, "values"))
        return;
    // Set before the messages are looked up, so one that is not found is not tried again and its
    // row gets an empty list.
    valuesLoaded = true;
    OSregisterCleanupProc(_STYLEScleanupValues);
    char message[VALUE_MESSAGE_MAX + 1];
    for (StyleFieldEntry* row = style_table; row->names; ++row) {
        if (row->valueListId == 0)
            continue;
        // Rows may share a message, as hrule and vrule do with 8, yet each gets its own copy, so
        // that each can be freed by itself.
        char* text = ERRlookupMessage(nullptr, path, "", row->valueListId, nullptr);
        strncpy(message, text ? text : "", VALUE_MESSAGE_MAX);
        // strncpy writes no end mark when the text fills the bound. A longer message is cut there,
        // perhaps within a name.
        message[VALUE_MESSAGE_MAX] = 0;
        freeValueList(row);
        row->valueList = splitValues(message);
    }
}

StyleFieldEntry* STYLESqueryFieldEntry(_Styles* sheet, const char* dataDir, StyleFields field,
                                       char** name, StyleValueType* type, char* inherited,
                                       void** defaultValue, char*** valueList)
{
    // Only a caller with a sheet gets the default directory. With neither argument the lists are
    // not loaded by this call, and valueList may come back null.
    if (sheet && !dataDir)
        dataDir = OSgetDataDir();
    _STYLESinitPropValues(dataDir);
    StyleFieldEntry* row = const_cast<StyleFieldEntry*>(_STYLESrowOf(field, false));
    // The caller's output variables are left untouched in this case.
    if (!row)
        return endRow();
    if (name)
        *name = const_cast<char*>(row->names[0]);
    if (type)
        *type = row->valueType;
    if (inherited)
        *inherited = _STYLESinherited(row);
    // To be read according to the type: a pointer to text for foreground, the number 12 for
    // font-size.
    if (defaultValue)
        *defaultValue = const_cast<void*>(row->defaultValue);
    // The table keeps ownership of the list; it is null for a row whose valueListId is 0.
    if (valueList)
        *valueList = row->valueList;
    return row;
}

// Loads no value lists, as flag rows have none, and so needs no data directory. An unknown flag
// gives the end row, as for fields.
StyleFieldEntry* STYLESqueryFlagEntry(_Styles*, StyleFlagFields flag, char** name, char* inherited,
                                      void** defaultValue)
{
    StyleFieldEntry* row = const_cast<StyleFieldEntry*>(_STYLESrowOf(flag, true));
    if (!row)
        return endRow();
    if (name)
        *name = const_cast<char*>(row->names[0]);
    if (inherited)
        *inherited = _STYLESinherited(row);
    if (defaultValue)
        *defaultValue = const_cast<void*>(row->defaultValue);
    return row;
}
