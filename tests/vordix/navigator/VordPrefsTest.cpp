/*
 * Checks the settings record by itself, without a window or a file: its defaults, its writing by
 * rep(), its reading by initFromRep() and its copying. Reading and writing meet in AttrValArray,
 * an ordered list of key and value pairs that parse() builds from text with one setting per line.
 */
#include <gtest/gtest.h>

#include <string>

#include "vordix/controller/VordPrefs.h"

namespace {

const char* const fileOrder[] = {"saveOnExit",  "checkAvail",   "netAvailable", "browser",
                                 "glimHost",    "lib",          "os",           "tcLib",
                                 "quorVelPath", "relNotesPath", "defBreviaLib", "breviaMap",
                                 "defManPath",  "manPathMap"};

// A line is split at its first '=' only, so "manPathMap=6.2=/m" gives the key manPathMap and the
// value "6.2=/m", itself a list to be split again.
AttrValArray parse(const char* text)
{
    AttrValArray list;
    list.initFromRep(JmStr(text), '\n');
    return list;
}

TEST(VordPrefs, DefaultsAreOnFlagsAndEmptyTexts)
{
    VordPrefs p;
    EXPECT_EQ(p.initialized, 0);
    EXPECT_EQ(p.saveOnExit, 1);
    EXPECT_EQ(p.checkAvail, 1);
    EXPECT_EQ(p.netAvailable, 1);
    EXPECT_STREQ(p.lib, "");
    EXPECT_EQ(p.breviaMap.length(), 0u);
}

TEST(VordPrefs, RepHasTheFourteenKeysInFileOrder)
{
    VordPrefs p;
    p.breviaMap.initFromRep(JmStr("5.3=/a|6.2=/b"), '|');
    AttrValArray rep = p.rep();
    // Stops the test on a wrong count, since the loop would otherwise index past the fourteen
    // names of fileOrder. Index 11 below is breviaMap, whose entries come back joined by '|'.
    ASSERT_EQ(rep.length(), static_cast<unsigned int>(VordPrefs::numKeys));
    for (unsigned int i = 0; i < rep.length(); i++)
        EXPECT_STREQ(rep[i].attribute(), fileOrder[i]);
    EXPECT_STREQ(rep[0].value(), "1");
    EXPECT_STREQ(rep[11].value(), "5.3=/a|6.2=/b");
}

struct NumberCase {
    const char* name;
    const char* text;
    int expected;
};

class VordPrefsNumbers : public ::testing::TestWithParam<NumberCase> { };

TEST_P(VordPrefsNumbers, FlagsReadAsDecimal)
{
    VordPrefs p;
    AttrValArray list = parse((std::string("checkAvail=") + GetParam().text).c_str());
    p.initFromRep(list);
    EXPECT_EQ(p.checkAvail, GetParam().expected);
}

// Leading blanks and a sign are taken and reading stops at the first non-digit, so "-3x" gives -3.
// Text without digits gives 0, not the flag's default of 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, VordPrefsNumbers,
    ::testing::Values(NumberCase {"zero", "0", 0}, NumberCase {"leadingBlanks", "  7", 7},
                      NumberCase {"signAndTrailer", "-3x", -3}, NumberCase {"plus", "+2", 2},
                      NumberCase {"word", "yes", 0}, NumberCase {"empty", "", 0}),
    [](const ::testing::TestParamInfo<NumberCase>& info) { return std::string(info.param.name); });

TEST(VordPrefs, ReadingTakesKnownKeysLaterWinsOthersIgnored)
{
    VordPrefs p;
    // Keys are matched by case, so "Os=9" is ignored like "unknown", and the second os line
    // replaces 5.3 with 6.2. Reading leaves initialized at 0.
    AttrValArray list = parse("os=5.3\nunknown=1\nOs=9\nos=6.2\nmanPathMap=6.2=/m\nlib=/l");
    p.initFromRep(list);
    EXPECT_STREQ(p.os, "6.2");
    EXPECT_STREQ(p.lib, "/l");
    EXPECT_STREQ(p.manPathMap.getValue(JmStr("6.2")), "/m");
    EXPECT_EQ(p.initialized, 0);
}

TEST(VordPrefs, CopiesOwnTheirLists)
{
    // Made on the heap so that the original can be destroyed before the copy is read; a copy that
    // shared its list would then look into freed memory.
    VordPrefs* p = new VordPrefs;
    p->breviaMap.initFromRep(JmStr("6.2=/b"), '|');
    VordPrefs copy = *p;
    delete p;
    EXPECT_STREQ(copy.breviaMap.getValue(JmStr("6.2")), "/b");
}

} // namespace
