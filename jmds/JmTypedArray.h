/*
 * Generates typed array classes over the untyped JmArray, whose num counts bytes, and supplies
 * templates that construct, destroy and copy elements in raw blocks. JM_TYPED_ARRAY_MEMBERS turns
 * typed elements and counts into the base's void pointers and byte sizes; a hook macro routes the
 * base's virtual calls to the templates. The sized constructor and the destructor call
 * createElements and destroy from the typed class itself, because virtual calls made while the
 * base is constructed or destroyed do not reach derived overrides. Assignment makes its copy
 * before destroying the old contents.
 */
#ifndef JMTYPEDARRAY_H
#define JMTYPEDARRAY_H

// The generator of typed arrays. A typed array T of elements E derives from JmArray, adds no
// fields, overrides the element hooks its type needs and offers typed access:
//
//   class JmStrArray : public JmArray {
//       JM_TYPED_ARRAY_MEMBERS(JmStrArray, JmStr, "JmStrArray")
//       JM_VALUE_ELEMENT_HOOKS(JmStr)
//       int compareElements(const void* a, const void* b) const override;
//   };
//
// Arrays of pointers and of plain numbers need nothing beyond the members:
//
//   class InfoLoc;
//   JM_POINTER_ARRAY(InfoLocArray, InfoLoc*, "InfoLoc")
//   JM_PLAIN_ARRAY(JmIntArray, int, "JmIntArray")
//
// SOURCE names the declaring header; the bounds assertion reports it with the condition text
// "index*sizeof(E) < num", E spelled as in the declaration.

#include "jmds/JmArray.h"
#include "jmds/JmAssert.h"

#include <cstring>
#include <new>
#pragma GCC visibility push(default)

// Constructs default elements in bytes of raw memory.
template <class E>
void JmConstructElements(void* at, unsigned int bytes)
{
    // The block must be aligned for E and hold no live elements, since placement new runs no
    // destructor on what was there.
    E* p = static_cast<E*>(at);
    // The byte count becomes an element count by a division that rounds down: 48 bytes of 16-byte
    // elements construct slots 0, 1 and 2. E() value-initialises, so a class runs its default
    // constructor and a plain number would become zero. With 0 bytes the loop is not entered, and
    // a null block is then acceptable.
    for (unsigned int i = 0; i < bytes / sizeof(E); i++)
        new (p + i) E();
}

// Ends the life of the elements but leaves the block itself allocated, so the caller can still
// free or refill it. For strings this is where each element gives up the text it owns. It must run
// once for each constructed element; a second pass would run destructors on objects that no longer
// exist.
template <class E>
void JmDestroyElements(void* at, unsigned int bytes)
{
    E* p = static_cast<E*>(at);
    // Takes the same byte count as the construction, rounded down in the same way, so that both
    // cover the same slots.
    for (unsigned int i = 0; i < bytes / sizeof(E); i++)
        p[i].~E();
}

// Copy-constructs elements into raw memory; walks backward when the source lies below the
// target so that an overlapping source is read before it is overwritten.
template <class E>
void JmCopyElements(const void* from, void* to, unsigned int bytes)
{
    // The source elements are only read and stay constructed; ending their life remains the
    // caller's task.
    const E* src = static_cast<const E*>(from);
    E* dst = static_cast<E*>(to);
    // Both blocks are measured in whole elements; a remainder smaller than one element is not
    // copied.
    unsigned int n = bytes / sizeof(E);
    // The direction matters only when the ranges overlap. Moving three elements from slot 0 to
    // slot 1 writes slot 3 from 2, then 2 from 1, then 1 from 0; going forward, slot 1 would be
    // overwritten first and its old value would be lost.
    if (src < dst) {
        // The counter runs from n down to 1 and the body uses i - 1, because an unsigned counter
        // tested for i >= 0 would never end the loop.
        for (unsigned int i = n; i > 0; i--)
            new (dst + i - 1) E(src[i - 1]);
    } else {
        // With the source above the target, forward order is the one that reads before it
        // overwrites: closing a gap by moving slots 2 and 3 to 1 and 2 fills slot 1 from 2 before
        // slot 2 is written from 3.
        for (unsigned int i = 0; i < n; i++)
            new (dst + i) E(src[i]);
    }
}

// Gives pointer elements their starting value by clearing the bytes, which relies on a null
// pointer being all zero bits, as it is on the usual platforms. It is inline because the header
// may be included by several source files, which would otherwise each define it.
inline void JmZeroElements(void* at, unsigned int bytes)
{
    // memset must not be given a null pointer even for a length of zero, so the length is tested
    // first.
    if (bytes) // an empty array has no block at all
        memset(at, 0, bytes);
}

// The macros keep their layout: the assertion inside is reported as written.
// clang-format off
#define JM_TYPED_ARRAY_MEMBERS(T, E, SOURCE)                                                   \
public:                                                                                        \
    typedef E Element;                                                                         \
    T() : JmArray(static_cast<unsigned short>(sizeof(E)), 0u) {}                               \
    explicit T(unsigned int n) : JmArray(static_cast<unsigned short>(sizeof(E)), n)            \
    {                                                                                          \
        createElements(data, num);                                                             \
    }                                                                                          \
    T(const T& other) : JmArray(static_cast<unsigned short>(sizeof(E)), 0u)                    \
    {                                                                                          \
        adopt(other.raw_copy(), other.num);                                                    \
    }                                                                                          \
    T(unsigned int elementsize, unsigned int bytes, void* block)                               \
        : JmArray(elementsize, bytes, block)                                                   \
    {                                                                                          \
    }                                                                                          \
    ~T() override { destroy(); }                                                               \
    T& operator=(const T& other)                                                               \
    {                                                                                          \
        if (this != &other) {                                                                  \
            void* copied = other.raw_copy();                                                   \
            destroy();                                                                         \
            adopt(copied, other.num);                                                          \
        }                                                                                      \
        return *this;                                                                          \
    }                                                                                          \
    E& operator[](unsigned int index) const                                                    \
    {                                                                                          \
        JM_ASSERT(index*sizeof(E) < num, SOURCE);                                              \
        return static_cast<E*>(static_cast<void*>(data))[index];                               \
    }                                                                                          \
    void append(const Element& element) { JmArray::append(&element); }                         \
    void append(const T& other) { JmArray::append(other); }                                    \
    void insert(const Element& element, unsigned int posn) { JmArray::insert(&element, posn); } \
    void insert(const T& other, unsigned int posn) { JmArray::insert(other, posn); }           \
    void remove(unsigned int start, unsigned int len) { JmArray::remove(start, len); }         \
    void removeAll() { JmArray::remove(0, length()); }                                         \
    int find(const Element& element, unsigned int start = 0) const                             \
    {                                                                                          \
        return JmArray::find(&element, start);                                                 \
    }                                                                                          \
    T cut(unsigned int start, unsigned int len)                                                \
    {                                                                                          \
        return T(sizeof(E), static_cast<unsigned int>(len * sizeof(E)), raw_cut(start, len));  \
    }                                                                                          \
    T extract(unsigned int start, unsigned int len) const                                      \
    {                                                                                          \
        return T(sizeof(E), static_cast<unsigned int>(len * sizeof(E)),                        \
                 raw_extract(start, len));                                                     \
    }                                                                                          \
    T head(unsigned int len) const                                                             \
    {                                                                                          \
        return T(sizeof(E), static_cast<unsigned int>(len * sizeof(E)), raw_head(len));        \
    }                                                                                          \
    T tail(unsigned int len) const                                                             \
    {                                                                                          \
        return T(sizeof(E), static_cast<unsigned int>(len * sizeof(E)), raw_tail(len));        \
    }                                                                                          \
    const char* className() const override { return "ARRAY"; }

// Hooks of an array whose elements are objects living in the block.
#define JM_VALUE_ELEMENT_HOOKS(E)                                                              \
protected:                                                                                     \
    void createElements(void* at, unsigned int bytes) const override                           \
    {                                                                                          \
        JmConstructElements<E>(at, bytes);                                                     \
    }                                                                                          \
    void destroyElements(void* at, unsigned int bytes) const override                          \
    {                                                                                          \
        JmDestroyElements<E>(at, bytes);                                                       \
    }                                                                                          \
    void copyElements(const void* from, void* to, unsigned int bytes) const override           \
    {                                                                                          \
        JmCopyElements<E>(from, to, bytes);                                                    \
    }

// Hooks of an array of pointers: new elements are null; the array never owns the pointees.
#define JM_POINTER_ELEMENT_HOOKS()                                                             \
protected:                                                                                     \
    void createElements(void* at, unsigned int bytes) const override                           \
    {                                                                                          \
        JmZeroElements(at, bytes);                                                             \
    }

// Defines a whole class, closing semicolon included, so a use at namespace scope needs none of its
// own. Only element creation is overridden: a sized array starts with null pointers, while
// copying, destruction and comparison stay with JmArray. A copied array therefore refers to the
// same pointees as its source, and whoever made those objects must keep them alive as long as an
// array uses them. E is a macro argument, so a type containing a bare comma, such as a template
// with two parameters, needs a typedef first.
#define JM_POINTER_ARRAY(T, E, SOURCE)                                                         \
    class T : public JmArray {                                                                 \
        JM_TYPED_ARRAY_MEMBERS(T, E, SOURCE)                                                   \
        JM_POINTER_ELEMENT_HOOKS()                                                             \
    };

// Plain numbers: the base hooks (new elements are not initialised; bytewise comparison).
#define JM_PLAIN_ARRAY(T, E, SOURCE)                                                           \
    class T : public JmArray {                                                                 \
        JM_TYPED_ARRAY_MEMBERS(T, E, SOURCE)                                                   \
    };

// clang-format on
#pragma GCC visibility pop
#endif
