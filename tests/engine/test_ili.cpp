/*
 * Checks the list behind the ILIST functions, whose nodes carry a name and a data pointer. A list
 * is made either sorted, and then takes nodes by name, or unsorted, and then takes them at the
 * front, the back or a position. Positions count from 1 at the front and from -1 at the back, and
 * 0 stands for no node. The list holds the cursor of its one sequence, which the helpers names and
 * data restart, and removals have to keep that cursor valid. Refused calls are checked by the
 * error numbers that ReportedErrors collects, and two closing tests compare long random runs with
 * standard containers.
 */
#include "engine/base/ili.h"

#include "container_data.h"
#include "container_errors.h"
#include "engine/base/str.h"

#include <gtest/gtest.h>

#include <stdint.h>
#include <string.h>

#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

// Owns one list. The first two arguments choose sorting and whether equal names may occur; the
// optional tables translate names for comparing and for storing.
struct List {
    List(char sorted, char duplicates, const char* compare = nullptr, const char* store = nullptr)
        : l(ILISTnew(sorted, duplicates, compare, store))
    {
    }
    ~List() { ILISTdestroy(l); }
    operator _Ilist*() const { return l; }
    _Ilist* l;
};

// Reads the names from the front, with "-" for a node that has none. It restarts the list's
// sequence, so it must not be called while a test still needs the cursor.
std::vector<std::string> names(_Ilist* l)
{
    std::vector<std::string> out;
    char* name;
    ILISTstartSequence(l, 1);
    while (ILISTnextSequence(l, &name, nullptr))
        out.push_back(name ? name : "-");
    return out;
}

// The counterpart of names for the data pointers, using the same cursor.
std::vector<void*> data(_Ilist* l)
{
    std::vector<void*> out;
    void* d;
    ILISTstartSequence(l, 1);
    while (ILISTnextSequence(l, nullptr, &d))
        out.push_back(d);
    return out;
}

TEST(Ilist, UnsortedAddsAtFrontBackAndPosition)
{
    List l(0, 1);
    EXPECT_EQ(ILISTaddL(l, "b", D(2)), 1);
    EXPECT_EQ(ILISTaddF(l, "a", D(1)), 1);
    // A node may have no name at all; names shows this one as "-" in the comparison below.
    EXPECT_EQ(ILISTaddL(l, nullptr, D(4)), 1);
    EXPECT_EQ(ILISTaddN(l, "c", D(3), -1), 1); // before the last node
    // Position 1 puts the node before the present first one. Up to here the list reads a, b, c and
    // the unnamed node.
    EXPECT_EQ(ILISTaddN(l, "z", D(0), 1), 1);
    EXPECT_EQ(names(l), (std::vector<std::string> {"z", "a", "b", "c", "-"}));
    EXPECT_EQ(ILISTinqPosnL(l), 5);
    EXPECT_EQ(ILISTinqNameN(l, -2), std::string("c"));
    EXPECT_EQ(ILISTinqDataN(l, 3), D(2));
}

TEST(Ilist, AddAtAPositionThatDoesNotExistReports6407)
{
    List l(0, 1);
    ReportedErrors errors;
    EXPECT_EQ(ILISTaddN(l, "a", D(1), 1), 0);
    EXPECT_EQ(errors.numbers(), (std::vector<int> {6407}));
    ILISTaddL(l, "a", D(1));
    // A node is added before the one at the given position, so position 2 needs a second node. In
    // a list of one, this call cannot be used to append.
    EXPECT_EQ(ILISTaddN(l, "b", D(2), 2), 0);
    EXPECT_EQ(ILISTaddN(l, "b", D(2), -2), 0);
    EXPECT_EQ(ILISTaddN(l, "b", D(2), 0), 0); // silently
    EXPECT_EQ(errors.numbers(), (std::vector<int> {6407, 6407, 6407}));
    EXPECT_EQ(ILISTinqPosnL(l), 1);
}

TEST(Ilist, PositionsCountFromEitherEnd)
{
    List l(0, 1);
    for (const char* n : {"a", "b", "c", "d"})
        ILISTaddL(l, n, nullptr);
    ReportedErrors errors;
    // Each pair is the position asked for and the one found, counted from the front. With four
    // nodes, -2 is the third. 0, 5 and -5 lie outside and give 0, and unlike an add at such a
    // position they report no error.
    const std::pair<int, int> cases[] = {{1, 1},  {4, 4}, {-1, 4}, {-4, 1},
                                         {-2, 3}, {0, 0}, {5, 0},  {-5, 0}};
    for (auto [n, posn] : cases)
        EXPECT_EQ(ILISTinqPosnN(l, n), posn) << n;
    EXPECT_EQ(ILISTinqPosnN(l, -1), ILISTinqPosnL(l));
    EXPECT_EQ(ILISTinqDataN(l, 5), nullptr);
    EXPECT_TRUE(errors.reports.empty());
}

TEST(Ilist, SortedAddsKeepEqualNamesInArrivalOrder)
{
    List l(1, 1);
    // The second number is the position at the moment of the add. The last "b" finds a, b, c in
    // the list and goes behind its equal, to position 3.
    const std::pair<const char*, int> adds[] = {{"b", 1}, {"a", 1}, {"c", 3}, {"b", 3}};
    intptr_t serial = 0;
    for (auto [name, pos] : adds)
        EXPECT_EQ(ILISTaddByFName(l, name, D(++serial)), pos) << name;
    EXPECT_EQ(names(l), (std::vector<std::string> {"a", "b", "b", "c"}));
    // The serial numbers show the order of arrival: the "b" added first, D(1), stands before the
    // one added last, D(4).
    EXPECT_EQ(data(l), (std::vector<void*> {D(2), D(1), D(4), D(3)}));

    List unique(1, 0);
    for (const char* name : {"b", "a", "c"})
        ILISTaddByFName(unique, name, nullptr);
    // Without duplicates an equal name is refused with 0, whichever end the search starts from.
    EXPECT_EQ(ILISTaddByFName(unique, "b", nullptr), 0);
    EXPECT_EQ(ILISTaddByLName(unique, "b", nullptr), 0);
}

TEST(Ilist, AddByLastNameSearchesFromTheBack)
{
    List l(1, 1);
    EXPECT_EQ(ILISTaddByLName(l, "d", D(1)), 1);
    EXPECT_EQ(ILISTaddByLName(l, "b", D(2)), 1);
    EXPECT_EQ(ILISTaddByLName(l, "c", D(3)), 2);
    // Although the search starts from the back, an equal name still goes behind those already
    // there, so both ways of adding give the same order.
    EXPECT_EQ(ILISTaddByLName(l, "c", D(4)), 3);
    EXPECT_EQ(names(l), (std::vector<std::string> {"b", "c", "c", "d"}));
    EXPECT_EQ(data(l), (std::vector<void*> {D(2), D(3), D(4), D(1)}));
}

TEST(Ilist, CompareTableMakesNamesCaseInsensitive)
{
    List l(0, 0, strXtab_lower);
    EXPECT_EQ(ILISTaddL(l, "Alpha", D(1)), 1);
    // The table makes the two spellings equal, so the second is refused as a duplicate. The stored
    // name keeps its first spelling, as the lookup below shows.
    EXPECT_EQ(ILISTaddL(l, "ALPHA", D(2)), 0);
    EXPECT_EQ(ILISTinqDataByFName(l, "alpha"), D(1));
    EXPECT_EQ(ILISTinqNameByFName(l, "aLPHA"), std::string("Alpha"));

    List sorted(1, 1, strXtab_lower);
    for (const char* n : {"b", "A", "C", "a"})
        ILISTaddByFName(sorted, n, nullptr);
    // "A" and "a" are equal to this list, so they stand in order of arrival rather than in byte
    // order.
    EXPECT_EQ(names(sorted), (std::vector<std::string> {"A", "a", "b", "C"}));

    // Through a table bytes compare as signed values; plain names compare as unsigned bytes.
    List translated(1, 1, strXtab_upper), plain(1, 1);
    // The byte 0xE9 is -23 as a signed value and sorts before a letter, but 233 as an unsigned one
    // and sorts after it. The same two names therefore come out in opposite orders.
    for (const char* n : {"a", "\xe9"}) {
        ILISTaddByFName(translated, n, nullptr);
        ILISTaddByFName(plain, n, nullptr);
    }
    EXPECT_EQ(names(translated), (std::vector<std::string> {"\xe9", "a"}));
    EXPECT_EQ(names(plain), (std::vector<std::string> {"a", "\xe9"}));
}

// Lookups by name find the first or last equal name in chain order however the nodes got
// their names and places: renames, sorts, removals and resets.
TEST(Ilist, LookupsByNameFollowRenamesSortsAndRemovals)
{
    List l(0, 1, strXtab_lower);
    for (const char* n : {"Beta", "alpha", "BETA", "gamma", "beta"})
        ILISTaddL(l, n, nullptr);
    // One change to the list, followed by the positions at which the first and last node with the
    // name must then be found. 0 means that no node has it.
    struct Step {
        std::function<void()> change;
        const char* name;
        int first, last;
    };
    // The steps build on each other, so their order matters. After the two renames the list reads
    // delta, alpha, BETA, gamma, Delta. The sort compares plain bytes and puts capitals first,
    // giving BETA, Delta, alpha, delta, gamma, so "DELTA" is found at 2 and 4. Removing the front
    // node moves these to 1 and 3.
    const Step steps[] = {
        {[] {}, "bEtA", 1, 5},
        {[&] { ILISTsetNameN(l, "delta", 1); }, "beta", 3, 5},
        {[&] { ILISTsetNameByLName(l, "Delta", "BETA"); }, "delta", 1, 5},
        {[&] {
             ILISTsort(
                 l, 1, 0,
                 [](void*, const char* a, void*, const char* b, void*) { return strcmp(a, b); },
                 nullptr);
         },
         "DELTA", 2, 4},
        {[&] { ILISTdelF(l); }, "delta", 1, 3},
        {[&] { ILISTdelByFName(l, "DELTA"); }, "delta", 2, 2},
        {[&] { ILISTdelByLName(l, "DELTA"); }, "delta", 0, 0},
        {[] {}, "alpha", 1, 1},
        {[&] { ILISTreset(l); }, "alpha", 0, 0},
        {[&] { ILISTaddF(l, "Alpha", nullptr); }, "ALPHA", 1, 1}};
    for (const Step& s : steps) {
        s.change();
        EXPECT_EQ(ILISTinqPosnByFName(l, s.name), s.first)
            << s.name << " in " << ::testing::PrintToString(names(l));
        EXPECT_EQ(ILISTinqPosnByLName(l, s.name), s.last)
            << s.name << " in " << ::testing::PrintToString(names(l));
    }
}

TEST(Ilist, StoreTableTranslatesTheStoredName)
{
    List l(0, 1, nullptr, strXtab_upper);
    // Only the stored text is translated. This list has no compare table, so a lookup has to spell
    // the name as it was stored.
    ILISTaddL(l, "Mixed", D(1));
    EXPECT_EQ(ILISTinqNameF(l), std::string("MIXED"));
    EXPECT_EQ(ILISTinqDataByFName(l, "Mixed"), nullptr); // compared with the stored text
    EXPECT_EQ(ILISTinqDataByFName(l, "MIXED"), D(1));
}

// Each delete function removes the node that the sequence would return next.
TEST(Ilist, SequenceSurvivesRemovingItsNextNode)
{
    // Four ways of removing the same node, the second, which has the name "b" and the data D(2).
    const std::vector<std::pair<const char*, std::function<int(_Ilist*)>>> deletes = {
        {"delN", [](_Ilist* l) { return ILISTdelN(l, 2); }},
        {"delByFName", [](_Ilist* l) { return ILISTdelByFName(l, "b"); }},
        {"delByLName", [](_Ilist* l) { return ILISTdelByLName(l, "b"); }},
        {"delByData", [](_Ilist* l) { return ILISTdelByData(l, D(2)); }},
    };
    for (auto& [what, del] : deletes) {
        List l(0, 1);
        for (intptr_t i = 1; i <= 3; i++)
            ILISTaddL(l, std::string(1, static_cast<char>('a' + i - 1)).c_str(), D(i));
        char* name;
        ILISTstartSequence(l, 1);
        // Returns a and leaves the cursor on b, the node that is about to go. The next call must
        // give c and not touch the removed node.
        ASSERT_TRUE(ILISTnextSequence(l, &name, nullptr));
        EXPECT_EQ(del(l), 1) << what;
        ASSERT_TRUE(ILISTnextSequence(l, &name, nullptr)) << what;
        EXPECT_STREQ(name, "c") << what;
        EXPECT_FALSE(ILISTnextSequence(l, &name, nullptr)) << what;
    }
    List l(0, 1);
    ILISTaddL(l, "a", nullptr);
    ILISTaddL(l, "b", nullptr);
    ILISTstartSequence(l, 1);
    // The sequence has not returned anything yet, so its cursor is on the very node that is
    // removed here.
    EXPECT_EQ(ILISTdelF(l), 1);
    EXPECT_EQ(names(l), (std::vector<std::string> {"b"}));
    ILISTstartSequence(l, -1);
    // The last node is also the only one left, so nothing follows it and the sequence ends.
    // Starting a new one in the empty list gives null.
    EXPECT_EQ(ILISTdelL(l), 1);
    EXPECT_FALSE(ILISTnextSequence(l, nullptr, nullptr));
    EXPECT_EQ(ILISTstartSequence(l, 1), nullptr);
}

TEST(Ilist, SequenceVisitsOnlyNodesAddedAfterItsCursor)
{
    List l(0, 1);
    ILISTaddL(l, "b", nullptr);
    ILISTaddL(l, "c", nullptr);
    char* name;
    ILISTstartSequence(l, 1);
    ASSERT_TRUE(ILISTnextSequence(l, &name, nullptr)); // the cursor is now on c
    // Nodes added in front of the cursor's node, this one and b2, are not visited. The d at the
    // back lies ahead of the cursor and is.
    ILISTaddF(l, "a", nullptr);
    ILISTaddN(l, "b2", nullptr, -1); // before c
    ILISTaddL(l, "d", nullptr);
    std::vector<std::string> rest;
    while (ILISTnextSequence(l, &name, nullptr))
        rest.push_back(name);
    EXPECT_EQ(rest, (std::vector<std::string> {"c", "d"}));
}

TEST(Ilist, CollectJoinsNamesWithinTheBuffer)
{
    List l(0, 1);
    ILISTaddL(l, "ab", nullptr);
    ILISTaddL(l, nullptr, nullptr);
    ILISTaddL(l, "cd", nullptr);
    ILISTaddL(l, "ef", nullptr);
    // The length includes the closing zero: "ab,cd" needs 6. A name or a separator that does not
    // fit is cut, so length 4 keeps only the comma of ", ". The unnamed node adds neither text nor
    // a separator.
    const struct {
        int length;
        const char* separator;
        const char* text;
    } cases[] = {{6, ",", "ab,cd"}, {100, ",", "ab,cd,ef"}, {100, nullptr, "abcdef"},
                 {4, ", ", "ab,"},  {1, ",", ""},           {3, ",", "ab"}};
    for (const auto& c : cases) {
        char buffer[128];
        // Filling the buffer makes a missing closing zero show, since the text would then run on
        // into the x characters.
        memset(buffer, 'x', sizeof buffer);
        EXPECT_EQ(ILISTcollect(l, buffer, c.length, c.separator), buffer);
        EXPECT_STREQ(buffer, c.text) << c.length;
        EXPECT_LT(strlen(buffer), static_cast<size_t>(c.length));
    }
    List empty(0, 1);
    char buffer[8] = "junk";
    EXPECT_STREQ(ILISTcollect(empty, buffer, 8, ","), "");

    ReportedErrors errors;
    EXPECT_EQ(ILISTcollect(l, nullptr, 10, ","), nullptr);
    // A null list reports 6400 but still returns the buffer, whereas a null buffer reports 6402
    // and returns null.
    EXPECT_EQ(ILISTcollect(nullptr, buffer, 8, ","), buffer);
    EXPECT_EQ(errors.numbers(), (std::vector<int> {6402, 6400}));
}

// The first argument is the pointer that ILISTsort received last. It leads to 1 or -1, so one
// function serves both directions.
int byName(void* sign, const char* a, void*, const char* b, void*)
{
    return strcmp(a, b) * *static_cast<int*>(sign);
}

TEST(Ilist, SortOrdersARangeOfNodes)
{
    List l(0, 1);
    for (const char* n : {"e", "d", "c", "b", "a"})
        ILISTaddL(l, n, nullptr);
    int up = 1, down = -1;
    // Only the nodes from 2 to 4 are put in order; e and a keep their places.
    EXPECT_EQ(ILISTsort(l, 2, 4, byName, &up), 1);
    EXPECT_EQ(names(l), (std::vector<std::string> {"e", "b", "c", "d", "a"}));
    // An end of 0 stands for the last node, so this sorts the whole list.
    EXPECT_EQ(ILISTsort(l, 0, 0, byName, &up), 1);
    EXPECT_EQ(names(l), (std::vector<std::string> {"a", "b", "c", "d", "e"}));
    // Here a negative start does not count from the back: -3 would then mean the third node, and a
    // and b would have stayed in front. The range is cut to the list, so -3 acts as 1 and 99 as 5.
    EXPECT_EQ(ILISTsort(l, -3, 99, byName, &down), 1);
    EXPECT_EQ(names(l), (std::vector<std::string> {"e", "d", "c", "b", "a"}));
    EXPECT_EQ(ILISTinqNameF(l), std::string("e"));
    EXPECT_EQ(ILISTinqNameL(l), std::string("a"));
    // A range that starts behind the last node fails, whereas a range of one node succeeds with
    // nothing to move.
    EXPECT_EQ(ILISTsort(l, 6, 0, byName, &up), 0);
    EXPECT_EQ(ILISTsort(l, 3, 3, byName, &up), 1);
    // A null compare function is accepted. Only the number of nodes is checked after it, not their
    // order.
    EXPECT_EQ(ILISTsort(l, 1, 5, nullptr, nullptr), 1);
    EXPECT_EQ(ILISTinqPosnL(l), 5);
    // Removing the last node after these sorts relies on the link to the node before it, which the
    // sorts had to rebuild.
    EXPECT_EQ(ILISTdelL(l), 1);
    EXPECT_EQ(ILISTinqPosnL(l), 4);
}

TEST(Ilist, RenamesFollowTheirConditions)
{
    List l(0, 0);
    ILISTaddL(l, "a", nullptr);
    ILISTaddL(l, "b", nullptr);
    EXPECT_EQ(ILISTsetNameF(l, "b"), 0); // present, duplicates refused
    // A rename at the front or the back needs a name; null is refused and the old name stays.
    EXPECT_EQ(ILISTsetNameL(l, nullptr), 0);
    EXPECT_EQ(ILISTsetNameN(l, "a", 2), 1); // no duplicate test by position
    EXPECT_EQ(names(l), (std::vector<std::string> {"a", "a"}));
    EXPECT_EQ(ILISTsetNameF(l, "x"), 1);
    EXPECT_EQ(ILISTsetNameL(l, "y"), 1);
    EXPECT_EQ(ILISTsetNameByFName(l, "z", "x"), 1);
    EXPECT_EQ(ILISTsetNameByLName(l, "z", "nothing"), 0);
    EXPECT_EQ(names(l), (std::vector<std::string> {"z", "y"}));
    // The node's own name may be given back to it.
    EXPECT_EQ(ILISTsetNameByFName(l, ILISTinqNameF(l), "z"), 1);
    // The new name given above was the node's own stored text, so the list must not lose that text
    // before it has taken it over.
    EXPECT_EQ(ILISTinqNameF(l), std::string("z"));

    List sorted(1, 1);
    ILISTaddByFName(sorted, "b", nullptr);
    // In a sorted list a rename at an end or by position is refused. The rename by name below is
    // accepted, here in a list of a single node.
    EXPECT_EQ(ILISTsetNameF(sorted, "c"), 0);
    EXPECT_EQ(ILISTsetNameN(sorted, "c", 1), 0);
    EXPECT_EQ(ILISTsetNameByFName(sorted, "c", "b"), 1);
    List empty(0, 1);
    EXPECT_EQ(ILISTsetNameF(empty, "c"), 0);
}

TEST(Ilist, DataAreSetAndFoundByEveryAddress)
{
    List l(0, 1);
    for (const char* n : {"a", "b", "a"})
        ILISTaddL(l, n, nullptr);
    EXPECT_EQ(ILISTsetDataF(l, D(1)), 1);
    EXPECT_EQ(ILISTsetDataL(l, D(3)), 1);
    EXPECT_EQ(ILISTsetDataN(l, D(2), 2), 1);
    // There is no fourth node, so nothing is set and the result is 0.
    EXPECT_EQ(ILISTsetDataN(l, D(2), 4), 0);
    EXPECT_EQ(ILISTinqDataByFName(l, "a"), D(1));
    EXPECT_EQ(ILISTinqDataByLName(l, "a"), D(3));
    EXPECT_EQ(ILISTinqPosnByFName(l, "a"), 1);
    EXPECT_EQ(ILISTinqPosnByLName(l, "a"), 3);
    EXPECT_EQ(ILISTinqPosnByFName(l, "q"), 0);
    // Two nodes are named a. The search from the back reaches the third, so the first keeps D(1).
    EXPECT_EQ(ILISTsetDataByLName(l, D(9), "a"), 1);
    EXPECT_EQ(ILISTsetDataByFName(l, D(8), "b"), 1);
    EXPECT_EQ(data(l), (std::vector<void*> {D(1), D(8), D(9)}));
    EXPECT_EQ(ILISTinqDataF(l), D(1));
    EXPECT_EQ(ILISTinqDataL(l), D(9));
    EXPECT_EQ(ILISTinqPosnF(l), 1);
}

TEST(Ilist, WrongKindOfAddIsRefused)
{
    List sorted(1, 1), plain(0, 1);
    ReportedErrors errors;
    EXPECT_EQ(ILISTaddF(sorted, "a", nullptr), 0);
    EXPECT_EQ(ILISTaddL(sorted, "a", nullptr), 0);
    EXPECT_EQ(ILISTaddN(sorted, "a", nullptr, 1), 0);
    EXPECT_EQ(ILISTaddByFName(plain, "a", nullptr), 0);
    EXPECT_EQ(ILISTaddByLName(plain, "a", nullptr), 0);
    EXPECT_EQ(ILISTaddL(nullptr, "a", nullptr), 0);
    EXPECT_EQ(ILISTaddByFName(nullptr, "a", nullptr), 0);
    // In order of the calls: 6406 for placing a node in a sorted list, 6405 for adding by name to
    // an unsorted one and 6400 for a null list.
    EXPECT_EQ(errors.numbers(), (std::vector<int> {6406, 6406, 6406, 6405, 6405, 6400, 6400}));
    EXPECT_EQ(ILISTinqPosnL(sorted) + ILISTinqPosnL(plain), 0);
}

TEST(Ilist, ArenaNamesAreRewoundByReset)
{
    List l(0, 1);
    EXPECT_EQ(ILISTuseMemChunk(l, 256), 1);
    // The chunk can be set up once only; a second call is refused even while the list is still
    // empty.
    EXPECT_EQ(ILISTuseMemChunk(l, 256), 0);
    for (int round = 0; round < 3; round++) {
        for (int i = 0; i < 200; i++)
            ILISTaddL(l, std::to_string(i).c_str(), D(i + 1));
        // This name is longer than a whole chunk of 256, so it cannot be stored the way the short
        // ones are.
        ILISTsetNameF(l, std::string(300, 'n').c_str());
        EXPECT_EQ(ILISTinqDataByFName(l, "150"), D(151));
        ILISTdelN(l, 10);
        EXPECT_EQ(ILISTinqPosnL(l), 199);
        // The next round adds the same names again, so names and positions must not carry over
        // from the round before.
        ILISTreset(l);
        EXPECT_EQ(ILISTinqPosnL(l), 0);
    }
    List full(0, 1);
    ILISTaddL(full, "a", nullptr);
    // The list already holds a node, and a chunk can only be set up before that.
    EXPECT_EQ(ILISTuseMemChunk(full, 256), 0);
    ILISTshrink(full);
    ILISTdelF(full);
    // Shrinking is tried with a node in the list and again without one; the add that follows shows
    // that the list still works.
    ILISTshrink(full);
    EXPECT_EQ(ILISTaddL(full, "b", nullptr), 1);
}

TEST(Ilist, CorruptRecordIsReportedAndLeftAlone)
{
    // The record is a plain array on the stack, so the calls have to stop at the mark. Following
    // its fields or freeing it would bring the test down.
    alignas(16) unsigned char junk[256];
    memset(junk, 0, sizeof junk);
    memcpy(junk + 200, "BADMARK!", 8); // wherever the mark is, it is not the live one
    ReportedErrors errors;
    ILISTreset(reinterpret_cast<_Ilist*>(junk));
    ILISTdestroy(reinterpret_cast<_Ilist*>(junk));
    // Each of the two calls reports 8415 and then 8416.
    EXPECT_EQ(errors.numbers(), (std::vector<int> {8415, 8416, 8415, 8416}));
}

TEST(Ilist, NullListIsAccepted)
{
    ReportedErrors errors;
    EXPECT_EQ(ILISTinqNameN(nullptr, 1), nullptr);
    EXPECT_EQ(ILISTinqDataByFName(nullptr, "a"), nullptr);
    EXPECT_EQ(ILISTinqPosnByLName(nullptr, "a"), 0);
    EXPECT_EQ(ILISTinqNameF(nullptr), nullptr);
    EXPECT_EQ(ILISTinqDataL(nullptr), nullptr);
    EXPECT_EQ(ILISTinqPosnF(nullptr), 0);
    EXPECT_EQ(ILISTinqPosnL(nullptr), 0);
    EXPECT_EQ(ILISTdelF(nullptr), 0);
    EXPECT_EQ(ILISTdelByData(nullptr, nullptr), 0);
    EXPECT_EQ(ILISTsetDataF(nullptr, nullptr), 0);
    EXPECT_EQ(ILISTsetNameF(nullptr, "a"), 0);
    EXPECT_EQ(ILISTuseMemChunk(nullptr, 64), 0);
    EXPECT_EQ(ILISTnextSequence(nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(ILISTsort(nullptr, 1, 2, nullptr, nullptr), 0);
    ILISTreset(nullptr);
    ILISTshrink(nullptr);
    ILISTdestroy(nullptr);
    // Whether a given call reports anything is left open; if it does, the number has to be 6400.
    for (int n : errors.numbers())
        EXPECT_EQ(n, 6400);
}

// Random by-name adds and removals on a sorted list with duplicates against a multimap, whose
// inserts also go after equal keys.
TEST(Ilist, SortedListFollowsAMultimapModel)
{
    List l(1, 1);
    std::multimap<std::string, void*> model;
    std::mt19937 rng(2026);
    for (int step = 0; step < 30000; step++) {
        // With 300 names over 30000 steps equal names are frequent, and their order among
        // themselves is the main thing tested.
        std::string name = "n" + std::to_string(rng() % 300);
        void* d = D(step + 1);
        switch (rng() % 6) {
        case 0:
        case 1: {
            // Inserting at the upper bound puts the element behind its equals. The distance from
            // the front plus one is the position the list has to return.
            auto at = model.insert(model.upper_bound(name), {name, d});
            int pos = static_cast<int>(std::distance(model.begin(), at)) + 1;
            // Both ways of adding must give the same position, so a random bit chooses between
            // them.
            ASSERT_EQ(rng() % 2 ? ILISTaddByFName(l, name.c_str(), d)
                                : ILISTaddByLName(l, name.c_str(), d),
                      pos);
            break;
        }
        case 2: {
            // The lower bound is the first of the equal names. The element before the upper bound,
            // used in the next case, is the last of them.
            auto it = model.lower_bound(name);
            bool there = it != model.end() && it->first == name;
            ASSERT_EQ(ILISTdelByFName(l, name.c_str()), there ? 1 : 0);
            if (there)
                model.erase(it);
            break;
        }
        case 3: {
            auto it = model.upper_bound(name);
            bool there = it != model.begin() && std::prev(it)->first == name;
            ASSERT_EQ(ILISTdelByLName(l, name.c_str()), there ? 1 : 0);
            if (there)
                model.erase(std::prev(it));
            break;
        }
        case 4: {
            auto it = model.lower_bound(name);
            bool there = it != model.end() && it->first == name;
            ASSERT_EQ(ILISTinqDataByFName(l, name.c_str()), there ? it->second : nullptr);
            ASSERT_EQ(ILISTinqPosnByFName(l, name.c_str()),
                      there ? static_cast<int>(std::distance(model.begin(), it)) + 1 : 0);
            break;
        }
        default:
            // This guards the remainder below, which is undefined for a divisor of 0.
            if (!model.empty()) {
                int n = 1 + static_cast<int>(rng() % model.size());
                // Counting from the back, -1 is the last node, just as one step back from end is
                // the last element of the model.
                ASSERT_EQ(ILISTdelN(l, -n), 1);
                model.erase(std::prev(model.end(), n));
            }
        }
        ASSERT_EQ(ILISTinqPosnL(l), static_cast<int>(model.size()));
    }
    std::vector<void*> expected;
    for (auto& e : model)
        expected.push_back(e.second);
    EXPECT_EQ(data(l), expected);
}

// Random positional operations on an unsorted list without duplicates against a vector, with
// a sequence running through the list as it changes.
TEST(Ilist, UnsortedListFollowsAVectorModel)
{
    List l(0, 0);
    std::vector<std::pair<std::string, void*>> model;
    std::mt19937 rng(77);
    // Searches the model itself rather than a set of names, because a rename by position may
    // create equal names even in this list. Removing one of them must leave the other one known.
    auto has = [&](const std::string& name) {
        for (auto& e : model)
            if (e.first == name)
                return true;
        return false;
    };
    // Turns a list position into a vector index: in a list of five, 1 gives 0 and -1 gives 4.
    auto index = [&](int n) { return n > 0 ? n - 1 : static_cast<int>(model.size()) + n; };
    for (int step = 0; step < 30000; step++) {
        std::string name = "k" + std::to_string(rng() % 500);
        void* d = D(step + 1);
        int size = static_cast<int>(model.size());
        // Always a position that exists when the list has nodes. In an empty list 1 or -1 has no
        // node, so the calls below that use it have to return 0.
        int n = size ? 1 + static_cast<int>(rng() % size) : 1;
        if (rng() % 2)
            n = -n;
        switch (rng() % 8) {
        case 0:
            // The model is asked before it changes, so this tells whether the name was there
            // before the add.
            ASSERT_EQ(ILISTaddF(l, name.c_str(), d), has(name) ? 0 : 1);
            if (!has(name))
                model.insert(model.begin(), {name, d});
            break;
        case 1:
            ASSERT_EQ(ILISTaddL(l, name.c_str(), d), has(name) ? 0 : 1);
            if (!has(name))
                model.push_back({name, d});
            break;
        case 2: {
            // The node goes before an existing one, so this fails in an empty list whatever the
            // name is.
            bool ok = size > 0 && !has(name);
            ASSERT_EQ(ILISTaddN(l, name.c_str(), d, n), ok ? 1 : 0);
            if (ok)
                model.insert(model.begin() + index(n), {name, d});
            break;
        }
        case 3:
            ASSERT_EQ(ILISTdelN(l, n), size ? 1 : 0);
            if (size)
                model.erase(model.begin() + index(n));
            break;
        case 4:
            if (size) {
                void* target = model[static_cast<size_t>(index(n))].second;
                // Each node carries the number of the step that added it, so a datum belongs to
                // one node only and the model knows which one must go.
                ASSERT_EQ(ILISTdelByData(l, target), 1);
                model.erase(model.begin() + index(n));
            }
            break;
        case 5:
            // A rename by position does not look for duplicates, so it succeeds whenever there is
            // a node.
            ASSERT_EQ(ILISTsetNameN(l, name.c_str(), n), size ? 1 : 0);
            if (size)
                model[static_cast<size_t>(index(n))].first = name;
            break;
        default:
            if (size) {
                auto& e = model[static_cast<size_t>(index(n))];
                ASSERT_STREQ(ILISTinqNameN(l, n), e.first.c_str());
                ASSERT_EQ(ILISTinqDataN(l, n), e.second);
            }
        }
        // Comparing the whole list takes time in proportion to its length, so it is done at every
        // 97th step. The checks in between look only at the node in hand.
        if (step % 97 == 0) {
            // The whole list, in order.
            std::vector<void*> expected;
            for (auto& e : model)
                expected.push_back(e.second);
            ASSERT_EQ(data(l), expected);
        }
    }
}

} // namespace
