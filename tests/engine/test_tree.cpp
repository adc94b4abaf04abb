/*
 * Exercises the binary tree through its C interface, first with small hand-built cases and then
 * with long random runs checked step by step against a std::set. The tree keeps state between
 * calls: a walk cursor, set by TREEstartSeq and moved on by TREEnextSeq, and the node of the
 * latest insertion. Several tests delete elements while one of these refers to them, because a
 * deletion can move an element into another node. Nodes come either from the tree itself or from
 * an arena, and an arena has to outlive the trees that use it.
 */
#include "engine/base/tree.h"

#include <gtest/gtest.h>

#include <stdint.h>

#include <algorithm>
#include <random>
#include <set>
#include <vector>

namespace {

// Elements are small positive numbers carried in the pointers themselves.
void* E(intptr_t v)
{
    // Zero would become the null pointer, which the tree returns for "not found", so the tests
    // store values from 1 up.
    return reinterpret_cast<void*>(v);
}
intptr_t V(const void* p)
{
    return reinterpret_cast<intptr_t>(p);
}

int byValue(const void* probe, const void* stored, void*)
{
    return V(probe) < V(stored) ? -1 : V(probe) > V(stored) ? 1 : 0;
}

// Records the stored element of every comparison, so a search shows the root first.
std::vector<intptr_t>* compareLog;
// Logs only while compareLog is set, so a test can fill its tree first and record a single search
// afterwards.
int loggingByValue(const void* probe, const void* stored, void* data)
{
    if (compareLog)
        compareLog->push_back(V(stored));
    return byValue(probe, stored, data);
}

// A comparison that returns magnitudes other than 1.
int wideByValue(const void* probe, const void* stored, void*)
{
    // Comparing 1 with a stored 3 gives (1 - 3) * 7 = -14: only the sign carries meaning.
    return static_cast<int>(V(probe) - V(stored)) * 7;
}

// Owns one tree and converts to the raw handle, so it can be passed straight to the TREE
// functions. A test that destroys the tree itself must set t to null, because the destructor calls
// TREEdestroy again and that call accepts null.
struct Tree {
    explicit Tree(_Falloc* arena = nullptr, TreeCompareProc compare = byValue)
        : t(TREEnew(0, compare, 0, arena))
    {
    }
    ~Tree() { TREEdestroy(t); }
    operator _TreeDummy*() const { return t; }
    _TreeDummy* t;
};

// Collects the elements from the first one not below from, or from the smallest when from is null.
// It restarts the tree's own cursor, so a walk the caller has under way is lost.
std::vector<intptr_t> walk(_TreeDummy* t, const void* from = nullptr)
{
    std::vector<intptr_t> out;
    void* element;
    TREEstartSeq(t, from);
    while (TREEnextSeq(t, &element))
        out.push_back(V(element));
    return out;
}

TEST(Tree, InsertingAnEqualElementReturnsTheStoredOne)
{
    struct Rec {
        int key;
        int payload;
    };
    auto byKey = [](const void* a, const void* b, void*) {
        int x = static_cast<const Rec*>(a)->key, y = static_cast<const Rec*>(b)->key;
        return x < y ? -1 : x > y ? 1 : 0;
    };
    Tree t(nullptr, byKey);
    // All three records have key 5 and compare equal, so only their addresses show which one the
    // tree holds.
    Rec stored {5, 1}, probe {5, 2}, permanent {5, 3};
    EXPECT_EQ(TREEinsert(t, &stored), &stored);
    EXPECT_EQ(TREEinsert(t, &probe), &stored);
    EXPECT_EQ(TREEinqNumElements(t), 1);
    // lastNode is the stored node: changing it replaces the stored element.
    EXPECT_EQ(TREEchangeDataForMostRecentlyAddedNode(t, &permanent), &permanent);
    EXPECT_EQ(TREEsearch(t, &probe), &permanent);
}

TEST(Tree, SixthAscendingInsertionIsSplayedToTheRoot)
{
    Tree t(nullptr, loggingByValue);
    for (intptr_t v = 1; v <= 10; v++)
        TREEinsert(t, E(v));
    std::vector<intptr_t> log;
    compareLog = &log;
    EXPECT_EQ(TREEsearch(t, E(8)), E(8));
    // The log is a local vector, so the global pointer is cleared before walk() or a later test
    // can compare through it.
    compareLog = nullptr;
    ASSERT_FALSE(log.empty());
    // A search compares with the root first. Ten ascending insertions without any restructuring
    // would leave 1 there; 6 shows that the sixth one was moved up and that 7 to 10 were added
    // below it.
    EXPECT_EQ(log.front(), 6);
    EXPECT_EQ(walk(t), (std::vector<intptr_t> {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
}

TEST(Tree, LowerBoundSearch)
{
    Tree t;
    for (intptr_t v : {10, 20, 30})
        TREEinsert(t, E(v));
    // Each pair is a key and the smallest stored element not below it: 15 leads to 20, while 31
    // lies past the end and gives 0, the null result.
    const std::pair<intptr_t, intptr_t> cases[] = {{5, 10},  {10, 10}, {15, 20},
                                                   {29, 30}, {30, 30}, {31, 0}};
    for (auto [key, expected] : cases) {
        EXPECT_EQ(V(TREEsearchForNextGreaterOrEqual(t, E(key))), expected) << key;
        // The exact search succeeds only where the lower bound is the key itself, so 10 finds 10
        // but 15 finds nothing.
        EXPECT_EQ(V(TREEsearch(t, E(key))), key == expected ? key : 0) << key;
    }
}

TEST(Tree, WalkFromAKey)
{
    Tree t;
    for (intptr_t v : {40, 10, 30, 20})
        TREEinsert(t, E(v));
    EXPECT_EQ(walk(t, E(30)), (std::vector<intptr_t> {30, 40}));
    // 25 is not stored, so the walk begins at the next greater element, 30.
    EXPECT_EQ(walk(t, E(25)), (std::vector<intptr_t> {30, 40}));
    EXPECT_TRUE(walk(t, E(41)).empty());
    EXPECT_EQ(walk(t), (std::vector<intptr_t> {10, 20, 30, 40}));
    Tree empty;
    EXPECT_TRUE(walk(empty).empty());
}

TEST(Tree, DeletingTheNextElementOfAWalkContinuesWithItsSuccessor)
{
    Tree t;
    // In a plain binary tree this order puts 10 and 30 under 20, so the deletion below meets a
    // node with two children.
    for (intptr_t v : {50, 20, 10, 30, 70, 60, 80})
        TREEinsert(t, E(v));
    void* element;
    TREEstartSeq(t, nullptr);
    ASSERT_TRUE(TREEnextSeq(t, &element));
    EXPECT_EQ(V(element), 10);
    // After 10 was returned the cursor already stands on 20. Deleting 20 has to move it on to 30,
    // or the walk would continue from a node that is gone.
    EXPECT_EQ(V(TREEdelete(t, E(20))), 20);
    std::vector<intptr_t> rest;
    while (TREEnextSeq(t, &element))
        rest.push_back(V(element));
    EXPECT_EQ(rest, (std::vector<intptr_t> {30, 50, 60, 70, 80}));

    // Deleting the element after the cursor's.
    TREEstartSeq(t, E(30));
    // The cursor stands on 30, the predecessor of 50. A deletion may move the predecessor's
    // element into the deleted element's node, and the cursor must then follow 30 there.
    EXPECT_EQ(V(TREEdelete(t, E(50))), 50);
    rest.clear();
    while (TREEnextSeq(t, &element))
        rest.push_back(V(element));
    EXPECT_EQ(rest, (std::vector<intptr_t> {30, 60, 70, 80}));
}

TEST(Tree, DeletingTheOnlyElementEmptiesTheTree)
{
    Tree t;
    TREEinsert(t, E(1));
    // A key that is absent gives null and leaves the stored element in place.
    EXPECT_EQ(TREEdelete(t, E(2)), nullptr);
    EXPECT_EQ(TREEdelete(t, E(1)), E(1));
    EXPECT_EQ(TREEinqNumElements(t), 0);
    EXPECT_TRUE(walk(t).empty());
    EXPECT_EQ(TREEdelete(t, E(1)), nullptr);
    // An emptied tree must accept a first element again, just as a new one does.
    EXPECT_EQ(TREEinsert(t, E(3)), E(3));
    EXPECT_EQ(walk(t), (std::vector<intptr_t> {3}));
}

TEST(Tree, LastNodeIsForgottenWhenItsElementLeaves)
{
    Tree t;
    TREEinsert(t, E(5));
    TREEdelete(t, E(5));
    // Null shows that no node is remembered after the deletion, so nothing is overwritten; the
    // reset below has to forget it too.
    EXPECT_EQ(TREEchangeDataForMostRecentlyAddedNode(t, E(6)), nullptr);
    TREEinsert(t, E(7));
    TREEreset(t);
    EXPECT_EQ(TREEchangeDataForMostRecentlyAddedNode(t, E(6)), nullptr);

    // When the predecessor's node goes, its element lives on in the deleted element's node.
    for (intptr_t v : {20, 10, 30})
        TREEinsert(t, E(v));
    TREEinsert(t, E(10)); // found: lastNode is 10's node
    TREEdelete(t, E(20)); // 10 moves into 20's node
    // 11 sorts below 30 just as 10 did, so replacing the element in place keeps the tree in order.
    EXPECT_EQ(TREEchangeDataForMostRecentlyAddedNode(t, E(11)), E(11));
    EXPECT_EQ(walk(t), (std::vector<intptr_t> {11, 30}));
}

TEST(Tree, ArenaNodesStayWithTheArenaOnReset)
{
    _Falloc* arena = FALLOCnew();
    Tree t(arena);
    for (intptr_t v = 1; v <= 100; v++)
        TREEinsert(t, E(v));
    EXPECT_EQ(TREEreset(t), 1);
    EXPECT_EQ(TREEinqNumElements(t), 0);
    EXPECT_TRUE(walk(t).empty());
    TREEinsert(t, E(9));
    EXPECT_EQ(walk(t), (std::vector<intptr_t> {9}));
    // Destroyed by hand because the local Tree would otherwise be destroyed at the end of the
    // scope, after the arena that holds its nodes.
    TREEdestroy(t.t);
    t.t = nullptr;
    FALLOCdestroy(arena);
}

// Inserting 3, 1, 2 yields results such as -14 and 7, so a tree that tested for exactly -1 or 1
// would misplace elements.
TEST(Tree, CompareDataAndWideResultsAreHonoured)
{
    Tree t(nullptr, wideByValue);
    int marker = 0;
    TREEsetCompareData(t, &marker);
    for (intptr_t v : {3, 1, 2})
        TREEinsert(t, E(v));
    EXPECT_EQ(walk(t), (std::vector<intptr_t> {1, 2, 3}));
    EXPECT_EQ(V(TREEsearch(t, E(2))), 2);
}

// Functions with a result return null or 0 for a null tree; the others only have to return.
TEST(Tree, NullTreeIsAccepted)
{
    EXPECT_EQ(TREEinsert(nullptr, E(1)), nullptr);
    EXPECT_EQ(TREEsearch(nullptr, E(1)), nullptr);
    EXPECT_EQ(TREEsearchForNextGreaterOrEqual(nullptr, E(1)), nullptr);
    EXPECT_EQ(TREEdelete(nullptr, E(1)), nullptr);
    EXPECT_EQ(TREEchangeDataForMostRecentlyAddedNode(nullptr, E(1)), nullptr);
    TREEstartSeq(nullptr, nullptr);
    EXPECT_EQ(TREEnextSeq(nullptr, nullptr), 0);
    EXPECT_EQ(TREEinqNumElements(nullptr), 0);
    EXPECT_EQ(TREEreset(nullptr), 0);
    TREEsetCompareData(nullptr, nullptr);
    TREEdestroy(nullptr);
}

// Random inserts, deletes and searches against a standard set, with walks that delete and
// insert as they go.
void runModel(_Falloc* arena, unsigned seed)
{
    // A failed ASSERT returns from this function, which is why it returns void. The tree is then
    // destroyed here, before the caller destroys the arena.
    Tree t(arena);
    std::set<intptr_t> model;
    std::mt19937 rng(seed);
    // Values run from 1 to 5000. With three insertions to two deletions the tree levels off near
    // 3000 elements, so hits and misses both stay frequent.
    auto value = [&]() { return 1 + static_cast<intptr_t>(rng() % 5000); };
    for (int step = 0; step < 200000; step++) {
        intptr_t v = value();
        switch (rng() % 8) {
        case 0:
        case 1:
        case 2:
            // Holds for a duplicate as well, since the stored element that comes back has the same
            // value.
            ASSERT_EQ(V(TREEinsert(t, E(v))), v);
            model.insert(v);
            break;
        case 3:
        case 4:
            // model.erase both updates the model and tells, by its count of 0 or 1, whether the
            // tree should have found v.
            ASSERT_EQ(V(TREEdelete(t, E(v))), model.erase(v) ? v : 0) << step;
            break;
        case 5:
            ASSERT_EQ(V(TREEsearch(t, E(v))), model.count(v) ? v : 0) << step;
            break;
        case 6: {
            auto it = model.lower_bound(v);
            ASSERT_EQ(V(TREEsearchForNextGreaterOrEqual(t, E(v))), it == model.end() ? 0 : *it);
            break;
        }
        default:
            ASSERT_EQ(TREEinqNumElements(t), static_cast<int>(model.size()));
        }
        if (step % 5000 == 0) {
            // A walk from a key that deletes its next element now and then and inserts new
            // ones: still ascending, never a deleted element, every untouched element seen.
            intptr_t from = value();
            // Elements inserted during the walk are not added here: one may land behind the cursor
            // and rightly stay unseen.
            std::set<intptr_t> untouched(model.lower_bound(from), model.end());
            std::vector<intptr_t> seen;
            void* element;
            TREEstartSeq(t, E(from));
            while (TREEnextSeq(t, &element)) {
                intptr_t got = V(element);
                ASSERT_TRUE(model.count(got)) << got;
                ASSERT_TRUE(seen.empty() || seen.back() < got);
                seen.push_back(got);
                // The cursor stands on the element after got; delete it or the one after it
                // (whose predecessor is the cursor's node).
                auto victim = model.upper_bound(got);
                // 0 deletes the element after got, 1 the one after that, 2 and 3 nothing.
                unsigned pick = rng() % 4;
                if (pick == 1 && victim != model.end())
                    ++victim;
                if (pick < 2 && victim != model.end()) {
                    untouched.erase(*victim);
                    ASSERT_EQ(V(TREEdelete(t, E(*victim))), *victim);
                    // Comes last because it invalidates victim, which the lines above still read.
                    model.erase(victim);
                }
                intptr_t added = value();
                if (!model.count(added)) {
                    TREEinsert(t, E(added));
                    model.insert(added);
                }
            }
            // The binary search relies on seen being strictly ascending, which the loop above
            // asserted for each element.
            for (intptr_t u : untouched)
                ASSERT_TRUE(std::binary_search(seen.begin(), seen.end(), u)) << u;
        }
    }
    EXPECT_EQ(walk(t), std::vector<intptr_t>(model.begin(), model.end()));
}

TEST(Tree, FollowsAStandardSetModel)
{
    runModel(nullptr, 5);
}

TEST(Tree, FollowsTheModelWithNodesInAnArena)
{
    _Falloc* arena = FALLOCnew();
    runModel(arena, 6);
    // runModel has destroyed its tree by now, so no node in the arena is still in use.
    FALLOCdestroy(arena);
}

} // namespace
