/*
 * Checks literal search with JmSLinearPat, regular-expression search with JmRegEx, and the test
 * for special characters, JmIsRegEx. Both search classes answer with offsets into the buffer: the
 * start of the first match and the position just past its end, or -1 and 0 when nothing matches.
 * Tables of cases run through the start, end and bracket calls in turn, so the three must agree on
 * every row. Smaller tests cover length limits, string overloads, copying and expressions that do
 * not compile.
 */
#include "jmds/JmRegEx.h"
#include "jmds/JmSLinearPat.h"
#include "jmds/JmStr.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The texts are std::string rather than C strings because some rows hold zero bytes, which only an
// explicit length carries through.
struct LiteralCase {
    std::string pattern;
    std::string buffer;
    int start;
    int end;
};

TEST(JmSLinearPat, FindsTheFirstMatchFromTheLeft)
{
    const LiteralCase cases[] = {
        {"abc", "xxabcabc", 2, 5},
        {"abc", "ab", -1, 0},
        {"a", "ba", 1, 2},
        {"aa", "aaa", 0, 2},
        {"whole", "whole", 0, 5},
        {"Abc", "abc", -1, 0},
        {"abc", "abxabyabc", 6, 9},
        {"LinkTitle=", "Type=Note|LinkTitle=Read me", 10, 20},
        {"", "anything", 0, 0},
        {"", "", 0, 0},
        {std::string("\xe9\xff", 2), std::string("a\xff\xe9\xffz", 5), 2, 4},
        {std::string("a\0b", 3), std::string("xa\0bx", 5), 1, 4},
        {"needle", "", -1, 0},
    };
    for (const LiteralCase& c : cases) {
        SCOPED_TRACE("'" + c.pattern + "' in '" + c.buffer + "'");
        JmSLinearPat pat(c.pattern.data(), static_cast<unsigned int>(c.pattern.size()));
        if (c.pattern.empty()) {
            // A zero length means strlen: the empty text gives the empty pattern too.
            EXPECT_EQ(c.start, JmSLinearPat("").findBuffer(c.buffer.data(), 3));
        }
        unsigned int n = static_cast<unsigned int>(c.buffer.size());
        EXPECT_EQ(c.start, pat.findBuffer(c.buffer.data(), n));
        EXPECT_EQ(c.end, pat.findEndBuffer(c.buffer.data(), n));
        // 99 is no row's answer, so an output that the call leaves unwritten fails the comparison.
        int start = 99, end = 99;
        pat.bracketBuffer(c.buffer.data(), n, start, end);
        EXPECT_EQ(c.start, start);
        EXPECT_EQ(c.end, end);
    }
}

TEST(JmSLinearPat, MatchesNeverPassTheGivenLength)
{
    JmSLinearPat pat("abc");
    EXPECT_EQ(-1, pat.findBuffer("abc", 2));
    EXPECT_EQ(0, pat.findEndBuffer("abc", 2));
    // The match covers offsets 3 to 5, so a length of 6 just admits it and 5 cuts off its last
    // letter.
    EXPECT_EQ(3, pat.find("xxxabc", 6));
    EXPECT_EQ(-1, pat.find("xxxabc", 5));
}

TEST(JmSLinearPat, ConvenienceForms)
{
    JmStr text("one\0two", 7);
    JmSLinearPat pat(JmStr("two"));
    EXPECT_EQ(4, pat.find(text)); // the string form searches its whole length
    EXPECT_EQ(-1, pat.find(static_cast<char*>(text))); // the buffer form stops at the zero
    EXPECT_EQ(7, pat.findEnd(text));
    EXPECT_EQ(0, pat.findEnd("one"));
    EXPECT_EQ(6, pat.findEnd("a two", 5) + 1);
    int start, end;
    pat.bracket(text, start, end);
    EXPECT_EQ(4, start);
    EXPECT_EQ(7, end);
    pat.bracket("xtwo", start, end);
    EXPECT_EQ(1, start);
    EXPECT_EQ(4, end);
    pat.bracket("xtwo", 3, start, end);
    EXPECT_EQ(-1, start);
    EXPECT_EQ(0, end);
    // Braces are needed here: with parentheses the line would declare a function instead of an
    // object.
    JmSLinearPat empty {JmStr()};
    EXPECT_EQ(0, empty.find("abc"));
    EXPECT_EQ(0, empty.findEnd("abc"));
}

struct RegexCase {
    const char* expression;
    const char* buffer;
    int start;
    int end;
};

TEST(JmRegEx, MatchStartAndEnd)
{
    // Matches are leftmost and then as long as possible: x{2,3} in "axxxxb" takes three of the
    // four x's, offsets 1 to 4. The dot also matches a line break, while ? and | stand for
    // themselves, so a?b finds only the text "a?b".
    const RegexCase cases[] = {
        {"ab*c", "xxabbbcx", 2, 7},
        {"ab*c", "xxacx", 2, 4},
        {"ab+c", "acabc", 2, 5},
        {"^ab", "abab", 0, 2},
        {"^ab", "xab", -1, 0},
        {"ab$", "abab", 2, 4},
        {"a.c", "a\ncabc", 0, 3},
        {"[0-9]+", "release 6.5", 8, 9},
        {"[^ \t]*", "word rest", 0, 4},
        {"ls[ \t]*\\(1\\)", "ls (1) - list", 0, 6},
        {"x{2,3}", "axxxxb", 1, 4},
        {"(ab)+", "cababd", 1, 5},
        {"a?b", "xa?b", 1, 4},
        {"a|b", "b a|b", 2, 5},
        {"c++", "the c++ library", 4, 5}, // a repeated repetition, not the text c++
        {"nomatch", "text", -1, 0},
        {"", "text", 0, 0},
    };
    for (const RegexCase& c : cases) {
        SCOPED_TRACE(std::string("'") + c.expression + "' in '" + c.buffer + "'");
        JmRegEx re(c.expression);
        EXPECT_TRUE(re.isValid());
        EXPECT_EQ(c.start, re.findBuffer(c.buffer, 0));
        EXPECT_EQ(c.end, re.findEndBuffer(c.buffer, 0));
        int start = 99, end = 99;
        re.bracketBuffer(c.buffer, 0, start, end);
        EXPECT_EQ(c.start, start);
        EXPECT_EQ(c.end, end);
    }
}

TEST(JmRegEx, ExpressionsThatDoNotCompile)
{
    for (const char* bad : {"[abc", "ab\\", "(ab)$0", "a{2"}) {
        SCOPED_TRACE(bad);
        JmRegEx re(bad);
        EXPECT_FALSE(re.isValid());
        // The start tells a broken expression (-2) from a missing match (-1). The end is 0 in both
        // cases, so it cannot be used to tell them apart.
        EXPECT_EQ(-2, re.findBuffer("abc", 3));
        EXPECT_EQ(0, re.findEndBuffer("abc", 3));
        int start = 99, end = 99;
        re.bracketBuffer("abc", 3, start, end);
        EXPECT_EQ(-2, start);
        EXPECT_EQ(0, end);
    }
}

TEST(JmRegEx, CopiesAndAssignmentsRecompile)
{
    JmRegEx original("b+");
    JmRegEx copied(original);
    EXPECT_EQ(1, copied.find("abbc"));
    EXPECT_EQ(3, copied.findEnd("abbc"));
    // The target starts with an expression that does not compile, so the assignment must replace
    // the failed state as well as the text.
    JmRegEx other("[");
    other = original;
    EXPECT_TRUE(other.isValid());
    EXPECT_EQ(1, other.find("abc"));
    other = "c";
    EXPECT_EQ(2, other.find(JmStr("abc")));
    other = "(";
    EXPECT_FALSE(other.isValid());
    JmRegEx& self = original;
    original = self;
    EXPECT_EQ(1, original.find("ab"));
    // Alternating searches with two patterns each see their own expression.
    JmRegEx first("a+"), second("z");
    EXPECT_EQ(0, first.find("aaz"));
    EXPECT_EQ(2, second.find("aaz"));
    // If the searches shared one compiled expression, this would give 3, the end of "z", instead
    // of 2, the end of "aa".
    EXPECT_EQ(2, first.findEnd("aaz"));
}

TEST(JmIsRegEx, SpecialCharacters)
{
    for (const char* plain : {"hello world", "", "a-b,c/d?|\\"})
        EXPECT_FALSE(JmIsRegEx(plain)) << plain;
    for (const char* special : {"a.b", "x*", "[abc]", "f(x)", "a+", "^a", "a$", "a{2}"})
        EXPECT_TRUE(JmIsRegEx(special)) << special;
}

} // namespace
