// The search-string parser: search texts and the query texts or result codes they give.
#include <gtest/gtest.h>

#include <string>

#include "locations/books/JmParser.h"

namespace {

// Runs search texts through the parser and compares the result code and, on success, the query
// text. One parser serves the whole table, so each row also shows that nothing is carried over
// from the row before.
struct Case {
    const char* text;
    int code;
    const char* query; // the query text when code is 0
};

// "And" binds tighter than "or", and equal operators group from the left. A blank between plain
// words stays a blank, but next to a bracketed group it becomes AND. The word "with" fails alone
// and is quoted among other words. A wildcard needs more than one letter: "*ab" passes, "*a" does
// not.
const Case kCases[] = {
    {"cat", 0, "CAT"},
    {"cat dog", 0, "CAT DOG "},
    {"cat,dog", 0, "CAT DOG "},
    {"cat and dog", 0, " ( CAT AND DOG ) "},
    {"cat near dog", 0, " ( CAT within 12 words of DOG ) "},
    {"cat | dog & bird", 0, " ( CAT OR  ( DOG AND BIRD )  ) "},
    {"cat or dog and bird", 0, " ( CAT OR  ( DOG AND BIRD )  ) "},
    {"cat and dog or bird", 0, " (  ( CAT AND DOG )  OR BIRD ) "},
    {"cat or dog or bird", 0, " (  ( CAT OR DOG )  OR BIRD ) "},
    {"(cat or dog) bird", 0, " (  ( CAT OR DOG )  AND BIRD ) "},
    {"[cat dog]", 0, " ( CAT within 12 words of DOG ) "},
    {"[cat or dog]", 0, " ( CAT within 12 words of DOG ) "},
    {"not (cat)", 0, " NOT CAT"},
    {"(cat) not (dog)", 0, " ( CAT AND  NOT DOG ) "},
    {"cat not dog", 0, "CAT NOT DOG "},
    {"a b and d", 0, " ( A B  AND D ) "},
    {"a with b", 0, "A \"WITH\" B "},
    {"\"and\"", 0, "\"AND\" "},
    {"cat*", 0, "CAT*"},
    {"*ab", 0, "*AB"},
    {"cat)", 0, "CAT"},
    {"(cat) dog", 0, " ( CAT AND DOG ) "},
    {"with", 1, nullptr},
    {"\"cat dog", 1, nullptr},
    {"[cat dog", 1, nullptr},
    {"", 1, nullptr},
    {",", 1, nullptr},
    {"?", -1, nullptr},
    {"*", -1, nullptr},
    {"*a", -1, nullptr},
    {"c*", -1, nullptr},
    {"cat and ?", -1, nullptr},
    {"cat and", 4, nullptr},
    {"(cat", 4, nullptr},
    {"not", 4, nullptr},
    {"[]", 4, nullptr},
    {"a (b", 2, nullptr},
    {"[a (b c) d", 1, nullptr},
    {"\"a b\" c", 5, nullptr},
};

TEST(JmParser, SearchTextsGiveTheirQueryTextsOrCodes)
{
    JmParser parser;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parser.parse(c.text), c.code);
        if (c.code == 0) {
            EXPECT_STREQ(parser.qry(), c.query);
        }
    }
    EXPECT_EQ(parser.parse(nullptr), 1);
}

TEST(JmParser, TextsUpTo1023CharactersAreParsed)
{
    JmParser parser;
    // The limit is 1023 characters; one more is refused with -1, not cut short.
    std::string longest(1023, 'a');
    EXPECT_EQ(parser.parse(longest.c_str()), 0);
    EXPECT_EQ(std::string(parser.qry()), std::string(1023, 'A'));
    std::string tooLong(1024, 'a');
    EXPECT_EQ(parser.parse(tooLong.c_str()), -1);
}

TEST(JmParser, TheNearDistanceCanBeSet)
{
    JmParser parser;
    parser.setNear(3);
    ASSERT_EQ(parser.parse("cat near dog"), 0);
    EXPECT_STREQ(parser.qry(), " ( CAT within 3 words of DOG ) ");
}

TEST(JmParser, AParseAfterAFailureStartsAfresh)
{
    JmParser parser;
    // This failure leaves an open bracket and a waiting operator behind, neither of which may show
    // in the next query.
    EXPECT_EQ(parser.parse("(cat and"), 4);
    ASSERT_EQ(parser.parse("cat and dog"), 0);
    EXPECT_STREQ(parser.qry(), " ( CAT AND DOG ) ");
}

} // namespace
