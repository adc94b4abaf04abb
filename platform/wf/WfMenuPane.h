// The items of one pull-down menu. The pane owns its items; its base widget is what callers
// place or show (the cascade button of a sub-menu, the option menu of an option menu).
#ifndef WF_MENU_PANE_H
#define WF_MENU_PANE_H

#include <vector>

#include "platform/wf/WfComponent.h"
#pragma GCC visibility push(default)

class WfMenuItem;
class WfMenuToggle;
class WfSubMenu;

class WfMenuPane : public WfComponent {
public:
    explicit WfMenuPane(const char* name);
    virtual ~WfMenuPane();

    virtual const char* className();

    // Position -1 appends; any other value is the index among the pane's buttons.
    WfMenuItem* addAction(const char* name, XtCallbackProc callback, XtPointer clientData,
                          int position = -1);
    WfMenuToggle* addToggle(const char* name, XtCallbackProc callback, XtPointer clientData,
                            int state = 0, int position = -1);
    WfSubMenu* addSubMenu(const char* name);
    void addSeparator(const char* name = "separator");

    // The item of that name still in the menu, or null.
    WfMenuItem* findItem(const char* name) const;
    Widget pulldown() const { return _pulldown; }
    int size() const;

protected:
    Widget _pulldown;

private:
    std::vector<WfComponent*> _items;
};

#pragma GCC visibility pop
#endif
