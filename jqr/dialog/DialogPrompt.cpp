#include "jqr/dialog/DialogPrompt.h"

#include "jqr/dialog/DialogRelabel.h"

namespace {

const DialogRelabel promptLabels[] = {
    {DIALOG_OK_ONLY, 5, 0, 6}, {DIALOG_CANCEL_ONLY, 0, 2, 0},   {DIALOG_OK_CANCEL, 1, 2, 0},
    {DIALOG_YES_NO, 5, 0, 6},  {DIALOG_YES_NO_CANCEL, 5, 2, 6}, {DIALOG_CONFIRM_CANCEL, 7, 2, 0},
};

} // namespace

DialogPrompt::DialogPrompt(Pg* pg, const char* name, const char* title, DialogGenre genre,
                           DialogMessageType type)
    : Dialog(pg, name, title, DIALOG_FULL_APPLICATION_MODAL, genre, (unsigned long)type, nullptr)
{
    _DIALOGrelabel(this, promptLabels, sizeof promptLabels / sizeof promptLabels[0], type);
}
