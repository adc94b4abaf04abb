/*
 * Shows a text in a scrolled, read-only widget and asks for the OK button alone. setInfo may come
 * before or after createDialog: the text is kept in _text, so whichever runs second puts it into
 * the widget.
 */
#include "vordix/dialogs/TrademarkDialog.h"

#include <cstring>

#include <Xm/Text.h>

TrademarkDialog::TrademarkDialog(const char* name)
    : WfGenericDialog(name), _text(nullptr), _textWidget(nullptr)
{
}

TrademarkDialog::~TrademarkDialog()
{
    delete[] _text;
}

void TrademarkDialog::setInfo(const char* text)
{
    delete[] _text;
    size_t length = std::strlen(text);
    _text = new char[length + 1];
    // The extra byte carries the closing null.
    std::memcpy(_text, text, length + 1);
    if (_textWidget)
        XmTextSetString(_textWidget, _text);
}

Widget TrademarkDialog::createDialog(Widget parent)
{
    Widget work = WfGenericDialog::createDialog(parent);
    Arg args[4];
    XtSetArg(args[0], XmNeditMode, XmMULTI_LINE_EDIT);
    XtSetArg(args[1], XmNeditable, False);
    XtSetArg(args[2], XmNwidth, 500);
    XtSetArg(args[3], XmNheight, 400);
    // The call returns the text widget, not the scrolled window around it.
    _textWidget = XmCreateScrolledText(work, const_cast<char*>("tmScroll"), args, 4);
    XtManageChild(_textWidget);
    if (_text)
        XmTextSetString(_textWidget, _text);
    _showOk = 1;
    _showCancel = 0;
    _showApply = 0;
    return work;
}
