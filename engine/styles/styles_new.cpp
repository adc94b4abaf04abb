// The sheet handle: creation, copies, settings, defaults, the reset of resolved styles and
// destruction.
#include "engine/styles/styles_private.h"

#include <stdint.h>
#include <string.h>

#include "engine/base/err.h"
#include "engine/base/fal.h"
#include "engine/base/hsh.h"
#include "engine/base/ili.h"
#include "engine/base/stp.h"

namespace {

const char MEMORY_TEXT[] = "styles data";

// Every part that a new sheet needs beyond its arena, in the order of creation; false at the
// first that cannot be had (reported on the sheet's package once it exists).
bool makeParts(_Styles* sheet)
{
    // Kept apart from the sheet's arena because STYLESreset clears this one while the handle and
    // the default styles live on in the other.
    if (!(sheet->styleArena = FALLOCnew()))
        return false;
    if (!(sheet->err = ERRnew("Styles")))
        return false;
    bool ok = (sheet->strings = STRPOOLnew(4)) && (sheet->styleStrings = STRPOOLnew(4)) &&
              (sheet->softStyles = STRPOOLnew(5)) && (sheet->groups = STRPOOLnew(2)) &&
              (sheet->styleCache = HASHnew(256)) &&
              (sheet->valueBuffer = (char*)FALLOCalloc(sheet->arena, STYLES_BUFFER_SIZE, 1)) &&
              (sheet->nameBuffer = (char*)FALLOCalloc(sheet->arena, STYLES_BUFFER_SIZE, 1)) &&
              (sheet->attrBuffer = (char*)FALLOCalloc(sheet->arena, STYLES_BUFFER_SIZE, 1));
    if (!ok)
        ERRraise(sheet->err, ENGINE_ERR_CANNOT_ALLOCATE, MEMORY_TEXT);
    return ok;
}

void writeDefault(_StyleStruct* style, const StyleFieldEntry* row)
{
    // The table keeps one pointer-sized default per row: a number for flags, integers and
    // characters, the address of a text for strings and scripts.
    intptr_t number = reinterpret_cast<intptr_t>(row->defaultValue);
    StyleSlot& slot = style->values[row->field];
    switch (row->valueType) {
    case STYLE_TYPE_FLAG:
        if (number)
            style->flags |= 1u << row->field;
        else
            style->flags &= ~(1u << row->field);
        break;
    case STYLE_TYPE_INTEGER:
        // Both halves get the bare number, with neither units nor zoom applied: a default of 12
        // gives 12 points and 12 device units at any zoom.
        slot.number.points = slot.number.device = (int16_t)number;
        break;
    case STYLE_TYPE_CHARACTER:
        slot.letter = (char)number;
        break;
    case STYLE_TYPE_STRING:
    case STYLE_TYPE_SCRIPT:
        // This points at the table's own text, not into styleStrings, so it stays valid when that
        // pool is reset; it must not be written through.
        slot.text = const_cast<char*>(static_cast<const char*>(row->defaultValue));
        break;
    }
}

} // namespace

char* _STYLESpool(_Styles* sheet, const char* text)
{
    return text ? STRPOOLadd(sheet->strings, text, nullptr) : nullptr;
}

void _STYLESresetDefaults(_Styles* sheet)
{
    // The two blocks are allocated once and refilled on later calls, so pointers to them outlast
    // STYLESreset.
    if (!sheet->defaultStyle)
        sheet->defaultStyle = (_StyleStruct*)FALLOCalloc(sheet->arena, sizeof(_StyleStruct), 1);
    if (!sheet->plainDefaultStyle)
        sheet->plainDefaultStyle =
            (_StyleStruct*)FALLOCalloc(sheet->arena, sizeof(_StyleStruct), 1);
    if (!sheet->defaultStyle || !sheet->plainDefaultStyle)
        return;
    sheet->defaultStyle->styles = sheet->plainDefaultStyle->styles = sheet;
    // Rewriting every row undoes what an earlier #DEFAULT merge left. The plain copy is taken
    // before the merge below, so it holds the table's values alone.
    for (const StyleFieldEntry* row = style_table; row->names; ++row)
        writeDefault(sheet->defaultStyle, row);
    *sheet->plainDefaultStyle = *sheet->defaultStyle;
    sheet->defaultSoftStyle = _STYLESfindSoftStyle(sheet, "#DEFAULT");
    sheet->defaultDepend = 0;
    if (sheet->defaultSoftStyle)
        sheet->defaultDepend =
            _STYLESmergeStyles(sheet->defaultStyle, nullptr, sheet->defaultSoftStyle, nullptr, 0);
}

int _STYLESgrowStack(_Styles* sheet)
{
    int size = sheet->stackSize + STYLES_STACK_STEP;
    // Sizes go 30, 60, 90. The old block is not freed here and stays in the arena, and the members
    // change only after the new block exists, so a failure leaves the stack usable as it was.
    unsigned long* stack =
        (unsigned long*)FALLOCalloc(sheet->arena, size * (int)sizeof(unsigned long), 0);
    if (!stack) {
        ERRraise(sheet->err, ENGINE_ERR_CANNOT_ALLOCATE, "element stack");
        return 0;
    }
    if (sheet->stackSize > 0)
        memcpy(stack, sheet->elementStack, sheet->stackSize * sizeof(unsigned long));
    sheet->elementStack = stack;
    sheet->stackSize = size;
    return 1;
}

_Styles* STYLESnew(void)
{
    _Falloc* arena = FALLOCnew();
    if (!arena) {
        ERRraise(nullptr, ENGINE_ERR_CANNOT_ALLOCATE, MEMORY_TEXT);
        return nullptr;
    }
    _Styles* sheet = (_Styles*)FALLOCalloc(arena, sizeof(_Styles), 1);
    if (!sheet) {
        ERRraise(nullptr, ENGINE_ERR_CANNOT_ALLOCATE, MEMORY_TEXT);
        FALLOCdestroy(arena);
        return nullptr;
    }
    sheet->unitsPerPoint = 1.0;
    sheet->zoomFactor = 1.0;
    sheet->arena = arena;
    _STYLESresetDefaults(sheet);
    if (!sheet->defaultStyle || !_STYLESgrowStack(sheet) || !makeParts(sheet)) {
        STYLESdestroy(sheet);
        return nullptr;
    }
    return sheet;
}

_Styles* STYLESnewWithAll(_Ilist** entities, _Strpool** strings)
{
    _Styles* sheet = STYLESnew();
    if (!sheet)
        return nullptr;
    if (!(sheet->entities = ILISTnew(1, 0, nullptr, nullptr))) {
        ERRraise(sheet->err, ENGINE_ERR_CANNOT_ALLOCATE, MEMORY_TEXT);
        STYLESdestroy(sheet);
        return nullptr;
    }
    // Both results are borrowed: the sheet still owns them, and STYLESdestroy ends them with it.
    if (entities)
        *entities = sheet->entities;
    if (strings)
        *strings = sheet->strings;
    return sheet;
}

// Copies one pool of named styles or groups; false when a record cannot be made.
static bool copyRecords(_Styles* target, _Styles* source, bool groups)
{
    _Strpool* pool = groups ? source->groups : source->softStyles;
    char* key;
    void* data;
    STRPOOLstartSeq(pool);
    while (STRPOOLnextSeq(pool, &key, &data)) {
        _StyleSoftStruct* from = (_StyleSoftStruct*)data;
        if (!from || (!groups && !from->name))
            continue;
        // For a group the pool key is its name, passed in the group position so that the record
        // has no name of its own.
        _StyleSoftStruct* made = groups ? _STYLESnewSoftStyle(target, nullptr, key)
                                        : _STYLESnewSoftStyle(target, key, from->group);
        if (!made)
            return false;
        _STYLEScopySoftStyle(made, from);
    }
    return true;
}

_Styles* STYLESnewFromSdb(_Styles* source)
{
    if (!source)
        return nullptr;
    // The copy starts with a new sheet's settings: units and zoom are 1.0 whatever the source has.
    _Styles* sheet = STYLESnew();
    if (!sheet)
        return nullptr;
    if (source->sheetAttributes) {
        sheet->sheetAttributes = FALLOCstrdup(sheet->arena, source->sheetAttributes);
        if (!sheet->sheetAttributes) {
            ERRraise(sheet->err, ENGINE_ERR_CANNOT_ALLOCATE, MEMORY_TEXT);
            STYLESdestroy(sheet);
            return nullptr;
        }
    }
    // Groups go first, so a style is made when its group's record, if there is one, is already in
    // the target.
    if (!copyRecords(sheet, source, true) || !copyRecords(sheet, source, false)) {
        STYLESdestroy(sheet);
        return nullptr;
    }
    _STYLESsetupQualStyles(sheet, 0);
    // STYLESnew worked out the defaults before the copied #DEFAULT style existed, so they are
    // computed again.
    _STYLESresetDefaults(sheet);
    return sheet;
}

int STYLESdestroy(_Styles* sheet)
{
    if (!sheet)
        return 0;
    ILISTdestroy(sheet->entities);
    STRPOOLdestroy(sheet->strings);
    STRPOOLdestroy(sheet->styleStrings);
    STRPOOLdestroy(sheet->softStyles);
    STRPOOLdestroy(sheet->groups);
    HASHdestroy(sheet->styleCache);
    ERRdestroy(sheet->err);
    FALLOCdestroy(sheet->styleArena);
    FALLOCdestroy(sheet->arena); // the handle itself lives here: last
    return 1;
}

void STYLESsetUnitsPerPoint(_Styles* sheet, double unitsPerPoint)
{
    if (sheet)
        sheet->unitsPerPoint = unitsPerPoint;
}

void STYLESsetZoomFactor(_Styles* sheet, double factor)
{
    // Sizes already converted keep the old factor until the sheet is reset, since zoom is applied
    // when a text is merged.
    if (sheet)
        sheet->zoomFactor = factor;
}

double STYLESgetZoomFactor(_Styles* sheet)
{
    return sheet ? sheet->zoomFactor : 1.0;
}

void STYLESzoom(_Styles* sheet, double factor)
{
    // Factors build up: from 1.0, zooming by 1.5 twice gives 2.25, where STYLESsetZoomFactor would
    // leave 1.5.
    if (sheet)
        sheet->zoomFactor *= factor;
}

void STYLESsetIndexId(_Styles* sheet, void* index)
{
    if (sheet)
        sheet->indexId = index;
}

void STYLESsetVars(_Styles* sheet, _Strpool* vars)
{
    // The pool stays the caller's; STYLESdestroy does not destroy it.
    if (sheet)
        sheet->vars = vars;
}

void STYLESsetVerifyCallback(_Styles* sheet, StylesVerifyProc callback, void* data)
{
    if (!sheet)
        return;
    sheet->verifyCallback = callback;
    sheet->verifyData = data;
}

void STYLESsetRevelatoryEid(_Styles* sheet, unsigned long eid)
{
    if (sheet)
        sheet->revelatoryEid = eid;
}

void STYLESreset(_Styles* sheet)
{
    if (!sheet)
        return;
    // The cache is emptied along with the memory behind it, and the defaults are rebuilt after the
    // string pool is reset, because a merged #DEFAULT text lives in that pool. Resolved styles
    // held by callers are invalid from here on.
    HASHreset(sheet->styleCache);
    FALLOCclear(sheet->styleArena);
    STRPOOLreset(sheet->styleStrings);
    _STYLESresetDefaults(sheet);
    sheet->styleCount = 0;
}

void STYLESclean(_Styles* sheet)
{
    // A count of 4096 is still kept and 4097 triggers the reset, so callers must not hold resolved
    // styles across this call.
    if (sheet && sheet->styleCount > STYLES_CLEAN_LIMIT)
        STYLESreset(sheet);
}
