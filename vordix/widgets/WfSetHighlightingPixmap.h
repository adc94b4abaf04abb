// A label's or button's icon in its normal, armed and pointer-highlighted looks.
#ifndef VORDIX_WF_SET_HIGHLIGHTING_PIXMAP_H
#define VORDIX_WF_SET_HIGHLIGHTING_PIXMAP_H

#include <X11/Intrinsic.h>

// resource: null or XmNlabelPixmap sets the label pixmaps, XmNselectPixmap the select ones;
// any other name changes nothing.
void WfSetHighlightingPixmap(Widget w, char** xpm, const char* resource);

#endif
