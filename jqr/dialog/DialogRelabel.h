// The labels that a message type gives the buttons of the derived dialogs (catalogue messages,
// 0 for none).
#ifndef VORDIX_JQR_DIALOG_DIALOGRELABEL_H
#define VORDIX_JQR_DIALOG_DIALOGRELABEL_H

#include "jqr/dialog/Dialog.h"

struct DialogRelabel {
    int type;
    int ok, cancel, help;
};

// Applies the row of the type (if any) to the dialog.
void _DIALOGrelabel(Dialog* dialog, const DialogRelabel* table, int rows, int type);

#endif
