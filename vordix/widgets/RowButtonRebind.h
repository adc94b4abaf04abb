// A list's row button that reports its row when activated, turned into another row's button
// when its row scrolls off and that one scrolls on.
#ifndef VORDIX_ROW_BUTTON_REBIND_H
#define VORDIX_ROW_BUTTON_REBIND_H

#include <X11/Intrinsic.h>
#include <Xm/Xm.h>

// Gives the button the name and the text of the row, and makes activate, its one activate
// callback, report that row.
void RowButtonRebind(Widget button, const char* name, const char* text, XtCallbackProc activate,
                     int row);

// Shows label on a row button handed over from another row, at the size the label needs: the
// list's drawing area leaves a managed child at the size it had, which would clip a longer
// label on both sides of its centre.
void RowButtonRelabel(Widget button, XmString label);

#endif
