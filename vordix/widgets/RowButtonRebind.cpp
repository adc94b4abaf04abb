#include "vordix/widgets/RowButtonRebind.h"

#include <Xm/Xm.h>

#include "vordix/widgets/xList.h"

void RowButtonRebind(Widget button, const char* name, const char* text, XtCallbackProc activate,
                     int row)
{
    xList::renameRowWidget(button, name);
    XmString label = XmStringCreateLocalized(const_cast<char*>(text));
    XtVaSetValues(button, XmNlabelString, label, nullptr);
    XmStringFree(label);
    XtRemoveAllCallbacks(button, XmNactivateCallback);
    XtAddCallback(button, XmNactivateCallback, activate,
                  reinterpret_cast<XtPointer>(static_cast<long>(row)));
}
