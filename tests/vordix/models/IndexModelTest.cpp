/*
 * Checks how index lines become a tree of terms with a searchable list of top-level names.
 * IndexConcept::initFrom cuts one line into ID, name, text, parent ID and cookies.
 * IndexModel::initFrom does so for a whole text, links terms to parents that came earlier, numbers
 * them in file order and enters those whose line named no parent in a dictionary. Type-ahead
 * lookup works on that dictionary, while lookup by ID covers subterms too. The dictionary is
 * expected in ascending order of lower-cased names, so the test texts list their top-level terms
 * that way.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vordix/models/IndexModel.h"
#include "vordix/models/StructsFile.h"
#include "vordix_build_paths.h"

namespace {

std::vector<std::string> cookiesOf(const IndexConcept* c)
{
    std::vector<std::string> out;
    for (int i = 0; i < c->numInfoLocs(); i++)
        out.push_back(std::string(c->infoLoc(i)));
    return out;
}

// Expected fields stand in the order in which they occur on the line: ID, name, text, parent ID,
// cookies.
struct LineCase {
    const char* name;
    const char* line;
    const char* id;
    const char* concept;
    const char* text;
    const char* parentID;
    std::vector<std::string> cookies;
};

void PrintTo(const LineCase& c, std::ostream* os)
{
    *os << c.name;
}

class ConceptLine : public ::testing::TestWithParam<LineCase> { };

// The concept is filled alone, without a model, so parentID() still shows what the line said.
// Within a model it is emptied once parents have been linked.
TEST_P(ConceptLine, CutsFieldsAtSeparatorRuns)
{
    const LineCase& c = GetParam();
    IndexConcept concept;
    concept.initFrom(c.line);
    EXPECT_EQ(std::string(concept.uniqueID()), c.id);
    EXPECT_EQ(std::string(concept.concept()), c.concept);
    EXPECT_EQ(std::string(concept.text()), c.text);
    EXPECT_EQ(std::string(concept.parentID()), c.parentID);
    EXPECT_EQ(cookiesOf(&concept), c.cookies);
}

// A run of bars is one separator, so an empty field disappears: in "a1|Apple||a0|c1" the text
// becomes "a0", the parent ID "c1", and no cookies remain. A field meant to be empty is therefore
// written as a blank, which reads as empty for text and parent ID. From the fourth separator on,
// bars belong to the cookies, and a blank right after it means there are none.
const LineCase lineCases[] = {
    {"BlankTextAndRunsOfBlanksInCookies",
     "a1|Apple| |a0|c1 c2  c3",
     "a1",
     "Apple",
     "",
     "a0",
     {"c1", "c2", "c3"}},
    {"EmptyFieldVanishesAndShiftsLeft", "a1|Apple||a0|c1", "a1", "Apple", "a0", "c1", {}},
    {"CookiePartStartingWithBlankHasNone", "a1|Apple| | | c1", "a1", "Apple", "", "", {}},
    {"TrailingBlankAfterCookie", "a1|Apple| | |c1 ", "a1", "Apple", "", "", {"c1"}},
    {"MissingFieldsReadEmpty", "a1|Apple", "a1", "Apple", "", "", {}},
    {"LeadingSeparatorGivesEmptyID", "|Apple| | |c1", "", "Apple", "", "", {"c1"}},
    {"BarInsideCookiePart", "a1|Apple| | |c1|c2 c3", "a1", "Apple", "", "", {"c1|c2", "c3"}},
    {"BlanksOfIDAndNameKept",
     " a1 | Apple | all blank?  no |  |c1",
     " a1 ",
     " Apple ",
     " all blank?  no ",
     "",
     {"c1"}},
    {"AllBlankTextEmptied", "a1|Apple|    |p|c1", "a1", "Apple", "", "p", {"c1"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, ConceptLine, ::testing::ValuesIn(lineCases),
                         [](const ::testing::TestParamInfo<LineCase>& info) {
                             return std::string(info.param.name);
                         });

// The caller owns the returned model; the tests put it straight into a unique_ptr.
IndexModel* indexModelOf(const std::string& file)
{
    IndexModel* m = new IndexModel;
    m->initFrom(StructsFile::selectLines(file.data(), file.size()));
    return m;
}

// Naming a parent keeps a term out of the dictionary even if that parent does not exist. A null
// parent() therefore does not prove that a term is top-level.
TEST(IndexModel, ParentNotFoundLeavesTermOutsideTheDictionary)
{
    std::unique_ptr<IndexModel> m(indexModelOf("a1|Apple| |a0|c1 c2  c3\n"));
    ASSERT_EQ(m->numConcepts(), 1);
    IndexConcept* a1 = m->concepts(0);
    EXPECT_EQ(a1->parent(), nullptr);
    EXPECT_EQ(std::string(a1->parentID()), "");
    EXPECT_EQ(m->numDictEntries(), 0);
    EXPECT_EQ(cookiesOf(a1), (std::vector<std::string> {"c1", "c2", "c3"}));
    // "Apple" begins with "a", but prefix lookup searches the dictionary alone, and that is empty
    // here.
    EXPECT_EQ(m->findConceptByPrefix("a"), nullptr);
}

// With a repeated ID the two searches differ: linking takes the nearest earlier term, "Second",
// while findConceptByID returns the first in the file, "First".
TEST(IndexModel, NearestEarlierTermOfTheIdBecomesTheParent)
{
    std::unique_ptr<IndexModel> m(indexModelOf("x|First| | |\nx|Second| | |\ny|Sub| |x|r\n"));
    ASSERT_EQ(m->numConcepts(), 3);
    IndexConcept* y = m->concepts(2);
    EXPECT_EQ(y->parent(), m->concepts(1));
    EXPECT_EQ(m->concepts(1)->numChildren(), 1);
    EXPECT_EQ(m->concepts(1)->child(0), y);
    EXPECT_EQ(m->concepts(0)->numChildren(), 0);
    EXPECT_EQ(m->findConceptByID("x"), m->concepts(0));
    EXPECT_EQ(m->findConceptByID("y"), y);
    // IDs are compared exactly, trailing blank included, and an empty ID matches nothing.
    EXPECT_EQ(m->findConceptByID("x "), nullptr);
    EXPECT_EQ(m->findConceptByID(""), nullptr);
}

// Parents are sought among earlier lines only, so a parent must be written before its children.
// "Child" stays unlinked and, having named a parent, is not in the dictionary either.
TEST(IndexModel, ChildBeforeItsParentStaysWithoutParent)
{
    std::unique_ptr<IndexModel> m(indexModelOf("c|Child| |p|r1\np|Parent| | |r2\n"));
    ASSERT_EQ(m->numConcepts(), 2);
    EXPECT_EQ(m->concepts(0)->parent(), nullptr);
    EXPECT_EQ(m->concepts(1)->numChildren(), 0);
    ASSERT_EQ(m->numDictEntries(), 1);
    EXPECT_EQ(m->dictEntry(0).concept(), m->concepts(1));
}

TEST(IndexModel, TermIsNeverItsOwnParent)
{
    // A term is not among its own candidates, so "x" finds no parent, and because it named one it
    // gets no dictionary entry.
    std::unique_ptr<IndexModel> m(indexModelOf("x|Self| |x|r\n"));
    EXPECT_EQ(m->concepts(0)->parent(), nullptr);
    EXPECT_EQ(m->numDictEntries(), 0);
}

TEST(IndexModel, SampleFileLinksNumbersAndDictionary)
{
    JmStr text;
    ASSERT_EQ(StructsFile::read(VORDIX_TEST_FIXTURES "/structs/sample.index", text), 1);
    IndexModel m;
    m.initFrom(text);
    ASSERT_EQ(m.numConcepts(), 11);
    for (int i = 0; i < m.numConcepts(); i++) {
        EXPECT_EQ(m.concepts(i)->num(), i);
        EXPECT_EQ(std::string(m.concepts(i)->parentID()), "");
        if (m.concepts(i)->parent()) {
            // A parent's number is lower than its child's, which also rules out cycles in the
            // tree.
            EXPECT_LT(m.concepts(i)->parent()->num(), i);
        }
    }
    std::vector<std::string> dict;
    for (int i = 0; i < m.numDictEntries(); i++)
        dict.push_back(std::string(m.dictEntry(i).conceptName()));
    EXPECT_EQ(dict, (std::vector<std::string> {"accounts", "backup", "colors", "fonts", "printers",
                                               "printing", "zones"}));

    IndexConcept* backup = m.findConceptByID("i2");
    ASSERT_NE(backup, nullptr);
    EXPECT_EQ(std::string(backup->text()), "Saving files");
    // Stops the test here if the count is wrong, since the lines below index both children.
    ASSERT_EQ(backup->numChildren(), 2);
    EXPECT_EQ(std::string(backup->child(0)->concept()), "Tape drives");
    EXPECT_EQ(std::string(backup->child(1)->concept()), "Network");
    EXPECT_EQ(backup->child(1)->parent(), backup);
}

// The count and the description are checked separately, because a count of zero does not show in
// the description.
struct DescCase {
    const char* name;
    const char* file;
    const char* id;
    const char* desc;
    int count;
};

void PrintTo(const DescCase& c, std::ostream* os)
{
    *os << c.name;
}

class ClosedDesc : public ::testing::TestWithParam<DescCase> { };

TEST_P(ClosedDesc, CountsOwnAndDirectChildrenCookies)
{
    const DescCase& c = GetParam();
    std::unique_ptr<IndexModel> m(indexModelOf(c.file));
    IndexConcept* concept = m->findConceptByID(c.id);
    ASSERT_NE(concept, nullptr);
    EXPECT_EQ(concept->numSubtreeInfoLocs(), c.count);
    EXPECT_EQ(std::string(concept->closedDesc()), c.desc);
}

// In the first case "Term" has a and b and its child "One" has x, so the count is 3 and the
// description "Term [3]". Counting goes one level deep: x and y of the grandchild leave "Term" at
// 0, which drops the brackets. Equal cookies are not merged, so "a a" counts 2.
const DescCase descCases[] = {
    {"OwnAndChildren", "t|Term| | |a b\nc1|One| |t|x\nc2|Two| |t|\n", "t", "Term [3]", 3},
    {"NothingAnywhere", "t|Term| | |\nc1|One| |t|\n", "t", "Term", 0},
    {"GrandchildrenNotCounted", "t|Term| | |\nc|One| |t|\ng|Deep| |c|x y\n", "t", "Term", 0},
    {"LeafOnlyOwn", "t|Term| | |\nc|One| |t|x y\n", "c", "One [2]", 2},
    {"DuplicateCookiesCountTwice", "t|Term| | |a a\n", "t", "Term [2]", 2},
};

INSTANTIATE_TEST_SUITE_P(Cases, ClosedDesc, ::testing::ValuesIn(descCases),
                         [](const ::testing::TestParamInfo<DescCase>& info) {
                             return std::string(info.param.name);
                         });

struct PrefixCase {
    const char* typed;
    const char* found;
};

void PrintTo(const PrefixCase& c, std::ostream* os)
{
    *os << '"' << c.typed << "\" -> " << c.found;
}

class PrefixLookup : public ::testing::TestWithParam<PrefixCase> { };

// Top-level names in ascending order of their lower-cased names, with a subterm in between
// that must never be found.
TEST_P(PrefixLookup, FindsFirstBeginningWithTextOrNearestNeighbour)
{
    std::unique_ptr<IndexModel> m(indexModelOf("1|Apple| | |\n2|banana| | |\n3|Banner| |2|\n"
                                               "4|Band| | |\n5|cat| | |\n"));
    IndexConcept* found = m->findConceptByPrefix(GetParam().typed);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(std::string(found->concept()), GetParam().found);
}

// Typed text is matched without regard to case, and the first name beginning with it wins: "BAN"
// gives "banana", not "Band". If no name begins with the text, some entry is still returned, but
// not always the closest in the alphabet: "zzz" sorts after "cat" and yet gives "Band".
const PrefixCase prefixCases[] = {
    {"BAN", "banana"}, {"bat", "Band"},    {"zzz", "Band"},       {"", "Apple"},
    {"band", "Band"},  {"BANDS", "Band"},  {"ca", "cat"},         {"a", "Apple"},
    {"0", "Apple"},    {"bana", "banana"}, {"bananas", "banana"}, {"apples", "Apple"},
};

// No name generator is given, so GoogleTest numbers the cases; typed text such as "" could not
// serve as a test name.
INSTANTIATE_TEST_SUITE_P(Cases, PrefixLookup, ::testing::ValuesIn(prefixCases));

TEST(IndexModel, PrefixHelpers)
{
    std::unique_ptr<IndexModel> m(indexModelOf("1|MiXeD Case| | |\n"));
    EXPECT_EQ(std::string(m->getPrefix(0, 3)), "mix");
    EXPECT_EQ(std::string(m->getPrefix(0, 10)), "mixed case");
    // The length is only an upper limit: the name has 10 characters, so asking for 99 gives the
    // same as asking for 10.
    EXPECT_EQ(std::string(m->getPrefix(0, 99)), "mixed case");
    EXPECT_EQ(std::string(m->getPrefix(0, 0)), "");
    // Counts equal characters from the start and stops at the end of the shorter string, here
    // after the 5 of "print".
    EXPECT_EQ(IndexModel::numInCommon("print", "printer"), 5);
    EXPECT_EQ(IndexModel::numInCommon("abc", "abd"), 2);
    EXPECT_EQ(IndexModel::numInCommon("", "abc"), 0);
    EXPECT_EQ(IndexModel::numInCommon("abc", ""), 0);
    EXPECT_EQ(IndexModel::numInCommon("x", "y"), 0);
}

TEST(IndexModel, EmptyOrCommentOnlyFileGivesEmptyModel)
{
    // Comment lines and lines starting with a blank or a tab are dropped, so all three texts leave
    // nothing to index.
    for (const char* file : {"", "# only\n#comments\n", " indented\n\tlines\n"}) {
        std::unique_ptr<IndexModel> m(indexModelOf(file));
        EXPECT_EQ(m->numConcepts(), 0) << file;
        EXPECT_EQ(m->numDictEntries(), 0) << file;
        EXPECT_EQ(m->findConceptByPrefix("a"), nullptr) << file;
        EXPECT_EQ(m->findConceptByID("a"), nullptr) << file;
    }
}

TEST(IndexModel, RefillingReplacesEverything)
{
    IndexModel m;
    m.initFrom("a|A| | |x\nb|B| |a|y\n");
    // No clearing call is needed in between: the second fill drops the old terms and starts
    // numbering at 0 again.
    m.initFrom("c|C| | |z\n");
    ASSERT_EQ(m.numConcepts(), 1);
    EXPECT_EQ(m.numDictEntries(), 1);
    EXPECT_EQ(m.findConceptByID("a"), nullptr);
    EXPECT_EQ(m.concepts(0)->num(), 0);
}

} // namespace
