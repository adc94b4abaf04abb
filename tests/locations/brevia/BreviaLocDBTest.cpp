// The per-book location index: the stored locations holding an element, innermost first,
// read from an index file; books and elements it does not know; a damaged file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "locations/brevia/BreviaLocDB.h"
#include "support/TempDir.h"

namespace {

// A record holds a first element, a last element, the first element of its parent record and a
// key; a last element of 0 sets no upper bound. Element 16 lies past K3's range 12 to 15, so the
// walk goes on to parent 10, whose range ends at 20, and lists K2, then K1.
const char kIndex[] = "BOOK A\n"
                      "1 0 0 A1\n"
                      "BOOK X\n"
                      "1 0 0 K1\n"
                      "10 20 1 K2\n"
                      "12 15 10 K3\n";

std::vector<std::string> containers(BreviaLocDB& db, const char* book, unsigned long eid)
{
    JmStrArray found;
    // An entry left from before the call shows whether getContainers replaces the array's
    // contents: for an unknown book the result must be empty, without "stale".
    found.append(JmStr("stale"));
    db.getContainers(book, eid, found);
    std::vector<std::string> keys;
    for (unsigned int i = 0; i < found.length(); i++)
        keys.push_back(static_cast<char*>(found[i]));
    return keys;
}

typedef std::vector<std::string> Keys;

TEST(BreviaLocDB, ContainersInnermostFirst)
{
    TempDir dir;
    dir.write("links.ildb", kIndex);
    BreviaLocDB db(nullptr);
    ASSERT_TRUE(db.init(dir.file("links").c_str()));
    EXPECT_EQ(db.numBooks(), 2);
    struct Case {
        const char* book;
        unsigned long eid;
        Keys keys;
    } cases[] = {
        {"X", 13, {"K3", "K2", "K1"}},
        {"X", 16, {"K2", "K1"}},
        {"X", 25, {"K1"}},
        {"X", 12, {"K3", "K2", "K1"}},
        {"X", 1, {"K1"}},
        {"X", 0, {}},
        {"Y", 13, {}},
        {"A", 7, {"A1"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(containers(db, c.book, c.eid), c.keys) << c.book << " " << c.eid;
}

TEST(BreviaLocDB, FieldsMaySpreadOverBlanksAndLines)
{
    BreviaLocDB db(nullptr);
    const char text[] = "  BOOK\tX\n7 0 3 early\nBOOK X2\n   1   0 0 K1\t\n\n";
    // The length leaves out the terminating null, so parsing is bounded by the count passed in.
    db.parse(text, sizeof text - 1);
    EXPECT_EQ(containers(db, "X2", 5), Keys {"K1"});
}

TEST(BreviaLocDB, ACycleOfParentsEndsTheWalk)
{
    BreviaLocDB db(nullptr);
    // Element 7 starts at B, whose parent 5 is A, whose parent 6 is B again. Three keys from two
    // records mean that one is listed twice before the walk stops.
    const char text[] = "BOOK X\n5 0 6 A\n6 0 5 B\n";
    db.parse(text, sizeof text - 1);
    EXPECT_EQ(containers(db, "X", 7).size(), 3u);
}

TEST(BreviaLocDB, AMissingFileLeavesTheIndexEmpty)
{
    TempDir dir;
    BreviaLocDB db(nullptr);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(db.init(dir.file("none").c_str()));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              dir.file("none") + ".ildb: No such file or directory\n");
    EXPECT_EQ(db.numBooks(), 0);
}

} // namespace
