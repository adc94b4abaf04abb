/*
 * Shows a row or column of toggle buttons that act as tabs, with at most one selected. A click
 * reaches valueChangedCallback, which calls selectTab; that records the index, redraws the toggles
 * through showSelection and runs tabSelectCallback with the tab's info. _selected and each
 * info.index are positions in _tabs, so removeTab has to correct both.
 */
#include "platform/wf/WfTabPanel.h"

#include <Xm/RowColumn.h>
#include <Xm/ToggleB.h>

#include <cstddef>
#include <cstring>

const char* const WfTabPanel::tabSelectCallback = "tabSelectCallback";

WfTabPanel::WfTabPanel(const char* name, Widget parent, int horizontal, Dimension tabHeight)
    : WfComponent(name), _tabHeight(tabHeight), _selected(-1)
{
    if (!parent)
        return;
    // Motif's radio behaviour stays off because showSelection decides which toggle is set.
    _w = XtVaCreateWidget(_name.c_str(), xmRowColumnWidgetClass, parent, XmNorientation,
                          horizontal ? XmHORIZONTAL : XmVERTICAL, XmNpacking, XmPACK_TIGHT,
                          XmNspacing, 0, XmNradioBehavior, False, nullptr);
    installDestroyHandler();
}

WfTabPanel::~WfTabPanel()
{
    for (Tab* t : _tabs)
        delete t;
}

const char* WfTabPanel::className()
{
    return "WfTabPanel";
}

int WfTabPanel::addTab(const char* label, void* clientData, Pixmap icon)
{
    if (!_w)
        return -1;
    // Each tab is allocated on its own, so pointers to its info and label stay good when the
    // vector grows, until removeTab or the destructor deletes it.
    Tab* t = new Tab;
    t->label = label ? label : "";
    t->info.label = t->label.c_str();
    t->info.clientData = clientData;
    t->info.index = size();
    XmString s = XmStringCreateLocalized(const_cast<char*>(t->info.label));
    t->info.button = XtVaCreateManagedWidget("tab", xmToggleButtonWidgetClass, _w, XmNlabelString,
                                             s, XmNindicatorOn, False, XmNshadowThickness, 2,
                                             XmNset, False, nullptr);
    XmStringFree(s);
    // Without XmNrecomputeSize off, a later change of label or pixmap could undo the fixed height.
    if (_tabHeight > 0)
        XtVaSetValues(t->info.button, XmNheight, _tabHeight, XmNrecomputeSize, False, nullptr);
    if (icon != None)
        XtVaSetValues(t->info.button, XmNlabelType, XmPIXMAP, XmNlabelPixmap, icon, nullptr);
    XtAddCallback(t->info.button, XmNvalueChangedCallback, valueChangedCallback, this);
    _tabs.push_back(t);
    return t->info.index;
}

void WfTabPanel::removeTab(int index)
{
    if (index < 0 || index >= size())
        return;
    Tab* t = _tabs[static_cast<std::size_t>(index)];
    _tabs.erase(_tabs.begin() + index);
    XtDestroyWidget(t->info.button);
    delete t;
    // With tab 2 selected, removing tab 1 makes the selection 1, removing tab 3 leaves it at 2,
    // and removing tab 2 itself gives -1. No other tab is chosen and no callback runs.
    if (_selected == index)
        _selected = -1;
    else if (_selected > index)
        --_selected;
    renumber();
}

void WfTabPanel::renumber()
{
    for (int i = 0; i < size(); ++i)
        _tabs[static_cast<std::size_t>(i)]->info.index = i;
}

const WfTabInfo* WfTabPanel::tab(int index) const
{
    return index >= 0 && index < size() ? &_tabs[static_cast<std::size_t>(index)]->info : nullptr;
}

int WfTabPanel::selectTab(int index, XEvent*)
{
    if (index < 0 || index >= size())
        return 0;
    // The selection is recorded and shown before the callbacks run, so they see the new state.
    // They run even when the tab was already selected.
    _selected = index;
    showSelection();
    callCallbacks(tabSelectCallback, &_tabs[static_cast<std::size_t>(index)]->info);
    return 1;
}

int WfTabPanel::selectTab(const char* label, XEvent* event)
{
    if (!label)
        return 0;
    // When labels are equal, the first one wins.
    for (int i = 0; i < size(); ++i)
        if (_tabs[static_cast<std::size_t>(i)]->label == label)
            return selectTab(i, event);
    return 0;
}

void WfTabPanel::showSelection()
{
    for (int i = 0; i < size(); ++i)
        XmToggleButtonSetState(_tabs[static_cast<std::size_t>(i)]->info.button, i == _selected,
                               False);
}

void WfTabPanel::valueChangedCallback(Widget w, XtPointer clientData, XtPointer callData)
{
    WfTabPanel* self = static_cast<WfTabPanel*>(clientData);
    XmToggleButtonCallbackStruct* cbs = static_cast<XmToggleButtonCallbackStruct*>(callData);
    for (int i = 0; i < self->size(); ++i) {
        if (self->_tabs[static_cast<std::size_t>(i)]->info.button != w)
            continue;
        // The toggle has already flipped when this runs, so a click on the selected tab has just
        // switched it off, and showSelection sets it again without running tabSelectCallback.
        if (i == self->_selected)
            self->showSelection(); // a click on the chosen tab keeps it chosen
        else
            self->selectTab(i, cbs ? cbs->event : nullptr);
        // The loop must end here, since callbacks run by selectTab may have added or removed tabs.
        return;
    }
}
