/*
 * Yields an empty string when XmTextGetString returns null; XtFree accepts null.
 */
#include "vordix/widgets/fieldText.h"

#include <Xm/Text.h>

JmStr fieldText(Widget field)
{
    char* text = XmTextGetString(field);
    JmStr out(text ? text : "");
    XtFree(text);
    return out;
}
