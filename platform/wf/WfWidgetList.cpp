/*
 * Looks widgets up by linear search and answers a miss with 0, -1 or null.
 */
#include "platform/wf/WfWidgetList.h"

#include <cstddef>

int WfWidgetList::remove(Widget w)
{
    int i = indexOf(w);
    if (i < 0)
        return 0;
    removeAt(i);
    return 1;
}

void WfWidgetList::removeAt(int index)
{
    // An index out of range, such as the -1 of a failed indexOf, changes nothing.
    if (index >= 0 && index < size())
        _items.erase(_items.begin() + index);
}

int WfWidgetList::indexOf(Widget w) const
{
    for (int i = 0; i < size(); ++i)
        if (_items[static_cast<std::size_t>(i)] == w)
            return i;
    return -1;
}

Widget WfWidgetList::operator[](int index) const
{
    return index >= 0 && index < size() ? _items[static_cast<std::size_t>(index)] : nullptr;
}
