// Icons from XPM data whose symbolic colours take a widget's own colours.
#ifndef VORDIX_WF_CREATE_PIXMAP_WITH_BG_H
#define VORDIX_WF_CREATE_PIXMAP_WITH_BG_H

#include <X11/Intrinsic.h>

// Makes a pixmap of xpm for w; the XPM symbols "background", "foreground", "topShadowColor"
// and "bottomShadowColor" take the given pixels. Returns XmUNSPECIFIED_PIXMAP when no pixmap
// could be made; when that is for want of memory or colours, the icon-failure procedure runs.
Pixmap WfCreatePixmapWithBG(Widget w, char** xpm, Pixel background, Pixel foreground,
                            Pixel topShadow, Pixel bottomShadow);

// The procedure that switches the program's icons off (the controller's no-icons mark);
// null for none. Returns the previous one.
typedef void (*WfIconFailureProc)();
WfIconFailureProc WfSetIconFailureProc(WfIconFailureProc proc);

#endif
