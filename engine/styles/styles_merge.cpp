// Merging a named style into a resolved style: inherited values from the parent, then each
// field text of the style (or of its group) converted by the field's value type.
#include "engine/styles/styles_private.h"

#include <ctype.h>
#include <cmath>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include "engine/base/ili.h"
#include "engine/base/stp.h"
#include "engine/base/str.h"

namespace {

// The decimal number at the start of the text: blanks, sign, digits, point, exponent; 0 when
// no digit is read. Hexadecimal, infinities and NaN are not numbers here.
double readNumber(const char* text)
{
    const char* p = text;
    while (isspace((unsigned char)*p))
        ++p;
    const char* start = p;
    if (*p == '+' || *p == '-')
        ++p;
    const char* digits = p;
    while (isdigit((unsigned char)*p))
        ++p;
    if (*p == '.')
        ++p;
    while (isdigit((unsigned char)*p))
        ++p;
    if (p == digits || (p == digits + 1 && *digits == '.'))
        return 0;
    if (*p == 'e' || *p == 'E') {
        const char* e = p + 1;
        if (*e == '+' || *e == '-')
            ++e;
        if (isdigit((unsigned char)*e)) {
            p = e;
            while (isdigit((unsigned char)*p))
                ++p;
        }
    }
    char buffer[STYLES_BUFFER_SIZE];
    size_t length = (size_t)(p - start);
    if (length >= sizeof buffer)
        return 0;
    memcpy(buffer, start, length);
    buffer[length] = 0;
    return strtod(buffer, nullptr);
}

int16_t applyOperation(int16_t current, double value, int operation)
{
    if (operation == 0)
        return _STYLESclamp16(value);
    double base = current;
    return _STYLESclamp16(operation > 0 ? base + trunc(value) : base - trunc(value));
}

void setInteger(_Styles* sheet, StyleSlot& slot, const StyleFieldEntry* row, const char* text)
{
    int operation = 0;
    if ((text[0] == '+' || text[0] == '-') && text[1] == '=') {
        operation = text[0] == '+' ? 1 : -1;
        text += 2;
    }
    double number = readNumber(text);
    double points = row->scaling == 0 ? number : number * sheet->zoomFactor;
    double device = row->scaling == 1   ? number * sheet->unitsPerPoint * sheet->zoomFactor
                    : row->scaling == 2 ? number * sheet->zoomFactor
                                        : number;
    slot.number.points = applyOperation(slot.number.points, points, operation);
    slot.number.device = applyOperation(slot.number.device, device, operation);
}

char breakLetter(const char* text)
{
    if (strcasecmp(text, "on") == 0)
        return 't';
    if (strcasecmp(text, "off") == 0)
        return 'f';
    return strXtab_lower[(unsigned char)text[0]];
}

void convert(_StyleStruct* style, const StyleFieldEntry* row, const char* text)
{
    _Styles* sheet = style->styles;
    StyleSlot& slot = style->values[row->field];
    switch (row->valueType) {
    case STYLE_TYPE_FLAG: {
        bool on = strcasecmp(text, "on") == 0 || strcasecmp(text, "yes") == 0 ||
                  strcasecmp(text, "true") == 0;
        if (on)
            style->flags |= 1u << row->field;
        else
            style->flags &= ~(1u << row->field);
        break;
    }
    case STYLE_TYPE_INTEGER:
        setInteger(sheet, slot, row, text);
        break;
    case STYLE_TYPE_CHARACTER:
        slot.letter = (row->field == STYLE_BREAK_BEFORE || row->field == STYLE_BREAK_AFTER)
                          ? breakLetter(text)
                          : strXtab_lower[(unsigned char)text[0]];
        break;
    case STYLE_TYPE_STRING:
    case STYLE_TYPE_SCRIPT:
        // A text that cannot be pooled leaves the field as it was rather than empty.
        if (char* pooled = STRPOOLadd(sheet->styleStrings, text, nullptr))
            slot.text = pooled;
        break;
    }
}

// The text a named style gives for a row: its own, else its group's; entity references
// replaced by the entity's text when the sheet keeps its entities.
const char* fieldText(_Styles* sheet, _StyleSoftStruct* named, _StyleSoftStruct* group,
                      const StyleFieldEntry* row)
{
    int slot = _STYLESslotOf(row);
    const char* text = _STYLESsoftText(named, slot);
    if (!text && group)
        text = _STYLESsoftText(group, slot);
    if (text && (unsigned char)text[0] == STYLES_ENTITY_MARKER && sheet->entities)
        text = (const char*)ILISTinqDataByFName(sheet->entities, text + 1);
    return text;
}

} // namespace

// Out-of-range values stop at the ends of the 16-bit slot instead of wrapping into nonsense
// sizes (or being undefined, as a plain conversion would be).
int16_t _STYLESclamp16(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= INT16_MAX)
        return INT16_MAX;
    if (value <= INT16_MIN)
        return INT16_MIN;
    return (int16_t)value;
}

void _STYLEScopyStyle(_StyleStruct* target, const _StyleStruct* source)
{
    memcpy(target->values, source->values, STYLE_INHERITED_FIELDS * sizeof(StyleSlot));
    uint32_t inherited = (1u << STYLE_INHERITED_FLAGS) - 1;
    target->flags = (target->flags & ~inherited) | (source->flags & inherited);
}

int _STYLESmergeStyles(_StyleStruct* style, _StyleStruct* parent, _StyleSoftStruct* named,
                       _Et* book, unsigned long eid)
{
    if (parent && parent != style)
        _STYLEScopyStyle(style, parent);
    if (!named)
        return 0;
    _Styles* sheet = style->styles;
    _StyleSoftStruct* group =
        named->group ? (_StyleSoftStruct*)STRPOOLfind(sheet->groups, named->group) : nullptr;
    int depend = 0;
    for (const StyleFieldEntry* row = style_table; row->names; ++row) {
        const char* text = fieldText(sheet, named, group, row);
        if (text && row->valueType != STYLE_TYPE_SCRIPT && strchr(text, '(')) {
            int level =
                _STYLESevaluate(sheet, book, eid, text, sheet->valueBuffer, STYLES_BUFFER_SIZE);
            if (level > depend)
                depend = level;
            text = sheet->valueBuffer;
        }
        if (text && *text)
            convert(style, row, text);
    }
    return depend;
}
