/*
 * Keeps elements of one size side by side in a malloc block, with length num and capacity maxi
 * both counted in bytes; calls that take element indices turn them into byte offsets. Creating,
 * copying, destroying and comparing go through virtual hooks, but growing, closing gaps and
 * sorting move elements as plain bytes, so an element must not hold pointers into itself. Copies
 * are made into storage without a live element, so a copyElements override has to construct there,
 * not assign.
 */
#include "jmds/JmArray.h"

#include "jmds/JmAssert.h"

#include <cstdlib>
#include <cstring>

#define ARRAY_ASSERT(condition) JM_ASSERT(condition, "JmArray")

namespace {
const unsigned int defaultIncrement = 4;
const unsigned int sortTempBytes = 32;
const unsigned int swapTempBytes = 1024;

unsigned long addressOf(const void* p)
{
    return reinterpret_cast<unsigned long>(p);
}
} // namespace

// The new elements are raw memory: createElements isn't run, and a virtual call in a base
// constructor wouldn't reach a derived override.
JmArray::JmArray(unsigned short elementsize, unsigned int n)
    : maxi(n * elementsize), num(n * elementsize), elementsize(elementsize),
      incrementsize(defaultIncrement)
{
    if (num)
        data = malloc(num);
}

// Takes over a block whose size is given in bytes; it must come from malloc, as it is later passed
// to free or realloc.
JmArray::JmArray(unsigned int elementsize, unsigned int bytes, void* block)
    : data(block), maxi(bytes), num(bytes), elementsize(static_cast<unsigned short>(elementsize)),
      incrementsize(defaultIncrement)
{
}

JmArray::JmArray(const JmArray& other)
    : maxi(other.num), num(other.num), elementsize(other.elementsize),
      incrementsize(defaultIncrement)
{
    if (num) {
        data = malloc(num);
        memcpy(data, other.data, num);
    }
}

JmArray::~JmArray()
{
    // Only the block is released. A virtual call from here no longer reaches a derived
    // destroyElements, so elements with resources need destroy() before this point.
    free(data);
}

void JmArray::getmem()
{
    // What realloc does with size zero varies between libraries, so an empty array is freed and
    // nulled explicitly.
    if (maxi == 0) {
        free(data);
        data = JmAddress();
    } else {
        data = realloc(data, maxi);
    }
}

void JmArray::expand()
{
    maxi += incrementsize * elementsize;
    getmem();
}

void JmArray::createElements(void*, unsigned int) const
{
}

void JmArray::destroyElements(void*, unsigned int) const
{
}

void JmArray::copyElements(const void* from, void* to, unsigned int bytes) const
{
    memmove(to, from, bytes);
}

int JmArray::compareElements(const void* a, const void* b) const
{
    // The default order is that of raw bytes, not of numbers: on a little-endian host a 16-bit 256
    // (00 01) sorts before 1 (01 00).
    return memcmp(a, b, elementsize);
}

void JmArray::adopt(void* block, unsigned int bytes)
{
    free(data);
    data = block;
    maxi = num = bytes;
}

bool JmArray::holds(const void* element) const
{
    unsigned long base = addressOf(data);
    return base && addressOf(element) >= base && addressOf(element) < base + num;
}

// An element handed in from our own block follows the block when growing moved it.
const void* JmArray::elementAfterGrowth(const void* element, unsigned long oldBase) const
{
    return static_cast<const char*>(static_cast<void*>(data)) + (addressOf(element) - oldBase);
}

void JmArray::append(const void* element)
{
    // clang-format off
    ARRAY_ASSERT(num<=maxi);
    // clang-format on
    if (maxi == num) {
        // Both are taken before expand, because once the block has moved the element's address
        // can't be matched against it.
        bool own = holds(element);
        unsigned long oldBase = addressOf(data);
        expand();
        if (own)
            element = elementAfterGrowth(element, oldBase);
    }
    copyElements(element, data + num, elementsize);
    num += elementsize;
}

void JmArray::append(const JmArray& a)
{
    // clang-format off
    ARRAY_ASSERT(elementsize == a.elementsize);
    // clang-format on
    unsigned int bytes = a.num;
    if (bytes == 0)
        return;
    if (maxi < num + bytes) {
        maxi = num + bytes;
        getmem();
    }
    // Read a's block only now: when a is this array it may have moved.
    copyElements(a.data, data + num, bytes);
    num += bytes;
}

void JmArray::insert(const void* element, unsigned int index)
{
    unsigned long posn = static_cast<unsigned long>(index) * elementsize;
    // clang-format off
    ARRAY_ASSERT(posn <= num);
    // clang-format on
    bool own = holds(element);
    unsigned long oldBase = addressOf(data);
    if (num >= maxi) {
        maxi = num + elementsize;
        getmem();
    }
    if (own) {
        element = elementAfterGrowth(element, oldBase);
        // Opening the gap will shift this element one place up: own element 2 inserted at index 1
        // is read from index 3.
        if (addressOf(element) >= addressOf(data) + posn)
            element = static_cast<const char*>(element) + elementsize;
    }
    if (posn < num)
        memmove(data + posn + elementsize, data + posn, num - posn);
    copyElements(element, data + posn, elementsize);
    num += elementsize;
}

void JmArray::insert(const JmArray& a, unsigned int index)
{
    if (a.num == 0)
        return;
    // clang-format off
    ARRAY_ASSERT(elementsize == a.elementsize);
    // clang-format on
    unsigned long posn = static_cast<unsigned long>(index) * elementsize;
    // clang-format off
    ARRAY_ASSERT(posn <= num);
    // clang-format on
    // Inserting an array into itself: the source would be split by the gap, so take
    // copies first and move them in.
    void* selfCopy = (&a == this) ? raw_copy() : nullptr;
    unsigned int bytes = a.num;
    if (maxi < num + bytes) {
        maxi = num + bytes;
        getmem();
    }
    memmove(data + posn + bytes, data + posn, num - posn);
    if (selfCopy)
        memcpy(data + posn, selfCopy, bytes);
    else
        copyElements(a.data, data + posn, bytes);
    // The copies were moved in as bytes and now belong to the array, so the temporary block is
    // freed without destroying them.
    free(selfCopy);
    num += bytes;
}

void JmArray::remove(unsigned int first, unsigned int count)
{
    if (count == 0)
        return;
    unsigned long start = static_cast<unsigned long>(first) * elementsize;
    unsigned long length = static_cast<unsigned long>(count) * elementsize;
    // clang-format off
    ARRAY_ASSERT(start+length <= num);
    // clang-format on
    destroyElements(data + start, length);
    if (start + length < num)
        memmove(data + start, data + start + length, num - start - length);
    num -= length;
}

void JmArray::resize(unsigned int n)
{
    unsigned int bytes = n * elementsize;
    maxi = bytes;
    if (bytes > num) {
        getmem();
        createElements(data + num, bytes - num);
    } else {
        // Shrinking destroys before getmem, which may cut the tail off; growing needs the memory
        // before it can create elements.
        destroyElements(data + bytes, num - bytes);
        getmem();
    }
    num = bytes;
}

void JmArray::setMaxLength(unsigned int n)
{
    unsigned int wanted = n * elementsize;
    if (wanted < num)
        wanted = num;
    if (wanted != maxi) {
        maxi = wanted;
        getmem();
    }
}

void JmArray::setIncrementSize(unsigned int n)
{
    // Zero would leave expand without growth, and append would then copy past the block's end.
    if (n)
        incrementsize = n;
}

int JmArray::find(const void* element, unsigned int start) const
{
    // clang-format off
    ARRAY_ASSERT(start*elementsize <= num);
    // clang-format on
    for (unsigned int i = start; i < length(); i++)
        if (compareElements(element, (*this)[i]) == 0)
            return static_cast<int>(i);
    return -1;
}

void JmArray::qsort()
{
    qsort(0, length());
}

void JmArray::qsort(unsigned int first, unsigned int count)
{
    if (count == 0)
        return;
    unsigned long posn = static_cast<unsigned long>(first) * elementsize;
    unsigned long len = static_cast<unsigned long>(count) * elementsize;
    // clang-format off
    ARRAY_ASSERT(posn+len <= num);
    // clang-format on
    char stackTemp[sortTempBytes];
    void* temp = elementsize <= sortTempBytes ? stackTemp : malloc(elementsize);
    sortRange(first, first + count - 1, temp);
    if (temp != stackTemp)
        free(temp);
}

void JmArray::exchange(unsigned int i, unsigned int j, void* temp)
{
    // A byte swap without hooks; temp must hold elementsize bytes. memmove allows i equal to j,
    // which happens when sortRange finds the pivot already in place.
    memcpy(temp, (*this)[i], elementsize);
    memmove((*this)[i], (*this)[j], elementsize);
    memcpy((*this)[j], temp, elementsize);
}

// Quicksort of the inclusive range lo..hi with the element at lo as pivot. It recurses into
// the lower part and loops on the upper part.
void JmArray::sortRange(unsigned int lo, unsigned int hi, void* temp)
{
    // Take 3 1 4 2 with pivot 3: i stops at 4 and j at 2, and the exchange gives 3 1 2 4. Then i
    // stops at index 3 and j at 2, so they have crossed, and exchanging lo with j gives 2 1 3 4.
    // The pivot is now in its final place, 2 1 is sorted by recursion, and the single element
    // above ends the loop.
    do {
        unsigned long k = static_cast<unsigned long>(hi) + 1;
        // clang-format off
        ARRAY_ASSERT(k<=length());
        // clang-format on
        const void* pivot = (*this)[lo];
        unsigned int i = lo;
        unsigned int j = hi + 1;
        for (;;) {
            // Both scans stop at elements equal to the pivot, so a stretch of duplicates is split
            // near its middle. Equal elements may change their order.
            while (i < hi) {
                i++;
                if (compareElements((*this)[i], pivot) >= 0)
                    break;
            }
            while (j > lo) {
                j--;
                if (compareElements((*this)[j], pivot) <= 0)
                    break;
            }
            if (i >= j)
                break;
            exchange(i, j, temp);
        }
        exchange(lo, j, temp);
        // j is unsigned: the first test keeps j - 1 from wrapping when the pivot lands at index 0.
        if (j > 0 && lo < j - 1)
            sortRange(lo, j - 1, temp);
        lo = j + 1;
    } while (lo < hi);
}

void JmArray::swap(unsigned int i, unsigned int j)
{
    char stackTemp[swapTempBytes];
    void* temp = elementsize <= swapTempBytes ? stackTemp : malloc(elementsize);
    exchange(i, j, temp);
    if (temp != stackTemp)
        free(temp);
}

void* JmArray::raw_copy() const
{
    if (num == 0)
        return nullptr;
    void* block = malloc(num);
    // The copies come from the hook, so the caller has to release them as well as the block, which
    // goes to free.
    copyElements(data, block, num);
    return block;
}

void* JmArray::raw_extract(unsigned int first, unsigned int count) const
{
    unsigned long start = static_cast<unsigned long>(first) * elementsize;
    unsigned long len = static_cast<unsigned long>(count) * elementsize;
    // clang-format off
    ARRAY_ASSERT(start+len<=num);
    // clang-format on
    if (len == 0)
        return nullptr;
    void* block = malloc(len);
    copyElements(data + start, block, static_cast<unsigned int>(len));
    return block;
}

void* JmArray::raw_cut(unsigned int first, unsigned int count)
{
    unsigned long start = static_cast<unsigned long>(first) * elementsize;
    unsigned long len = static_cast<unsigned long>(count) * elementsize;
    // clang-format off
    ARRAY_ASSERT(start+len <= num);
    // clang-format on
    if (len == 0)
        return nullptr;
    void* block = malloc(len);
    // The elements move out as bytes without a hook and belong to the returned block from here on,
    // whereas raw_extract makes copies and leaves the originals.
    memcpy(block, data + start, len);
    memmove(data + start, data + start + len, num - start - len);
    num -= static_cast<unsigned int>(len);
    return block;
}

void* JmArray::raw_head(unsigned int count) const
{
    unsigned long len = static_cast<unsigned long>(count) * elementsize;
    // clang-format off
    ARRAY_ASSERT(len <= num);
    // clang-format on
    return raw_extract(0, count);
}

void* JmArray::raw_tail(unsigned int count) const
{
    // The check has to come before length() - count, which would wrap for a count beyond the
    // length.
    unsigned long len = static_cast<unsigned long>(count) * elementsize;
    // clang-format off
    ARRAY_ASSERT(len <= num);
    // clang-format on
    return raw_extract(length() - count, count);
}

void JmArray::destroy()
{
    // num and the block stay as they are, so the elements must not be used or destroyed again
    // after this.
    destroyElements(data, num);
}
