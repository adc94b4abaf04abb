/*
 * Supplies Xt resource defaults for two fonts and a colour by trying names in order and returning
 * the address of static storage through value. Fonts come from a list shared by the process, while
 * the colour is allocated again on each call.
 */
#include "print/ui/PuiDefaults.h"

#include <X11/IntrinsicP.h>

#include <vector>

namespace {

struct LoadedFont {
    Display* display;
    const char* name;
    XFontStruct* font;
};

// Fonts stay loaded for the process: every box on a display shares them.
XFontStruct* firstFont(Display* dpy, std::initializer_list<const char*> names)
{
    static std::vector<LoadedFont>& loaded = *new std::vector<LoadedFont>;
    const char* first = *names.begin();
    // The name is matched by address, so callers have to pass string literals, which also outlive
    // the list.
    for (const LoadedFont& f : loaded)
        if (f.display == dpy && f.name == first)
            return f.font;
    XFontStruct* font = nullptr;
    for (const char* name : names)
        if ((font = XLoadQueryFont(dpy, name)))
            break;
    // A null font is stored as well, so a display that lacks every name is not searched again.
    loaded.push_back({dpy, first, font});
    return font;
}

void answerFont(XrmValue* value, XFontStruct* font)
{
    // Static because the value is read through addr after the return; the next call overwrites it.
    static XFontStruct* answer;
    answer = font;
    value->addr = reinterpret_cast<XPointer>(&answer);
    value->size = sizeof answer;
}

} // namespace

void _PuiDefaultPrinterFont(Widget w, int, XrmValue* value)
{
    answerFont(value, firstFont(XtDisplay(w), {"-*-screen-medium-r-normal-*-15*",
                                               "-misc-fixed-medium-r-normal--15-*", "fixed"}));
}

void _PuiDefaultBoldPrinterFont(Widget w, int, XrmValue* value)
{
    answerFont(value, firstFont(XtDisplay(w),
                                {"-*-screen-bold-r-normal-*-15*", "-misc-fixed-bold-r-normal--15-*",
                                 "-misc-fixed-bold-r-normal--13-*", "fixed"}));
}

void _PuiDefaultInsensitiveBackground(Widget w, int, XrmValue* value)
{
    static Pixel pixel;
    Display* dpy = XtDisplay(w);
    Colormap cmap = w->core.colormap ? w->core.colormap : DefaultColormapOfScreen(XtScreen(w));
    XColor exact, screen;
    // White stays the answer when neither name can be allocated.
    pixel = WhitePixelOfScreen(XtScreen(w));
    for (const char* name : {"KWBLightGrey", "LightGrey"})
        if (XAllocNamedColor(dpy, cmap, name, &screen, &exact)) {
            pixel = screen.pixel;
            break;
        }
    value->addr = reinterpret_cast<XPointer>(&pixel);
    value->size = sizeof pixel;
}
