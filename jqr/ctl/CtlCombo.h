// An option menu over a pulldown pane of items, each with a word of item data; kind 0 = an
// item was chosen, with (the item's label text, its item data).
#ifndef VORDIX_JQR_CTL_CTLCOMBO_H
#define VORDIX_JQR_CTL_CTLCOMBO_H

#include <vector>

#include "jqr/ctl/Ctl.h"
#pragma GCC visibility push(default)

class CtlCombo : public Ctl {
public:
    CtlCombo(const char* name, Pg* pg, Mgr* container);
    ~CtlCombo() override;

    void addItem(const char* label, void* itemData);
    void addItem(int message, void* itemData);
    // An index from 0 below the item count becomes the current entry (no callback).
    void setOption(int index);
    void reset();
    // Shared buffer; null without widget or out of range.
    char* getCurrentString();
    char* getItemString(int index);
    void addCallback(int kind, CtlCallback fn, void* data);

    Widget pulldown;
    CtlCallbackPair chooseCallback;
    int itemCount;
    std::vector<Widget> itemWidgets;

    void _chosen(Widget item);
};

#pragma GCC visibility pop
#endif
