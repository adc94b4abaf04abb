/*
 * Builds a Dialog that is modal to the application: the message type doubles as the button mask,
 * and the table then gives the visible buttons other labels for types such as yes/no.
 */
#include "jqr/dialog/DialogMessage.h"

#include <Xm/MessageB.h>

#include "engine/base/err.h"
#include "jqr/dialog/DialogRelabel.h"

namespace {

const DialogRelabel messageLabels[] = {
    {DIALOG_YES_NO, TK_MSG_YES, 0, TK_MSG_NO},
    {DIALOG_YES_NO_CANCEL, TK_MSG_YES, TK_MSG_CANCEL, TK_MSG_NO},
    {DIALOG_CONFIRM_CANCEL, TK_MSG_CONTINUE, 0, 0},
};

} // namespace

DialogMessage::DialogMessage(Pg* pg, const char* name, const char* title, DialogGenre genre,
                             DialogMessageType type, WinObj* parent)
    : Dialog(pg, name, title, DIALOG_FULL_APPLICATION_MODAL, genre, (unsigned long)type, parent)
{
    _DIALOGrelabel(this, messageLabels, sizeof messageLabels / sizeof messageLabels[0], type);
    // Without buttons the separator line has nothing to divide; only a message box can be asked
    // for it.
    if (type == DIALOG_NO_BUTTONS && box && !textField)
        XtUnmanageChild(XmMessageBoxGetChild(box, XmDIALOG_SEPARATOR));
}
