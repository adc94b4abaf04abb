#ifndef PRINT_UI_PUIROOTWIN_H
#define PRINT_UI_PUIROOTWIN_H

// A widget that stands for an existing window, normally the screen's root window, so that
// the application receives that window's events through ordinary Xt event handlers. It
// never creates nor destroys a window.

#include <X11/Intrinsic.h>

#define PuiNwindow const_cast<char*>("window")
#define PuiCWindow const_cast<char*>("Window")

extern WidgetClass puiRootWinWidgetClass;

// The widget for the window of the last "window" argument (or the root window of parent's
// screen): the one already registered for that window, else a new managed one.
Widget _PuiCreateRootWin(Widget parent, const char* name, ArgList args, Cardinal numArgs);

#endif
