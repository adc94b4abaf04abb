#ifndef JMARRAY_H
#define JMARRAY_H

#include "jmds/JmAddress.h"
#pragma GCC visibility push(default)

// A growable array of fixed-size elements in one heap block. Contents and capacity are
// counted in bytes. The array knows nothing of the element type: four element hooks
// construct, destroy, copy and compare elements, and the base hooks treat them as plain
// bytes. Typed arrays are generated from it (see JmTypedArray.h). Elements are relocated
// with raw byte moves, never copied, when the block grows or a gap opens or closes.
class JmArray {
public:
    JmArray(unsigned short elementsize, unsigned int n);
    // Adopts block (from malloc) holding bytes of constructed elements.
    JmArray(unsigned int elementsize, unsigned int bytes, void* block);
    JmArray(const JmArray& other);
    JmArray& operator=(const JmArray&) = delete;

    virtual const char* className() const = 0;
    virtual ~JmArray();
    virtual void getmem();
    virtual void expand();

    unsigned int length() const { return num / elementsize; }
    unsigned int elementSize() const { return elementsize; }
    // Address of element i; unchecked.
    void* operator[](unsigned int i) const
    {
        return data + static_cast<unsigned long>(i) * elementsize;
    }

    void append(const void* element);
    void append(const JmArray& a);
    void insert(const void* element, unsigned int index);
    void insert(const JmArray& a, unsigned int index);
    void remove(unsigned int first, unsigned int count);
    void resize(unsigned int n);
    void setMaxLength(unsigned int n);
    void setIncrementSize(unsigned int n);
    // Index of the first element from start that compares equal, or -1.
    int find(const void* element, unsigned int start) const;
    void qsort(unsigned int first, unsigned int count);
    void qsort();
    // Exchanges two elements; unchecked.
    void swap(unsigned int i, unsigned int j);

    // New blocks (from malloc, owned by the caller) holding elements, or null when empty.
    void* raw_copy() const;
    void* raw_extract(unsigned int first, unsigned int count) const;
    // Moves the elements out (ownership goes with them) and closes the gap.
    void* raw_cut(unsigned int first, unsigned int count);
    void* raw_head(unsigned int count) const;
    void* raw_tail(unsigned int count) const;

    // Runs destroyElements over every element; count and block stay.
    void destroy();

protected:
    virtual void createElements(void* at, unsigned int bytes) const;
    virtual void destroyElements(void* at, unsigned int bytes) const;
    // Only ever called on target memory that holds no constructed elements.
    virtual void copyElements(const void* from, void* to, unsigned int bytes) const;
    virtual int compareElements(const void* a, const void* b) const;

    // Replaces the block (elements already released) by an adopted one of bytes.
    void adopt(void* block, unsigned int bytes);

    JmAddress data;
    unsigned int maxi;
    unsigned int num;
    unsigned short elementsize;
    unsigned int incrementsize;

private:
    const void* elementAfterGrowth(const void* element, unsigned long oldBase) const;
    bool holds(const void* element) const;
    void sortRange(unsigned int lo, unsigned int hi, void* temp);
    void exchange(unsigned int i, unsigned int j, void* temp);
};

#pragma GCC visibility pop
#endif
