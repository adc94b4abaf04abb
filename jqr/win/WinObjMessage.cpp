// The window objects' message dialogs: a Motif message box with one OK button that lives
// until the user dismisses it.
#include "jqr/win/WinObj.h"

#include <Xm/MessageB.h>

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include "engine/base/err.h"
#include "engine/base/str.h"
#include "jqr/pg/Pg.h"
#include "jqr/win/WinString.h"

namespace {

// The texts of the message dialogs are formatted into buffers of this size; longer ones are
// cut.
const int MESSAGE_MAX = 256;

void _WINdialogDestroy(XtPointer clientData, XtIntervalId*)
{
    XtDestroyWidget(XtParent(static_cast<Widget>(clientData)));
}

// The dialog goes once the loop is back: Motif is still working on the box when it unmaps
// (dismissing it from code outside the loop would destroy it under Motif's feet).
void _WINdialogCancelDestroy(Widget, XtPointer clientData, XtPointer)
{
    XtRemoveTimeOut((XtIntervalId)clientData);
}

void _WINdialogGone(Widget w, XtPointer, XtPointer)
{
    XtIntervalId id = XtAppAddTimeOut(XtWidgetToApplicationContext(w), 0, _WINdialogDestroy, w);
    // Gone with its owner before the loop came back: the pending destruction goes too.
    XtAddCallback(w, XmNdestroyCallback, _WINdialogCancelDestroy, (XtPointer)id);
}

// text (cut to what fits) followed by "." with its first character in upper case.
void sentence(const char* text, char* out)
{
    size_t length = text ? strnlen(text, MESSAGE_MAX - 2) : 0;
    memcpy(out, text ? text : "", length);
    out[length] = '.';
    out[length + 1] = 0;
    if (out[0])
        out[0] = strXtab_upper[(unsigned char)out[0]];
}

} // namespace

void WinObj::_showDialog(const char* text, unsigned char dialogType)
{
    Widget parent = widget ? widget : pg->shell;
    XmString ok = _WINxmString(pg->lookupString(TK_MSG_OK, 1));
    XmString message = _WINxmString(text);
    Widget dialog = XmCreateMessageDialog(parent, (char*)"dialog", nullptr, 0);
    // Untitled, the shell would show its widget name.
    XtVaSetValues(XtParent(dialog), XmNtitle,
                  pg->lookupString(dialogType == XmDIALOG_ERROR ? TK_MSG_ERROR : TK_MSG_MESSAGE, 1),
                  nullptr);
    XtVaSetValues(dialog, XmNokLabelString, ok, XmNdialogStyle, XmDIALOG_PRIMARY_APPLICATION_MODAL,
                  XmNdialogType, dialogType, XmNmessageString, message, nullptr);
    XmStringFree(ok);
    XmStringFree(message);
    XtUnmanageChild(XmMessageBoxGetChild(dialog, XmDIALOG_CANCEL_BUTTON));
    XtUnmanageChild(XmMessageBoxGetChild(dialog, XmDIALOG_HELP_BUTTON));
    XtAddCallback(dialog, XmNunmapCallback, _WINdialogGone, nullptr);
    XtManageChild(dialog);
}

void WinObj::showText(const char* text)
{
    _showDialog(text, XmDIALOG_MESSAGE);
}

void WinObj::showError(const char* text)
{
    char buffer[MESSAGE_MAX];
    sentence(text, buffer);
    _showDialog(buffer, XmDIALOG_ERROR);
}

// A numbered catalogue text formatted with the caller's arguments, shown as a sentence.
void WinObj::_showNumbered(const char* format, va_list args, unsigned char dialogType)
{
    char formatted[MESSAGE_MAX], buffer[MESSAGE_MAX];
    vsnprintf(formatted, sizeof formatted, format ? format : "", args);
    sentence(formatted, buffer);
    _showDialog(buffer, dialogType);
}

void WinObj::showText(int message, ...)
{
    char* format = nullptr;
    ERRmessage(pg->err, message, &format, nullptr);
    va_list args;
    va_start(args, message);
    _showNumbered(format, args, XmDIALOG_MESSAGE);
    va_end(args);
}

void WinObj::showError(int message, ...)
{
    char* format = nullptr;
    ERRlookup(pg->err, message, &format, nullptr);
    va_list args;
    va_start(args, message);
    _showNumbered(format, args, XmDIALOG_ERROR);
    va_end(args);
}
