// A Motif option menu: a button showing the chosen item of its pane.
#ifndef WF_OPTION_MENU_H
#define WF_OPTION_MENU_H

#include "platform/wf/WfMenuPane.h"
#pragma GCC visibility push(default)

class WfOptionMenu : public WfMenuPane {
public:
    WfOptionMenu(Widget parent, const char* name, ArgList args = nullptr, Cardinal numArgs = 0);
    virtual ~WfOptionMenu();

    virtual const char* className();

    // Shows the item of that name as chosen (its callback is not run); 0 when there is none.
    int set(const char* itemName);
    // The name of the item shown as chosen, or null.
    const char* selected() const;
};

#pragma GCC visibility pop
#endif
