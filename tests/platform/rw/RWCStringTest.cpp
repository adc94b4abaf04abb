/*
 * Checks how a string is saved to and restored from a file, and how it compares with text. Saved
 * strings are written one after another and read back in the same order through a second,
 * read-only opening, so each restore must stop exactly where the next string begins. Failed
 * restores must leave the string as it was.
 */
#include "platform/rw/RWCString.h"
#include "platform/rw/RWFile.h"
#include "RWTestFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Includes NUL and the values above 127, which are negative where char is signed.
std::string allBytes()
{
    std::string s;
    for (int c = 0; c < 256; ++c)
        s.push_back(static_cast<char>(c));
    return s;
}

class RWCStringFile : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.ok()); }
    TempDir dir;
    std::string path = dir.file("strings");
};

TEST_F(RWCStringFile, SavedStringsRestoreInOrderAfterReopen)
{
    // The texts cover an empty string, an embedded NUL and a length of 70000, which does not fit
    // in 16 bits.
    const std::vector<std::string> texts = {
        "",
        "a",
        "cookie|ManPage|ls|1",
        std::string("nul\0inside", 10),
        allBytes(),
        std::string(70000, 'x'),
    };
    {
        RWFile f(path.c_str());
        ASSERT_TRUE(f.isValid());
        for (const std::string& t : texts) {
            RWoffset before = f.CurOffset();
            ASSERT_TRUE(RWCString(t).saveOn(f));
            // Callers size a record as the text's length plus 4 bytes.
            EXPECT_EQ(f.CurOffset() - before, static_cast<RWoffset>(t.size() + 4));
        }
        ASSERT_TRUE(f.Flush());
    }
    RWFile f(path.c_str(), "r");
    ASSERT_TRUE(f.isValid());
    for (const std::string& t : texts) {
        // Starting with other text shows that a restore replaces the old contents, even when the
        // saved string is empty.
        RWCString s("stale");
        ASSERT_TRUE(s.restoreFrom(f));
        EXPECT_EQ(s.str(), t);
        EXPECT_EQ(s.length(), t.size());
    }
    RWCString past("kept");
    EXPECT_FALSE(past.restoreFrom(f));
    EXPECT_EQ(past, "kept");
}

TEST_F(RWCStringFile, DamagedLengthIsRefusedWithoutMoving)
{
    struct Case {
        const char* name;
        int length;
    };
    // Only 6 bytes follow the length, so 1000 runs past the end. Adding 4 to 0x7fffffff would
    // overflow a 32-bit int, so a bounds check must not rely on that sum.
    const Case cases[] = {{"past the end", 1000}, {"negative", -5}, {"huge", 0x7fffffff}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            RWFile f(path.c_str());
            // Each case overwrites the same 10 bytes at the start of the file.
            ASSERT_TRUE(f.SeekTo(0));
            ASSERT_TRUE(f.Write(c.length));
            ASSERT_TRUE(f.Write("abcdef", 6));
            ASSERT_TRUE(f.Flush());
        }
        RWFile f(path.c_str(), "r");
        RWCString s("unchanged");
        EXPECT_FALSE(s.restoreFrom(f));
        EXPECT_EQ(s, "unchanged");
        EXPECT_EQ(f.CurOffset(), 0);
    }
}

TEST(RWCString, ComparesWithTextAndStrings)
{
    RWCString abc("abc");
    EXPECT_TRUE(abc == "abc");
    EXPECT_TRUE("abc" == abc);
    EXPECT_TRUE(abc != "abd");
    EXPECT_TRUE(abc == RWCString(std::string("abc")));
    EXPECT_TRUE(RWCString("abc") < RWCString("abd"));
    // Equality counts the full length: strcmp would stop at the NUL and call these equal.
    EXPECT_FALSE(RWCString(std::string("ab\0c", 4)) == "ab");
    EXPECT_TRUE(RWCString(nullptr).isNull());
    EXPECT_TRUE(RWCString() == nullptr);
    RWCString joined("link");
    joined += RWCString(".db");
    EXPECT_STREQ(static_cast<const char*>(joined), "link.db");
}

} // namespace
