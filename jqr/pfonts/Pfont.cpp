#include "jqr/pfonts/Pfont.h"

void Pfont::extent(const char* text, int len, int* ascent, int* descent, int* width, int* height)
{
    int direction = 0, fontAscent = 0, fontDescent = 0;
    XCharStruct overall = {};
    if (fontStruct)
        XTextExtents(fontStruct, text ? text : "", text && len > 0 ? len : 0, &direction,
                     &fontAscent, &fontDescent, &overall);
    if (ascent)
        *ascent = fontAscent;
    if (descent)
        *descent = fontDescent;
    // The extents' width is a short: a long unbroken text would wrap to a negative width.
    if (width)
        *width = fontStruct && text && len > 0 ? XTextWidth(fontStruct, text, len) : 0;
    if (height)
        *height = fontAscent + fontDescent;
}

XmFontList Pfont::inqFontList()
{
    if (!fontList && fontStruct)
        fontList = XmFontListCreate(fontStruct, (char*)XmFONTLIST_DEFAULT_TAG);
    return fontList;
}
