// Reading a one-bit picture back from the screen: where a drawable shows ink (dark) and paper
// (light), compared with a reference bitmap, through the colour map the pixels are shown with.
#ifndef VORDIX_TESTS_JQR_INKCHECK_H
#define VORDIX_TESTS_JQR_INKCHECK_H

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <string>

#include "engine/image/image_support.h"

// The reference's black pixels must show ink and its white ones paper in the rectangle of the
// drawable from (x0, y0); "" when they do, else the count and the first wrong pixel.
inline std::string inkMismatch(Display* display, Drawable drawable, Colormap colormap,
                               const Rgb& want, int x0 = 0, int y0 = 0)
{
    XImage* shown =
        XGetImage(display, drawable, x0, y0, want.width, want.height, AllPlanes, ZPixmap);
    if (!shown)
        return "no image read back";
    std::string first;
    long wrong = 0;
    for (int y = 0; y < want.height; y++)
        for (int x = 0; x < want.width; x++) {
            XColor colour;
            colour.pixel = XGetPixel(shown, x, y);
            XQueryColor(display, colormap, &colour);
            int light = (colour.red >> 8) + (colour.green >> 8) + (colour.blue >> 8);
            bool ink = light<3 * 64, paper = light> 3 * 192;
            bool black = want.px[((size_t)y * want.width + x) * 3] == 0;
            if (black ? ink : paper)
                continue;
            if (!wrong++)
                first = "(" + std::to_string(x) + "," + std::to_string(y) + ") shows " +
                        std::to_string(light / 3) + " for " + (black ? "black" : "white");
        }
    XDestroyImage(shown);
    return wrong ? std::to_string(wrong) + " pixels wrong, first " + first : "";
}

#endif
