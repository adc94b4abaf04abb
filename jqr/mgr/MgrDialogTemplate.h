// A plain Motif message dialog used as a template for the engine's own small dialogs: keeps
// the buttons of a mask (1 OK, 2 Cancel, 8 Help) and reports them through one callback.
#ifndef VORDIX_JQR_MGR_MGRDIALOGTEMPLATE_H
#define VORDIX_JQR_MGR_MGRDIALOGTEMPLATE_H

#include "jqr/mgr/Mgr.h"
#pragma GCC visibility push(default)

class MgrDialogTemplate : public Mgr {
public:
    MgrDialogTemplate(const char* name, Pg* pg, WinObj* parent, int buttons, char modal);

    // Only index 0.
    void addCallback(int index, MgrDialogProc fn, void* data);
    void setTitle(const char* title);
    // Buttons 1, 2 and 8; others are ignored.
    void setButtonLabel(int button, const char* label);
    void setButtonLabel(int button, int message);
    void setMessage(const char* text);
    void setMessage(int message);

    MgrDialogProc callback;
    void* callbackData;

    void _answer(int reason);
};

#pragma GCC visibility pop
#endif
