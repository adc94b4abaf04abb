/*
 * Pins down how a string queue built on a value list behaves: the order of removal, running empty
 * and being refilled, and whether a copied list shares anything with its source.
 */
#include "platform/rw/RWCString.h"
#include "platform/rw/RWTQueue.h"
#include "platform/rw/RWTValSlist.h"

#include <gtest/gtest.h>

namespace {

typedef RWTQueue<RWCString, RWTValSlist<RWCString>> StringQueue;

TEST(RWTQueue, GivesValuesFirstInFirstOut)
{
    StringQueue q;
    EXPECT_TRUE(q.isEmpty());
    for (const char* s : {"one", "two", "three"})
        q.insert(s);
    EXPECT_EQ(q.entries(), 3u);
    // first() only looks: the get() after it still returns "one".
    EXPECT_EQ(q.first(), "one");
    EXPECT_EQ(q.get(), "one");
    EXPECT_EQ(q.get(), "two");
    // Emptying the list and appending again must start a fresh tail.
    EXPECT_EQ(q.get(), "three");
    EXPECT_TRUE(q.isEmpty());
    q.insert("four");
    q.insert("five");
    EXPECT_EQ(q.get(), "four");
    EXPECT_EQ(q.get(), "five");
}

TEST(RWTQueue, ClearEmptiesAndAllowsReuse)
{
    StringQueue q;
    q.insert("a");
    q.insert("b");
    q.clear();
    EXPECT_EQ(q.entries(), 0u);
    q.insert("c");
    EXPECT_EQ(q.entries(), 1u);
    EXPECT_EQ(q.get(), "c");
}

TEST(RWTValSlist, CopiesAreIndependent)
{
    RWTValSlist<RWCString> a;
    a.append("x");
    a.append("y");
    RWTValSlist<RWCString> b(a);
    b.append("z");
    EXPECT_EQ(a.entries(), 2u);
    EXPECT_EQ(b.entries(), 3u);
    // Assignment replaces what a held, so a goes from x, y to x, y, z, and draining it afterwards
    // must leave b's first value in place.
    a = b;
    EXPECT_EQ(a.get(), "x");
    EXPECT_EQ(a.get(), "y");
    EXPECT_EQ(a.get(), "z");
    EXPECT_EQ(b.first(), "x");
}

} // namespace
