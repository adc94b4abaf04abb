// Character tables: the built-in ISO 8859-1 tables, table operations, class tokenizers,
// translated string functions, and loading tables from the locale folder.
#include "engine/base/str.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine_support.h"
#include "engine/base/os.h"

namespace {

// Keeps the process-wide tables as they were and LANG unset, so that $LOCALE reads C.
class StrTables : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Tests below load files into these tables, which the whole process shares, so each is
        // copied before a test and put back after it. The slots must match those in TearDown.
        memcpy(saved_[0], STRlocal_strXtab_same, 256);
        memcpy(saved_[1], STRlocal_strXtab_upper, 256);
        memcpy(saved_[2], STRlocal_strXtab_lower, 256);
        memcpy(saved_[3], STRlocal_strItab_global, 256);
        const char* lang = getenv("LANG");
        hadLang_ = lang != nullptr;
        // Copied before unsetenv, since the pointer from getenv may not outlive a change to the
        // environment.
        if (lang)
            lang_ = lang;
        unsetenv("LANG");
    }
    void TearDown() override
    {
        memcpy(STRlocal_strXtab_same, saved_[0], 256);
        memcpy(STRlocal_strXtab_upper, saved_[1], 256);
        memcpy(STRlocal_strXtab_lower, saved_[2], 256);
        memcpy(STRlocal_strItab_global, saved_[3], 256);
        _STRcleanup();
        // A LANG that was not set before stays unset; it is not put back as an empty value.
        if (hadLang_)
            setenv("LANG", lang_.c_str(), 1);
    }

private:
    char saved_[4][256];
    std::string lang_;
    // Tells a LANG that was unset from one that was set but empty.
    bool hadLang_ = false;
};

int classOf(int c)
{
    // Plain char may be signed: without the cast an entry of 0x80 or more, such as the capital
    // 0xC0, would come back negative and fail the comparisons. The same holds for the two
    // functions below.
    return (unsigned char)strItab_global[c];
}
int upperOf(int c)
{
    return (unsigned char)strXtab_upper[c];
}
int lowerOf(int c)
{
    return (unsigned char)strXtab_lower[c];
}

TEST_F(StrTables, BuiltInClasses)
{
    // The classes are bits that add up: 1 upper, 2 lower, 4 punctuation, 8 space, 16 digit, 32
    // control. A tab is 40, control and space together; 0xA0 is 72, space with a further bit of
    // 64. The signs 0xD7 and 0xF7 lie among the letters but are punctuation.
    struct Case {
        int c;
        int bits;
    } cases[] = {
        {0x00, 32}, {0x08, 32}, {0x09, 40}, {0x0D, 40}, {0x0E, 32}, {0x1F, 32}, {0x20, 8},
        {'!', 4},   {'*', 4},   {'?', 4},   {'_', 4},   {'~', 4},   {'0', 16},  {'9', 16},
        {'A', 1},   {'Z', 1},   {'a', 2},   {'z', 2},   {0x7F, 32}, {0x80, 32}, {0x9F, 32},
        {0xA0, 72}, {0xA1, 4},  {0xBF, 4},  {0xC0, 1},  {0xD6, 1},  {0xD7, 4},  {0xDE, 1},
        {0xDF, 2},  {0xF6, 2},  {0xF7, 4},  {0xF8, 2},  {0xFF, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(classOf(c.c), c.bits) << std::hex << c.c;
    // Every character has at least one class.
    for (int c = 0; c < 256; ++c)
        EXPECT_NE(classOf(c), 0) << c;
    // Room for the largest result, 255 characters and the closing zero.
    char digits[256];
    EXPECT_STREQ(itabMakeS(digits, strItab_global, STR_DIGIT), "0123456789");
    EXPECT_EQ(itabMakeS(nullptr, strItab_global, STR_DIGIT), nullptr);
}

TEST_F(StrTables, BuiltInCaseTables)
{
    // Upper and lower case lie 32 apart, as in 0xE0 and 0xC0. 0xDF and 0xFF are lower-case letters
    // with no capital in ISO 8859-1, so they map to themselves, as do the signs 0xD7 and 0xF7.
    struct Case {
        int c, upper, lower;
    } cases[] = {
        {'a', 'A', 'a'},    {'z', 'Z', 'z'},    {'A', 'A', 'a'},    {'0', '0', '0'},
        {0xE0, 0xC0, 0xE0}, {0xFE, 0xDE, 0xFE}, {0xC0, 0xC0, 0xE0}, {0xDE, 0xDE, 0xFE},
        {0xF7, 0xF7, 0xF7}, {0xD7, 0xD7, 0xD7}, {0xDF, 0xDF, 0xDF}, {0xFF, 0xFF, 0xFF},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(upperOf(c.c), c.upper) << std::hex << c.c;
        EXPECT_EQ(lowerOf(c.c), c.lower) << std::hex << c.c;
    }
    for (int c = 0; c < 256; ++c)
        EXPECT_EQ((unsigned char)strXtab_same[c], c);
}

TEST_F(StrTables, ComparisonsThroughTables)
{
    // strxrcmp compares from the end until the shorter string runs out, so "book.TXT" and ".txt"
    // are equal whichever comes first. A null table compares the characters as they are.
    struct Case {
        const char* name;
        int result;
        int sign;
    } cases[] = {
        {"abc ~ ABD lower", strxcmp(strXtab_lower, "abc", "ABD"), -1},
        {"a vs e-acute same", strxcmp(strXtab_same, "a", "\xE9"), 1},
        {"ABC ~ abc lower", strxcmp(strXtab_lower, "ABC", "abc"), 0},
        {"ab vs abc", strxcmp(strXtab_same, "ab", "abc"), -1},
        {"abc vs ab", strxcmp(strXtab_same, "abc", "ab"), 1},
        {"null table", strxcmp(nullptr, "abc", "abd"), -1},
        {"n=2", strxncmp(strXtab_upper, "abX", "ABy", 2), 0},
        {"n=3", strxncmp(strXtab_upper, "abX", "ABy", 3), -1},
        {"book.TXT ends .txt", strxrcmp(strXtab_lower, "book.TXT", ".txt"), 0},
        {".txt ends book.TXT", strxrcmp(strXtab_lower, ".txt", "book.TXT"), 0},
        {"book.txt vs .doc", strxrcmp(strXtab_lower, "book.txt", ".doc"), 1},
    };
    // Reduces the result to -1, 0 or 1, as the size of the difference is of no interest here.
    for (const Case& c : cases)
        EXPECT_EQ((c.result > 0) - (c.result < 0), c.sign) << c.name << " " << c.result;
    // Characters are compared as signed: 0xE9 is -23, so the difference is 97 + 23 = 120 and the
    // accented letter sorts before "a".
    EXPECT_EQ(strxcmp(strXtab_same, "a", "\xE9"), 'a' + 23);
}

TEST_F(StrTables, CopiesAndSearches)
{
    char buffer[16];
    // The filler shows which bytes a call wrote and whether it added a zero.
    memset(buffer, 'z', sizeof buffer);
    strxncpy(strXtab_upper, buffer, "abcdef", 3);
    EXPECT_EQ(std::string(buffer, 4), "ABCz"); // no zero when the source goes on
    // The source ends before the five characters are used up, so this time a zero is written.
    strxncpy(strXtab_upper, buffer, "ab", 5);
    EXPECT_STREQ(buffer, "AB");
    EXPECT_STREQ(strxcpy(strXtab_lower, buffer, "MiXeD"), "mixed");
    EXPECT_STREQ(strxcat(strXtab_upper, buffer, "up"), "mixedUP");
    memset(buffer + 8, 'z', 8);
    // "mixedUP" ends at index 7, so "12" goes to 7 and 8 and the filler at 9 survives: no zero is
    // added when the source is cut. From here on the buffer is not a terminated string and must be
    // read with a length.
    strxncat(strXtab_same, buffer, "12345", 2);
    EXPECT_EQ(std::string(buffer, 10), "mixedUP12z");

    // An array and not a literal, because both calls change the text in place.
    char text[] = "Hello World";
    EXPECT_STREQ(strxnlate(strXtab_upper, text, 4), "HELLo World");
    EXPECT_STREQ(strxlate(strXtab_lower, text), "hello world");
    // The copy is allocated and belongs to the caller, who releases it with OSfree.
    char* made = strxmake(strXtab_upper, "make");
    EXPECT_STREQ(made, "MAKE");
    OSfree(made);
    made = strxmake(nullptr, "Same");
    EXPECT_STREQ(made, "Same");
    OSfree(made);
    EXPECT_EQ(strxmake(strXtab_upper, nullptr), nullptr);

    const char* s = "aXbxc";
    // Both the text and the character sought go through the table: 'x' finds the X at 1, and from
    // the end 'X' finds the x at 3.
    EXPECT_EQ(strxchr(strXtab_lower, s, 'x'), s + 1);
    EXPECT_EQ(strxrchr(strXtab_lower, s, 'X'), s + 3);
    EXPECT_EQ(strxchr(strXtab_same, s, 'q'), nullptr);
    EXPECT_EQ(strxrchr(strXtab_same, "", 'a'), nullptr);
    EXPECT_EQ(strxrchr(strXtab_same, nullptr, 'a'), nullptr);
}

TEST_F(StrTables, ClassTokenizers)
{
    char text[] = "  ab12 cd";
    std::vector<std::string> tokens;
    // The first call names the text, and null goes on where the last call stopped. Tokens are runs
    // of characters in the given classes, so the blanks and "12" separate "ab" from "cd".
    for (char* t = strtokisa(text, strItab_global, STR_UPPER | STR_LOWER); t;
         t = strtokisa(nullptr, strItab_global, STR_UPPER | STR_LOWER))
        tokens.push_back(t);
    EXPECT_EQ(tokens, (std::vector<std::string> {"ab", "cd"}));
    // Once the text is used up, a further call gives null again.
    EXPECT_EQ(strtokisa(nullptr, strItab_global, 3), nullptr);

    char words[] = "one, two;three";
    tokens.clear();
    // The reverse of the loop above: characters in the classes separate, and a run of them, such
    // as the comma and blank, leaves no empty token.
    for (char* t = strtokisnota(words, strItab_global, STR_PUNCT | STR_SPACE); t;
         t = strtokisnota(nullptr, strItab_global, STR_PUNCT | STR_SPACE))
        tokens.push_back(t);
    EXPECT_EQ(tokens, (std::vector<std::string> {"one", "two", "three"}));
    char other[] = "x";
    EXPECT_EQ(strtokisa(other, nullptr, 3), nullptr);
}

TEST_F(StrTables, ClassTableOperations)
{
    // Cleared first, because adding a character sets its bit and leaves the others as they are.
    Itab t = {}, a = {}, b = {};
    itabAddS(a, 1, "abc");
    itabAddS(b, 2, "bcd");
    itabAddC(t, 8, 'z');
    // Sets bit 4 in t for characters with bit 1 in a or bit 2 in b. Each source has its own bit,
    // so tables that use different bits can be combined.
    itabUnion(t, 4, a, 1, b, 2);
    char out[256];
    EXPECT_STREQ(itabMakeS(out, t, 4), "abcd");
    // The bit is written afresh and not added to: "a" and "d", which had it from the union, lose
    // it.
    itabIntersect(t, 4, a, 1, b, 2);
    EXPECT_STREQ(itabMakeS(out, t, 4), "bc");
    EXPECT_STREQ(itabMakeS(out, t, 8), "z"); // other bits are kept
    itabCopyIsness(t, 16, b, 2);
    EXPECT_STREQ(itabMakeS(out, t, 16), "bcd");
    itabComplement(t, 32, a, 1);
    // Of the 255 characters a string can hold, all but a, b and c. Character 0 cannot be listed,
    // as it would end the string.
    EXPECT_EQ(strlen(itabMakeS(out, t, 32)), 255u - 3u);
    itabSubS(t, 16, "cd");
    itabSubC(t, 8, 'z');
    // A character is listed if it has either bit. Bit 16 was on b, c and d and is left on b; bit 8
    // was on z alone and is gone.
    EXPECT_STREQ(itabMakeS(out, t, 16 | 8), "b");
    // Takes the named bits away from every character. Bit 8 went with z above, so no bit at all is
    // left in the table.
    EXPECT_EQ(itabMask(t, 32 | 16 | 4), 1);
    EXPECT_STREQ(itabMakeS(out, t, 0xFF), "");
    EXPECT_EQ(itabCopyAll(t, strItab_global), 1);
    EXPECT_EQ(memcmp(t, strItab_global, 256), 0);
    EXPECT_EQ(itabMask(nullptr, 1), 0);
}

TEST_F(StrTables, TranslationTableOperations)
{
    Xtab a, b, r;
    // The targets come first, then the characters they replace, paired by position. "c" has no
    // partner and maps to itself, as does every character not named.
    EXPECT_EQ(xtabGen(a, "xy", "abc"), 1);
    EXPECT_EQ(a['a'], 'x');
    EXPECT_EQ(a['b'], 'y');
    EXPECT_EQ(a['c'], 'c');
    EXPECT_EQ(xtabGen(nullptr, "x", "a"), 0);

    xtabGen(b, "XYZ", "abc");
    memcpy(r, a, 256);
    xtabUnion(r, a, b); // b fills in where a maps a character to itself
    EXPECT_EQ(r['a'], 'x');
    EXPECT_EQ(r['c'], 'Z');

    // This table agrees with a on "a", which both map to x, but maps "b" to q where a has y.
    xtabGen(b, "xq", "ab");
    memcpy(r, a, 256);
    xtabIntersect(r, a, b);
    EXPECT_EQ(r['a'], 'x'); // both agree
    EXPECT_EQ(r['b'], 'b'); // they differ
    EXPECT_EQ(r['c'], 'c');

    // A fixed seed keeps the run repeatable if the shuffle draws on rand.
    srand(7);
    xtabRandomize(r);
    std::vector<int> values;
    for (int c = 0; c < 256; ++c)
        values.push_back((unsigned char)r[c]);
    // Sorted, a permutation is 0 to 255 with each value once, so every value must equal its place.
    std::sort(values.begin(), values.end());
    for (int c = 0; c < 256; ++c)
        ASSERT_EQ(values[(size_t)c], c) << "a permutation";
}

TEST_F(StrTables, TableFileFormats)
{
    EngineTmpDir tmp;
    // Each line maps its first character to its second, written in quotes or as a decimal,
    // hexadecimal or octal number. 98 99 is b to c, and 0146 is 64 + 32 + 6 = 102, the letter f.
    std::string x = tmp.write("t.x", "# comment\n\n'a' 'b'\n98 99\n0x63 'D'\n100 300\n'e' 0146\n"
                                     "'' ''\n");
    Xtab table;
    // Zeroed so that 'd' mapping to itself below must come from the reader and not from what the
    // table held before.
    memset(table, 0, 256);
    EXPECT_EQ(STRreadXlationTable(table, x.c_str()), 1);
    EXPECT_EQ(table['a'], 'b');
    EXPECT_EQ(table['b'], 'c');
    EXPECT_EQ(table['c'], 'D');
    EXPECT_EQ(table['d'], 'd'); // 300 is out of range
    EXPECT_EQ(table['e'], 'f'); // octal
    EXPECT_EQ(table['\''], '\'');
    EXPECT_EQ(STRreadXlationTable(table, (tmp / "none.x").c_str()), 0);

    std::string i = tmp.write("t.i", "# comment\n32 '_'\n' '\n\t0x41\t66 999 zz\n");
    Itab classes;
    // Every character starts with both bits. The read must take 16 from those the file does not
    // list and leave bit 1 alone.
    memset(classes, 16 | 1, 256);
    EXPECT_EQ(STRreadIsaTable(classes, 16, i.c_str()), 1);
    char out[256];
    EXPECT_STREQ(itabMakeS(out, classes, 16), " AB_");
    EXPECT_EQ(strlen(itabMakeS(out, classes, 1)), 255u); // other bits untouched
    EXPECT_EQ(STRreadIsaTable(classes, 16, (tmp / "none.i").c_str()), 0);
    // A file that cannot be read leaves the table as it was.
    EXPECT_STREQ(itabMakeS(out, classes, 16), " AB_");
}

// A line longer than the reader's buffer is one line: the tail of a long comment never maps
// or classes a character.
TEST_F(StrTables, TheTailOfALongLineIsNoLineOfItsOwn)
{
    EngineTmpDir tmp;
    const std::string comment = "#" + std::string(100, '-');
    // Taken as a line of its own, the tail would map "a" (0x61) to "z" (0x7a), which the check on
    // 'a' would catch. The short line after it shows that reading goes on in the right place.
    std::string x = tmp.write("long.x", comment + " 0x61 0x7a\n'b' 'c'\n");
    Xtab table;
    EXPECT_EQ(STRreadXlationTable(table, x.c_str()), 1);
    EXPECT_EQ(table['a'], 'a');
    EXPECT_EQ(table['b'], 'c');
    // Here the tail would put Z (0x5A) into the class beside Q.
    std::string i = tmp.write("long.i", comment + " 0x5A\n'Q'\n");
    Itab classes;
    memset(classes, 0, 256);
    EXPECT_EQ(STRreadIsaTable(classes, 16, i.c_str()), 1);
    char out[256];
    EXPECT_STREQ(itabMakeS(out, classes, 16), "Q");
}

TEST_F(StrTables, LoadingTheLocaleFolder)
{
    EngineTmpDir data;
    data.write("config/C/ACCENTS.X", "#name   accents\n'\xE9' 'e'\n");
    data.write("config/C/plain.x", "'a' 'b'\n");
    data.write("config/C/UPPER.X", "'a' 'q'\n"); // only row 57's "upper.x" would be read
    // The locale's own lower-case table is complete: the file names are compared through it.
    std::string lower = "0xC0 'x'\n";
    // Writes 26 lines from 'A' 'a' to 'Z' 'z', the small letter being 32 above the capital.
    for (char c = 'A'; c <= 'Z'; ++c)
        lower += std::string("'") + c + "' '" + (char)(c + 32) + "'\n";
    data.write("config/C/lower.x", lower);
    data.write("config/C/.hidden.x", "'a' 'h'\n");
    // The file replaces the class and does not add to it: afterwards the digits are the blank and
    // the underscore, and 0 to 9 are digits no more.
    data.write("config/C/digit.i", "32 '_'\n");
    data.write("config/C/control.i", "1\n");
    EXPECT_EQ(STRinitTablesFromFiles(data.path().c_str()), 1);

    // The table goes by the name on its #name line, and the lookup ignores case.
    char* accents = STRgetXtab("Accents");
    ASSERT_NE(accents, nullptr);
    EXPECT_EQ(accents[0xE9], 'e');
    // A table without a #name line is found by its path, again whatever the case.
    char* plain = STRgetXtab((data / "config/C/PLAIN.x").c_str());
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain['a'], 'b');
    EXPECT_EQ(STRgetXtab("upper"), nullptr);
    EXPECT_EQ(STRgetXtab(nullptr), nullptr);
    EXPECT_EQ(upperOf('a'), 'A');
    EXPECT_EQ(lowerOf(0xC0), 'x');
    EXPECT_EQ(lowerOf('A'), 'a');
    EXPECT_EQ(lowerOf(0xC1), 0xC1); // a file replaces the whole table
    char out[256];
    EXPECT_STREQ(itabMakeS(out, strItab_global, STR_DIGIT), " _");
    EXPECT_STREQ(itabMakeS(out, strItab_global, STR_CONTROL), "\x01");
    EXPECT_EQ(classOf('A'), STR_UPPER); // classes without a file keep their built-in bits
}

TEST_F(StrTables, ControlFileDecidesTheResult)
{
    EngineTmpDir none, dir;
    // Without a control.i the result is 0, and the built-in classes stay in force.
    EXPECT_EQ(STRinitTablesFromFiles(none.path().c_str()), 0);
    EXPECT_EQ(STRgetXtab("anything"), nullptr);
    char out[256];
    EXPECT_STREQ(itabMakeS(out, strItab_global, STR_DIGIT), "0123456789");
    // Writing a file below control.i makes control.i itself a folder: the name is there but it is
    // no file to read, and the result is 2 instead of 0.
    dir.write("config/C/control.i/inside", "");
    EXPECT_EQ(STRinitTablesFromFiles(dir.path().c_str()), 2);
}

TEST_F(StrTables, InitOnceAndCleanup)
{
    EngineTmpDir data;
    data.write("config/C/accents.x", "#name accents\n'\xE9' 'e'\n");
    // Static, so that the path text stays valid for every later call in the child that may still
    // read it.
    static std::string dir;
    dir = data.path();
    // Runs in a child process, since OScleanup ends state that the other tests share. The table
    // must be there after STRinit, be gone after the cleanup and come back with a second STRinit;
    // the exit code carries the verdict.
    EXPECT_EXIT(
        {
            OSinitData(dir.c_str());
            STRinit();
            bool ok = STRgetXtab("accents") != nullptr;
            OScleanup();
            ok = ok && STRgetXtab("accents") == nullptr;
            STRinit();
            _exit(ok && STRgetXtab("accents") ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(StrTables, TablesFromTheCLocale)
{
    // The C locale knows ASCII letters alone, so 0xE9 keeps its value where the built-in table
    // gives 0xC9. A tab is plain space here, 8 and not the built-in 40.
    EXPECT_EQ(STRinitTablesFromLocale(), 1);
    EXPECT_EQ(classOf('A'), STR_UPPER);
    EXPECT_EQ(classOf('5'), 0); // no digit bit from the system's classes
    EXPECT_EQ(classOf('\t'), STR_SPACE);
    EXPECT_EQ(classOf(','), STR_PUNCT);
    EXPECT_EQ(upperOf('a'), 'A');
    EXPECT_EQ(upperOf(0xE9), 0xE9);
    EXPECT_EQ(lowerOf('Q'), 'q');
}

} // namespace
