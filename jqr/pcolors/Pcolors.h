// The colour allocator: colour names and RGB values to pixels, each colour allocated once and
// cached under its name. On monochrome screens black or white by luminance; when a colormap is
// full the nearest existing cell; on PseudoColor screens optionally a private colormap that
// takes over every colour allocated while a picture was loaded.
//
// States: normal (allocating in the default colormap), recording (after dedicateColormap:
// every pixel allocated is recorded, a private colormap is prepared) and private (after
// copyAndFreeColors: the private colormap is used, nothing recorded).
#ifndef VORDIX_JQR_PCOLORS_H
#define VORDIX_JQR_PCOLORS_H

#include <X11/Xlib.h>

#include "jqr/pcolors/Pcolor.h"
#pragma GCC visibility push(default)

class Pg;
struct _Strpool;
struct _Hash;
struct _Ilist;

class Pcolors {
public:
    explicit Pcolors(Pg* pg);
    ~Pcolors();
    Pcolors(const Pcolors&) = delete;
    Pcolors& operator=(const Pcolors&) = delete;

    Pcolor* query(const char* name);
    Pcolor* query(int r, int g, int b);
    Pcolor* query(double r, double g, double b);
    unsigned long allocColor(unsigned char r, unsigned char g, unsigned char b);
    Pcolor* inqBlack();
    Pcolor* inqWhite();
    void dedicateColormap(Pcolors* share);
    void copyAndFreeColors();
    int freeColors();
    int enumerateAvailableColors(_Ilist* list);

    // The colour database: the classic path, then where Debian keeps it.
    static const char* rgbFile();
    // The names of a colour database file ("red green blue name" lines) appended to list;
    // 0 when the file cannot be read.
    static int enumerateColorsIn(const char* path, _Ilist* list);

    Pg* pg;
    Display* display;
    int screen;
    _Strpool* colorCache;
    Colormap colormap;
    Colormap privateColormap;
    Colormap allocColormap;
    unsigned long* allocatedPixels;
    _Hash* allocatedSet;
    int allocatedCount;
    int depth;
    unsigned long blackPixel, whitePixel;

private:
    unsigned long _choosePixel(XColor* wanted);
    void _record(unsigned long pixel);
    bool _pseudoColor(int maxDepth) const;
    int _mapEntries() const;
};

// The pixel of the colormap cell nearest to the wanted colour (8-bit channels, squared
// distance; the lowest pixel on a tie). Searches the visual's cells, however many.
unsigned long _PCOLORSkeepTrying(Display* display, Colormap colormap, XColor* wanted);

#pragma GCC visibility pop
#endif
