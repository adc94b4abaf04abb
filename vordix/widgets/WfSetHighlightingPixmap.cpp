/*
 * Draws the same XPM data over different backgrounds and hands the resulting pixmaps to the widget
 * together. The widget's colours are read once; the pointer-highlight background is derived from
 * its normal one by FyGetLocatePixel. A label set makes three pixmaps, a select set two, and each
 * call makes them afresh.
 */
#include "vordix/widgets/WfSetHighlightingPixmap.h"

#include <Xm/Xm.h>

#include <cstring>

#include "platform/fy/FyLocatePixel.h"
#include "vordix/widgets/WfCreatePixmapWithBG.h"

namespace {

// XtVaGetValues leaves a field untouched when the widget's class lacks the resource, so the zeros
// stand: a plain label, for instance, has no XmNarmColor.
struct ButtonColours {
    Pixel arm = 0;
    Pixel background = 0;
    Pixel foreground = 0;
    Pixel top = 0;
    Pixel bottom = 0;
};

ButtonColours coloursOf(Widget w)
{
    ButtonColours c;
    XtVaGetValues(w, XmNarmColor, &c.arm, XtNbackground, &c.background, XtNforeground,
                  &c.foreground, XmNtopShadowColor, &c.top, XmNbottomShadowColor, &c.bottom,
                  nullptr);
    return c;
}

Pixmap iconOn(Widget w, char** xpm, const ButtonColours& c, Pixel background)
{
    return WfCreatePixmapWithBG(w, xpm, background, c.foreground, c.top, c.bottom);
}

} // namespace

void WfSetHighlightingPixmap(Widget w, char** xpm, const char* resource)
{
    bool label = !resource || !strcmp(resource, XmNlabelPixmap);
    bool select = resource && !strcmp(resource, XmNselectPixmap);
    // Checked first, so an unknown resource name costs no pixmaps.
    if (!label && !select)
        return;

    ButtonColours c = coloursOf(w);
    Pixel locate = FyGetLocatePixel(w, c.background);
    Pixmap normal = iconOn(w, xpm, c, c.background);
    Pixmap located = iconOn(w, xpm, c, locate);
    if (label) {
        Pixmap armed = iconOn(w, xpm, c, c.arm);
        XtVaSetValues(w, XmNarmPixmap, armed, "locatePixmap", located, "locateArmPixmap", normal,
                      "pixmapLocateHighlight", True, XmNlabelPixmap, normal, nullptr);
    } else {
        XtVaSetValues(w, "locateSelectPixmap", located, "pixmapLocateHighlight", True,
                      XmNselectPixmap, normal, nullptr);
    }
}
