// A form in a dialog shell. Closing it through the window manager hides it.
#ifndef VORDIX_JQR_MGR_MGRDIALOG_H
#define VORDIX_JQR_MGR_MGRDIALOG_H

#include "jqr/mgr/MgrForm.h"
#pragma GCC visibility push(default)

class MgrDialog : public MgrForm {
public:
    // Without a parent widget the dialog goes under the display context's application shell.
    MgrDialog(const char* name, Pg* pg, WinObj* parent, char modal);
    void setTitle(const char* title);
    // Titled by the text of a field label (a message number), without its closing colon.
    void setTitleOfLabel(int label);
    // The button that Escape presses anywhere in the dialog.
    void setCancelButton(WinObj* button);
    // The button Escape presses, as a widget (a button a menu file made).
    void setCancelButton(Widget button);
};

#pragma GCC visibility pop
#endif
