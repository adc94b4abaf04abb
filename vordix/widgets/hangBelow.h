// A form's column whose lower widgets hang from the one that stretches: while the form is
// high enough the column fills it, the last widget at the form's bottom; when it is not, the
// stretching widget gives up its height first and then the lower widgets run off the form's
// bottom, cut off there, instead of being drawn over the widgets above them as widgets
// attached to the form's bottom are.
#ifndef VORDIX_HANG_BELOW_H
#define VORDIX_HANG_BELOW_H

#include <X11/Intrinsic.h>

#include <vector>

struct HungWidget {
    Widget widget;
    int offset; // above it, from the widget before
};

// stretch's top stays attached as it is; below goes top to bottom, the last bottomOffset
// above the form's bottom. Their heights are taken as they
// are now (made, not yet laid out).
void hangBelow(Widget stretch, const std::vector<HungWidget>& below, int bottomOffset);

#endif
