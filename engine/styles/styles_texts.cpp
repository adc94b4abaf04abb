// A named style's texts, kept for the rows it sets only: bit n of textSlots says that slot n
// has a text, which is found by counting the bits below it.
#include "engine/styles/styles_private.h"

#include "engine/base/fal.h"

namespace {

uint32_t slotBit(int slot)
{
    return (uint32_t)1 << slot;
}

int placeOf(const _StyleSoftStruct* style, int slot)
{
    return __builtin_popcount(style->textSlots & (slotBit(slot) - 1));
}

char** newTexts(_StyleSoftStruct* style, int count)
{
    return (char**)FALLOCalloc(style->styles->arena, count * (int)sizeof(char*), 0);
}

} // namespace

char* _STYLESsoftText(const _StyleSoftStruct* style, int slot)
{
    return style->textSlots & slotBit(slot) ? style->texts[placeOf(style, slot)] : nullptr;
}

// A slot that once had a text keeps its place when the text is taken away: styles are edited
// seldom, and a place given back could not be used by the arena again.
bool _STYLESsetSoftText(_StyleSoftStruct* style, int slot, char* text)
{
    int place = placeOf(style, slot);
    if (style->textSlots & slotBit(slot)) {
        style->texts[place] = text;
        return true;
    }
    if (!text)
        return true;
    int count = __builtin_popcount(style->textSlots);
    char** texts = newTexts(style, count + 1);
    if (!texts)
        return false;
    for (int i = 0, from = 0; i <= count; i++)
        texts[i] = i == place ? text : style->texts[from++];
    style->texts = texts;
    style->textSlots |= slotBit(slot);
    return true;
}

bool _STYLESsetSoftTexts(_StyleSoftStruct* style, char* const texts[STYLE_SLOT_COUNT],
                         uint32_t touched)
{
    uint32_t slots = 0;
    for (uint32_t left = touched; left; left &= left - 1)
        if (texts[__builtin_ctz(left)])
            slots |= left & -left;
    if (!slots)
        return true;
    char** kept = newTexts(style, __builtin_popcount(slots));
    if (!kept)
        return false;
    int place = 0;
    for (uint32_t left = slots; left; left &= left - 1)
        kept[place++] = texts[__builtin_ctz(left)];
    style->texts = kept;
    style->textSlots = slots;
    return true;
}
