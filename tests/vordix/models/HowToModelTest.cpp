/*
 * Checks how a how-to file's lines become verb/noun pairs and how a model looks those pairs up.
 * Single lines are first cut by VerbNoun::initFrom. Whole texts then go through StructsFile,
 * either from memory or from a fixture file, into HowToModel::initFrom, which builds sorted lists
 * of distinct verbs and nouns next to the pairs. Lookups take two steps: a word is turned into its
 * index in the sorted list, and two indices are turned into a pair or null. Models filled from
 * text are held in a wrapper that calls clear() before deletion, because a model may also refer to
 * pairs that belong to another one.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "vordix/models/HowToModel.h"
#include "vordix/models/StructsFile.h"
#include "vordix_build_paths.h"

namespace {

// Copies the cookies into strings so that a test can compare count, order and content in one step.
// The pointer is used at once, so it must not be null.
std::vector<std::string> cookiesOf(const VerbNoun* p)
{
    std::vector<std::string> out;
    for (int i = 0; i < p->numInfoLocs(); i++)
        out.push_back(std::string(p->infoLoc(i)));
    return out;
}

std::vector<std::string> verbsOf(const HowToModel& m)
{
    std::vector<std::string> out;
    for (int i = 0; i < m.numVerbs(); i++)
        out.push_back(std::string(m.verb(i)));
    return out;
}

std::vector<std::string> nounsOf(const HowToModel& m)
{
    std::vector<std::string> out;
    for (int i = 0; i < m.numNouns(); i++)
        out.push_back(std::string(m.noun(i)));
    return out;
}

// One input line and the pieces expected from it. The cookie list is compared as a whole, so an
// extra or swapped cookie fails the case.
struct PairCase {
    const char* name;
    const char* line;
    const char* verb;
    const char* noun;
    std::vector<std::string> cookies;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PairCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const PairCase& c, std::ostream* os)
{
    *os << c.name;
}

class PairLine : public ::testing::TestWithParam<PairCase> { };

TEST_P(PairLine, CutsVerbNounAndCookies)
{
    const PairCase& c = GetParam();
    VerbNoun pair;
    pair.initFrom(c.line);
    EXPECT_EQ(std::string(pair.verb()), c.verb);
    EXPECT_EQ(std::string(pair.noun()), c.noun);
    EXPECT_EQ(cookiesOf(&pair), c.cookies);
}

// A run of bars separates like one bar, and after the second separator a bar is ordinary text, so
// "c1|c2 c3" gives the cookies "c1|c2" and "c3". A blank right after that separator means no
// cookies at all, while blanks inside the verb and noun are kept. A carriage return is not a blank
// either and stays in the cookie.
const PairCase pairCases[] = {
    {"TwoCookies", "print|file|c1 c2", "print", "file", {"c1", "c2"}},
    {"BlankAfterSecondBarMeansNone", "print|file| c1 c2", "print", "file", {}},
    {"DoubleBarReadsLikeOne", "print||file|c1", "print", "file", {"c1"}},
    {"NoBarIsAllVerb", "print file", "print file", "", {}},
    {"OneBarHasNoCookies", "print|file", "print", "file", {}},
    {"LeadingBarGivesEmptyVerb", "|file|c1", "", "file", {"c1"}},
    {"BarBetweenCookiesJoinsThem", "print|file|c1|c2 c3", "print", "file", {"c1|c2", "c3"}},
    {"BlanksOfWordsKept", "print |file |c1", "print ", "file ", {"c1"}},
    {"CarriageReturnStaysInLastField", "print|file|c1\r", "print", "file", {"c1\r"}},
    {"RunOfBlanksBetweenCookies", "print|file|c1   c2 ", "print", "file", {"c1", "c2"}},
};

// The case name becomes part of the test name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, PairLine, ::testing::ValuesIn(pairCases),
                         [](const ::testing::TestParamInfo<PairCase>& info) {
                             return std::string(info.param.name);
                         });

// The text passes through selectLines first, as initFrom expects lines already freed of comments
// and indented lines. Hand the result to an Owned so that clear() is called.
std::unique_ptr<HowToModel> modelOf(const std::string& file)
{
    std::unique_ptr<HowToModel> m(new HowToModel);
    m->initFrom(StructsFile::selectLines(file.data(), file.size()));
    return m;
}

// The destructor body runs before the member is destroyed, so clear() still sees a live model and
// the unique_ptr deletes it afterwards. This also holds when an ASSERT leaves the test early.
struct Owned {
    std::unique_ptr<HowToModel> m;
    ~Owned()
    {
        if (m)
            m->clear();
    }
};

TEST(HowToModel, SampleFileSortsDistinctWordsByByteValue)
{
    JmStr text;
    ASSERT_EQ(StructsFile::read(VORDIX_TEST_FIXTURES "/structs/sample.howto", text), 1);
    Owned o {std::unique_ptr<HowToModel>(new HowToModel)};
    o.m->initFrom(text);
    // Upper case comes first because 'F' is byte 0x46 and 'c' is 0x63.
    EXPECT_EQ(verbsOf(*o.m), (std::vector<std::string> {"Find", "copy", "print", "remove"}));
    EXPECT_EQ(nounsOf(*o.m), (std::vector<std::string> {"disk", "file", "picture", "printer"}));
    ASSERT_EQ(o.m->numPairs(), 6);
    // Pair 0 has the verb "print" although "Find" heads the sorted list, so a pair's position says
    // nothing about its word indices.
    EXPECT_EQ(std::string(o.m->pair(0)->verb()), "print");
    EXPECT_EQ(std::string(o.m->pair(5)->noun()), "printer");

    VerbNoun* printFile = o.m->findVerbNoun(o.m->findVerb("print"), o.m->findNoun("file"));
    ASSERT_NE(printFile, nullptr);
    EXPECT_EQ(cookiesOf(printFile), (std::vector<std::string> {"cPF1", "cPF2"}));
    VerbNoun* copyDisk = o.m->findVerbNoun(o.m->findVerb("copy"), o.m->findNoun("disk"));
    ASSERT_NE(copyDisk, nullptr);
    EXPECT_EQ(copyDisk->numInfoLocs(), 0);
    // Both words are in the lists, so null here means that no pair joins them and not that an
    // index was -1.
    EXPECT_EQ(o.m->findVerbNoun(o.m->findVerb("remove"), o.m->findNoun("picture")), nullptr);
}

TEST(HowToModel, EmptyOrCommentOnlyFileGivesEmptyModel)
{
    // The last text has two bars but starts with a blank, which is enough for the line to be
    // dropped.
    for (const char* file : {"", "# one\n# two\n", " indented|x|y\n"}) {
        Owned o {modelOf(file)};
        EXPECT_EQ(o.m->numVerbs(), 0) << file;
        EXPECT_EQ(o.m->numNouns(), 0) << file;
        EXPECT_EQ(o.m->numPairs(), 0) << file;
        // Even index 0 is out of range when the lists are empty.
        EXPECT_EQ(o.m->findVerbNoun(0, 0), nullptr) << file;
    }
}

TEST(HowToModel, SamePairTwiceFindsTheFirst)
{
    // Pairs are kept per line, while words are stored once: two lines give two pairs but one verb
    // and one noun.
    Owned o {modelOf("open|file|first\nopen|file|second\n")};
    EXPECT_EQ(o.m->numPairs(), 2);
    EXPECT_EQ(o.m->numVerbs(), 1);
    EXPECT_EQ(o.m->numNouns(), 1);
    VerbNoun* found = o.m->findVerbNoun(0, 0);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found, o.m->pair(0));
    EXPECT_EQ(cookiesOf(found), (std::vector<std::string> {"first"}));
}

TEST(HowToModel, EmptyNounOfALineWithoutBarSortsFirst)
{
    // Without a bar the whole line is the verb, blank included, and the noun is the empty string.
    // That noun is a real entry at index 0, so an empty noun can be found.
    Owned o {modelOf("print|file|c1\nlonely verb\n")};
    EXPECT_EQ(nounsOf(*o.m), (std::vector<std::string> {"", "file"}));
    EXPECT_EQ(verbsOf(*o.m), (std::vector<std::string> {"lonely verb", "print"}));
    EXPECT_EQ(o.m->findNoun(""), 0);
}

TEST(HowToModel, TrailingBlankMakesADistinctWord)
{
    // "print" is a prefix of "print " and sorts before it, so index 1 is the word with the blank
    // and leads to the second line's cookie.
    Owned o {modelOf("print|file|c1\nprint |file|c2\n")};
    EXPECT_EQ(verbsOf(*o.m), (std::vector<std::string> {"print", "print "}));
    EXPECT_EQ(cookiesOf(o.m->findVerbNoun(1, 0)), (std::vector<std::string> {"c2"}));
}

TEST(HowToModel, UpperCaseAndHighBytesSortByUnsignedByte)
{
    // Byte 0xc3 is 195 unsigned and sorts after 'z' (122). Compared as signed char it would be -61
    // and come first.
    Owned o {modelOf("zap|a|c\nApply|a|c\n\xc3\xa9tendre|a|c\nBuild|a|c\nalter|a|c\n")};
    EXPECT_EQ(verbsOf(*o.m),
              (std::vector<std::string> {"Apply", "Build", "alter", "zap", "\xc3\xa9tendre"}));
}

// An index of 99 stands for the length of the list, which is known only after the model is built.
struct RangeCase {
    int verb, noun;
};

void PrintTo(const RangeCase& c, std::ostream* os)
{
    *os << c.verb << "," << c.noun;
}

class VerbNounRange : public ::testing::TestWithParam<RangeCase> { };

TEST_P(VerbNounRange, IndexOutsideAListFindsNothing)
{
    Owned o {modelOf("a|x|c\nb|y|c\n")};
    // With two lines in the file, 99 turns into 2, the first index past the end.
    int v = GetParam().verb == 99 ? o.m->numVerbs() : GetParam().verb;
    int n = GetParam().noun == 99 ? o.m->numNouns() : GetParam().noun;
    EXPECT_EQ(o.m->findVerbNoun(v, n), nullptr);
}

// The last case has both indices in range: verb 0 is "a" and noun 1 is "y", but no line joins
// them.
INSTANTIATE_TEST_SUITE_P(Cases, VerbNounRange,
                         ::testing::Values(RangeCase {-1, 0}, RangeCase {0, -1}, RangeCase {99, 0},
                                           RangeCase {0, 99}, RangeCase {0, 1}));

TEST(HowToModel, UnknownWordsAreNotFound)
{
    Owned o {modelOf("print|file|c1\n")};
    // A lookup needs the whole word, byte for byte: a prefix, an added blank or another case gives
    // -1.
    EXPECT_EQ(o.m->findVerb("prin"), -1);
    EXPECT_EQ(o.m->findVerb("print "), -1);
    EXPECT_EQ(o.m->findNoun("File"), -1);
    EXPECT_EQ(o.m->findVerb("print"), 0);
}

TEST(HowToModel, HighlightSetCopiesWordsAndBorrowsPairs)
{
    // Declared before the highlight set, so it is destroyed after it and the borrowed pair stays
    // valid for as long as the set exists.
    Owned loaded {modelOf("print|file|c1\ncopy|disk|c2\n")};
    HowToModel highlight;
    highlight.cloneWords(loaded.m.get());
    EXPECT_EQ(verbsOf(highlight), verbsOf(*loaded.m));
    EXPECT_EQ(nounsOf(highlight), nounsOf(*loaded.m));
    // The casts make this compare addresses and not text, which shows that the words were copied
    // and are not shared.
    EXPECT_NE(static_cast<const char*>(highlight.verb(0)),
              static_cast<const char*>(loaded.m->verb(0)));
    EXPECT_EQ(highlight.numPairs(), 0);

    VerbNoun* printFile =
        loaded.m->findVerbNoun(loaded.m->findVerb("print"), loaded.m->findNoun("file"));
    highlight.addVerbNoun(printFile);
    // Adding does not look for duplicates, so the same pair counts twice.
    highlight.addVerbNoun(printFile);
    EXPECT_EQ(highlight.numPairs(), 2);
    EXPECT_EQ(highlight.findVerbNoun(highlight.findVerb("print"), highlight.findNoun("file")),
              printFile);
    // This pair exists in the loaded model, but cloneWords brings over words only and it was not
    // added here.
    EXPECT_EQ(highlight.findVerbNoun(highlight.findVerb("copy"), highlight.findNoun("disk")),
              nullptr);
    // Deleting the highlight set leaves the loaded model's pairs alone.
}

TEST(HowToModel, ManyDistinctWordsInAnyOrder)
{
    // 7 shares no factor with 1000, nor 13 with 1500, so the words run through all 1000 verbs and
    // 1500 nouns in scattered order. The combination repeats only after 3000 lines, so no pair
    // occurs twice.
    std::string file;
    for (int i = 0; i < 3000; i++)
        file += "v" + std::to_string((i * 7) % 1000) + "|n" + std::to_string((i * 13) % 1500) +
                "|c" + std::to_string(i) + "\n";
    Owned o {modelOf(file)};
    EXPECT_EQ(o.m->numPairs(), 3000);
    EXPECT_EQ(o.m->numVerbs(), 1000);
    EXPECT_EQ(o.m->numNouns(), 1500);
    // A strict "less than" between neighbours proves both the order and the absence of duplicates.
    for (int i = 1; i < o.m->numVerbs(); i++)
        ASSERT_LT(compare(o.m->verb(i - 1), o.m->verb(i)), 0);
    for (int i = 1; i < o.m->numNouns(); i++)
        ASSERT_LT(compare(o.m->noun(i - 1), o.m->noun(i)), 0);
}

} // namespace
