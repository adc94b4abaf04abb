/*
 * Checks the regcmp and regex pair by compiling expressions, matching them against short subjects
 * and comparing where each match starts and ends. The end is the pointer regex returns and the
 * start is left in the global __loc1, so a start must be read before the next match. Each compiled
 * form is released with free by whoever compiled it.
 */
#include "platform/ostrel/regcmp.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// The match of expression in subject as "start,end", "none" or "invalid".
std::string matchOf(const char* expression, const char* subject)
{
    // The argument list is variadic and ends at a null; the cast makes that null a pointer, which
    // a bare 0 or NULL need not be.
    char* compiled = regcmp(expression, static_cast<char*>(nullptr));
    if (!compiled)
        return "invalid";
    __loc1 = nullptr;
    char* end = regex(compiled, subject, static_cast<char*>(nullptr));
    // Freeing here is fine because end and __loc1 point into subject, not into the compiled form.
    free(compiled);
    if (!end)
        return "none";
    return std::to_string(__loc1 - subject) + "," + std::to_string(end - subject);
}

struct SyntaxCase {
    const char* expression;
    const char* subject;
    const char* expected;
};

TEST(Regcmp, ClassicSyntax)
{
    // Here "?" and "|" are ordinary characters, "^" and "$" anchor only at the ends, and a leading
    // "*" is literal. The leftmost match wins: "a{1,2}b" in "aaab" fails from 0, where a third "a"
    // follows, and matches from 1 to 4.
    const SyntaxCase cases[] = {
        {"ab*c", "xxabbbcx", "2,7"},
        {"a+", "baaa", "1,4"},
        {"a{2}", "aaaa", "0,2"},
        {"a{2,}", "baaaa", "1,5"},
        {"a{1,2}b", "aaab", "1,4"},
        {"(ab)*c", "ababc", "0,5"},
        {"[a-c]+", "xxbcay", "2,5"},
        {"[]x]", "a]", "1,2"},
        {"[^a]", "aab", "2,3"},
        {"^a", "ba", "none"},
        {"a$", "aba", "2,3"},
        {"a$b", "a$b", "0,3"},
        {"a^b", "a^b", "0,3"},
        {"a?", "xa?", "1,3"},
        {"a|b", "a|b", "0,3"},
        {"*a", "x*a", "1,3"},
        {"\\.", "ab.c", "2,3"},
        {"\\*", "a*", "1,2"},
        {"\\a", "ba", "1,2"},
        {"(a)$1", "a", "invalid"},
        {"[ab", "a", "invalid"},
        {"ab\\", "ab", "invalid"},
        {"a{3,1}", "aaa", "invalid"},
        // Stacked repetitions collapse to one, or are refused when a count is among them.
        {"ba**", "xbaa", "1,4"},
        {"ba+*", "xb", "1,2"},
        {"ba*+", "xb", "1,2"},
        {"ba++", "xb", "none"},
        {"ba++c", "baac", "0,4"},
        {"(ab)+*c", "c", "0,1"},
        {"[ab]*+", "ab", "0,2"},
        {"\\\\*+", "\\\\", "0,2"},
        {"a{2}*", "aaa", "invalid"},
        {"a*{2}", "aaa", "invalid"},
        {"a{2}{3}", "aaa", "invalid"},
        {"a{2}b*", "aab", "0,3"},
        {"a{1,2}", "aaa", "0,2"},
    };
    for (const SyntaxCase& c : cases)
        EXPECT_EQ(c.expected, matchOf(c.expression, c.subject)) << c.expression;
}

// A long run of stacked operators once went to the C library as it stood, whose compile time
// doubles with each operator; collapsed, it compiles at once.
TEST(Regcmp, LongRunsOfStackedOperatorsCompileAtOnce)
{
    // The run begins "a+*+*"; having a "*" in it, it acts as "a*", while a count after it makes
    // the whole expression invalid.
    std::string run = "a";
    for (int i = 0; i < 200; i++)
        run += i % 2 ? "*" : "+";
    EXPECT_EQ("1,4", matchOf((run + "b").c_str(), "xaab"));
    EXPECT_EQ("invalid", matchOf((run + "{2}").c_str(), "aa"));
}

TEST(Regcmp, ConcatenatesItsArguments)
{
    char* compiled = regcmp("ab", "*", "c", static_cast<char*>(nullptr));
    ASSERT_NE(nullptr, compiled);
    const char* subject = "abbbc";
    char* end = regex(compiled, subject, static_cast<char*>(nullptr));
    EXPECT_EQ(subject + 5, end);
    EXPECT_EQ(subject, __loc1);
    free(compiled);
}

TEST(Regcmp, SeveralCompiledFormsAtOnce)
{
    char* digits = regcmp("[0-9]+", static_cast<char*>(nullptr));
    char* letters = regcmp("[a-z]+", static_cast<char*>(nullptr));
    const char* subject = "12ab34";
    // The second round shows that using one form leaves the other intact.
    for (int round = 0; round < 2; round++) {
        EXPECT_EQ(subject + 2, regex(digits, subject, static_cast<char*>(nullptr)));
        EXPECT_EQ(subject + 4, regex(letters, subject, static_cast<char*>(nullptr)));
        EXPECT_EQ(subject + 2, __loc1);
    }
    free(digits);
    free(letters);
}

} // namespace
