/*
 * Checks the folding of Shift-JIS text, in which full-width characters become single bytes and
 * letters change case. STRtranslateSJIS writes to a separate buffer under the control of flag
 * bits, tested through a table of cases; STRfold works in place and is given a codeset instead of
 * flags.
 */
#include "engine/base/strsjis.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct FoldCase {
    // Becomes part of the test's name, so it must be unique and hold only letters and digits.
    const char* name;
    std::string source;
    int flags;
    std::string expected;
};

std::string translate(const std::string& source, int flags)
{
    // One byte more than the source is enough: a double-byte character turns into one or two
    // bytes, never three.
    std::string out(source.size() + 1, '\x7f');
    return STRtranslateSJIS(source.c_str(), &out[0], flags);
}

} // namespace

namespace {
void PrintTo(const FoldCase& c, std::ostream* os)
{
    *os << c.name;
}
} // namespace

class StrsjisTest : public testing::TestWithParam<FoldCase> { };

TEST_P(StrsjisTest, Translates)
{
    EXPECT_EQ(translate(GetParam().source, GetParam().flags), GetParam().expected);
}

// Kinds of character need their own bit: 0x001 punctuation, 0x002 digits, 0x004 letters, 0x008
// katakana, 0x010 hiragana. Case bits combine with these: 0x044 takes a full-width small letter to
// a single-byte capital, while 0x080 alone keeps it full-width. Voiced kana become a base and a
// mark, so 0x834B gives 0xB6 0xDE. With both case bits, 0x140, each letter changes once and "aB"
// becomes "Ab".
INSTANTIATE_TEST_SUITE_P(
    Flags, StrsjisTest,
    testing::Values(
        FoldCase {"IdeographicSpace", "\x81\x40", 0x001, " "},
        FoldCase {"Exclamation", "\x81\x49", 0x001, "!"},
        FoldCase {"YenSignToBackslash", "\x81\x8f", 0x001, "\\"},
        FoldCase {"UnlistedPunctuationStays", "\x81\x50", 0x001, "\x81\x50"},
        FoldCase {"PunctuationNeedsItsFlag", "\x81\x49", 0x002, "\x81\x49"},
        FoldCase {"Digits", "\x82\x4f\x82\x58", 0x002, "09"},
        FoldCase {"Capitals", "\x82\x60\x82\x79", 0x004, "AZ"},
        FoldCase {"CapitalsToLower", "\x82\x60\x82\x79", 0x104, "az"},
        FoldCase {"CapitalsToLowerByWideFlag", "\x82\x60", 0x204, "a"},
        FoldCase {"SmallLetters", "\x82\x81\x82\x9a", 0x004, "az"},
        FoldCase {"SmallLettersToUpper", "\x82\x81\x82\x9a", 0x044, "AZ"},
        FoldCase {"SmallLettersToUpperByWideFlag", "\x82\x81", 0x084, "A"},
        FoldCase {"WideSmallToWideCapital", "\x82\x81", 0x080, "\x82\x60"},
        FoldCase {"WideCapitalToWideSmall", "\x82\x60", 0x200, "\x82\x81"},
        FoldCase {"MarksWithoutPunctuation", "\x81\x4a\x81\x4b\x81\x5b", 0x008, "\xde\xdf\xb0"},
        FoldCase {"OtherPunctuationNotAMark", "\x81\x40", 0x008, "\x81\x40"},
        FoldCase {"KatakanaA", "\x83\x41", 0x008, "\xb1"},
        FoldCase {"KatakanaGa", "\x83\x4b", 0x008, "\xb6\xde"},
        FoldCase {"KatakanaPa", "\x83\x70", 0x008, "\xca\xdf"},
        FoldCase {"KatakanaMiAfterGap", "\x83\x7e\x83\x80", 0x008, "\xd0\xd1"},
        FoldCase {"KatakanaVu", "\x83\x94", 0x008, "\xb3\xde"},
        FoldCase {"SmallKaKe", "\x83\x95\x83\x96", 0x008, "\xb6\xb9"},
        FoldCase {"KatakanaWithoutHalfForm", "\x83\x90\x83\x97", 0x008, "\x83\x90\x83\x97"},
        FoldCase {"HiraganaGa", "\x82\xaa", 0x010, "\xb6\xde"},
        FoldCase {"HiraganaN", "\x82\xf1", 0x010, "\xdd"},
        FoldCase {"HiraganaNeedsItsFlag", "\x82\xaa", 0x008, "\x82\xaa"},
        FoldCase {"SingleBytesToUpper", "ab1", 0x040, "AB1"},
        FoldCase {"SingleBytesToLower", "AB1", 0x100, "ab1"},
        FoldCase {"LowerCaseTestedFirst", "aB", 0x140, "Ab"},
        FoldCase {"HalfWidthKatakanaCopied", "\xb1\xde", 0x30F, "\xb1\xde"},
        FoldCase {"KanjiCopied", "\x88\x9f", 0x31F, "\x88\x9f"},
        FoldCase {"LeadByteAtEnd", "a\x82", 0x30F, "a\x82"}),
    [](const testing::TestParamInfo<FoldCase>& info) { return std::string(info.param.name); });

TEST(StrsjisFoldTest, ShiftJisFoldsInPlace)
{
    char text[] = "\x82\x60\x82\x61 \x83\x4b\x81\x40\x82\x50";
    // The result is no longer than the source, so it fits in the same array, whose address is
    // returned.
    EXPECT_EQ(STRfold(text, 8), text);
    EXPECT_STREQ(text, "ab \xb6\xde 1");
}

TEST(StrsjisFoldTest, Latin1FoldsThroughLowerTable)
{
    // The last byte shows that accented letters fold too, 0xC9 to 0xE9.
    char text[] = "AbC\xc9";
    EXPECT_STREQ(STRfold(text, 1), "abc\xe9");
}

TEST(StrsjisFoldTest, OtherCodesetsUnchanged)
{
    // In codeset 10 even the plain ASCII letters keep their case.
    char text[] = "AB\xa3\xc1";
    EXPECT_STREQ(STRfold(text, 10), "AB\xa3\xc1");
}

TEST(StrsjisFoldTest, ReportsUnconvertedCharacters)
{
    // Capturing has to start before the call that writes the message.
    testing::internal::CaptureStderr();
    // 0x024 is 0x004 for letters plus 0x020, which reports characters left as double bytes. The
    // kanji is kept and reported, while the full-width capital converts silently.
    std::string out = translate("\x88\x9f\x82\x60", 0x024);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(out, "\x88\x9f"
                   "A");
    EXPECT_EQ(err, "Can't convert the SJIS bytes 0x889f to an SBC\n");
}
