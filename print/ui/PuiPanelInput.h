#ifndef PRINT_UI_PUIPANELINPUT_H
#define PRINT_UI_PUIPANELINPUT_H

// What option panels hand the dialog: their output, and the window-manager state that another
// client keeps on their windows. Private to print/ui.

#include <stddef.h>

#include <string>

// The text of one read of a panel's output up to its first line end.
std::string _PuiPanelLine(const char* bytes, size_t length);
// The state in a WM_STATE property as read (format, number of items, items as Xlib hands them
// out: longs for format 32), or -1 when it holds none.
long _PuiWMStateValue(int format, unsigned long count, const unsigned char* data);

#endif
