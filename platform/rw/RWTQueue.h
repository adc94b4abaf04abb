#ifndef RWTQUEUE_H
#define RWTQUEUE_H

#include <cstddef>
#pragma GCC visibility push(default)

// A first-in first-out queue over a list type that offers append, get, first, entries and
// clear (RWTValSlist).
template <class T, class C>
class RWTQueue {
public:
    void insert(const T& value) { _list.append(value); }
    // Removes and answers the oldest value; the queue must not be empty.
    T get() { return _list.get(); }
    const T& first() const { return _list.first(); }
    size_t entries() const { return _list.entries(); }
    bool isEmpty() const { return _list.isEmpty(); }
    void clear() { _list.clear(); }

private:
    C _list;
};

#pragma GCC visibility pop
#endif
