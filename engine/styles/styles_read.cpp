// Reading a sheet file through the tokenizer, for use (references expanded, comments dropped)
// or for editing (comments kept, references to CDATA entities kept as references).
#include "engine/styles/styles_private.h"

#include <stdint.h>
#include <string.h>
#include <strings.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/base/err.h"
#include "engine/base/fal.h"
#include "engine/base/ili.h"
#include "engine/base/os.h"
#include "engine/base/stp.h"
#include "engine/base/str.h"
#include "engine/base/utlattr.h"
#include "engine/sgml/sdcl.h"
#include "engine/sgml/tok.h"
#include "platform/ostrel/readdoor.h"

namespace {

enum { LOCATION_SIZE = 256 };

struct Reader {
    _Styles* sheet;
    _Tok* tok;
    _Strpool* fieldNames; // every field element name to its row number from 1
    char plain;
    char* keyword;
    char* text;
    char* attrs;
    char* pending; // comment waiting for the next style, field or sheet
    bool ended;
    // The qualified styles read, linked to their bases at the end: a walk of the whole pool for
    // them would touch every style of a large sheet once more.
    std::vector<_StyleSoftStruct*> qualified;
};

int nextToken(Reader& r)
{
    r.keyword[0] = r.text[0] = r.attrs[0] = 0;
    int offset;
    int type = TOKnext(r.tok, r.keyword, r.text, r.attrs, &offset);
    _Styles* sheet = r.sheet;
    if (sheet->entities && type == TOKEN_ENTREF) {
        size_t length = strnlen(r.text, STYLES_BUFFER_SIZE - 2);
        memmove(r.text + 1, r.text, length);
        r.text[0] = STYLES_ENTITY_MARKER;
        r.text[length + 1] = 0;
        return TOKEN_DATA;
    }
    if (sheet->entities && type == TOKEN_GENTITY) {
        ILISTaddByFName(sheet->entities, r.text, _STYLESpool(sheet, r.attrs));
        return 0;
    }
    if (r.plain && type == TOKEN_COMMENT)
        return 0;
    return type;
}

void addComment(Reader& r)
{
    const char* previous = r.pending;
    size_t length = (previous ? strlen(previous) + 1 : 0) + strlen(r.text) + 1;
    char* joined =
        length <= INT32_MAX ? (char*)FALLOCalloc(r.sheet->arena, (int)length, 0) : nullptr;
    if (!joined) {
        ERRraise(r.sheet->err, ENGINE_ERR_CANNOT_ALLOCATE, "comment buffer");
        return;
    }
    snprintf(joined, length, "%s%s%s", previous ? previous : "", previous ? "\n" : "", r.text);
    r.pending = joined;
}

char* takeComment(Reader& r)
{
    char* comment = r.pending;
    r.pending = nullptr;
    return comment;
}

void reportAt(Reader& r, int number, const char* what)
{
    char location[LOCATION_SIZE];
    int line = 0;
    TOK_ENTinqLoc(r.tok, location, nullptr, &line);
    ERRerrNum(r.sheet->err, number, location, line, what);
}

// Appends a data token to the text of the field in its slot, joined in the sheet's value buffer.
void addFieldData(Reader& r, const StyleFieldEntry* row, char** slot)
{
    _Styles* sheet = r.sheet;
    char* data = row->trim ? _STYLESstrstrip(r.text) : r.text;
    char* pooled;
    if (!*slot) {
        // The field's first text, as most fields have one only: pooled as it stands (the
        // tokenizer's text is shorter than the buffer).
        pooled = _STYLESpool(sheet, data);
    } else {
        // Joined as snprintf would, cut at the buffer's end.
        size_t kept = std::min(strlen(*slot), (size_t)STYLES_BUFFER_SIZE - 1);
        size_t added = std::min(strlen(data), (size_t)STYLES_BUFFER_SIZE - 1 - kept);
        memmove(sheet->valueBuffer, *slot, kept);
        memmove(sheet->valueBuffer + kept, data, added);
        sheet->valueBuffer[kept + added] = 0;
        pooled = _STYLESpool(sheet, sheet->valueBuffer);
    }
    if (pooled)
        *slot = pooled;
    else
        ERRraise(sheet->err, ENGINE_ERR_CANNOT_ALLOCATE,
                 row->valueType == STYLE_TYPE_FLAG ? "boolean flag string" : "style fields string");
}

// A style's or group's fields as read, by slot: a bit of touched for each slot met.
struct Fields {
    char* texts[STYLE_SLOT_COUNT];
    char* comments[STYLE_SLOT_COUNT];
    uint32_t touched;
};

// Reads the fields of one style or group up to its end tag: 1, or 0 when the document ended
// or the tokenizer failed first.
int loadFields(Reader& r, Fields& fields)
{
    const StyleFieldEntry* row = nullptr;
    bool inField = false, closed = true;
    for (;;) {
        int type = nextToken(r);
        switch (type) {
        case TOKEN_START: {
            strxlate(strXtab_lower, r.text);
            intptr_t number = (intptr_t)STRPOOLfind(r.fieldNames, r.text);
            row = number > 0 ? &style_table[number - 1] : nullptr;
            if (row) {
                int slot = _STYLESslotOf(row);
                fields.texts[slot] = fields.comments[slot] = nullptr;
                fields.touched |= (uint32_t)1 << slot;
            } else {
                reportAt(r, STYLES_ERR_NOT_FIELD, r.text);
            }
            inField = true;
            closed = false;
            break;
        }
        case TOKEN_END:
            if (closed)
                return 1;
            if (row)
                fields.comments[_STYLESslotOf(row)] = takeComment(r);
            inField = false;
            closed = true;
            break;
        case TOKEN_DATA:
            if (inField && row) {
                addFieldData(r, row, &fields.texts[_STYLESslotOf(row)]);
                closed = false;
            } else if (!inField) {
                reportAt(r, STYLES_ERR_STRAY_DATA, r.text);
            }
            break;
        case TOKEN_COMMENT:
            addComment(r);
            break;
        case TOKEN_ERROR:
            return 0;
        case TOKEN_EOD:
            r.ended = true;
            return 0;
        default:
            // The tokenizer gives no token of its own below 0: a failed read ends the sheet.
            if (type < 0) {
                r.ended = true;
                return 0;
            }
            break;
        }
    }
}

// Gives a new style or group the fields read for it.
void keepFields(Reader& r, _StyleSoftStruct* style, const Fields& fields)
{
    if (!_STYLESsetSoftTexts(style, fields.texts, fields.touched))
        ERRraise(r.sheet->err, ENGINE_ERR_CANNOT_ALLOCATE, "style fields string");
    for (uint32_t left = fields.touched; left; left &= left - 1) {
        int slot = __builtin_ctz(left);
        const char* comment = fields.comments[slot];
        if (!comment)
            continue;
        const StyleFieldEntry* row = slot < STYLE_FIELD_COUNT
                                         ? _STYLESrowOf(slot, false)
                                         : _STYLESrowOf(slot - STYLE_FIELD_COUNT, true);
        if (!_STYLESsetSoftComment(style, row, comment))
            ERRraise(r.sheet->err, ENGINE_ERR_CANNOT_ALLOCATE, "comment buffer");
    }
}

// A style is made once its fields are read, in one piece of the size they need; a named one's
// place in the pool of names is fetched meanwhile, as a large sheet's pool is larger than the
// cache.
bool startStyle(Reader& r, bool isGroup)
{
    _Styles* sheet = r.sheet;
    char name[STYLES_BUFFER_SIZE], group[STYLES_BUFFER_SIZE];
    bool hasName = UTILgetAttr(r.attrs, "name", name, sizeof name, strXtab_lower);
    bool hasGroup = false;
    if (isGroup) {
        if (!hasName)
            strxncpy(strXtab_upper, name, r.attrs, sizeof name - 1);
        name[sizeof name - 1] = 0;
    } else {
        if (!hasName)
            name[0] = 0;
        hasGroup = UTILgetAttr(r.attrs, "group", group, sizeof group, strXtab_lower);
        _STYLESprefetchSoftStyle(sheet, name);
    }
    // The comment in front of the start tag is the style's, not its first field's.
    char* comment = takeComment(r);
    Fields fields;
    fields.touched = 0;
    loadFields(r, fields);
    _StyleSoftStruct* style = isGroup ? _STYLESnewSoftStyle(sheet, nullptr, name)
                                      : _STYLESnewSoftStyle(sheet, name, hasGroup ? group : nullptr);
    if (!style)
        return false;
    style->comment = comment;
    keepFields(r, style, fields);
    if (style->name && strchr(style->name, ','))
        r.qualified.push_back(style);
    return true;
}

void startSheet(Reader& r)
{
    _Styles* sheet = r.sheet;
    sheet->sheetAttributes = FALLOCstrdup(sheet->arena, r.attrs);
    if (!sheet->sheetAttributes)
        ERRraise(sheet->err, ENGINE_ERR_CANNOT_ALLOCATE, "attribute buffer");
    sheet->sheetComment = takeComment(r);
}

// Declares the string fields as replaceable character data and numbers every field name.
bool prepareFields(Reader& r)
{
    intptr_t number = 1;
    for (const StyleFieldEntry* row = style_table; row->names; ++row, ++number) {
        for (const char* const* name = row->names; *name; ++name) {
            if (row->valueType == STYLE_TYPE_STRING || row->valueType == STYLE_TYPE_SCRIPT)
                TOKaddCdata(r.tok, *name, 1);
            if (!STRPOOLadd(r.fieldNames, *name, (void*)number))
                return false;
        }
    }
    return true;
}

bool readSheet(Reader& r)
{
    if (!prepareFields(r))
        return false;
    while (!r.ended) {
        int type = nextToken(r);
        if (type == TOKEN_START) {
            if (strcasecmp(r.text, "style") == 0 || strcasecmp(r.text, "group") == 0) {
                if (!startStyle(r, strcasecmp(r.text, "group") == 0))
                    return false;
            } else if (strcasecmp(r.text, "sheet") == 0) {
                startSheet(r);
            } else {
                reportAt(r, STYLES_ERR_NOT_STYLE, r.text);
            }
        } else if (type == TOKEN_COMMENT) {
            addComment(r);
        } else if (type == TOKEN_EOD || type < 0) {
            r.ended = true;
        }
    }
    // A style read again under its name replaced the earlier one, which is linked no more.
    for (_StyleSoftStruct* style : r.qualified)
        if (STRPOOLfind(r.sheet->softStyles, style->name) == style)
            _STYLESsetupQualStyle(r.sheet, style);
    _STYLESresetDefaults(r.sheet);
    return true;
}

// A style sheet is a few kilobytes; one far larger is no sheet, and would hold the window while
// it is read through.
const size_t SHEET_FILE_BOUND = 16u << 20;

// Opens the tokenizer on the file; null when it is no file, is past the bound or cannot be
// opened.
_Tok* openSheet(const char* collectionDir, const char* path, bool plain)
{
    std::string why;
    if (!RDcheckWhole(path ? path : "", SHEET_FILE_BOUND, &why)) {
        ERRraise(nullptr, ENGINE_ERR_FILE_UNREADABLE, why.c_str());
        return nullptr;
    }
    _Tok* tok = plain ? TOKnew(16, STYLES_BUFFER_SIZE, STYLES_BUFFER_SIZE, 0)
                      : TOKnew(STYLES_BUFFER_SIZE, STYLES_BUFFER_SIZE, STYLES_BUFFER_SIZE, 0);
    if (!tok)
        return nullptr;
    TOKsetOption(tok, 1, 0);
    TOKsetOption(tok, 2, 1);
    TOKsetOption(tok, 3, 1);
    TOKsetOption(tok, 4, 0);
    TOKsetOption(tok, 5, 0);
    if (!plain)
        TOKsetExpand(tok, SDCL_CDATA, 0);
    TOKsetPublicDir(tok, OSgetDataDir(), collectionDir, nullptr);
    if (TOKopenDocument(tok, path) != 1) {
        TOKdestroy(tok);
        return nullptr;
    }
    return tok;
}

_Styles* readFile(const char* collectionDir, const char* path, bool plain)
{
    _Tok* tok = openSheet(collectionDir, path, plain);
    if (!tok)
        return nullptr;
    _Styles* sheet = _STYLESnewStyleFromStream(tok, plain);
    TOKcloseDocument(tok);
    TOKdestroy(tok);
    return sheet;
}

} // namespace

char* _STYLESstrstrip(char* text)
{
    while (*text && (strItab_global[(unsigned char)*text] & STR_SPACE))
        ++text;
    size_t length = strlen(text);
    while (length > 0 && (strItab_global[(unsigned char)text[length - 1]] & STR_SPACE))
        text[--length] = 0;
    return text;
}

_Styles* _STYLESnewStyleFromStream(_Tok* tok, char plain)
{
    _Styles* sheet = plain ? STYLESnew() : STYLESnewWithAll(nullptr, nullptr);
    if (!sheet)
        return nullptr;
    Reader r = {sheet, tok, STRPOOLnew(5), plain, nullptr, nullptr, nullptr, nullptr, false, {}};
    r.keyword = (char*)FALLOCalloc(sheet->arena, STYLES_BUFFER_SIZE, 1);
    r.text = (char*)FALLOCalloc(sheet->arena, STYLES_BUFFER_SIZE, 1);
    r.attrs = (char*)FALLOCalloc(sheet->arena, STYLES_BUFFER_SIZE, 1);
    bool ok = r.fieldNames && r.keyword && r.text && r.attrs && readSheet(r);
    STRPOOLdestroy(r.fieldNames);
    if (!ok) {
        STYLESdestroy(sheet);
        return nullptr;
    }
    return sheet;
}

_Styles* STYLESnewFromFile(const char* collectionDir, const char* path)
{
    return readFile(collectionDir, path, true);
}

_Styles* STYLESnewFromFileWithAll(const char* collectionDir, const char* path, _Ilist** entities,
                                  _Strpool** strings, StylesErrorProc)
{
    if (entities)
        *entities = nullptr;
    if (strings)
        *strings = nullptr;
    _Styles* sheet = readFile(collectionDir, path, false);
    if (!sheet)
        return nullptr;
    if (entities)
        *entities = sheet->entities;
    if (strings)
        *strings = sheet->strings;
    return sheet;
}

void STYLESaddCdata(_Styles*)
{
}
