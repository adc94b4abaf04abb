/*
 * Builds a full-application-modal dialog and then replaces its button texts with the row of a
 * fixed table that matches the message type.
 */
#include "jqr/dialog/DialogPrompt.h"

#include "engine/base/err.h"
#include "jqr/dialog/DialogRelabel.h"

namespace {

// Columns are type, OK, cancel and help: DIALOG_YES_NO_CANCEL shows its No on the help button.
const DialogRelabel promptLabels[] = {
    {DIALOG_OK_ONLY, TK_MSG_YES, 0, TK_MSG_NO},
    {DIALOG_CANCEL_ONLY, 0, TK_MSG_CANCEL, 0},
    {DIALOG_OK_CANCEL, TK_MSG_OK, TK_MSG_CANCEL, 0},
    {DIALOG_YES_NO, TK_MSG_YES, 0, TK_MSG_NO},
    {DIALOG_YES_NO_CANCEL, TK_MSG_YES, TK_MSG_CANCEL, TK_MSG_NO},
    {DIALOG_CONFIRM_CANCEL, TK_MSG_CONTINUE, TK_MSG_CANCEL, 0},
};

} // namespace

DialogPrompt::DialogPrompt(Pg* pg, const char* name, const char* title, DialogGenre genre,
                           DialogMessageType type)
    : Dialog(pg, name, title, DIALOG_FULL_APPLICATION_MODAL, genre, (unsigned long)type, nullptr)
{
    _DIALOGrelabel(this, promptLabels, sizeof promptLabels / sizeof promptLabels[0], type);
}
