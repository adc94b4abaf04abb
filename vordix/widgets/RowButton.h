// The push button of a list's row. It is a push button in everything but how its exposures are
// gathered: a page of the list relabels every row on screen, each relabelled row is exposed,
// and the toolkit's default, gathering every exposure of a window before drawing it, asks the
// server for more at each row. A row button draws each series of exposures as it comes.
#ifndef VORDIX_ROW_BUTTON_H
#define VORDIX_ROW_BUTTON_H

#include <X11/Intrinsic.h>

extern WidgetClass rowButtonWidgetClass;

#endif
