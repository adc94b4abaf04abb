// An ordered list of components; it owns nothing (deleting the list leaves them alone).
#ifndef WF_COMPONENT_LIST_H
#define WF_COMPONENT_LIST_H

#include <vector>
#pragma GCC visibility push(default)

class WfComponent;

class WfComponentList {
public:
    void add(WfComponent* c) { _items.push_back(c); }
    // Removes the first occurrence; 0 when c is not in the list.
    int remove(WfComponent* c);
    int indexOf(WfComponent* c) const;
    int size() const { return static_cast<int>(_items.size()); }
    // Null for an index outside the list.
    WfComponent* operator[](int index) const;
    void clear() { _items.clear(); }

private:
    std::vector<WfComponent*> _items;
};

#pragma GCC visibility pop
#endif
