// History lists in memory: positions, bounds, the genre mask and the walk.
#include "engine/annot/his.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Collects the titles with the list's own walk, started at position 1, so the tests check the walk
// along with the order. A null title counts as an empty one.
std::vector<std::string> titles(_Hist* list)
{
    std::vector<std::string> out;
    const char* title;
    HISTstartSeq(list, 1);
    while (HISTnextSeq(list, &title, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                       nullptr))
        out.push_back(title ? title : "");
    return out;
}

// Fills in everything but position, title and genre with fixed values and passes on the HIST_
// result.
int insert(_Hist* list, int position, const char* title, int genre = 1)
{
    return HISTinsertItem(list, position, title, genre, nullptr, "b", 1, "v", 2, 3, 4);
}

// Positions count from 1. For inserting, 0 means the end and -1 the place before the last event;
// for deleting, -1 is the last event and 0 names none. The list grows as a, then a c, then a b c.
TEST(HistList, Positions)
{
    _Hist* list = HISTnew("h");
    EXPECT_EQ(insert(list, 2, "x"), HIST_NO_EVENT) << "position 2 of an empty list";
    EXPECT_EQ(insert(list, 1, "a"), HIST_OK);
    EXPECT_EQ(insert(list, 2, "x"), HIST_NO_EVENT);
    EXPECT_EQ(insert(list, 0, "c"), HIST_OK);
    EXPECT_EQ(insert(list, -1, "b"), HIST_OK) << "before the last";
    EXPECT_EQ(titles(list), (std::vector<std::string> {"a", "b", "c"}));
    EXPECT_EQ(HISTdeleteItem(list, -1), HIST_OK);
    EXPECT_EQ(HISTdeleteItem(list, 5), HIST_NO_EVENT);
    EXPECT_EQ(HISTdeleteItem(list, 0), HIST_NO_EVENT);
    EXPECT_EQ(HISTsetComment(list, 0, "x"), HIST_NO_EVENT);
    EXPECT_EQ(titles(list), (std::vector<std::string> {"a", "b"}));
    // Queries for a position without an event answer with -1, 0 or null, depending on the value
    // asked for.
    EXPECT_EQ(HISTinqTimestamp(list, 9), -1);
    EXPECT_EQ(HISTinqGenre(list, 9), 0);
    EXPECT_EQ(HISTinqTitle(list, 0), nullptr);
    HISTdestroy(list);
}

TEST(HistList, BoundsAndGenreMask)
{
    _Hist* list = HISTnew(nullptr);
    // One more than the 64 events a list holds: "0" is pushed out and "1" becomes the first.
    for (int i = 0; i < 65; i++)
        ASSERT_EQ(insert(list, 0, std::to_string(i).c_str()), HIST_OK);
    EXPECT_EQ(HISTinqSize(list), 64);
    EXPECT_STREQ(HISTinqTitle(list, 1), "1") << "the oldest went";
    EXPECT_EQ(insert(list, 1, "front"), HIST_OK);
    EXPECT_STREQ(HISTinqTitle(list, 1), "1") << "an event put in front of a full list goes again";
    // The call returns the size now in force: 100 is cut to 64, and 0 is accepted and empties the
    // list.
    EXPECT_EQ(HISTsetMaxSize(list, 100), 64);
    EXPECT_EQ(HISTsetMaxSize(list, 0), 0);
    HISTsetMaxSize(list, 64);
    // Clears bit 6 only, so genre 6 is refused and genre 5 still gets in. Genre 40 has no bit in a
    // 32-bit mask and is refused too.
    HISTsetEventMask(list, ~(1 << 6));
    EXPECT_EQ(insert(list, 0, "off", 6), HIST_GENRE_OFF);
    EXPECT_EQ(insert(list, 0, "bad genre", 40), HIST_GENRE_OFF);
    EXPECT_EQ(HISTinqSize(list), 0);
    EXPECT_EQ(insert(list, 0, "on", 5), HIST_OK);
    HISTdestroy(list);
}

} // namespace
