// Setters of resolved styles, used by the views that adjust a style after resolving it.
#include "engine/styles/styles_private.h"

#include <stdint.h>

#include "engine/base/stp.h"

void STYLESsetIntegerItem(_StyleStruct* style, int field, int value)
{
    style->values[field].number.device = (int16_t)value;
}

// The device value follows the slot's own ratio when it has one, so that a zoomed or scaled
// value stays scaled alike; zoom is not applied again.
void STYLESsetIntegerPointsItem(_StyleStruct* style, int field, int points)
{
    StyleSlot& slot = style->values[field];
    double ratio = 1.0;
    if (slot.number.points != 0) {
        ratio = (double)slot.number.device / slot.number.points;
    } else {
        const StyleFieldEntry* row = _STYLESrowOf(field, false);
        if (row && row->scaling == 1 && style->styles)
            ratio = style->styles->unitsPerPoint;
    }
    slot.number.points = (int16_t)points;
    slot.number.device = _STYLESclamp16(points * ratio);
}

void STYLESsetCharItem(_StyleStruct* style, int field, char value)
{
    style->values[field].letter = value;
}

void STYLESsetStringItem(_StyleStruct* style, int field, const char* text)
{
    style->values[field].text =
        text ? STRPOOLadd(style->styles->styleStrings, text, nullptr) : nullptr;
}
