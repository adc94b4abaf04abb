/*
 * Checks the conversions between multibyte codesets and the engine's wide codes, with glibc's
 * iconv as the reference for the JIS X 0208 grid. A grid character's wide code is its two JIS
 * bytes, such as 0x2330; a single byte keeps its value under a tag in the high byte, such as
 * 0x0141 or 0x20B1. The tests go from the whole grid to chosen edge cases, then to strings, lead
 * bytes and the codeset taken from the locale. A result of 0 means that the character has no form
 * in the codeset.
 */
#include "engine/base/strmb.h"

#include <gtest/gtest.h>
#include <iconv.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

namespace {

/* Converts with glibc's iconv; empty when it refuses the text. */
std::string iconvConvert(const char* from, const char* to, const std::string& in)
{
    // iconv_open takes the target codeset first.
    iconv_t cd = iconv_open(to, from);
    if (cd == (iconv_t)-1)
        return std::string();
    // iconv wants a non-const pointer that it can advance, hence the copy.
    std::string src = in;
    char out[64];
    char* ip = &src[0];
    size_t il = src.size();
    char* op = out;
    size_t ol = sizeof out;
    size_t r = iconv(cd, &ip, &il, &op, &ol);
    // The call without input writes the closing escape of a stateful encoding. Without it
    // ISO-2022-JP text would lack the final ESC ( B that jisPayload counts on.
    if (r != (size_t)-1)
        r = iconv(cd, nullptr, nullptr, &op, &ol);
    iconv_close(cd);
    return r == (size_t)-1 ? std::string() : std::string(out, op - out);
}

/* The two bytes of one JIS X 0208 character in ISO-2022-JP, without the escapes around it. */
std::string jisPayload(const std::string& iso2022)
{
    const std::string shiftIn = "\x1b$B", shiftOut = "\x1b(B";
    // Three bytes of escape, two of character and three of escape make eight. A character from
    // another set has a different opening escape and gives an empty string.
    if (iso2022.size() != shiftIn.size() + 2 + shiftOut.size() ||
        iso2022.compare(0, 3, shiftIn) != 0)
        return std::string();
    return iso2022.substr(3, 2);
}

std::string convert(const std::string& text, int from, int to)
{
    // Leaves room for every input byte to become two, plus a terminator. The filler is not zero,
    // so a missing terminator would show in the result.
    std::vector<char> out(2 * text.size() + 2, '\x7f');
    return STRmbs2mbs(text.c_str(), from, out.data(), to);
}

unsigned int asValue(const std::string& two)
{
    // The casts stop bytes above 0x7F from being sign-extended. At least two bytes are required,
    // so callers check the length of iconv's results first.
    return (unsigned char)two[0] << 8 | (unsigned char)two[1];
}

// One character in three forms; sjis or jis is empty where iconv gave no usable result.
struct Cell {
    std::string euc, sjis, jis;
};

/* Every JIS X 0208 cell that glibc defines, in its three encodings. */
std::vector<Cell> definedCells()
{
    std::vector<Cell> cells;
    for (int row = 1; row <= 94; row++)
        for (int col = 1; col <= 94; col++) {
            // EUC adds 0xA0 to both row and column: row 16, column 1 is 0xB0A1.
            std::string euc = {(char)(0xA0 + row), (char)(0xA0 + col)};
            std::string utf8 = iconvConvert("EUC-JP", "UTF-8", euc);
            if (utf8.empty())
                continue;
            // UTF-8 is the common step, so all three forms name the same Unicode character.
            cells.push_back({euc, iconvConvert("UTF-8", "SHIFT_JIS", utf8),
                             jisPayload(iconvConvert("UTF-8", "ISO-2022-JP", utf8))});
        }
    return cells;
}

} // namespace

TEST(StrmbTest, EveryJisCellConvertsLikeIconv)
{
    std::vector<Cell> cells = definedCells();
    // A missing iconv converter would leave the list short or empty, and the loop below would then
    // pass without testing anything.
    ASSERT_GT(cells.size(), 6800u);
    int compared = 0;
    for (const Cell& c : cells) {
        SCOPED_TRACE(testing::Message() << std::hex << "EUC " << asValue(c.euc));
        ASSERT_EQ(c.jis.size(), 2u);
        /* A few cells map to a different Unicode point in glibc's Shift-JIS; the grid
           position, which is what the engine converts, is then checked through EUC alone. */
        if (c.sjis.size() == 2) {
            EXPECT_EQ(convert(c.euc, STR_CS_EUC, STR_CS_SJIS), c.sjis);
            EXPECT_EQ(convert(c.sjis, STR_CS_SJIS, STR_CS_EUC), c.euc);
            EXPECT_EQ(convert(c.sjis, STR_CS_SJIS, STR_CS_JIS), c.jis);
            EXPECT_EQ(_chrdc2mb(STR_CS_SJIS, _chrmb2dc(STR_CS_JIS, asValue(c.jis))),
                      asValue(c.sjis));
            // Counted so that the Shift-JIS branch cannot be skipped unnoticed for most cells.
            compared++;
        }
        EXPECT_EQ(convert(c.euc, STR_CS_EUC, STR_CS_JIS), c.jis);
        EXPECT_EQ(_chrdc2mb(STR_CS_EUC, _chrmb2dc(STR_CS_JIS, asValue(c.jis))), asValue(c.euc));
        // The wide code equals the JIS value, for example 0xB0A1 in EUC against 0x3021.
        EXPECT_EQ(_chrmb2dc(STR_CS_EUC, asValue(c.euc)), asValue(c.jis));
    }
    EXPECT_GT(compared, 6800);
}

TEST(StrmbTest, EveryGridIndexRoundTrips)
{
    // Covers all 94 by 94 positions, including those with no character assigned: the conversion
    // depends on position alone.
    for (unsigned int h = 0x21; h <= 0x7E; h++)
        for (unsigned int l = 0x21; l <= 0x7E; l++) {
            STRwchar w = (STRwchar)(h << 8 | l);
            for (int cs : {STR_CS_SJIS, STR_CS_JIS, STR_CS_EUC}) {
                /* EUC lead bytes stop at 0xF4, row 84. */
                if (cs == STR_CS_EUC && h > 0x74)
                    continue;
                unsigned int bytes = _chrdc2mb(cs, w);
                ASSERT_EQ(_chrmb2dc(cs, bytes), w)
                    << std::hex << w << " codeset " << std::dec << cs;
            }
        }
}

TEST(StrmbTest, ShiftJisUserRowsStayInShiftJis)
{
    /* Lead bytes 0xF0-0xF3 lie past row 94: wide codes 0x7F21 and up. */
    STRwchar w = _chrmb2dc(STR_CS_SJIS, 0xF040);
    // Row 94 has the high byte 0x7E, so the first row after it gets 0x7F, and its first column is
    // 0x21.
    EXPECT_EQ(w, 0x7F21);
    EXPECT_EQ(_chrdc2mb(STR_CS_SJIS, w), 0xF040u);
    // EUC and JIS have no place for these rows and give 0.
    EXPECT_EQ(_chrdc2mb(STR_CS_EUC, w), 0u);
    EXPECT_EQ(_chrdc2mb(STR_CS_JIS, w), 0u);
    // Each lead byte spans two rows, so 0xF0 to 0xF3 cover the high bytes 0x7F to 0x86, and the
    // trail byte 0xFC is the last column of the second row.
    EXPECT_EQ(_chrmb2dc(STR_CS_SJIS, 0xF3FC), 0x867E);
}

struct CharCase {
    int codeset;
    unsigned int c;
    STRwchar wide;
};

// googletest finds this by overload and prints it for a failing case instead of the raw bytes of
// the struct.
void PrintTo(const CharCase& c, std::ostream* os)
{
    *os << "codeset " << c.codeset << std::hex << " 0x" << c.c;
}

class StrmbCharTest : public testing::TestWithParam<CharCase> { };

TEST_P(StrmbCharTest, ToWide)
{
    EXPECT_EQ(_chrmb2dc(GetParam().codeset, GetParam().c), GetParam().wide);
}

// Lead 0x82 spans rows 3 and 4, and trail 0x4F is 15 past 0x40, so 0x824F becomes 0x2330.
// Shift-JIS trail bytes skip 0x7F: 0x817E and 0x8180 are neighbours, 0x215F and 0x2160, and 0x817F
// gives 0. A lone EUC lead byte, a trail byte out of range and an unsupported codeset also give 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, StrmbCharTest,
    testing::Values(CharCase {8, 0x824F, 0x2330}, CharCase {10, 0xA3B0, 0x2330},
                    CharCase {9, 0x2330, 0x2330}, CharCase {8, 0x5C, 0x205C},
                    CharCase {8, 0xB1, 0x20B1}, CharCase {8, 0x41, 0x0141},
                    CharCase {1, 0xE9, 0x01E9}, CharCase {3, 0x41, 0x0341},
                    CharCase {10, 0x41, 0x0141}, CharCase {10, 0xB1, 0}, CharCase {9, 0x1B24, 0},
                    CharCase {9, 0x2442, 0x2442}, CharCase {9, 0x1B, 0}, CharCase {8, 0xA040, 0},
                    CharCase {8, 0x817F, 0}, CharCase {10, 0xA1A0, 0}, CharCase {10, 0xF5A1, 0},
                    CharCase {13, 0x41, 0}, CharCase {8, 0x8140, 0x2121},
                    CharCase {8, 0x817E, 0x215F}, CharCase {8, 0x8180, 0x2160}));

struct BackCase {
    int codeset;
    STRwchar wide;
    unsigned int bytes;
};

void PrintTo(const BackCase& c, std::ostream* os)
{
    *os << "codeset " << c.codeset << std::hex << " 0x" << c.wide;
}

class StrmbBackTest : public testing::TestWithParam<BackCase> { };

TEST_P(StrmbBackTest, FromWide)
{
    EXPECT_EQ(_chrdc2mb(GetParam().codeset, GetParam().wide), GetParam().bytes);
}

// The codes 0x01xx pass to another single-byte codeset only in the ASCII half: codeset 2 accepts
// 0x0141 but not 0x01E9. A low byte under 0x21, as in 0x2320, is no column.
INSTANTIATE_TEST_SUITE_P(Cases, StrmbBackTest,
                         testing::Values(BackCase {8, 0x2330, 0x824F},
                                         BackCase {10, 0x2330, 0xA3B0},
                                         BackCase {9, 0x2330, 0x2330}, BackCase {1, 0x205C, 0x5C},
                                         BackCase {8, 0x205C, 0x5C}, BackCase {9, 0x205C, 0x5C},
                                         BackCase {10, 0x205C, 0x5C}, BackCase {1, 0x01E9, 0xE9},
                                         BackCase {2, 0x01E9, 0}, BackCase {2, 0x0141, 0x41},
                                         BackCase {1, 0x2330, 0}, BackCase {8, 0x2320, 0},
                                         BackCase {8, 0x8700, 0}, BackCase {10, 0x0000, 0}));

TEST(StrmbTest, StringConversions)
{
    /* "A", full-width zero, half-width katakana, "b" */
    const char sjis[] = "A\x82\x4f\xb1"
                        "b";
    STRwchar wide[8];
    STRmbs2wcs(sjis, STR_CS_SJIS, wide);
    // The closing zero is compared as well, so the terminator is part of the check.
    const STRwchar expected[] = {0x0141, 0x2330, 0x20B1, 0x0162, 0};
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(wide[i], expected[i]) << i;

    char back[16];
    EXPECT_STREQ(STRwcs2mbs(wide, back, STR_CS_SJIS), sjis);
    // The katakana byte goes out alone, with no prefix. The literal is split because "b" would
    // otherwise be read as another hex digit.
    EXPECT_STREQ(STRwcs2mbs(wide, back, STR_CS_EUC), "A\xa3\xb0\xb1"
                                                     "b");
    /* The full-width zero has no form in a single-byte codeset: the text ends there. */
    EXPECT_STREQ(STRwcs2mbs(wide, back, STR_CS_LATIN1), "A");
}

TEST(StrmbTest, LeadByteAtEndEndsTheText)
{
    // The nines reveal what was written: the unpaired lead byte becomes 0 and a terminator follows
    // it, so two bytes of text fill three elements.
    STRwchar wide[4] = {9, 9, 9, 9};
    STRmbs2wcs("a\x82", STR_CS_SJIS, wide);
    EXPECT_EQ(wide[0], 0x0161);
    EXPECT_EQ(wide[1], 0);
    EXPECT_EQ(wide[2], 0);
}

TEST(StrmbTest, SingleCharacters)
{
    const char text[] = "\xa3\xb0x";
    const char* next = nullptr;
    EXPECT_EQ(STRmb2wc(text, STR_CS_EUC, &next), 0x2330);
    // The pointer moves past both bytes, ready for the next character; callers that don't need it
    // may pass null, as below.
    EXPECT_EQ(next, text + 2);
    EXPECT_EQ(STRmb2wc(next, STR_CS_EUC, nullptr), 0x0178);
    // Two bytes and a terminator, the longest result for one character here.
    char out[3];
    EXPECT_STREQ(STRwc2mb(0x2330, out, STR_CS_SJIS), "\x82\x4f");
    EXPECT_STREQ(STRwc2mb(0x0141, out, STR_CS_SJIS), "A");
}

TEST(StrmbTest, EqualCodesetsGiveTheTextItself)
{
    const char text[] = "abc";
    char out[8] = "unused";
    // Nothing is converted and the buffer stays untouched, so callers must use the returned
    // pointer rather than the buffer they passed.
    EXPECT_EQ(STRmbs2mbs(text, STR_CS_SJIS, out, STR_CS_SJIS), text);
    EXPECT_STREQ(out, "unused");
    EXPECT_EQ(STRmbs2mbs(text, STR_CS_SJIS, out, STR_CS_EUC), out);
    EXPECT_STREQ(out, "abc");
}

TEST(StrmbTest, Latin1Helpers)
{
    // These helpers take no codeset; their codes carry the same 0x01 tag as codeset 1.
    EXPECT_EQ(_STRchros2dc(0xE9), 0x01E9);
    EXPECT_EQ(_STRchrdc2os(0x01E9), 0xE9u);
    STRwchar wide[4];
    _STRstros2dc("\xe9t", wide);
    EXPECT_EQ(wide[0], 0x01E9);
    char out[4];
    EXPECT_STREQ(_STRstrdc2os(wide, out), "\xe9t");
}

TEST(StrmbTest, LeadBytes)
{
    // The values sit at the edges of the ranges: 0x81 to 0x9F and 0xE0 to 0xFC in Shift-JIS, 0xA1
    // to 0xF4 in EUC. JIS has no lead bytes although its characters take two bytes.
    struct {
        int codeset, byte, lead;
    } cases[] = {{8, 0x81, 1},  {8, 0x9F, 1},  {8, 0xA0, 0},  {8, 0xE0, 1},
                 {8, 0xFC, 1},  {8, 0xFD, 0},  {10, 0xA0, 0}, {10, 0xA1, 1},
                 {10, 0xF4, 1}, {10, 0xF5, 0}, {11, 0xA0, 1}, {12, 0xFE, 1},
                 {12, 0xFF, 0}, {9, 0x21, 0},  {1, 0xE9, 0},  {13, 0xE9, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(STRisLeadByte(c.codeset, c.byte), c.lead) << c.codeset << " " << c.byte;
}

namespace {

/* In a fresh process, the locale's codeset that STRmbs2os converts to; ends the process. */
[[noreturn]] void exitWithLocaleConversion(const char* lang, const char* expected)
{
    // Must come before the conversion, which settles the codeset for the rest of the process.
    setenv("LANG", lang, 1);
    char out[8];
    // The parent sees only the exit status, so the comparison happens here and 0 reports a match.
    exit(strcmp(STRmbs2os("\x82\x4f", STR_CS_SJIS, out), expected) == 0 ? 0 : 1);
}

} // namespace

TEST(StrmbLocaleTest, DebianLocalesSelectByLanguage)
{
    /* The codeset is fixed on first use, so each locale is tried in a process of its own. */
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    /* A Japanese UTF-8 locale selects EUC; any other UTF-8 locale the single-byte codeset, in
       which the full-width zero has no form. */
    EXPECT_EXIT(exitWithLocaleConversion("ja_JP.UTF-8", "\xa3\xb0"), testing::ExitedWithCode(0),
                "");
    EXPECT_EXIT(exitWithLocaleConversion("en_US.UTF-8", ""), testing::ExitedWithCode(0), "");
    // This locale selects Shift-JIS itself, so the bytes come back unchanged.
    EXPECT_EXIT(exitWithLocaleConversion("ja_sjis", "\x82\x4f"), testing::ExitedWithCode(0), "");
}
