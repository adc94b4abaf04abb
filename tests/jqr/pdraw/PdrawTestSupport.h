// Reading back what a drawing context drew.
#ifndef VORDIX_TESTS_JQR_PDRAW_TEST_SUPPORT_H
#define VORDIX_TESTS_JQR_PDRAW_TEST_SUPPORT_H

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <string>

#include "jqr/pcolors/Pcolor.h"
#include "jqr/pdraw/Pdraw.h"
#include "jqr/pg/Pg.h"

// Every pixel of the drawable's rectangle, row by row.
inline std::vector<unsigned long> pixelsOf(Pdraw& d, int w, int h)
{
    std::vector<unsigned long> out;
    XImage* image = XGetImage(d.pg->display, d.inqDrawable(), 0, 0, w, h, AllPlanes, ZPixmap);
    for (int y = 0; image && y < h; y++)
        for (int x = 0; x < w; x++)
            out.push_back(XGetPixel(image, x, y));
    if (image)
        XDestroyImage(image);
    return out;
}

inline unsigned long pixelAt(Pdraw& d, int x, int y)
{
    XImage* image = XGetImage(d.pg->display, d.inqDrawable(), x, y, 1, 1, AllPlanes, ZPixmap);
    unsigned long p = image ? XGetPixel(image, 0, 0) : ~0UL;
    if (image)
        XDestroyImage(image);
    return p;
}

// A row of the drawable as '#' (the pixel) and '.' (anything else).
inline std::string rowOf(Pdraw& d, int y, int from, int to, unsigned long ink)
{
    std::string row;
    for (int x = from; x <= to; x++)
        row += pixelAt(d, x, y) == ink ? '#' : '.';
    return row;
}

inline std::string columnOf(Pdraw& d, int x, int from, int to, unsigned long ink)
{
    std::string column;
    for (int y = from; y <= to; y++)
        column += pixelAt(d, x, y) == ink ? '#' : '.';
    return column;
}

#endif
