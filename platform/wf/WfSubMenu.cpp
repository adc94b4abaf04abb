/*
 * Creates a pull-down pane and the cascade button that opens it.
 */
#include "platform/wf/WfSubMenu.h"

#include <Xm/CascadeB.h>
#include <Xm/RowColumn.h>

#include <string>

WfSubMenu::WfSubMenu(const char* name, Widget parentMenu) : WfMenuPane(name)
{
    if (!parentMenu)
        return;
    // The pane is made first because the button needs its id; the name "File" gives a pane called
    // "FilePane".
    std::string paneName = _name + "Pane";
    _pulldown = XmCreatePulldownMenu(parentMenu, const_cast<char*>(paneName.c_str()), nullptr, 0);
    _w = XtVaCreateWidget(_name.c_str(), xmCascadeButtonWidgetClass, parentMenu, XmNsubMenuId,
                          _pulldown, nullptr);
    installDestroyHandler();
}

WfSubMenu::~WfSubMenu()
{
}

const char* WfSubMenu::className()
{
    return "WfSubMenu";
}
