#ifndef PRINT_UI_PUIDEFAULTS_H
#define PRINT_UI_PUIDEFAULTS_H

// Defaults of the print box's fonts and insensitive colour: the traditional names first and,
// where this X server lacks them, the nearest that every server has.

#include <X11/Intrinsic.h>

void _PuiDefaultPrinterFont(Widget w, int offset, XrmValue* value);
void _PuiDefaultBoldPrinterFont(Widget w, int offset, XrmValue* value);
void _PuiDefaultInsensitiveBackground(Widget w, int offset, XrmValue* value);

#endif
