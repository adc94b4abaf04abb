// A list's row button that reports its row when activated, turned into another row's button
// when its row scrolls off and that one scrolls on.
#ifndef VORDIX_ROW_BUTTON_REBIND_H
#define VORDIX_ROW_BUTTON_REBIND_H

#include <X11/Intrinsic.h>

// Gives the button the name and the text of the row, and makes activate, its one activate
// callback, report that row.
void RowButtonRebind(Widget button, const char* name, const char* text, XtCallbackProc activate,
                     int row);

#endif
