/*
 * Builds the two widgets of an option menu: a pulldown pane, filled by the inherited add methods,
 * and the base widget that shows the choice. The choice is held only in the widget's
 * XmNmenuHistory, which set writes and selected reads.
 */
#include "platform/wf/WfOptionMenu.h"

#include <Xm/RowColumn.h>

#include <string>
#include <vector>

#include "platform/wf/WfMenuItem.h"

WfOptionMenu::WfOptionMenu(Widget parent, const char* name, ArgList args, Cardinal numArgs)
    : WfMenuPane(name)
{
    if (!parent)
        return;
    std::string paneName = _name + "Pane";
    _pulldown = XmCreatePulldownMenu(parent, const_cast<char*>(paneName.c_str()), nullptr, 0);
    // Copied so that the pane's id can be added to the caller's arguments; the pane must therefore
    // exist first.
    std::vector<Arg> all(args, args + numArgs);
    Arg sub;
    XtSetArg(sub, XmNsubMenuId, _pulldown);
    all.push_back(sub);
    _w = XmCreateOptionMenu(parent, const_cast<char*>(_name.c_str()), all.data(),
                            static_cast<Cardinal>(all.size()));
    installDestroyHandler();
}

WfOptionMenu::~WfOptionMenu()
{
}

const char* WfOptionMenu::className()
{
    return "WfOptionMenu";
}

int WfOptionMenu::set(const char* itemName)
{
    WfMenuItem* item = findItem(itemName);
    if (!item || !_w)
        return 0;
    XtVaSetValues(_w, XmNmenuHistory, item->baseWidget(), nullptr);
    return 1;
}

const char* WfOptionMenu::selected() const
{
    if (!_w)
        return nullptr;
    Widget chosen = nullptr;
    XtVaGetValues(_w, XmNmenuHistory, &chosen, nullptr);
    // The string belongs to the widget: callers do not free it or keep it beyond the widget's
    // life.
    return chosen ? XtName(chosen) : nullptr;
}
