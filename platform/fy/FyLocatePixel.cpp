/*
 * Mixes a highlight colour from a background by querying its RGB, shading the three channels and
 * allocating the result, which is kept per colormap and background so that repeated calls skip the
 * server.
 */
#include "platform/fy/FyLocatePixel.h"

#include <X11/IntrinsicP.h>

#include <map>
#include <utility>

namespace {

// Goes a third of the way to 65535, or drops a fifth: 30000 becomes 41845, 65535 becomes 52428.
unsigned short shade(unsigned short c, bool lighten)
{
    return lighten ? static_cast<unsigned short>(c + (65535 - c) / 3)
                   : static_cast<unsigned short>(c - c / 5);
}

} // namespace

Pixel FyGetLocatePixel(Widget w, Pixel background)
{
    if (!w)
        return background;
    static std::map<std::pair<Colormap, Pixel>, Pixel> cache;
    Colormap colormap = w->core.colormap;
    auto key = std::make_pair(colormap, background);
    auto hit = cache.find(key);
    if (hit != cache.end())
        return hit->second;
    Display* dpy = XtDisplay(w);
    XColor color;
    color.pixel = background;
    XQueryColor(dpy, colormap, &color);
    // One channel below 60000 lightens all three.
    bool lighten = color.red < 60000 || color.green < 60000 || color.blue < 60000;
    color.red = shade(color.red, lighten);
    color.green = shade(color.green, lighten);
    color.blue = shade(color.blue, lighten);
    color.flags = DoRed | DoGreen | DoBlue;
    Pixel result = XAllocColor(dpy, colormap, &color) ? color.pixel : background;
    cache[key] = result;
    return result;
}
