/*
 * Builds an icon's pixmap from XPM data, with the symbolic colours replaced by pixels the caller
 * picked. Each call fills the libXpm attributes from the default screen's visual, colormap and
 * depth, and reads the colour closeness from w's resources. Failures for want of memory or colours
 * also run one procedure, held for the whole program and unset at first. theApplication must have
 * its display before the first call.
 */
#include "vordix/widgets/WfCreatePixmapWithBG.h"

#include <X11/xpm.h>
#include <Xm/Xm.h>

#include "platform/wf/WfApp.h"
#include "platform/wf/WfGetResource.h"

namespace {

WfIconFailureProc iconFailureProc = nullptr;

} // namespace

WfIconFailureProc WfSetIconFailureProc(WfIconFailureProc proc)
{
    WfIconFailureProc previous = iconFailureProc;
    iconFailureProc = proc;
    return previous;
}

Pixmap WfCreatePixmapWithBG(Widget w, char** xpm, Pixel background, Pixel foreground,
                            Pixel topShadow, Pixel bottomShadow)
{
    // A null value makes libXpm use the pixel as given instead of looking up a colour by name.
    XpmColorSymbol symbols[4] = {
        {const_cast<char*>(XtNbackground), nullptr, background},
        {const_cast<char*>(XtNforeground), nullptr, foreground},
        {const_cast<char*>(XmNtopShadowColor), nullptr, topShadow},
        {const_cast<char*>(XmNbottomShadowColor), nullptr, bottomShadow},
    };

    Display* dpy = theApplication->display();
    int screen = DefaultScreen(dpy);
    XpmAttributes attrs = {};
    attrs.valuemask = XpmVisual | XpmColormap | XpmDepth | XpmColorSymbols | XpmCloseness;
    attrs.visual = DefaultVisual(dpy, screen);
    attrs.colormap = DefaultColormap(dpy, screen);
    attrs.depth = static_cast<unsigned int>(DefaultDepth(dpy, screen));
    attrs.colorsymbols = symbols;
    attrs.numsymbols = 4;
    attrs.closeness = static_cast<unsigned int>(
        WfGetResource(w, "xpmColorCloseness", "XpmColorCloseness", XtRInt, "0"));

    Widget parent = XtParent(w) ? XtParent(w) : w;
    Pixmap pixmap = None;
    int status = XpmCreatePixmapFromData(dpy, RootWindowOfScreen(XtScreen(parent)), xpm, &pixmap,
                                         nullptr, &attrs);
    // Other failures, such as malformed data, return without running the procedure.
    if ((status == XpmNoMemory || status == XpmColorFailed) && iconFailureProc)
        iconFailureProc();
    XpmFreeAttributes(&attrs);
    return pixmap != None ? pixmap : XmUNSPECIFIED_PIXMAP;
}
