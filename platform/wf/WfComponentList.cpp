/*
 * Searches a plain vector of component pointers by identity, so the same component may appear more
 * than once and remove() takes out only the first occurrence.
 */
#include "platform/wf/WfComponentList.h"

#include <cstddef>

int WfComponentList::remove(WfComponent* c)
{
    int i = indexOf(c);
    if (i < 0)
        return 0;
    _items.erase(_items.begin() + i);
    return 1;
}

int WfComponentList::indexOf(WfComponent* c) const
{
    for (int i = 0; i < size(); ++i)
        if (_items[static_cast<std::size_t>(i)] == c)
            return i;
    return -1;
}

WfComponent* WfComponentList::operator[](int index) const
{
    return index >= 0 && index < size() ? _items[static_cast<std::size_t>(index)] : nullptr;
}
