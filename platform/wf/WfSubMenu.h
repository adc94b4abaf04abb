// A pull-down pane with its cascade button in a menu bar or in another pane.
#ifndef WF_SUB_MENU_H
#define WF_SUB_MENU_H

#include "platform/wf/WfMenuPane.h"
#pragma GCC visibility push(default)

class WfSubMenu : public WfMenuPane {
public:
    WfSubMenu(const char* name, Widget parentMenu);
    virtual ~WfSubMenu();

    virtual const char* className();
};

#pragma GCC visibility pop
#endif
