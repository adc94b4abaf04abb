// A modal dialog under a window object, its buttons and labels chosen by a message type (a
// question with type 5 answers with OK or Help as yes and no).
#ifndef VORDIX_JQR_DIALOG_DIALOGMESSAGE_H
#define VORDIX_JQR_DIALOG_DIALOGMESSAGE_H

#include "jqr/dialog/Dialog.h"
#pragma GCC visibility push(default)

class DialogMessage : public Dialog {
public:
    DialogMessage(Pg* pg, const char* name, const char* title, DialogGenre genre,
                  DialogMessageType type, WinObj* parent);
};

#pragma GCC visibility pop
#endif
