// The task-card catalogue: sparse numbers, titles with inner blanks, damaged files.

#include "locations/sources/TaskCardCat.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

#include <unistd.h>

namespace {

TEST(TaskCardCat, ReadsNamesAndTitlesByNumber)
{
    TempDir dir;
    std::string file = dir.write("index.cat", "3 120\n0 a First card\n1 b  Second  card\n\n"
                                              "7\tc\tLate\n-2 neg Skipped\n5 five\n5 five2 Again\n"
                                              " blank First field\n");
    TaskCardCat cat;
    JmStr error;
    ASSERT_TRUE(cat.init(file.c_str(), error));
    ASSERT_EQ(8, cat.size());
    // A line beginning with a blank has an empty first field: card 0.
    const char* names[] = {"blank", "b", "", "", "", "five2", "", "c"};
    const char* titles[] = {"First field", "Second  card", "", "", "", "Again", "", "Late"};
    for (int i = 0; i < 8; i++) {
        EXPECT_STREQ(names[i], static_cast<char*>(cat.name(i))) << i;
        EXPECT_STREQ(titles[i], static_cast<char*>(cat.title(i))) << i;
    }
}

TEST(TaskCardCat, MissingFileIsReported)
{
    TaskCardCat cat;
    JmStr error;
    EXPECT_FALSE(cat.init("/nonexistent/index.cat", error));
    EXPECT_STREQ("Couldn't open TaskCard catalog file /nonexistent/index.cat: No such file or "
                 "directory.",
                 static_cast<char*>(error));
}

TEST(TaskCardCat, AFolderInPlaceOfTheCatalogueIsRefused)
{
    TempDir dir;
    TaskCardCat cat;
    JmStr error;
    EXPECT_FALSE(cat.init(dir.path().c_str(), error));
    EXPECT_EQ("Couldn't open TaskCard catalog file " + dir.path() + ": is a folder.",
              static_cast<char*>(error));
    EXPECT_EQ(0, cat.size());
}

TEST(TaskCardCat, DamagedCataloguesAreRefusedBeforeAllocating)
{
    for (const char* text : {"2000000000\n0 a A\n", "-5\n0 a A\n", "1\n0 a A\n999999999 z Z\n",
                             "1\n0 a A\n4294967297 z Z\n"}) {
        TempDir dir;
        TaskCardCat cat;
        JmStr error;
        EXPECT_FALSE(cat.init(dir.write("index.cat", text).c_str(), error)) << text;
        EXPECT_STREQ("TaskCard catalog file is damaged.", static_cast<char*>(error));
        EXPECT_EQ(0, cat.size());
    }
}

// A catalogue's size bounds its numbers: one past the bound is refused before a line is read,
// whatever its size claims (a hole after a card number past 32 bits made it write far outside
// its lists).
TEST(TaskCardCat, ACatalogueLargerThanItsBoundIsRefusedUnread)
{
    for (off_t size : {(off_t(1) << 20) + 1, (off_t(1) << 32) + 64}) {
        SCOPED_TRACE(size);
        TempDir dir;
        std::string file = dir.write("index.cat", "1\n0 a A\n4294967295 z Z\n");
        ASSERT_EQ(truncate(file.c_str(), size), 0);
        TaskCardCat cat;
        JmStr error;
        EXPECT_FALSE(cat.init(file.c_str(), error));
        EXPECT_EQ("Couldn't open TaskCard catalog file " + file + ": larger than 1048576 bytes.",
                  static_cast<char*>(error));
        EXPECT_EQ(0, cat.size());
    }
}

} // namespace
