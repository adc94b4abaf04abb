// A modal dialog under the application shell, its buttons and labels chosen by a message type.
#ifndef VORDIX_JQR_DIALOG_DIALOGPROMPT_H
#define VORDIX_JQR_DIALOG_DIALOGPROMPT_H

#include "jqr/dialog/Dialog.h"
#pragma GCC visibility push(default)

class DialogPrompt : public Dialog {
public:
    DialogPrompt(Pg* pg, const char* name, const char* title, DialogGenre genre,
                 DialogMessageType type);
};

#pragma GCC visibility pop
#endif
