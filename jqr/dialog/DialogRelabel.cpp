/*
 * Looks a message type up in a caller's table and relabels the dialog's buttons; an unlisted type
 * changes nothing.
 */
#include "jqr/dialog/DialogRelabel.h"

void _DIALOGrelabel(Dialog* dialog, const DialogRelabel* table, int rows, int type)
{
    for (int i = 0; i < rows; i++) {
        if (table[i].type != type)
            continue;
        // A 0 leaves that button's label as it was.
        if (table[i].ok)
            dialog->setButtonLabel(DIALOG_OK, table[i].ok);
        if (table[i].cancel)
            dialog->setButtonLabel(DIALOG_CANCEL, table[i].cancel);
        if (table[i].help)
            dialog->setButtonLabel(DIALOG_HELP, table[i].help);
    }
}
