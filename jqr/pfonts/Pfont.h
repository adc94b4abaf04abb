// One font of a font set (Pfonts): the loaded X font, the request it is cached under and,
// when it was found only in another character set, the table that translates text for it.
#ifndef VORDIX_JQR_PFONT_H
#define VORDIX_JQR_PFONT_H

#include <X11/Xlib.h>
#include <Xm/Xm.h>
#pragma GCC visibility push(default)

enum {
    PFONT_ALIAS = 1, // shares another entry's X font, which it does not free
    PFONT_MULTIBYTE = 2 // no X font is loaded for it
};

class Pfont {
public:
    // Measures len bytes: the font's ascent and descent, the string's width, and
    // ascent + descent as the height; any out-pointer may be null.
    void extent(const char* text, int len, int* ascent, int* descent, int* width, int* height);
    // A Motif font list of the font, made on first use and kept.
    XmFontList inqFontList();

    XFontStruct* fontStruct;
    char* key;
    int flags;
    XmFontList fontList;
    const char* charMap;
    short nWidth;
};

#pragma GCC visibility pop
#endif
