/*
 * Reuses a row button for another row by changing its name, label and callback in place, then
 * resizing it to the size it prefers for the new label.
 */
#include "vordix/widgets/RowButtonRebind.h"

#include <Xm/Xm.h>

#include "vordix/widgets/xList.h"

void RowButtonRebind(Widget button, const char* name, const char* text, XtCallbackProc activate,
                     int row)
{
    xList::renameRowWidget(button, name);
    XmString label = XmStringCreateLocalized(const_cast<char*>(text));
    RowButtonRelabel(button, label);
    XmStringFree(label);
    // XtAddCallback adds to the list, so without this a click would report the old row too.
    XtRemoveAllCallbacks(button, XmNactivateCallback);
    // The row number itself travels in the client data pointer; no memory is allocated for it.
    XtAddCallback(button, XmNactivateCallback, activate,
                  reinterpret_cast<XtPointer>(static_cast<long>(row)));
}

void RowButtonRelabel(Widget button, XmString label)
{
    XtVaSetValues(button, XmNlabelString, label, nullptr);
    XtWidgetGeometry wanted = {};
    XtQueryGeometry(button, nullptr, &wanted);
    // Zero marks a dimension the button states no wish for; it keeps its current value below.
    Dimension width = (wanted.request_mode & CWWidth) ? wanted.width : 0;
    Dimension height = (wanted.request_mode & CWHeight) ? wanted.height : 0;
    XtWidgetGeometry now = {};
    XtVaGetValues(button, XmNwidth, &now.width, XmNheight, &now.height, XmNborderWidth,
                  &now.border_width, nullptr);
    if ((width && width != now.width) || (height && height != now.height))
        XtResizeWidget(button, width ? width : now.width, height ? height : now.height,
                       now.border_width);
}
