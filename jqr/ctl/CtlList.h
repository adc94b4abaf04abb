// A scrolled list (browse selection, 6 rows). Kind 0 = default action (double click or
// Return), kind 1 = browse or extended selection; both with (the item's 1-based position, its
// text in the shared label buffer). Positions are 1-based; 0 means the last item where said.
#ifndef VORDIX_JQR_CTL_CTLLIST_H
#define VORDIX_JQR_CTL_CTLLIST_H

#include "jqr/ctl/Ctl.h"
#pragma GCC visibility push(default)

struct _Ilist;

class CtlList : public Ctl {
public:
    CtlList(const char* name, Pg* pg, Mgr* container);
    ~CtlList() override;

    void addCallback(int kind, CtlCallback fn, void* data);
    // 0 browse selection, 1 extended selection.
    void setMode(int mode);
    void setVisibleItemCount(int count);
    void clear();
    void setItems(_Ilist* items);
    int getNumItems();
    int getItems(_Ilist* items);
    // Shared buffer; 0 means the last; null out of range.
    char* getItem(int position);
    // A new copy (free with free()); positions beyond the count mean the last.
    char* getPositionString(int position);
    int getSelectedItems(_Ilist* items);
    // A new copy (free()), null when nothing is selected.
    char* getSelectedItem();
    int getSelectedPosition();
    // A new array (free()) and its length; 0 without widget.
    int getSelectedPositions(int** positions, int* count);
    void unselectAll();
    void selectItem(int position);
    void deselectItem(int position);
    int addItem(const char* text, int position);
    void deleteItem(int position);
    void setItem(int position, const char* text);
    int getMatchPositions(const char* text, int** positions, int* count);
    int getMatchPosition(const char* text);
    void setTopPosition(int position);
    void setBottomPosition(int position);

    Widget list;
    CtlCallbackPair callbacks[2];

    void _report(int reason, XmString item, int position);

private:
    bool _inList(int position);
};

#pragma GCC visibility pop
#endif
