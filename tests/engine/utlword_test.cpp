/*
 * Runs the word scanners over short texts and compares the pieces they hand out with expected
 * lists. A scanner takes the text on its first call and null on later ones, going on from a
 * position it remembers between calls, so the order of calls within a test matters. The helpers
 * loop until a scanner answers null and collect the pieces; other tests call the scanners directly
 * to check returned positions, cutting and what is left in the buffers at the end.
 */
#include "engine/base/utlword.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Parameters are the text or null, the word buffer and its size, the leading and trailing buffers,
// and one size that holds for both of these.
typedef const char* (*PuncScanner)(const char*, char*, int, char*, char*, int);

struct Group {
    std::string leading, word, trailing;
    bool operator==(const Group& o) const
    {
        return leading == o.leading && word == o.word && trailing == o.trailing;
    }
};

// gtest prints a failed comparison through this operator. The bars keep empty parts visible: a
// word "a" followed by a comma prints as [|a|,].
std::ostream& operator<<(std::ostream& os, const Group& g)
{
    return os << "[" << g.leading << "|" << g.word << "|" << g.trailing << "]";
}

// The sizes may be lowered to test cutting, but must not exceed the local arrays of 64 and 16
// bytes, since the scanner is told only the number.
std::vector<Group> groups(PuncScanner scan, const char* text, int wordSize = 64, int puncSize = 16)
{
    std::vector<Group> out;
    char word[64], leading[16], trailing[16];
    for (const char* p = text; scan(p, word, wordSize, leading, trailing, puncSize); p = nullptr)
        out.push_back({leading, word, trailing});
    return out;
}

std::vector<std::string> words(const char* text, int size = 64)
{
    std::vector<std::string> out;
    char word[64];
    for (const char* p = text; UTILgetNextWord(p, word, size); p = nullptr)
        out.push_back(word);
    return out;
}

struct PuncCase {
    const char* text;
    std::vector<Group> expected;
};

} // namespace

TEST(UtlwordTest, NextWord)
{
    // Digits belong to words, so "x1" stays whole. The high bytes 0xe9 and 0xef count as letters,
    // while 0xa0 and 0xbb separate words like a blank.
    const struct {
        const char* text;
        std::vector<std::string> expected;
    } cases[] = {{"... hello, world!", {"hello", "world"}},
                 {"one", {"one"}},
                 {"  ", {}},
                 {"", {}},
                 {"a-b\tc\nd", {"a", "b", "c", "d"}},
                 {"caf\xe9 \xa0na\xefve\xbb", {"caf\xe9", "na\xefve"}},
                 {"x1 2y", {"x1", "2y"}}};
    for (const auto& c : cases)
        EXPECT_EQ(words(c.text), c.expected) << c.text;
}

TEST(UtlwordTest, NextWordReturnsPositionsAndCuts)
{
    const char* text = "  hello there";
    char word[4];
    // Four bytes hold three letters and the terminator.
    EXPECT_EQ(UTILgetNextWord(text, word, sizeof word), text + 2);
    EXPECT_STREQ(word, "hel");
    // A null buffer of size 0 only moves on. The result is the "t" of "there" at offset 8, so the
    // cut word was passed over whole and "lo" is not handed out as a word.
    EXPECT_EQ(UTILgetNextWord(nullptr, nullptr, 0), text + 8);
    EXPECT_EQ(UTILgetNextWord(nullptr, word, sizeof word), nullptr);
    EXPECT_STREQ(word, "");
    EXPECT_EQ(UTILgetNextWord(nullptr, word, sizeof word), nullptr);
}

TEST(UtlwordTest, WordCount)
{
    EXPECT_EQ(UTILgetWordCount("... hello, world!"), 2);
    EXPECT_EQ(UTILgetWordCount(" .,;: !? "), 0);
    EXPECT_EQ(UTILgetWordCount(nullptr), 0);
    /* The count resets the position that UTILgetNextWord shares with it. */
    UTILgetNextWord("a b c", nullptr, 0);
    EXPECT_EQ(UTILgetWordCount("x y"), 2);
    // Without the reset this call would go on in "a b c" and find "b".
    EXPECT_EQ(UTILgetNextWord(nullptr, nullptr, 0), nullptr);
}

TEST(UtlwordTest, WordsWithPunctuation)
{
    // Closing marks go to the word before them even across a blank, as in "a , b", while an
    // opening bracket goes to the word after it. Blanks between marks are dropped, so "( ( a"
    // leads with "((". Punctuation without a word gives no group.
    const PuncCase cases[] = {{"(Hello), (world)", {{"(", "Hello", "),"}, {"(", "world", ")"}}},
                              {"Hello", {{"", "Hello", ""}}},
                              {"  \"Quoted\" text.", {{"\"", "Quoted", "\""}, {"", "text", "."}}},
                              {"a , b", {{"", "a", ","}, {"", "b", ""}}},
                              {"a -- (b)", {{"", "a", "--"}, {"(", "b", ")"}}},
                              {"a.b", {{"", "a", "."}, {"", "b", ""}}},
                              {"( ( a", {{"((", "a", ""}}},
                              {"end. ", {{"", "end", "."}}},
                              {" .,; ", {}},
                              {"", {}}};
    for (const PuncCase& c : cases)
        EXPECT_EQ(groups(UTILgetNextWordAndPunc, c.text), c.expected) << c.text;
}

TEST(UtlwordTest, WordAndPunctuationResultPointsAtLeadingPunctuation)
{
    const char* text = "  (Hello), (world)";
    char word[16], leading[8], trailing[8];
    EXPECT_EQ(UTILgetNextWordAndPunc(text, word, 16, leading, trailing, 8), text + 2);
    // Offset 11 is the second opening bracket, not the "w" after it.
    EXPECT_EQ(UTILgetNextWordAndPunc(nullptr, word, 16, leading, trailing, 8), text + 11);
    EXPECT_EQ(UTILgetNextWordAndPunc(nullptr, word, 16, nullptr, nullptr, 8), nullptr);
    EXPECT_STREQ(word, "");
}

TEST(UtlwordTest, WordAndPunctuationCutToBuffers)
{
    // Size 4 leaves room for "abc" and size 3 for two brackets. What is cut off does not come back
    // as a second group.
    std::vector<Group> expected = {{"((", "abc", "))"}};
    EXPECT_EQ(groups(UTILgetNextWordAndPunc, "(((abcdef)))", 4, 3), expected);
}

TEST(UtlwordTest, TwoByteCharactersAreWords)
{
    /* Three Shift-JIS kanji and a single-byte word. */
    const char* text = "\x8a\xbf\x8e\x9a\x88\x9f, abc";
    std::vector<Group> single = {
        {"", "\x8a\xbf", ""}, {"", "\x8e\x9a", ""}, {"", "\x88\x9f", ","}, {"", "abc", ""}};
    EXPECT_EQ(groups(UTILmbGetNextWordAndPunc, text), single);
    // Here each word is a window of two characters that moves on by one, so the middle kanji
    // appear twice. The last kanji has no partner and takes the comma and blank as its second
    // half, yet the comma is still reported as trailing.
    std::vector<Group> pairs = {{"", "\x8a\xbf\x8e\x9a", ""},
                                {"", "\x8e\x9a\x88\x9f", ""},
                                {"", "\x88\x9f, ", ","},
                                {"", "abc", ""}};
    EXPECT_EQ(groups(UTILmb2charGetNextWordAndPunc, text), pairs);
}

TEST(UtlwordTest, MixedWordSplitsBeforeTwoByteCharacter)
{
    std::vector<Group> expected = {{"", "ab", ""}, {"", "\x8a\xbf", ""}, {"", "c", ""}};
    // The literal is split because "c" is a hex digit and would otherwise be read as part of the
    // escape before it.
    EXPECT_EQ(groups(UTILmbGetNextWordAndPunc, "ab\x8a\xbf"
                                               "c"),
              expected);
}

TEST(UtlwordTest, ScannersKeepSeparatePositions)
{
    char word[16];
    UTILgetNextWord("first second", word, 16);
    UTILgetNextWordAndPunc("other text", word, 16, nullptr, nullptr, 0);
    // The other scanner has started on its own text in between, and this one still finds its
    // second word.
    EXPECT_STREQ(UTILgetNextWord(nullptr, word, 16), "second");
    EXPECT_STREQ(word, "second");
    UTILgetNextWordAndPunc(nullptr, word, 16, nullptr, nullptr, 0);
    EXPECT_STREQ(word, "text");
}
