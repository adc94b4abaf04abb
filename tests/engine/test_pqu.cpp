/*
 * Checks a priority queue of caller-supplied pointers: the order elements come out in, its answers
 * to null and empty, and who frees queued data. Small cases pin one rule each, then runModel takes
 * 100000 random steps beside std::priority_queue, once with an arena and once without. Queue ties
 * creation and teardown to a scope, and byRank puts the highest rank on top. Compare data must be
 * set before a function that reads it runs, and an arena is destroyed after its queue.
 */
#include "engine/base/pqu.h"

#include "engine/base/os.h"

#include <gtest/gtest.h>

#include <stdint.h>

#include <algorithm>
#include <queue>
#include <random>
#include <vector>

namespace {

// Elements are pointers to records of a rank and a serial number that tells equals apart.
struct Item {
    int rank;
    int serial;
};

// Positive when a belongs nearer the top. Comparing instead of subtracting keeps the sign right
// even where a difference would overflow. Serial numbers are ignored, so equal ranks give 0 and
// the queue's own tie order shows.
int byRank(const void* a, const void* b, void*)
{
    int x = static_cast<const Item*>(a)->rank, y = static_cast<const Item*>(b)->rank;
    return x > y ? 1 : x < y ? -1 : 0;
}

// Ranks through a table handed in as compare data: rank order reversed.
int byReversedRank(const void* a, const void* b, void* data)
{
    // With a factor of 1, rank 1 against rank 3 turns from -1 into 1, so the lowest rank comes out
    // first. The data is dereferenced at each comparison and must not be null.
    return -byRank(a, b, data) * *static_cast<int*>(data);
}

struct Queue {
    explicit Queue(_Falloc* arena = nullptr, PqueueCompareProc compare = byRank)
        : q(PQUEUEnew(compare, arena))
    {
    }
    ~Queue()
    {
        // Items belong to the tests, so the queue is drained before it goes.
        while (PQUEUEremove(q)) { }
        PQUEUEdestroy(q);
    }
    operator _Pqueue*() const { return q; }
    _Pqueue* q;
};

std::vector<int> drainRanks(_Pqueue* q)
{
    std::vector<int> out;
    while (void* top = PQUEUEremove(q))
        out.push_back(static_cast<Item*>(top)->rank);
    return out;
}

TEST(Pqueue, RemovesInRankOrder)
{
    Queue q;
    Item items[] = {{3, 0}, {1, 1}, {2, 2}};
    for (Item& item : items)
        EXPECT_EQ(PQUEUEadd(q, &item), 1);
    EXPECT_EQ(PQUEUEinqTopData(q), &items[0]);
    EXPECT_EQ(drainRanks(q), (std::vector<int> {3, 2, 1}));
}

TEST(Pqueue, LaterEqualRisesToTheTop)
{
    Queue q;
    Item a {5, 0}, b {5, 1};
    PQUEUEadd(q, &a);
    PQUEUEadd(q, &b);
    EXPECT_EQ(PQUEUEinqTopData(q), &b);
}

TEST(Pqueue, RemovingTheLastElementEmptiesTheQueue)
{
    Queue q;
    Item a {1, 0};
    PQUEUEadd(q, &a);
    EXPECT_EQ(PQUEUEremove(q), &a);
    EXPECT_EQ(PQUEUEremove(q), nullptr);
    EXPECT_EQ(PQUEUEinqTopData(q), nullptr);
    EXPECT_EQ(PQUEUEadd(q, &a), 1);
    EXPECT_EQ(PQUEUEinqTopData(q), &a);
}

TEST(Pqueue, ReplaceSinksLowData)
{
    Queue q;
    Item items[] = {{9, 0}, {7, 1}, {8, 2}, {1, 3}, {2, 4}};
    for (Item& item : items)
        PQUEUEadd(q, &item);
    Item low {0, 5};
    // The new element takes the place of the top, 9, and sinks below the rest, so 8 comes up. A
    // null replacement changes nothing: all five elements are still drained afterwards.
    EXPECT_EQ(PQUEUEreplace(q, &low), &items[0]);
    EXPECT_EQ(static_cast<Item*>(PQUEUEinqTopData(q))->rank, 8);
    EXPECT_EQ(PQUEUEreplace(q, nullptr), nullptr);
    EXPECT_EQ(drainRanks(q), (std::vector<int> {8, 7, 2, 1, 0}));
    EXPECT_EQ(PQUEUEreplace(q, &low), nullptr);
}

TEST(Pqueue, NullQueueAndNullDataAreRefused)
{
    Queue q;
    // A queued null could not be told from the null that remove returns for an empty queue.
    EXPECT_EQ(PQUEUEadd(q, nullptr), -1);
    EXPECT_EQ(PQUEUEinqTopData(q), nullptr);
    Item a {1, 0};
    EXPECT_EQ(PQUEUEadd(nullptr, &a), -1);
    EXPECT_EQ(PQUEUEremove(nullptr), nullptr);
    EXPECT_EQ(PQUEUEreplace(nullptr, &a), nullptr);
    EXPECT_EQ(PQUEUEinqTopData(nullptr), nullptr);
    PQUEUEsetCompareData(nullptr, nullptr);
    PQUEUEdestroy(nullptr);
}

TEST(Pqueue, CompareDataReachesTheCompareFunction)
{
    Queue q(nullptr, byReversedRank);
    int sign = 1;
    // Set before the first add, since byReversedRank reads the factor as soon as two elements are
    // compared.
    PQUEUEsetCompareData(q, &sign);
    Item items[] = {{3, 0}, {1, 1}, {2, 2}};
    for (Item& item : items)
        PQUEUEadd(q, &item);
    EXPECT_EQ(drainRanks(q), (std::vector<int> {1, 2, 3}));
}

TEST(Pqueue, DestroyFreesQueuedDataOnlyWithoutAnArena)
{
    // Under the address sanitizer a leak or a double free here fails the run.
    _Pqueue* owning = PQUEUEnew(byRank, nullptr);
    for (int i = 0; i < 10; i++) {
        // Destroying a queue without an arena frees its data too, so each element needs its own
        // heap allocation.
        Item* item = static_cast<Item*>(OSmalloc(sizeof(Item)));
        *item = {i, i};
        PQUEUEadd(owning, item);
    }
    PQUEUEdestroy(owning);

    _Falloc* arena = FALLOCnew();
    _Pqueue* borrowing = PQUEUEnew(byRank, arena);
    // These lie on the stack: with an arena, destroying the queue must leave the data to the
    // caller.
    Item items[10];
    for (int i = 0; i < 10; i++) {
        items[i] = {i, i};
        PQUEUEadd(borrowing, &items[i]);
    }
    PQUEUEdestroy(borrowing);
    EXPECT_EQ(items[9].rank, 9);
    FALLOCdestroy(arena);
}

struct ModelOrder {
    // The standard queue pops its largest element first: rank, then the newer of equals.
    bool operator()(const Item* a, const Item* b) const
    {
        return a->rank != b->rank ? a->rank < b->rank : a->serial < b->serial;
    }
};

// Random adds, removals and replaces against a standard priority queue. Distinct ranks keep
// the comparison exact, since the heap orders equals only loosely.
void runModel(_Falloc* arena)
{
    Queue q(arena);
    std::priority_queue<Item*, std::vector<Item*>, ModelOrder> model;
    // A step takes at most one item, so 120000 cover the 100000 steps. The vector never grows,
    // which keeps queued pointers valid.
    std::vector<Item> items(120000);
    std::mt19937 rng(arena ? 11 : 12);
    std::vector<int> ranks(items.size());
    for (size_t i = 0; i < ranks.size(); i++)
        ranks[i] = static_cast<int>(i);
    std::shuffle(ranks.begin(), ranks.end(), rng);
    int next = 0;
    auto fresh = [&]() {
        Item* item = &items[next];
        *item = {ranks[next], next};
        next++;
        return item;
    };
    for (int step = 0; step < 100000; step++) {
        unsigned op = rng() % 5;
        if (op < 2) {
            Item* item = fresh();
            ASSERT_EQ(PQUEUEadd(q, item), 1);
            model.push(item);
        } else if (op < 4) {
            Item* expected = model.empty() ? nullptr : model.top();
            ASSERT_EQ(PQUEUEremove(q), expected) << step;
            if (expected)
                model.pop();
        } else {
            Item* item = fresh();
            Item* expected = model.empty() ? nullptr : model.top();
            ASSERT_EQ(PQUEUEreplace(q, item), expected) << step;
            // Replacing on an empty queue returns null and does not store the item, so the model
            // must not push it either.
            if (expected) {
                model.pop();
                model.push(item);
            }
        }
        ASSERT_EQ(PQUEUEinqTopData(q), model.empty() ? nullptr : model.top());
    }
    while (!model.empty()) {
        ASSERT_EQ(PQUEUEremove(q), model.top());
        model.pop();
    }
    EXPECT_EQ(PQUEUEremove(q), nullptr);
}

TEST(Pqueue, FollowsAStandardPriorityQueueModel)
{
    runModel(nullptr);
}

TEST(Pqueue, FollowsTheModelWithNodesInAnArena)
{
    _Falloc* arena = FALLOCnew();
    // The Queue inside runModel is destroyed on return, before the arena that holds its nodes.
    runModel(arena);
    FALLOCdestroy(arena);
}

} // namespace
