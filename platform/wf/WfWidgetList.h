// An ordered list of widgets; it owns nothing.
#ifndef WF_WIDGET_LIST_H
#define WF_WIDGET_LIST_H

#include <X11/Intrinsic.h>

#include <vector>
#pragma GCC visibility push(default)

class WfWidgetList {
public:
    void add(Widget w) { _items.push_back(w); }
    // Removes the first occurrence; 0 when w is not in the list.
    int remove(Widget w);
    void removeAt(int index);
    // The position of w, or -1.
    int indexOf(Widget w) const;
    int size() const { return static_cast<int>(_items.size()); }
    // Null for an index outside the list.
    Widget operator[](int index) const;
    void clear() { _items.clear(); }

private:
    std::vector<Widget> _items;
};

#pragma GCC visibility pop
#endif
