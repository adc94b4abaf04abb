// A pull-down pane with its cascade button in a menu bar or in another pane.
#ifndef WF_SUB_MENU_H
#define WF_SUB_MENU_H

#include "platform/wf/WfMenuPane.h"

class WfSubMenu : public WfMenuPane {
public:
    WfSubMenu(const char* name, Widget parentMenu);
    virtual ~WfSubMenu();

    virtual const char* className();
};

#endif
