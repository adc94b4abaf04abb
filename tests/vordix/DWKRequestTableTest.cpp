// The process's table of watch requests.
#include "vordix/watch/DWKRequestTable.h"

#include <gtest/gtest.h>

namespace {

// The table starts with 200 slots and is enlarged when a registration finds none free. The first
// step is 100 and each later one half as much again: 200 + 100 = 300, + 150 = 450, + 225 = 675.
TEST(DWKRequestTable, GrowsByAStepThatGrowsByHalf)
{
    DWKRequestTable t;
    struct Case {
        int registrations;
        size_t size;
    };
    int done = 0;
    for (const Case& c : {Case {200, 200}, Case {201, 300}, Case {300, 300}, Case {301, 450},
                          Case {450, 450}, Case {451, 675}}) {
        // The counts are totals for one table, so each case adds only what is missing since the
        // last.
        while (done < c.registrations) {
            done++;
            t.registerRequest(done, &t);
        }
        EXPECT_EQ(c.size, t.size()) << c.registrations << " registrations";
    }
    // Growing must carry the old entries over: request 1 dates from before the first step.
    EXPECT_EQ(&t, t.userData(1));
    EXPECT_EQ(&t, t.userData(451));
}

TEST(DWKRequestTable, ReleasedSlotIsReusedBeforeGrowing)
{
    DWKRequestTable t;
    for (int i = 1; i <= 200; i++)
        t.registerRequest(i, nullptr);
    t.release(57);
    int data;
    // All 200 slots were taken, so this one fits without growing only in the slot that 57 left.
    t.registerRequest(201, &data);
    EXPECT_EQ(200u, t.size());
    EXPECT_EQ(&data, t.userData(201));
    EXPECT_EQ(nullptr, t.userData(57));
}

TEST(DWKRequestTable, EndOfListingIsPerRequestAndClearedOnReuse)
{
    DWKRequestTable t;
    int a, b;
    t.registerRequest(1, &a);
    t.registerRequest(2, &b);
    t.setEndOfListing(1);
    EXPECT_TRUE(t.endOfListing(1));
    EXPECT_FALSE(t.endOfListing(2));
    t.release(1);
    EXPECT_FALSE(t.endOfListing(1));
    // Request 3 may get the slot request 1 had, and must not inherit its end of listing.
    t.registerRequest(3, &a);
    EXPECT_FALSE(t.endOfListing(3));
}

TEST(DWKRequestTable, UnknownRequestsHaveNothing)
{
    DWKRequestTable t;
    t.setEndOfListing(99);
    t.release(99);
    EXPECT_EQ(nullptr, t.userData(99));
    EXPECT_FALSE(t.endOfListing(99));
    // The free marker is not a request number.
    EXPECT_FALSE(t.endOfListing(-1));
    EXPECT_EQ(nullptr, t.userData(-1));
    // If -1 matched a free slot, this would mark it, and the request registered next could start
    // with its listing already ended.
    t.setEndOfListing(-1);
    t.registerRequest(1, nullptr);
    EXPECT_FALSE(t.endOfListing(1));
}

} // namespace
