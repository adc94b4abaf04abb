/*
 * Tests the reading of structure files in two layers. A table of small inputs pins down which
 * lines selectLines keeps, and a long file on disk shows that read yields the same selection
 * across block borders. The last test covers paths that cannot be read.
 */
#include <gtest/gtest.h>

#include <string>

#include "vordix/models/StructsFile.h"
#include "support/TempDir.h"

namespace {

struct SelectCase {
    const char* name;
    std::string file;
    std::string kept;
};

void PrintTo(const SelectCase& c, std::ostream* os)
{
    *os << c.name;
}

class SelectLines : public ::testing::TestWithParam<SelectCase> { };

TEST_P(SelectLines, KeepsLinesInOrderEachEndingWithANewline)
{
    const SelectCase& c = GetParam();
    JmStr text = StructsFile::selectLines(c.file.data(), c.file.size());
    EXPECT_EQ(std::string(text), c.kept);
}

// Empty lines and lines starting with #, a blank or a tab are dropped; a kept last line gains its
// newline unless a zero byte cuts it short. Inputs holding a zero byte state their length, 8 or 7,
// since a bare literal would end there.
const SelectCase selectCases[] = {
    {"Empty", "", ""},
    {"OnlyComments", "# one\n# two\n", ""},
    {"EmptyLinesVanish", "a\n\n\nb\n", "a\nb\n"},
    {"LastLineWithoutNewline", "a\nb", "a\nb\n"},
    {"CommentBlankAndTabLinesDropped", "#c\na\n b\n\tc\nd\n", "a\nd\n"},
    {"HashInsideALineKept", "a#b\n", "a#b\n"},
    {"CarriageReturnStays", "a|b\r\n", "a|b\r\n"},
    {"EndsAtFirstZeroByte", std::string("a\nb\0c\nd\n", 8), "a\nb"},
    {"ZeroByteOfADroppedLineIgnored", std::string("a\n#\0\nb\n", 7), "a\nb\n"},
    {"LineStartingWithZeroByteEnds", std::string("a\n\0x\nb\n", 7), "a\n"},
};

INSTANTIATE_TEST_SUITE_P(Cases, SelectLines, ::testing::ValuesIn(selectCases),
                         [](const ::testing::TestParamInfo<SelectCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(StructsFile, ReadsTheWholeFileThroughTheSelection)
{
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    // Longer than one read block, so the file is read in several blocks.
    std::string body;
    std::string expected;
    for (int i = 0; i < 5000; i++) {
        std::string line = "i" + std::to_string(i) + "|Term " + std::to_string(i) + "| | |c" +
                           std::to_string(i) + "\n";
        // Each entry to keep is followed by 8 bytes to drop; the body comes to 166,670 bytes.
        body += line + "# note\n\n";
        expected += line;
    }
    JmStr text;
    ASSERT_EQ(StructsFile::read(dir.write("big.index", body).c_str(), text), 1);
    EXPECT_EQ(std::string(text), expected);
}

TEST(StructsFile, MissingFileOrDirectoryCannotBeRead)
{
    TempDir dir;
    // A failed read returns 0 and leaves the caller's string as it was.
    JmStr text("unchanged");
    EXPECT_EQ(StructsFile::read(dir.file("none.index").c_str(), text), 0);
    EXPECT_EQ(StructsFile::read(dir.path().c_str(), text), 0);
    EXPECT_EQ(std::string(text), "unchanged");
}

} // namespace
