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
    if (width)
        *width = overall.width;
    if (height)
        *height = fontAscent + fontDescent;
}

XmFontList Pfont::inqFontList()
{
    if (!fontList && fontStruct)
        fontList = XmFontListCreate(fontStruct, (char*)XmFONTLIST_DEFAULT_TAG);
    return fontList;
}
