#ifndef RWTVALSLIST_H
#define RWTVALSLIST_H

#include <cstddef>
#include <forward_list>
#pragma GCC visibility push(default)

// A singly linked list holding copies of its values, appended at the end and taken from the
// front.
template <class T>
class RWTValSlist {
public:
    RWTValSlist() : _last(_items.before_begin()) { }
    RWTValSlist(const RWTValSlist& other) : RWTValSlist() { *this = other; }
    RWTValSlist& operator=(const RWTValSlist& other)
    {
        if (this != &other) {
            clear();
            for (const T& v : other._items)
                append(v);
        }
        return *this;
    }

    void append(const T& value)
    {
        _last = _items.insert_after(_last, value);
        ++_count;
    }
    // Removes and answers the first value; the list must not be empty.
    T get()
    {
        T value = _items.front();
        _items.pop_front();
        if (--_count == 0)
            _last = _items.before_begin();
        return value;
    }
    const T& first() const { return _items.front(); }
    size_t entries() const { return _count; }
    bool isEmpty() const { return _count == 0; }
    void clear()
    {
        _items.clear();
        _last = _items.before_begin();
        _count = 0;
    }

private:
    std::forward_list<T> _items;
    typename std::forward_list<T>::iterator _last;
    size_t _count = 0;
};

#pragma GCC visibility pop
#endif
