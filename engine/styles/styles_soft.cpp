// Named styles, group records and placeholders: making them, finding a plain or qualified name,
// and the chains of qualified styles ordered by their number of commas.
#include "engine/styles/styles_private.h"

#include <string.h>

#include <string>
#include <vector>

#include "engine/base/err.h"
#include "engine/base/fal.h"
#include "engine/base/stp.h"
#include "engine/base/str.h"

namespace {

int commaCount(const char* name)
{
    int n = 0;
    for (; *name; ++name)
        n += *name == ',';
    return n;
}

const char* baseName(const char* name)
{
    const char* comma = strrchr(name, ',');
    return comma ? comma + 1 : name;
}

_StyleSoftStruct* recordUnder(_Styles* sheet, const char* name)
{
    return (_StyleSoftStruct*)STRPOOLfind(sheet->softStyles, name);
}

// Whether the qualified name fits the text: it is the whole text or ends it right after a
// comma.
bool fits(const char* qualified, const char* text)
{
    size_t n = strlen(qualified), t = strlen(text);
    if (n > t || strcmp(text + t - n, qualified) != 0)
        return false;
    return n == t || text[t - n - 1] == ',';
}

} // namespace

bool _STYLESisNamed(_StyleSoftStruct* style)
{
    return style && style->name;
}

namespace {

// Pools the style under its name in upper case: one look-up for a new name, which is what
// almost every style of a sheet brings. A named style of that name gives way, and a
// placeholder's chain passes to the new base. False when memory ran out.
bool poolUnderName(_Styles* sheet, _StyleSoftStruct* style, const char* name)
{
    std::string upper(name);
    strxlate(strXtab_upper, &upper[0]);
    void* existing = nullptr;
    style->name = STRPOOLaddIfNotThere(sheet->softStyles, upper.c_str(), style, &existing);
    if (style->name && existing) {
        _StyleSoftStruct* old = (_StyleSoftStruct*)existing;
        if (_STYLESisNamed(old)) {
            ERRraise(sheet->err, STYLES_ERR_DUPLICATE, upper.c_str(), name);
            _STYLESremoveSoftStyle(sheet, old);
        }
        // A removed base leaves a placeholder holding its chain, which the new base takes over.
        _StyleSoftStruct* noted = recordUnder(sheet, upper.c_str());
        style->name = STRPOOLadd(sheet->softStyles, upper.c_str(), style);
        if (noted && !noted->name)
            style->nextQualified = noted->nextQualified;
    }
    return style->name != nullptr;
}

} // namespace

_StyleSoftStruct* _STYLESnewSoftStyle(_Styles* sheet, const char* name, const char* group)
{
    _StyleSoftStruct* style =
        (_StyleSoftStruct*)FALLOCalloc(sheet->arena, sizeof(_StyleSoftStruct), 1);
    if (!style) {
        ERRraise(sheet->err, ENGINE_ERR_CANNOT_ALLOCATE, "soft style struct");
        return nullptr;
    }
    style->styles = sheet;
    if (name && !poolUnderName(sheet, style, name)) {
        ERRraise(sheet->err, ENGINE_ERR_CANNOT_ALLOCATE, "path");
        return nullptr;
    }
    if (group && !name) {
        style->group = STRPOOLadd(sheet->groups, group, style);
    } else if (group) {
        void* existing = nullptr;
        style->group = STRPOOLaddIfNotThere(sheet->groups, group, nullptr, &existing);
    }
    return style;
}

void _STYLESprefetchSoftStyle(_Styles* sheet, const char* name)
{
    std::string upper(name);
    strxlate(strXtab_upper, &upper[0]);
    STRPOOLprefetch(sheet->softStyles, upper.c_str());
}

_StyleSoftStruct* _STYLESfindSoftStyle(_Styles* sheet, const char* text)
{
    if (!sheet || !sheet->softStyles || !text)
        return nullptr;
    if (!strchr(text, ',')) {
        _StyleSoftStruct* style = recordUnder(sheet, text);
        return _STYLESisNamed(style) ? style : nullptr;
    }
    _StyleSoftStruct* base = recordUnder(sheet, baseName(text));
    if (!base)
        return nullptr;
    _StyleSoftStruct* found = base;
    for (_StyleSoftStruct* q = base->nextQualified; q; q = q->nextQualified) {
        if (q->name && fits(q->name, text)) {
            found = q;
            break;
        }
    }
    return _STYLESisNamed(found) ? found : nullptr;
}

// Linking is idempotent: a style already in its base's chain stays where it is, so linking
// twice cannot turn the chain into a loop.
void _STYLESsetupQualStyle(_Styles* sheet, _StyleSoftStruct* style)
{
    if (!style || !style->name || !strchr(style->name, ','))
        return;
    const char* baseText = baseName(style->name);
    _StyleSoftStruct* base = recordUnder(sheet, baseText);
    if (!base) {
        if (!(base = _STYLESnewSoftStyle(sheet, baseText, nullptr)))
            return;
        base->name = nullptr;
    }
    for (_StyleSoftStruct* q = base->nextQualified; q; q = q->nextQualified)
        if (q == style)
            return;
    int commas = commaCount(style->name);
    _StyleSoftStruct* before = base;
    while (before->nextQualified && commaCount(before->nextQualified->name) >= commas)
        before = before->nextQualified;
    style->nextQualified = before->nextQualified;
    before->nextQualified = style;
}

int _STYLESsetupQualStyles(_Styles* sheet, char clearFirst)
{
    char* key;
    void* data;
    if (clearFirst) {
        STRPOOLstartSeq(sheet->softStyles);
        while (STRPOOLnextSeq(sheet->softStyles, &key, &data))
            if (data)
                ((_StyleSoftStruct*)data)->nextQualified = nullptr;
    }
    // Placeholders made while linking enter the pool: the qualified styles are collected
    // first, so that the walk is not disturbed by additions. A style's key is its name, so the
    // walk passes the others over without a look at their records.
    std::vector<_StyleSoftStruct*> qualified;
    STRPOOLstartSeq(sheet->softStyles);
    while (STRPOOLnextSeq(sheet->softStyles, &key, &data))
        if (data && strchr(key, ','))
            qualified.push_back((_StyleSoftStruct*)data);
    for (_StyleSoftStruct* style : qualified)
        _STYLESsetupQualStyle(sheet, style);
    return 0;
}

void _STYLESremoveSoftStyle(_Styles* sheet, _StyleSoftStruct* style)
{
    if (!sheet || !style || !style->name)
        return;
    if (strchr(style->name, ',')) {
        if (_StyleSoftStruct* base = recordUnder(sheet, baseName(style->name))) {
            for (_StyleSoftStruct* q = base; q->nextQualified; q = q->nextQualified) {
                if (q->nextQualified == style) {
                    q->nextQualified = style->nextQualified;
                    break;
                }
            }
        }
        style->nextQualified = nullptr;
    }
    if (recordUnder(sheet, style->name) != style)
        return;
    // A base keeps its qualified styles reachable through a placeholder in its place.
    _StyleSoftStruct* placeholder = nullptr;
    if (style->nextQualified && !strchr(style->name, ',')) {
        placeholder = (_StyleSoftStruct*)FALLOCalloc(sheet->arena, sizeof(_StyleSoftStruct), 1);
        if (placeholder) {
            placeholder->styles = sheet;
            placeholder->nextQualified = style->nextQualified;
        }
    }
    STRPOOLadd(sheet->softStyles, style->name, placeholder);
}

void _STYLEScopySoftStyle(_StyleSoftStruct* target, _StyleSoftStruct* source)
{
    if (!target || !source)
        return;
    for (int slot = 0; slot < STYLE_SLOT_COUNT; ++slot)
        _STYLESsetSoftText(target, slot,
                           _STYLESpool(target->styles, _STYLESsoftText(source, slot)));
}
