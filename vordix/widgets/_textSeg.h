// One word, or one separating blank, of a hypertext label, with its font, its link procedures
// and the place the last layout gave it.
#ifndef VORDIX_TEXT_SEG_H
#define VORDIX_TEXT_SEG_H

#include <X11/Xlib.h>

typedef void (*TCMLProc)(void* clientData, void* callData);

struct _textSeg {
    char* str; // owned
    int len;
    Font fid;
    XFontStruct* font; // not owned
    TCMLProc enterProc;
    TCMLProc leaveProc;
    TCMLProc activateProc;
    void* callData;
    void* clientData;
    int x;
    int y; // top edge: the baseline less the font's ascent
    int width;
    int height;
};

#endif
