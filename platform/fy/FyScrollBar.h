/* A Motif scroll bar whose trough carries marks. Before the trough is shown, the callbacks
 * of "troughPixmapCallback" draw the marks into a pixmap of the trough's size, which the
 * scroll bar then shows around its slider. */
#ifndef FY_SCROLL_BAR_H
#define FY_SCROLL_BAR_H

#include <Xm/Xm.h>
#pragma GCC visibility push(default)

#ifdef __cplusplus
extern "C" {
#endif

#define FyNtroughPixmapCallback "troughPixmapCallback"
#define FyCR_TROUGH_PIXMAP 1

/* Call data of troughPixmapCallback: the pixmap (already cleared to the trough colour), its
 * size, and the number of scroll units (maximum - minimum) that the trough spans. */
typedef struct {
    int reason;
    XEvent* event;
    Pixmap pixmap;
    Dimension width;
    Dimension height;
    int units;
} FyTroughPixmapCallbackStruct;

extern WidgetClass fyScrollBarWidgetClass;

Widget FyCreateScrollBar(Widget parent, const char* name, ArgList args, Cardinal numArgs);
/* Draws the scroll bar and its marks again (after the marks have changed). */
void FyScrollBarRedisplay(Widget scrollBar);

#ifdef __cplusplus
}
#endif

#pragma GCC visibility pop
#endif
