/*
 * Looks up widget texts by a catalogue id ending in the number, and issues some as Xt warnings.
 */
#include "print/ui/PuiMessages.h"

#include "platform/ostrel/gettxt.h"

#include <stdio.h>

const char* _PuiMessageText(int number, const char* text)
{
    char id[32];
    snprintf(id, sizeof id, "uxkwbvesk:%d", number);
    return gettxtFormat(id, text);
}

void _PuiWarn(Widget w, int number, const char* text)
{
    XtAppWarning(XtWidgetToApplicationContext(w), _PuiMessageText(number, text));
}
