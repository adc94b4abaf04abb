// A Motif form: children are placed by attachments. Every operation acts on a child (and does
// nothing when the child or the sister has no widget); a negative offset keeps the current one.
#ifndef VORDIX_JQR_MGR_MGRFORM_H
#define VORDIX_JQR_MGR_MGRFORM_H

#include "jqr/mgr/Mgr.h"
#pragma GCC visibility push(default)

class MgrForm : public Mgr {
public:
    // The integer is not used.
    MgrForm(const char* name, Pg* pg, WinObj* parent, int unused = 0);

    void attachTopToForm(WinObj* child, int offset);
    void attachBottomToForm(WinObj* child, int offset);
    void attachLeftToForm(WinObj* child, int offset);
    void attachRightToForm(WinObj* child, int offset);
    // The child's side to the sister's facing side (top to the sister's bottom, and so on).
    void attachTopToSister(WinObj* child, WinObj* sister, int offset);
    void attachBottomToSister(WinObj* child, WinObj* sister, int offset);
    void attachLeftToSister(WinObj* child, WinObj* sister, int offset);
    void attachRightToSister(WinObj* child, WinObj* sister, int offset);
    // The child's right side at a share of the form's width, in percent.
    void attachRightToPosition(WinObj* child, int percent);
    void setResizable(WinObj* child, char on);
    void setDefaultSpacing(int spacing);
    void setTraversal(char on);

protected:
    // For MgrDialog, which builds its own widget.
    explicit MgrForm(Pg* pg) : Mgr(pg) { }

private:
    void _attach(WinObj* child, int side, WinObj* sister, int offset);
};

#pragma GCC visibility pop
#endif
