// Numbered path templates: filling, expansion of locale rows, and refusal of paths that would
// be cut.
#include "engine/base/path.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>

#include <string>

namespace {

// Runs with LANG unset, so that $LOCALE reads C, and puts it back afterwards.
class PathTemplates : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The text is copied into lang_ before unsetenv runs, because the pointer from getenv may
        // not stay valid once the environment changes.
        const char* lang = getenv("LANG");
        hadLang_ = lang != nullptr;
        if (lang)
            lang_ = lang;
        unsetenv("LANG");
    }
    void TearDown() override
    {
        // A LANG that was set but empty comes back as empty, while one that was never set stays
        // unset; lang_ alone could not tell the two apart.
        if (hadLang_)
            setenv("LANG", lang_.c_str(), 1);
    }

private:
    std::string lang_;
    bool hadLang_ = false;
};

TEST_F(PathTemplates, FilledRows)
{
    struct Case {
        // A std::string copy is needed because the temporary buffers are gone by the time the loop
        // runs. It cannot be built from a null pointer, so list only paths that fit.
        std::string got;
        const char* expected;
    } cases[] = {
        {PATHsprintf(std::string(PATH_BUFSIZE, '\0').data(), 52, "/usr/jqr/data"),
         "/usr/jqr/data/config/C/errors.txt"},
        {PATHsprintf(std::string(PATH_BUFSIZE, '\0').data(), 13, "/lib", "guide", "guide"),
         "/lib/books/guide/jqr/guide.dat"},
        {PATHsprintf(std::string(PATH_BUFSIZE, '\0').data(), 36, "/home/u/priv", "lexo", 123),
         "/home/u/priv/lexo.123"},
        {PATHsprintf(std::string(PATH_BUFSIZE, '\0').data(), 57, "C:\\data", "upper"),
         "C:/data/config/C/upper.x"},
        {PATHsprintf(std::string(PATH_BUFSIZE, '\0').data(), 0, "C:\\data", "x"), "C:\\data/x"},
        {PATHsprintf(std::string(PATH_BUFSIZE, '\0').data(), 98, "/d", "times", "b", "i"),
         "/d/misc/timesbi.fnt"},
        {PATHsprintf(std::string(PATH_BUFSIZE, '\0').data(), 5), "/tmp"},
    };
    // Rows 57 and 0 get the same root: the locale row turns C:\data into C:/data, while the plain
    // row keeps the backslash.
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.expected);
}

TEST_F(PathTemplates, RowsOutsideTheTable)
{
    for (int row : {-1, (int)PATH_ROWS, 1000}) {
        // Sixteen bytes are enough only because a row outside the table must leave the buffer
        // alone; the empty result lives elsewhere.
        char buffer[16] = "untouched";
        const char* got = PATHsprintf(buffer, row, "/x");
        ASSERT_NE(got, nullptr);
        EXPECT_STREQ(got, "") << row;
        EXPECT_NE(got, buffer) << row;
        EXPECT_STREQ(buffer, "untouched") << row;
        // Starting from a nonzero value proves that PATHget writes the status even for a bad row.
        int status = 7;
        EXPECT_STREQ(PATHget(row, &status), "") << row;
        EXPECT_EQ(status, 0);
    }
    EXPECT_EQ(PATHsprintf(nullptr, 0, "a", "b"), nullptr);
}

TEST_F(PathTemplates, TemplateTexts)
{
    int status = 5;
    EXPECT_STREQ(PATHget(16, &status), ".tdr");
    EXPECT_EQ(status, 0);
    EXPECT_STREQ(PATHget(96), ".jqrrc");
    EXPECT_STREQ(PATHget(89), "#annot");
    int locales = 0;
    for (int row = 0; row < PATH_ROWS; ++row)
        locales += strstr(PATHget(row), "$LOCALE") != nullptr;
    // Each row counts once, however often it holds $LOCALE. Adding or removing a locale row
    // changes this total.
    EXPECT_EQ(locales, 17);
}

TEST_F(PathTemplates, PathsThatWouldBeCutAreRefused)
{
    // "/ab/libidx" has 10 characters and needs 11 bytes.
    struct Case {
        // The size includes the terminating null, so 11 is the smallest that fits and 10 is
        // refused.
        int size;
        const char* result;
    } cases[] = {{32, "/ab/libidx"}, {11, "/ab/libidx"}, {10, nullptr}, {1, nullptr}};
    for (const Case& c : cases) {
        // The old text shows that a refusal empties the buffer, unlike a row outside the table,
        // which leaves it as it was.
        char buffer[32] = "old";
        char* got = PATHsnprintf(buffer, c.size, 2, "/ab");
        EXPECT_EQ(got, c.result ? buffer : nullptr) << c.size;
        EXPECT_STREQ(buffer, c.result ? c.result : "") << c.size;
    }

    // The expansion of a locale row counts too: "/d/config/C/errors.txt" needs 23 bytes.
    char small[24];
    EXPECT_EQ(PATHsnprintf(small, 23, 52, "/d"), small);
    EXPECT_EQ(PATHsnprintf(small, 22, 52, "/d"), nullptr);
    // The argument itself is short, so only its expansion to 2000 characters can make the path too
    // long.
    setenv("ENGINE_PATH_LONG", std::string(2000, 'v').c_str(), 1);
    char buffer[PATH_BUFSIZE] = "old";
    EXPECT_EQ(PATHsprintf(buffer, 55, "$ENGINE_PATH_LONG", "name"), nullptr);
    EXPECT_STREQ(buffer, "");
    // TearDown restores only LANG, so this variable has to be removed here.
    unsetenv("ENGINE_PATH_LONG");
    // This argument alone fills PATH_BUFSIZE, leaving no room for the terminator, so row 0 is
    // refused without any variable to expand.
    std::string wide(PATH_BUFSIZE, 'w');
    EXPECT_EQ(PATHsprintf(buffer, 0, wide.c_str(), "x"), nullptr);
}

} // namespace
