/*
 * Exercises the growable arrays through int, long, string and pointer elements and through element
 * types declared here: growth, editing, searching, sorting, copying, cutting and the range
 * assertions. Small helpers build an array from a list and flatten it into a std::vector, so one
 * comparison covers length, order and contents. Probe reads the capacity and block pointer, while
 * Tracked counts constructions, copies and destructions in static counters that a test must reset
 * before it measures. Failing calls run as death tests in a child process, so the arrays of the
 * test itself are unchanged by them.
 */
#include "jmds/JmIntArray.h"
#include "jmds/JmLongArray.h"
#include "jmds/JmStrArray.h"
#include "jmds/JmUlongArray.h"

#include "support/AssertText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Exposes the capacity of any typed array.
template <class A>
struct Probe : A {
    using A::A;
    using A::operator=;
    // The result is in bytes, not elements, which is why the tests multiply by the element size.
    // The this-> is required because A is a dependent base, whose members an unqualified name
    // would not find.
    unsigned int capacity() const { return this->maxi; }
    // False means that no block is held, as for a new array, after a resize to 0, or in a copy of
    // an empty array.
    bool hasBlock() const { return static_cast<void*>(this->data) != nullptr; }
};

// An element that counts its lives, to see which operations construct, copy or destroy.
struct Tracked {
    // Shared by every Tracked object. At any moment made + copied - destroyed is the number alive;
    // assignment is not counted, since the implicit operator= touches no counter.
    static int made, copied, destroyed;
    int value;
    Tracked() : value(0) { made++; }
    Tracked(const Tracked& o) : value(o.value) { copied++; }
    ~Tracked() { destroyed++; }
    // Call it while no Tracked is alive, otherwise the later destruction of an older object upsets
    // the balance the tests compare.
    static void resetCounts() { made = copied = destroyed = 0; }
};
int Tracked::made = 0;
int Tracked::copied = 0;
int Tracked::destroyed = 0;

// The value element hooks make this array copy and destroy its elements through Tracked's own
// constructor and destructor, which is what lets the counters observe the array's work.
class TrackedArray : public JmArray {
    JM_TYPED_ARRAY_MEMBERS(TrackedArray, Tracked, "TrackedArray")
    JM_VALUE_ELEMENT_HOOKS(Tracked)
    int compareElements(const void* a, const void* b) const override
    {
        // The sign of the difference gives the order. Values in these tests stay between 0 and 99,
        // so the subtraction cannot overflow.
        return static_cast<const Tracked*>(a)->value - static_cast<const Tracked*>(b)->value;
    }
};

struct Thing {
    int id;
};
// The last argument is the name that appears in the index assertion, so the bounds test expects
// "Thing" there and not "ThingArray".
JM_POINTER_ARRAY(ThingArray, Thing*, "Thing")

struct Wide {
    char bytes[40];
};
// Has no value element hooks, as Wide is plain bytes. At 40 bytes an element is larger than a
// pointer or a long, and the order depends on byte 0 alone.
class WideArray : public JmArray {
    JM_TYPED_ARRAY_MEMBERS(WideArray, Wide, "WideArray")
    int compareElements(const void* a, const void* b) const override
    {
        return static_cast<const Wide*>(a)->bytes[0] - static_cast<const Wide*>(b)->bytes[0];
    }
};

std::vector<int> values(const JmIntArray& a)
{
    std::vector<int> v;
    for (unsigned int i = 0; i < a.length(); i++)
        v.push_back(a[i]);
    return v;
}

// Goes through the char* conversion, so an element with an embedded zero byte would appear cut off
// at that byte.
std::vector<std::string> texts(const JmStrArray& a)
{
    std::vector<std::string> v;
    for (unsigned int i = 0; i < a.length(); i++)
        v.push_back(static_cast<char*>(a[i]));
    return v;
}

JmIntArray ints(std::initializer_list<int> list)
{
    JmIntArray a;
    for (int v : list)
        a.append(v);
    return a;
}

JmStrArray strs(std::initializer_list<const char*> list)
{
    JmStrArray a;
    for (const char* t : list)
        a.append(JmStr(t));
    return a;
}

TEST(JmArrayGrowth, AppendGrowsByFourInsertByOne)
{
    Probe<JmIntArray> a;
    EXPECT_FALSE(a.hasBlock());
    EXPECT_EQ(0u, a.length());
    EXPECT_EQ(0u, a.capacity());
    // The first append reserves four slots, so the next three fit without another growth.
    a.append(1);
    EXPECT_EQ(4u * sizeof(int), a.capacity());
    for (int i = 2; i <= 4; i++)
        a.append(i);
    EXPECT_EQ(4u * sizeof(int), a.capacity());
    // The block is full at four, so insert adds just the one slot it needs. That leaves it full
    // again at five, and the following append adds a step of four, giving nine.
    a.insert(0, 0);
    EXPECT_EQ(5u * sizeof(int), a.capacity());
    a.append(6);
    EXPECT_EQ(9u * sizeof(int), a.capacity());
    EXPECT_EQ((std::vector<int> {0, 1, 2, 3, 4, 6}), values(a));
    // Six elements sit in nine slots, so three of the four appends below fit and the fourth grows
    // the block by the new step of ten: 9 + 10 = 19.
    a.setIncrementSize(0);
    a.setIncrementSize(10);
    for (int i = 0; i < 4; i++)
        a.append(i);
    EXPECT_EQ(19u * sizeof(int), a.capacity());
}

TEST(JmArrayGrowth, SetMaxLengthNeverDropsBelowTheContents)
{
    Probe<JmIntArray> a;
    a.setMaxLength(10);
    EXPECT_EQ(10u * sizeof(int), a.capacity());
    a.append(7);
    // A request below the current length is raised to it: the ten slots shrink to the one in use,
    // and the stored 7 survives.
    a.setMaxLength(0);
    EXPECT_EQ(sizeof(int), a.capacity());
    EXPECT_EQ(7, a[0]);
}

TEST(JmArrayEdit, RemoveClosesTheGap)
{
    JmIntArray a = ints({10, 20, 30, 40, 50});
    a.remove(1, 2);
    EXPECT_EQ((std::vector<int> {10, 40, 50}), values(a));
    // A zero count changes nothing, whatever valid position it names.
    a.remove(1, 0);
    EXPECT_EQ((std::vector<int> {10, 40, 50}), values(a));
    // Removing the last element leaves nothing behind the gap to move down.
    a.remove(2, 1);
    EXPECT_EQ((std::vector<int> {10, 40}), values(a));
    a.removeAll();
    EXPECT_EQ(0u, a.length());
    JmIntArray b = ints({1, 2});
    // 1 + 2 reaches past the two elements. Removing too much is an assertion failure and is not
    // clipped to the end.
    EXPECT_DEATH(b.remove(1, 2), assertionPattern("start+length <= num", "JmArray"));
}

TEST(JmArrayEdit, InsertAtEveryPosition)
{
    JmIntArray a = ints({1, 2});
    // The array goes {1, 2}, {1, 2, 9}, {1, 8, 2, 9}, {7, 1, 8, 2, 9}. A position equal to the
    // length appends, so with five elements 6 is the first position that fails.
    a.insert(9, 2);
    a.insert(8, 1);
    a.insert(7, 0);
    EXPECT_EQ((std::vector<int> {7, 1, 8, 2, 9}), values(a));
    EXPECT_DEATH(a.insert(1, 6), assertionPattern("posn <= num", "JmArray"));
}

TEST(JmArrayEdit, ArraysIntoArrays)
{
    JmIntArray a = ints({1, 2, 3});
    JmIntArray b = ints({8, 9});
    a.insert(b, 1);
    EXPECT_EQ((std::vector<int> {1, 8, 9, 2, 3}), values(a));
    a.append(b);
    EXPECT_EQ((std::vector<int> {1, 8, 9, 2, 3, 8, 9}), values(a));
    a.append(JmIntArray());
    a.insert(JmIntArray(), 99); // an empty array is not even positioned
    EXPECT_EQ(7u, a.length());
    EXPECT_DEATH(a.insert(b, 8), assertionPattern("posn <= num", "JmArray"));
    // The qualified calls below reach the base class versions, which accept an array of another
    // type. They compare element sizes, so the check depends on long being wider than int, as on
    // 64-bit Linux.
    JmLongArray longs;
    longs.append(1L);
    EXPECT_DEATH(a.JmArray::append(longs),
                 assertionPattern("elementsize == a.elementsize", "JmArray"));
    EXPECT_DEATH(a.JmArray::insert(longs, 0),
                 assertionPattern("elementsize == a.elementsize", "JmArray"));
}

TEST(JmArrayEdit, ArrayIntoItself)
{
    JmStrArray a = strs({"a", "b"});
    // Source and destination are one array, so its block and length change during the call. The
    // two elements present at the start must be added once, without chasing the growing end.
    a.append(a);
    EXPECT_EQ((std::vector<std::string> {"a", "b", "a", "b"}), texts(a));
    JmStrArray b = strs({"x", "y"});
    // The insertion point splits the source: x stays before the gap while y is shifted behind it.
    // Both must still be read correctly, giving x, then the inserted x y, then the old y.
    b.insert(b, 1);
    EXPECT_EQ((std::vector<std::string> {"x", "x", "y", "y"}), texts(b));
}

TEST(JmArrayEdit, ElementOfTheArrayItself)
{
    // The element lives in the block that grows (and shifts) under it.
    JmStrArray a = strs({"a", "b", "c", "d"});
    // Each argument is a reference into the array. The steps give d a b c d, then d a b c d d,
    // then a d a b c d d, then a final d. The first insert finds the four slots full, so the
    // element's address changes before it is stored.
    a.insert(a[3], 0);
    a.append(a[0]);
    a.insert(a[1], 0);
    a.insert(a[6], 7);
    EXPECT_EQ((std::vector<std::string> {"a", "d", "a", "b", "c", "d", "d", "d"}), texts(a));
}

TEST(JmArrayResize, CreatesAndDestroysElements)
{
    Probe<JmStrArray> a;
    // Unlike append, resize reserves exactly the requested number, without spare slots.
    a.resize(3);
    EXPECT_EQ(3u, a.length());
    EXPECT_EQ(3u * sizeof(JmStr), a.capacity());
    // The pointers are compared, not the texts: new elements must be properly constructed strings
    // that refer to the shared empty text, not zeroed memory.
    for (unsigned int i = 0; i < 3; i++)
        EXPECT_EQ(static_cast<char*>(a[i]), &JmStr::emptyString);
    a[0] = "kept";
    a[2] = "dropped";
    // Shrinking destroys the surplus strings and also gives back their slots; at length 0 the
    // block itself goes.
    a.resize(1);
    EXPECT_EQ((std::vector<std::string> {"kept"}), texts(a));
    EXPECT_EQ(sizeof(JmStr), a.capacity());
    a.resize(0);
    EXPECT_FALSE(a.hasBlock());

    Tracked::resetCounts();
    {
        // The constructor makes two elements and resize(5) three more, so five are made. resize(1)
        // destroys four and the end of the scope destroys the last. Growing must move existing
        // elements without the copy constructor, hence zero copies.
        TrackedArray t(2);
        t.resize(5);
        t.resize(1);
        EXPECT_EQ(5, Tracked::made);
        EXPECT_EQ(4, Tracked::destroyed);
    }
    EXPECT_EQ(5, Tracked::destroyed);
    EXPECT_EQ(0, Tracked::copied);
}

TEST(JmArrayFind, ByTheCompareHook)
{
    JmStrArray s = strs({"a", "b", "a"});
    EXPECT_EQ(0, s.find(JmStr("a")));
    // The second argument is the index where the search starts, so the match at 0 is passed over
    // and the one at 2 is found.
    EXPECT_EQ(2, s.find(JmStr("a"), 1));
    EXPECT_EQ(-1, s.find(JmStr("z")));
    // Starting at the length is allowed and finds nothing; one further, at 4, is an assertion
    // failure.
    EXPECT_EQ(-1, s.find(JmStr("a"), 3));
    EXPECT_DEATH(s.find(JmStr("a"), 4), assertionPattern("start*elementsize <= num", "JmArray"));

    // Both hold the same id, but a pointer array compares addresses, so the second one is not
    // found.
    Thing one {1}, sameValue {1};
    ThingArray p;
    p.append(&one);
    EXPECT_EQ(0, p.find(&one));
    EXPECT_EQ(-1, p.find(&sameValue));

    JmIntArray i = ints({5, 6});
    EXPECT_EQ(1, i.find(6));
}

struct SortCase {
    std::vector<const char*> in;
    std::vector<std::string> out;
};

TEST(JmArraySort, StringArrays)
{
    // Covers inputs on which quicksorts commonly go wrong: sorted, reversed, nearly all equal, a
    // single element and none.
    const SortCase cases[] = {
        {{"pear", "apple", "fig", "apple"}, {"apple", "apple", "fig", "pear"}},
        {{"a", "b", "c", "d", "e"}, {"a", "b", "c", "d", "e"}},
        {{"e", "d", "c", "b", "a"}, {"a", "b", "c", "d", "e"}},
        {{"only"}, {"only"}},
        {{"b", "b", "b", "a", "b"}, {"a", "b", "b", "b", "b"}},
        {{}, {}},
    };
    for (const SortCase& c : cases) {
        JmStrArray a;
        for (const char* t : c.in)
            a.append(JmStr(t));
        a.qsort();
        EXPECT_EQ(c.out, texts(a));
    }
}

TEST(JmArraySort, RangesAndLargeElementsAndManyValues)
{
    JmStrArray a = strs({"z", "c", "b", "a", "y"});
    // Position 1 and length 3 cover c, b and a. The outer z and y are out of order on purpose:
    // they would move if the sort strayed outside the range.
    a.qsort(1, 3);
    EXPECT_EQ((std::vector<std::string> {"z", "a", "b", "c", "y"}), texts(a));
    // An empty range is accepted. 3 + 3 on the next line passes the five elements and fails.
    a.qsort(2, 0);
    EXPECT_DEATH(a.qsort(3, 3), assertionPattern("posn+len <= num", "JmArray"));

    WideArray w(3);
    const char firsts[] = {'q', 'e', 'k'};
    for (unsigned int i = 0; i < 3; i++)
        w[i].bytes[0] = firsts[i];
    w.qsort();
    EXPECT_EQ('e', w[0].bytes[0]);
    EXPECT_EQ('k', w[1].bytes[0]);
    EXPECT_EQ('q', w[2].bytes[0]);

    Tracked::resetCounts();
    TrackedArray t;
    std::vector<int> expected;
    unsigned int seed = 12345;
    for (int i = 0; i < 500; i++) {
        // The seed is fixed, so each run sorts the same values, and unsigned arithmetic wraps
        // without undefined behaviour. The upper bits are used because the low bits of such a
        // generator repeat quickly. With 500 values in the range 0 to 99, duplicates are certain.
        seed = seed * 1103515245u + 12345u;
        Tracked e;
        e.value = static_cast<int>((seed >> 16) % 100);
        expected.push_back(e.value);
        t.append(e);
    }
    // Read after the appends, which copy elements themselves, so that any difference comes from
    // the sort alone.
    int copiesBefore = Tracked::copied;
    t.qsort();
    EXPECT_EQ(copiesBefore, Tracked::copied); // sorting relocates, never copies
    std::sort(expected.begin(), expected.end());
    for (unsigned int i = 0; i < t.length(); i++)
        ASSERT_EQ(expected[i], t[i].value) << i;
}

TEST(JmArraySwap, ExchangesElements)
{
    JmStrArray a = strs({"a", "b", "c"});
    a.swap(0, 2);
    // Swapping a position with itself must leave the element intact.
    a.swap(1, 1);
    EXPECT_EQ((std::vector<std::string> {"c", "b", "a"}), texts(a));
}

TEST(JmArrayCopy, CopyFitsTheCapacityToTheLength)
{
    Probe<JmStrArray> a;
    a.setMaxLength(10);
    a.append(JmStr("x"));
    a.append(JmStr("y"));
    Probe<JmStrArray> copied(a);
    EXPECT_EQ(2u * sizeof(JmStr), copied.capacity());
    // Writing to the copy and growing it must not show in the source, which is checked below.
    copied[0] = "changed";
    copied.append(JmStr("z"));
    EXPECT_EQ((std::vector<std::string> {"changed", "y", "z"}), texts(copied));
    EXPECT_EQ((std::vector<std::string> {"x", "y"}), texts(a));

    Probe<JmStrArray> empty;
    // Copying an array without a block allocates nothing, yet the copy must still be able to grow
    // from there.
    Probe<JmStrArray> emptyCopy(empty);
    EXPECT_FALSE(emptyCopy.hasBlock());
    EXPECT_EQ(0u, emptyCopy.capacity());
    emptyCopy.append(JmStr("w"));
    EXPECT_EQ(1u, emptyCopy.length());
}

TEST(JmArrayCopy, AssignmentReleasesTheOldElements)
{
    Tracked::resetCounts();
    {
        TrackedArray a(3);
        TrackedArray b(2);
        // The three old elements of a are destroyed and two are copied from b, so each array owns
        // its own elements.
        a = b;
        EXPECT_EQ(2u, a.length());
        EXPECT_EQ(3, Tracked::destroyed);
        EXPECT_EQ(2, Tracked::copied);
        TrackedArray& self = a;
        // Self-assignment must do nothing. Releasing the old elements first would leave nothing to
        // copy from, so the destroyed count has to stay at 3.
        a = self;
        EXPECT_EQ(2u, a.length());
        EXPECT_EQ(3, Tracked::destroyed);
    }
    EXPECT_EQ(Tracked::made + Tracked::copied, Tracked::destroyed);

    // Assigning a shorter array also gives back room: five slots become the one that is needed.
    Probe<JmIntArray> big;
    big.resize(5);
    JmIntArray small = ints({4});
    big = small;
    EXPECT_EQ(sizeof(int), big.capacity());
    EXPECT_EQ((std::vector<int> {4}), values(big));
}

TEST(JmArrayCopy, BaseCopyIsBytewise)
{
    JmIntArray a = ints({3, 4});
    JmIntArray b(sizeof(int), 0, nullptr);
    EXPECT_EQ(0u, b.length());
    // Derives from JmArray directly and adds no element hooks, so the base copy constructor alone
    // has to reproduce the ints. Without a typed index operator, raw[1] yields an untyped address
    // that needs a cast.
    struct Raw : JmArray {
        Raw(const JmArray& o) : JmArray(o) { }
        const char* className() const override { return "RAW"; }
    } raw(a);
    EXPECT_EQ(2u, raw.length());
    EXPECT_EQ(4, *static_cast<int*>(raw[1]));
}

// One row of the table: the operation, the piece it must return and what must remain in the array.
// The start is ignored for head and tail.
struct PieceCase {
    const char* op;
    unsigned int start;
    unsigned int len;
    std::vector<std::string> piece;
    std::vector<std::string> left;
};

TEST(JmArrayPieces, CutExtractHeadTail)
{
    const PieceCase cases[] = {
        {"cut", 0, 2, {"a", "b"}, {"c"}},
        {"cut", 1, 2, {"b", "c"}, {"a"}},
        {"cut", 3, 0, {}, {"a", "b", "c"}},
        {"cut", 0, 3, {"a", "b", "c"}, {}},
        {"extract", 1, 2, {"b", "c"}, {"a", "b", "c"}},
        {"extract", 3, 0, {}, {"a", "b", "c"}},
        {"head", 0, 0, {}, {"a", "b", "c"}},
        {"head", 0, 3, {"a", "b", "c"}, {"a", "b", "c"}},
        {"tail", 0, 0, {}, {"a", "b", "c"}},
        {"tail", 0, 2, {"b", "c"}, {"a", "b", "c"}},
        {"tail", 0, 3, {"a", "b", "c"}, {"a", "b", "c"}},
    };
    for (const PieceCase& c : cases) {
        SCOPED_TRACE(std::string(c.op) + " " + std::to_string(c.start) + "," +
                     std::to_string(c.len));
        JmStrArray a = strs({"a", "b", "c"});
        std::string op = c.op;
        JmStrArray piece = op == "cut"       ? a.cut(c.start, c.len)
                           : op == "extract" ? a.extract(c.start, c.len)
                           : op == "head"    ? a.head(c.len)
                                             : a.tail(c.len);
        EXPECT_EQ(c.piece, texts(piece));
        EXPECT_EQ(c.left, texts(a));
        // Even an empty piece must be a working array that can grow on its own, and not a view
        // into the array it came from.
        piece.append(JmStr("more"));
        EXPECT_EQ(c.piece.size() + 1, piece.length());
    }
}

TEST(JmArrayPieces, CutMovesWithoutCopying)
{
    Tracked::resetCounts();
    TrackedArray a(3);
    // The two elements change owner: nothing is copied or destroyed, even though the piece is
    // returned by value. extract below leaves the source whole and so has to copy its one element.
    TrackedArray piece = a.cut(0, 2);
    EXPECT_EQ(0, Tracked::copied);
    EXPECT_EQ(0, Tracked::destroyed);
    EXPECT_EQ(2u, piece.length());
    EXPECT_EQ(1u, a.length());
    TrackedArray copy = a.extract(0, 1);
    EXPECT_EQ(1, Tracked::copied);
}

TEST(JmArrayPieces, RangesPastTheEndFail)
{
    JmStrArray a = strs({"a", "b", "c"});
    // 2 + 2 is 4, one more than the three elements present.
    EXPECT_DEATH(a.cut(2, 2), assertionPattern("start+len <= num", "JmArray"));
    EXPECT_DEATH(a.extract(2, 2), assertionPattern("start+len<=num", "JmArray"));
    EXPECT_DEATH(a.head(4), assertionPattern("len <= num", "JmArray"));
    EXPECT_DEATH(a.tail(4), assertionPattern("len <= num", "JmArray"));
}

TEST(JmArrayPieces, RawBlocks)
{
    JmIntArray empty;
    EXPECT_EQ(nullptr, empty.raw_copy());
    JmIntArray a = ints({1, 2, 3});
    // The caller owns the returned block and releases it with free(). Zero-length requests return
    // null, so there is nothing to release.
    int* block = static_cast<int*>(a.raw_copy());
    EXPECT_EQ(3, block[2]);
    free(block);
    EXPECT_EQ(nullptr, a.raw_extract(1, 0));
    EXPECT_EQ(nullptr, a.raw_cut(1, 0));
    EXPECT_EQ(nullptr, a.raw_head(0));
    EXPECT_EQ(nullptr, a.raw_tail(0));
}

struct BoundsCase {
    std::string condition;
    std::string source;
};

TEST(JmArrayBounds, TypedIndexNamesTheElementType)
{
    JmStrArray s(2);
    JmIntArray i(2);
    JmLongArray l(2);
    JmUlongArray u(2);
    ThingArray p(2);
    // Pointer elements start out null, both from the counting constructor and from resize.
    EXPECT_EQ(nullptr, p[1]);
    ThingArray none(0);
    none.resize(1);
    EXPECT_EQ(nullptr, none[0]);
    // Index 2 is the first invalid one in an array of two. The assertion text contains the element
    // type as written in the array's declaration, so each array is recognisable from its message.
    EXPECT_DEATH(s[2], assertionPattern("index*sizeof(JmStr) < num", "JmStrArray"));
    EXPECT_DEATH(i[2], assertionPattern("index*sizeof(int) < num", "JmIntArray"));
    EXPECT_DEATH(l[2], assertionPattern("index*sizeof(long) < num", "JmLongArray"));
    EXPECT_DEATH(u[2], assertionPattern("index*sizeof(unsigned long) < num", "JmUlongArray"));
    EXPECT_DEATH(p[2], assertionPattern("index*sizeof(Thing*) < num", "Thing"));
    JmStrArray empty;
    EXPECT_DEATH(empty[0], assertionPattern("index*sizeof(JmStr) < num", "JmStrArray"));
}

TEST(JmArrayTypes, WidthsAndNames)
{
    JmUlongArray u;
    // The value needs 40 bits and would be truncated if elements were stored as 32-bit integers.
    u.append(0xFFFFFFFFFFUL);
    EXPECT_EQ(0xFFFFFFFFFFUL, u[0]);
    EXPECT_EQ(sizeof(unsigned long), u.elementSize());
    JmLongArray l;
    l.append(-5L);
    EXPECT_EQ(-5L, l[0]);
    // className() gives the same generic text for these typed arrays; the specific names appear in
    // the index assertions instead.
    EXPECT_STREQ("ARRAY", u.className());
    EXPECT_STREQ("ARRAY", JmStrArray().className());
    EXPECT_STREQ("ARRAY", ThingArray().className());
}

TEST(JmArrayLife, DestructionDestroysEveryElementOnce)
{
    Tracked::resetCounts();
    {
        TrackedArray a(2);
        Tracked e;
        a.append(e);
        a.insert(e, 1);
        TrackedArray b(a);
        // This destroys one element early, and b's destructor must not destroy it again. The
        // balance after the scope catches both a leak and a double destruction.
        b.remove(0, 1);
    }
    EXPECT_EQ(Tracked::made + Tracked::copied, Tracked::destroyed);
}

TEST(JmAddressArithmetic, BytesAndOrder)
{
    char block[16];
    JmAddress a(block);
    // Offsets count bytes: 4, then 8, then 6 from the start of the block. Each step uses a
    // different unsigned type, so the operators must accept all of these widths.
    JmAddress b = a + static_cast<unsigned short>(4);
    EXPECT_EQ(static_cast<void*>(block + 4), static_cast<void*>(b));
    b += 4u;
    b -= 2ul;
    EXPECT_EQ(static_cast<void*>(block + 6), static_cast<void*>(b));
    EXPECT_EQ(a, b - 6u);
    EXPECT_TRUE(a < b && a <= b && b > a && b >= a && a != b);
    EXPECT_EQ(nullptr, static_cast<void*>(JmAddress()));
}

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer tree checks the library's templates for undefined behaviour in the test
// programs as well, where they are instantiated for the tests' own element types.
TEST(JmArrayChecks, ElementCopiedFromOutOfAlignmentIsReported)
{
    // Twice the element size keeps the read at from + 1 inside the buffer, so the misalignment is
    // the one thing left to report. The test passes only if the sanitizer ends the process on that
    // report.
    alignas(Tracked) unsigned char from[2 * sizeof(Tracked)] = {};
    alignas(Tracked) unsigned char to[sizeof(Tracked)];
    EXPECT_DEATH(JmCopyElements<Tracked>(from + 1, to, sizeof(Tracked)),
                 "JmTypedArray\\.h:[0-9]+:[0-9]+: runtime error: .*misaligned address");
}
#endif

} // namespace
