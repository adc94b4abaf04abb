/*
 * Checks the functions that read attribute strings such as a='1' c=3: fetching a value by name,
 * counting the attributes, and fetching the nth name and value. Most cases sit in tables that pair
 * an input with its result and the number of 2131 reports, raised where a name is not followed by
 * an equals sign. A ReportedErrors object has to exist before the call whose reports it counts.
 */
#include "engine/base/utlattr.h"

#include "container_errors.h"
#include "engine/base/str.h"

#include <gtest/gtest.h>

#include <string>
#include "vordix_build_paths.h"

namespace {

// The name becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores.
struct GetCase {
    const char* name;
    const char* attributes;
    const char* wanted;
    bool lowerTable;
    const char* expected; /* null: not found */
    int reports; /* error 2131 reports */
};

struct CountCase {
    const char* attributes;
    int count;
    int reports;
};

struct NthCase {
    const char* attributes;
    int n;
    const char* name; /* null: no such attribute */
    const char* value;
};

} // namespace

namespace {
// googletest finds this by argument-dependent lookup, so it must be in the namespace of GetCase.
void PrintTo(const GetCase& c, std::ostream* os)
{
    *os << c.attributes << " / " << c.wanted;
}
} // namespace

class UtlattrGetTest : public testing::TestWithParam<GetCase> { };

TEST_P(UtlattrGetTest, FindsValue)
{
    const GetCase& c = GetParam();
    ReportedErrors errors;
    // The old content shows whether the call wrote to the buffer at all.
    char buffer[64] = "previous";
    char* got = UTILgetAttr(c.attributes, c.wanted, buffer, sizeof buffer,
                            c.lowerTable ? strXtab_lower : nullptr);
    if (c.expected) {
        ASSERT_EQ(got, buffer);
        EXPECT_STREQ(buffer, c.expected);
    } else {
        EXPECT_EQ(got, nullptr);
        // A failed search empties the buffer, except that an empty attribute string leaves it as
        // it was.
        EXPECT_STREQ(buffer, *c.attributes ? "" : "previous");
    }
    EXPECT_EQ(errors.count(2131), c.reports);
}

// The reports depend on how far the scan gets. "a=1 b 2" gives none when a is wanted, because the
// scan stops at the match, while "a 1 b 2 c 3" gives one for the whole call although three equals
// signs are missing. In title='it''s' the second quote ends the value, leaving "it".
INSTANTIATE_TEST_SUITE_P(
    Inputs, UtlattrGetTest,
    testing::Values(
        GetCase {"SingleQuoted", "a='1' b=\"x y\" c=3", "a", false, "1", 0},
        GetCase {"DoubleQuotedBlank", "a='1' b=\"x y\" c=3", "b", false, "x y", 0},
        GetCase {"Bare", "a='1' b=\"x y\" c=3", "c", false, "3", 0},
        GetCase {"CaseInsensitive", "a='1' b=\"x y\" c=3", "B", true, "x y", 0},
        GetCase {"CaseSensitive", "a='1' b=\"x y\" c=3", "B", false, nullptr, 0},
        GetCase {"Missing", "a='1' b=\"x y\" c=3", "d", false, nullptr, 0},
        GetCase {"BlanksAroundEquals", "a = 1", "a", false, "1", 0},
        GetCase {"DoubleEquals", "a==1", "a", false, "1", 0},
        GetCase {"NoEquals", "a 1", "a", false, "1", 1},
        GetCase {"DoubledQuote", "title='it''s'", "title", false, "it", 0},
        GetCase {"OtherQuoteInside", "q=\"it's\" r='say \"hi\"'", "r", false, "say \"hi\"", 0},
        GetCase {"NoBlankAfterQuote", "a='1'b='2'", "b", false, "2", 0},
        GetCase {"UnclosedQuote", "a='open to the end", "a", false, "open to the end", 0},
        GetCase {"BareValueKeepsQuotesAndEquals", "a=x'y=z b=2", "a", false, "x'y=z", 0},
        GetCase {"EmptyQuoted", "a='' b=2", "a", false, "", 0},
        GetCase {"ShorterNameNoMatch", "abc='1'", "ab", false, nullptr, 0},
        GetCase {"LongerNameNoMatch", "ab='1'", "abc", false, nullptr, 0},
        GetCase {"PrefixOfLaterName", "ab='1' a='2'", "a", false, "2", 0},
        GetCase {"NameAtEnd", "a='1' b", "b", false, nullptr, 1},
        GetCase {"TrailingBlankReported", "a='1' ", "x", false, nullptr, 1},
        GetCase {"ReportedOncePerCall", "a 1 b 2 c 3", "x", false, nullptr, 1},
        GetCase {"StopsAtMatch", "a=1 b 2", "a", false, "1", 0},
        GetCase {"LeadingBlanks", "  \t a=1", "a", false, "1", 0},
        GetCase {"Tabs", "a\t=\t'v'", "a", false, "v", 0},
        GetCase {"Empty", "", "a", false, nullptr, 0}),
    [](const testing::TestParamInfo<GetCase>& info) { return std::string(info.param.name); });

TEST(UtlattrTest, ValueCutToBufferAndLaterAttributesStillParsed)
{
    const char* attrs = "long='abcdefghij' next=ok";
    // Room for four characters and the terminator, so "abcdefghij" is cut to "abcd". The scan must
    // still skip the whole value to find next.
    char small[5];
    EXPECT_STREQ(UTILgetAttr(attrs, "long", small, sizeof small, nullptr), "abcd");
    EXPECT_STREQ(UTILgetAttr(attrs, "next", small, sizeof small, nullptr), "ok");
}

TEST(UtlattrTest, NullArguments)
{
    char buffer[8];
    EXPECT_EQ(UTILgetAttr(nullptr, "a", buffer, 8, nullptr), nullptr);
    EXPECT_EQ(UTILgetAttr("a=1", "a", nullptr, 8, nullptr), nullptr);
    char name[8], value[8];
    EXPECT_EQ(UTILgetAttrN(nullptr, 1, name, value, 8, nullptr), nullptr);
    EXPECT_EQ(UTILgetAttrN("a=1", 1, nullptr, value, 8, nullptr), nullptr);
    EXPECT_EQ(UTILgetAttrN("a=1", 1, name, nullptr, 8, nullptr), nullptr);
}

TEST(UtlattrTest, Counts)
{
    // A blank after the last value counts as the start of another attribute, so "a='1' " gives 2
    // and a report. In title='it''s' the rest after "it", 's', is counted as a second,
    // nameless-value attribute.
    const CountCase cases[] = {{"", 0, 0},
                               {"a=1", 1, 0},
                               {"a='1' b=\"x y\" c=3", 3, 0},
                               {"a='1' ", 2, 1},
                               {"title='it''s'", 2, 1},
                               {"a='1'b='2'", 2, 0},
                               {"a 1 b 2", 2, 1},
                               {"   ", 1, 1}};
    for (const CountCase& c : cases) {
        // Made anew for each case, so the reports of earlier cases are not counted again.
        ReportedErrors errors;
        EXPECT_EQ(UTILgetNumAttrs(c.attributes), c.count) << c.attributes;
        EXPECT_EQ(errors.count(2131), c.reports) << c.attributes;
    }
    EXPECT_EQ(UTILgetNumAttrs(nullptr), 0);
}

TEST(UtlattrTest, NthAttribute)
{
    // Numbering starts at 1; 0 and numbers past the end give null. The blank that ends "a='1' " is
    // counted as a second attribute above, but here it has no name and gives null too.
    const NthCase cases[] = {
        {"a='1' B=\"x y\" c=3", 1, "a", "1"},    {"a='1' B=\"x y\" c=3", 2, "b", "x y"},
        {"a='1' B=\"x y\" c=3", 3, "c", "3"},    {"a='1' B=\"x y\" c=3", 4, nullptr, ""},
        {"a='1' B=\"x y\" c=3", 0, nullptr, ""}, {"a='1' ", 2, nullptr, ""},
        {"title='it''s'", 2, "'s'", ""}};
    for (const NthCase& c : cases) {
        ReportedErrors errors;
        // Both start as "old" to show that a failed call empties them. One size is passed for the
        // two buffers, so they must be equally long.
        char name[16] = "old", value[16] = "old";
        char* got = UTILgetAttrN(c.attributes, c.n, name, value, sizeof name, strXtab_lower);
        if (c.name) {
            EXPECT_EQ(got, name);
            EXPECT_STREQ(name, c.name);
        } else {
            EXPECT_EQ(got, nullptr) << c.attributes << " " << c.n;
            EXPECT_STREQ(name, "");
        }
        EXPECT_STREQ(value, c.value) << c.attributes << " " << c.n;
    }
}

TEST(UtlattrTest, NthNameKeptAsWrittenWithoutTable)
{
    // Each buffer takes three characters and the terminator: "Long" becomes "Lon" with its capital
    // kept, and "value" becomes "val".
    char name[4], value[4];
    EXPECT_STREQ(UTILgetAttrN("Long='value'", 1, name, value, sizeof name, nullptr), "Lon");
    EXPECT_STREQ(value, "val");
}

TEST(UtlattrTest, ReportCarriesTheStringAndTheRest)
{
    ERRsetLookupFile(nullptr, VORDIX_SOURCE_DIR "/data/jqr/config/C/errors.txt");
    ReportedErrors errors;
    UTILgetNumAttrs("a=1 b 2");
    // Restored before the assertions, since a failed ASSERT returns at once and would leave the
    // file set for later tests.
    ERRsetLookupFile(nullptr, nullptr);
    // Must be fatal, because the next check reads the first report.
    ASSERT_EQ(errors.count(2131), 1);
    // The rest quoted in the message begins right after the name b, at the blank where an equals
    // sign was expected.
    EXPECT_NE(errors.reports[0].second.find("\"a=1 b 2\" has no \"=\" before \" 2\""),
              std::string::npos)
        << errors.reports[0].second;
}
