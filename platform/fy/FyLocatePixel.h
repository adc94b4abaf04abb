/* The colour of a locate highlight: a lighter shade of a background (a darker one for a
 * background that is nearly white). */
#ifndef FY_LOCATE_PIXEL_H
#define FY_LOCATE_PIXEL_H

#include <X11/Intrinsic.h>
#pragma GCC visibility push(default)

#ifdef __cplusplus
extern "C" {
#endif

/* Allocated in w's colormap; background itself when no colour can be allocated. */
Pixel FyGetLocatePixel(Widget w, Pixel background);

#ifdef __cplusplus
}
#endif

#pragma GCC visibility pop
#endif
