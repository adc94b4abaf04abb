// A message dialog used as a template: the kept buttons report through one callback.
#include "jqr/mgr/MgrDialogTemplate.h"

#include <Xm/MessageB.h>

#include "engine/base/err.h"
#include "jqr/pg/Pg.h"
#include "jqr/win/WinString.h"

namespace {

// Ties a button's public code to the Motif child and to the message box resource that holds its
// label.
struct TemplateButton {
    int code;
    unsigned char child;
    const char* label;
};

// The codes are separate bits, so they work as a mask in the constructor and as single values
// elsewhere: a mask of 9 keeps OK and Help and drops Cancel.
const TemplateButton templateButtons[] = {
    {1, XmDIALOG_OK_BUTTON, XmNokLabelString},
    {2, XmDIALOG_CANCEL_BUTTON, XmNcancelLabelString},
    {8, XmDIALOG_HELP_BUTTON, XmNhelpLabelString},
};

// Compares the whole code, not its bits: 3 matches no entry, and setButtonLabel then does nothing.
const TemplateButton* templateButton(int code)
{
    for (const TemplateButton& button : templateButtons)
        if (button.code == code)
            return &button;
    return nullptr;
}

// The object comes back as client data, and the reason tells the buttons apart, so one function
// serves all three callback lists.
void _MGRtemplateButton(Widget, XtPointer clientData, XtPointer callData)
{
    static_cast<MgrDialogTemplate*>(clientData)
        ->_answer(static_cast<XmAnyCallbackStruct*>(callData)->reason);
}

} // namespace

MgrDialogTemplate::MgrDialogTemplate(const char* name, Pg* pg, WinObj* parent, int buttons,
                                     char modal)
    : Mgr(pg), callback(nullptr), callbackData(nullptr)
{
    Widget parentWidget = parent && parent->inqWidget() ? parent->inqWidget() : pg->shell;
    // Filled completely by the five resources below; a sixth needs a larger array.
    Arg args[5];
    Cardinal n = 0;
    XtSetArg(args[n], XmNdialogType, XmDIALOG_MESSAGE), n++;
    XtSetArg(args[n], XmNborderWidth, 2), n++;
    XtSetArg(args[n], XmNmarginWidth, 5), n++;
    XtSetArg(args[n], XmNmarginHeight, 5), n++;
    XtSetArg(args[n], XmNdialogStyle,
             modal ? XmDIALOG_PRIMARY_APPLICATION_MODAL : XmDIALOG_MODELESS),
        n++;
    Widget w = XmCreateMessageDialog(parentWidget, (char*)name, args, n);
    XtVaSetValues(XtParent(w), XmNdeleteResponse, XmUNMAP, XmNtitle,
                  pg->lookupString(TK_MSG_MESSAGE, 1), nullptr);
    // XmCreateMessageDialog makes all three buttons. The unwanted ones are only unmanaged, so they
    // remain children of the message box.
    for (const TemplateButton& button : templateButtons) {
        if (!(buttons & button.code))
            XtUnmanageChild(XmMessageBoxGetChild(w, button.child));
    }
    XtAddCallback(w, XmNokCallback, _MGRtemplateButton, this);
    XtAddCallback(w, XmNcancelCallback, _MGRtemplateButton, this);
    XtAddCallback(w, XmNhelpCallback, _MGRtemplateButton, this);
    setWidget(w);
    if (parent)
        parent->registerChild(this);
}

void MgrDialogTemplate::_answer(int reason)
{
    if (!callback)
        return;
    // Turns the Motif reason back into a code of the table; any reason but help and cancel counts
    // as OK.
    int button = reason == XmCR_HELP ? 8 : reason == XmCR_CANCEL ? 2 : 1;
    callback(this, callbackData, button);
}

// There is room for one function: a second call replaces the first, and a null one makes _answer
// ignore the buttons.
void MgrDialogTemplate::addCallback(int index, MgrDialogProc fn, void* data)
{
    if (index != 0)
        return;
    callback = fn;
    callbackData = data;
}

void MgrDialogTemplate::setTitle(const char* title)
{
    if (widget)
        XtVaSetValues(XtParent(widget), XmNtitle, title, nullptr);
}

void MgrDialogTemplate::setButtonLabel(int button, const char* label)
{
    const TemplateButton* which = templateButton(button);
    if (!widget || !which)
        return;
    XmString text = _WINxmString(label);
    XtVaSetValues(widget, which->label, text, nullptr);
    // The message box keeps its own copy of the string, so this one is freed at once.
    XmStringFree(text);
}

void MgrDialogTemplate::setButtonLabel(int button, int message)
{
    setButtonLabel(button, pg->lookupString(message, 1));
}

void MgrDialogTemplate::setMessage(const char* text)
{
    if (!widget)
        return;
    XmString value = _WINxmString(text);
    XtVaSetValues(widget, XmNmessageString, value, nullptr);
    XmStringFree(value);
}

void MgrDialogTemplate::setMessage(int message)
{
    setMessage(pg->lookupString(message, 1));
}
