#ifndef PRINT_UI_PUIMESSAGES_H
#define PRINT_UI_PUIMESSAGES_H

// Texts of the print dialog's widgets, from the spooler's message catalogue.

#include <X11/Intrinsic.h>

// Message number of the catalogue, and the text used when the catalogue lacks it.
const char* _PuiMessageText(int number, const char* text);
void _PuiWarn(Widget w, int number, const char* text);

#endif
