// A row (or column) of tabs. Selecting a tab, by a click or by selectTab, runs the named
// callback tabSelectCallback with the tab's WfTabInfo as call data.
#ifndef WF_TAB_PANEL_H
#define WF_TAB_PANEL_H

#include <string>
#include <vector>

#include "platform/wf/WfComponent.h"
#pragma GCC visibility push(default)

// The record of one tab; it begins with the label.
struct WfTabInfo {
    const char* label;
    void* clientData;
    int index;
    Widget button;
};

class WfTabPanel : public WfComponent {
public:
    static const char* const tabSelectCallback;

    // horizontal 1 lays the tabs out in a row, 0 in a column; tabHeight 0 leaves the height
    // to the buttons.
    WfTabPanel(const char* name, Widget parent, int horizontal = 1, Dimension tabHeight = 0);
    virtual ~WfTabPanel();

    virtual const char* className();

    // Appends a tab (with a picture when icon is not None); returns its index.
    int addTab(const char* label, void* clientData, Pixmap icon = None);
    void removeTab(int index);
    int size() const { return static_cast<int>(_tabs.size()); }

    // Both forms select the tab and announce it, as a click does; 0 when there is no such tab.
    int selectTab(int index, XEvent* event = nullptr);
    int selectTab(const char* label, XEvent* event = nullptr);
    int selectedIndex() const { return _selected; }
    const WfTabInfo* tab(int index) const;

private:
    struct Tab {
        std::string label;
        WfTabInfo info;
    };
    static void valueChangedCallback(Widget, XtPointer, XtPointer);
    void showSelection();
    void renumber();

    std::vector<Tab*> _tabs;
    Dimension _tabHeight;
    int _selected;
};

#pragma GCC visibility pop
#endif
