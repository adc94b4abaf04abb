/* Reading the document's bytes: bounded big-endian numbers and font definitions. */
#include <string.h>

#include "engine/base/fal.h"
#include "engine/dvi/dvi_private.h"

int _DVIread(DviCursor* c, int n, int32_t* value)
{
    if (n < 1 || n > 4 || c->end - c->at < n)
        return 0;
    uint32_t v = (uint32_t)(int32_t)(int8_t)c->at[0];
    for (int i = 1; i < n; i++)
        v = (v << 8) | c->at[i];
    c->at += n;
    *value = (int32_t)v;
    return 1;
}

int _DVIskip(DviCursor* c, long n)
{
    if (n < 0 || c->end - c->at < n)
        return 0;
    c->at += n;
    return 1;
}

/* The name without its area and without trailing digits ("cmr10" gives "cmr"). */
static char* baseName(_Dvi* dvi, const char* name, int length)
{
    while (length > 0 && name[length - 1] >= '0' && name[length - 1] <= '9')
        length--;
    char* out = (char*)FALLOCalloc(dvi->arena, length + 1, 1);
    if (out)
        memcpy(out, name, (size_t)length);
    return out;
}

/* Points of a font: the file's magnification applied to its design size in whole points,
 * scaled; in integers as wide as the products need, then kept within 32 bits. */
static int32_t fontSize(const _Dvi* dvi, int32_t scale, int32_t design)
{
    double plainUnits = 254000.0 / dvi->numerator * (dvi->denominator / 72.27);
    double points = design / plainUnits;
    long long designPoints = points > 1e9 ? 1000000000LL : (long long)points;
    __int128 size =
        (__int128)((long long)dvi->magnification * designPoints / 1000) * scale / design;
    return size > INT32_MAX ? INT32_MAX : size < INT32_MIN ? INT32_MIN : (int32_t)size;
}

DviFont* _DVIreadFontDef(_Dvi* dvi, DviCursor* c, int numberBytes, int32_t* number)
{
    int32_t checksum, scale, design, area, length;
    if (!_DVIread(c, numberBytes, number) || !_DVIread(c, 4, &checksum) ||
        !_DVIread(c, 4, &scale) || !_DVIread(c, 4, &design) || !_DVIread(c, 1, &area) ||
        !_DVIread(c, 1, &length))
        return nullptr;
    area &= 0xff;
    length &= 0xff;
    const char* text = (const char*)c->at;
    if (design <= 0 || !_DVIskip(c, area + length))
        return nullptr;
    DviFont* font = (DviFont*)FALLOCalloc(dvi->arena, sizeof(DviFont), 1);
    char* full = (char*)FALLOCalloc(dvi->arena, area + length + 1, 1);
    if (!font || !full)
        return nullptr;
    memcpy(full, text, (size_t)(area + length));
    font->checksum = checksum;
    font->scale = scale;
    font->designSize = design;
    font->areaLength = (uint8_t)area;
    font->nameLength = (uint8_t)length;
    font->fullName = full;
    font->baseName = baseName(dvi, text + area, length);
    font->size = fontSize(dvi, scale, design);
    return font->baseName ? font : nullptr;
}
