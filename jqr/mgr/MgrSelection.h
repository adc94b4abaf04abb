// A Motif selection box: a labelled list with OK and Cancel (the entry hidden until asked for).
// Slot 0 gets the buttons (value 1 OK, 0 Cancel, with the entry's text), slot 1 every list
// selection (the item and its 1-based position). The texts lie in one buffer shared by every
// selection box, valid until the next callback.
#ifndef VORDIX_JQR_MGR_MGRSELECTION_H
#define VORDIX_JQR_MGR_MGRSELECTION_H

#include <Xm/Xm.h>

#include "jqr/mgr/Mgr.h"
#pragma GCC visibility push(default)

struct _Ilist;

class MgrSelection : public Mgr {
public:
    MgrSelection(const char* name, Pg* pg, WinObj* parent);
    ~MgrSelection() override;

    void addCallback(int which, MgrSelectionProc fn, void* data);
    // The names of the list's entries; null empties the list.
    void setList(_Ilist* list);
    // Selects and reports the item at the 1-based position.
    void selectItem(int position);
    void scrollToItem(int position);
    void manageText();
    void unmanageText();
    void setEntryText(const char* text);
    void setEntryLabel(const char* text);
    void setEntryLabel(int message);
    void setListLabel(const char* text);
    void setListLabel(int message);
    // which non-zero: OK, else Cancel.
    void setButtonLabel(int which, const char* text);
    void setButtonLabel(int which, int message);
    void setListVisibleItemCount(int count);

    struct Slot {
        MgrSelectionProc fn = nullptr;
        void* data = nullptr;
    };
    Slot slots[2];

    void _report(int slot, XmString value, int position);

private:
    Widget _list() const;
    void _setString(const char* resource, const char* text);
};

#pragma GCC visibility pop
#endif
