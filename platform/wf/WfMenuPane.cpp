/*
 * Creates and keeps the items of a menu whose pulldown widget a derived class supplies; until
 * _pulldown is set, the add methods make nothing. Buttons, toggles and sub-menus share one owning
 * list. Entries stay in it until the pane is deleted, so lookup and count go by whether an entry
 * still has its widget.
 */
#include "platform/wf/WfMenuPane.h"

#include <Xm/Separator.h>

#include <cstring>

#include "platform/wf/WfMenuToggle.h"
#include "platform/wf/WfSubMenu.h"

WfMenuPane::WfMenuPane(const char* name) : WfComponent(name), _pulldown(nullptr)
{
}

WfMenuPane::~WfMenuPane()
{
    // Callers must not delete what the add methods returned, not even an item they removed from
    // the menu.
    for (WfComponent* item : _items)
        delete item;
}

const char* WfMenuPane::className()
{
    return "WfMenuPane";
}

WfMenuItem* WfMenuPane::addAction(const char* name, XtCallbackProc callback, XtPointer clientData,
                                  int position)
{
    if (!_pulldown)
        return nullptr;
    WfMenuItem* item = new WfMenuItem(name, _pulldown, callback, clientData, position);
    _items.push_back(item);
    return item;
}

WfMenuToggle* WfMenuPane::addToggle(const char* name, XtCallbackProc callback, XtPointer clientData,
                                    int state, int position)
{
    if (!_pulldown)
        return nullptr;
    WfMenuToggle* item = new WfMenuToggle(name, _pulldown, callback, clientData, state, position);
    _items.push_back(item);
    return item;
}

WfSubMenu* WfMenuPane::addSubMenu(const char* name)
{
    if (!_pulldown)
        return nullptr;
    WfSubMenu* menu = new WfSubMenu(name, _pulldown);
    menu->show();
    _items.push_back(menu);
    return menu;
}

void WfMenuPane::addSeparator(const char* name)
{
    // A separator is a bare widget outside _items: size does not count it and findItem cannot
    // return it.
    if (_pulldown)
        XtCreateManagedWidget(name, xmSeparatorWidgetClass, _pulldown, nullptr, 0);
}

WfMenuItem* WfMenuPane::findItem(const char* name) const
{
    if (!name)
        return nullptr;
    for (WfComponent* c : _items) {
        // Toggles pass this cast, being derived from WfMenuItem. Among equal names the one added
        // first wins, whatever its position in the menu.
        WfMenuItem* item = dynamic_cast<WfMenuItem*>(c);
        if (item && item->baseWidget() && !std::strcmp(item->name(), name))
            return item;
    }
    return nullptr;
}

int WfMenuPane::size() const
{
    int n = 0;
    for (WfComponent* c : _items)
        if (c->baseWidget())
            ++n;
    return n;
}
