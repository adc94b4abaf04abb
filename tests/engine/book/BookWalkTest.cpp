// Moving through a compiled book: moves, walks and traversals, on a small book whose numbers
// are known and on one large enough to need the far-parent and far-sister records.
#include <functional>
#include "engine/base/os.h"
#include "engine/book/et.h"
#include "engine/book/etpriv.h"
#include "book_fixture.h"
#include "book_sample.h"

namespace {

// Compiles the sample book anew for each test. A failure to compile is fatal in SetUp, so the
// tests use et without checking it.
class BookWalk : public BookTest {
protected:
    void SetUp() override
    {
        BookTest::SetUp();
        et = book("sample", sampleBook());
        ASSERT_NE(et, nullptr);
    }
    _Et* et = nullptr;
};

// The other tests on this sample rest on these numbers, so a change to the sample shows here
// first. A type is the path of names from the document element down, joined by commas; text has
// the type #CDATA instead.
TEST_F(BookWalk, TheSampleHasTheNumbersItsHeaderNames)
{
    ASSERT_EQ(ETgetLast(et, 1), 25u);
    EXPECT_STREQ(ETgetType(et, 11), "BOOK,CHAPTER,SECT,P");
    EXPECT_STREQ(ETgetType(et, 12), "#CDATA");
    EXPECT_STREQ(ETgetText(et, 12), "alpha beta");
    EXPECT_STREQ(ETgetShortType(et, 23), "SECT");
    EXPECT_STREQ(ETgetText(et, 25), "Third");
    EXPECT_STREQ(ETgetDtd(et), "book");
}

// One row of the table below: a label for the failure message, the call to make and the element it
// must return. An expected 0 means that there is no such element.
struct Move {
    const char* what;
    std::function<EtElement(_Et*)> move;
    EtElement expected;
};

TEST_F(BookWalk, MovesFindTheElementsTheTreeHas)
{
    // BOOK is element 2 with the children 3, 5 and 15, which explains the child rows: 0 and 1 both
    // give the first, -1 and -2 count back from the last, and 9 finds nothing. Names match in
    // either case, but attribute values do not: "x" finds element 18 and "X" finds none. An empty
    // value finds the first child without the attribute, and an empty path the starting element
    // itself.
    const Move moves[] = {
        {"parent of text", [](_Et* b) { return ETgetParent(b, 12); }, 11},
        {"parent of book", [](_Et* b) { return ETgetParent(b, 2); }, 1},
        {"parent of root", [](_Et* b) { return ETgetParent(b, 1); }, 0},
        {"first child", [](_Et* b) { return ETgetFChild(b, 2); }, 3},
        {"first child of text", [](_Et* b) { return ETgetFChild(b, 4); }, 0},
        {"last child", [](_Et* b) { return ETgetLChild(b, 2); }, 15},
        {"right sister", [](_Et* b) { return ETgetRSister(b, 5); }, 15},
        {"no right sister", [](_Et* b) { return ETgetRSister(b, 15); }, 0},
        {"left sister", [](_Et* b) { return ETgetLSister(b, 15); }, 5},
        {"no left sister", [](_Et* b) { return ETgetLSister(b, 3); }, 0},
        {"child 0", [](_Et* b) { return ETgetNChild(b, 2, 0); }, 3},
        {"child 1", [](_Et* b) { return ETgetNChild(b, 2, 1); }, 3},
        {"child 2", [](_Et* b) { return ETgetNChild(b, 2, 2); }, 5},
        {"child -1", [](_Et* b) { return ETgetNChild(b, 2, -1); }, 15},
        {"child -2", [](_Et* b) { return ETgetNChild(b, 2, -2); }, 5},
        {"child 9", [](_Et* b) { return ETgetNChild(b, 2, 9); }, 0},
        {"second chapter", [](_Et* b) { return ETgetNNamedChild(b, 2, 2, "chapter"); }, 15},
        {"named child 0", [](_Et* b) { return ETgetNNamedChild(b, 2, 0, "chapter"); }, 3},
        {"second sect", [](_Et* b) { return ETgetNNamedChild(b, 15, 2, "SECT"); }, 23},
        {"third chapter", [](_Et* b) { return ETgetNNamedChild(b, 2, 3, "chapter"); }, 0},
        {"child by id", [](_Et* b) { return ETgetAttrChild(b, 15, "id", "S3"); }, 23},
        {"child by any value", [](_Et* b) { return ETgetAttrChild(b, 15, nullptr, "x"); }, 18},
        {"child without kind", [](_Et* b) { return ETgetAttrChild(b, 15, "kind", ""); }, 16},
        {"value differs in case", [](_Et* b) { return ETgetAttrChild(b, 15, "kind", "X"); }, 0},
        {"ancestor", [](_Et* b) { return ETgetNamedAncestor(b, 12, "chapter"); }, 5},
        {"no ancestor", [](_Et* b) { return ETgetNamedAncestor(b, 12, "part"); }, 0},
        {"path", [](_Et* b) { return ETgetNamedChild(b, 2, "chapter,sect"); }, 8},
        {"full-type path", [](_Et* b) { return ETgetNamedChild(b, 1, "BOOK,chapter"); }, 5},
        {"empty path", [](_Et* b) { return ETgetNamedChild(b, 8, ""); }, 8},
        {"container of text", [](_Et* b) { return ETgetContainer(b, 12); }, 11},
        {"container of element", [](_Et* b) { return ETgetContainer(b, 8); }, 8},
        {"next into children", [](_Et* b) { return ETgetNext(b, 11); }, 12},
        {"next out of subtree", [](_Et* b) { return ETgetNext(b, 14); }, 15},
        {"next past the end", [](_Et* b) { return ETgetNext(b, 25); }, 0},
        {"prev into sister", [](_Et* b) { return ETgetPrev(b, 15); }, 14},
        {"prev to parent", [](_Et* b) { return ETgetPrev(b, 3); }, 2},
        {"after subtree", [](_Et* b) { return ETgetFNonChild(b, 1, 8); }, 15},
        {"after subtree in top", [](_Et* b) { return ETgetFNonChild(b, 8, 9); }, 11},
        {"last of chapter", [](_Et* b) { return ETgetLast(b, 5); }, 14},
        {"last of book", [](_Et* b) { return ETgetLast(b, 1); }, 25},
    };
    // The check is not fatal, so one wrong move does not hide the rows after it.
    for (const Move& m : moves)
        EXPECT_EQ(m.move(et), m.expected) << m.what;
}

TEST_F(BookWalk, CountsAndPositions)
{
    // A subtree is a run of consecutive numbers that includes its top: chapter 5 ends at 14, so it
    // holds 14 - 5 + 1 = 10 elements. For the same reason an element counts as its own descendant,
    // and 15 is the first element outside.
    EXPECT_EQ(ETgetNumElements(et, 5), 10);
    EXPECT_EQ(ETgetNumElements(et, 25), 1);
    EXPECT_EQ(ETisDescendant(et, 12, 5), 1);
    EXPECT_EQ(ETisDescendant(et, 5, 5), 1);
    EXPECT_EQ(ETisDescendant(et, 15, 5), 0);
    // With 0 the position counts all children, and with 1 only those of the same name. Element 15
    // is the third child of BOOK but its second chapter.
    EXPECT_EQ(ETgetChildNum(et, 15, 0), 3);
    EXPECT_EQ(ETgetChildNum(et, 15, 1), 2);
    EXPECT_EQ(ETgetChildNum(et, 1, 0), 0);
    EXPECT_EQ(ETgetTagNum(et, 5), ETgetTagNum(et, 15));
    EXPECT_NE(ETgetTagNum(et, 5), ETgetTagNum(et, 8));
    EXPECT_EQ(ETgetTagNum(et, 12), 1);
    // Words: Guide 1, One 2, First 3, alpha 4, beta 5, gamma 6, Two 7 ...
    EXPECT_EQ(ETgetWordNum(et, 12), 4);
    EXPECT_EQ(ETgetWordNum(et, 13), 6);
    // An element without text of its own has the number of the first word inside it, here Guide.
    // Element 0 does not exist and gives -1.
    EXPECT_EQ(ETgetWordNum(et, 2), 1);
    EXPECT_EQ(ETgetWordNum(et, 0), -1);
}

// Runs a generator to its end and returns its steps as pairs of element and state. It destroys the
// generator, so the caller must not use it afterwards. The test for null keeps a generator that
// could not be made from being stepped.
std::vector<std::pair<EtElement, int>> walk(_EtGen* gen)
{
    std::vector<std::pair<EtElement, int>> out;
    EtElement el;
    int state;
    while (gen && ETnextSequence(gen, &el, &state))
        out.push_back({el, state});
    ETdestroySequence(gen);
    return out;
}

TEST_F(BookWalk, WalksEnterAndLeaveEveryElementOfTheirSubtree)
{
    using Steps = std::vector<std::pair<EtElement, int>>;
    // The arguments after the book are the top, the starting element, the direction, the starting
    // state and whether to go into children. The 7 elements of section 8 give 14 steps, since text
    // too is both entered and left.
    EXPECT_EQ(walk(ETnewSequence(et, 8, 8, 1, 1, 1)), (Steps {{8, 1},
                                                              {9, 1},
                                                              {10, 1},
                                                              {10, -1},
                                                              {9, -1},
                                                              {11, 1},
                                                              {12, 1},
                                                              {12, -1},
                                                              {11, -1},
                                                              {13, 1},
                                                              {14, 1},
                                                              {14, -1},
                                                              {13, -1},
                                                              {8, -1}}));
    // Going backward from the end of the section gives exactly the forward steps in reverse order,
    // with the states unchanged.
    EXPECT_EQ(walk(ETnewSequence(et, 8, 8, -1, -1, 1)), (Steps {{8, -1},
                                                                {13, -1},
                                                                {14, -1},
                                                                {14, 1},
                                                                {13, 1},
                                                                {11, -1},
                                                                {12, -1},
                                                                {12, 1},
                                                                {11, 1},
                                                                {9, -1},
                                                                {10, -1},
                                                                {10, 1},
                                                                {9, 1},
                                                                {8, 1}}));
    // Without going into children the walk moves along sisters only. From 5 it enters 15 and then
    // meets the end of the top, element 2; where the start is the top itself, there is a single
    // step.
    EXPECT_EQ(walk(ETnewSequence(et, 8, 8, 1, 1, 0)), (Steps {{8, 1}}));
    EXPECT_EQ(walk(ETnewSequence(et, 2, 5, 1, 1, 0)), (Steps {{5, 1}, {15, 1}, {2, -1}}));
    // No generator is made when the start lies outside the top, as 15 does for section 8, or when
    // the number is past the last element, 25.
    EXPECT_EQ(ETnewSequence(et, 8, 15, 1, 1, 1), nullptr);
    EXPECT_EQ(ETnewSequence(et, 26, 26, 1, 1, 1), nullptr);
    // Skipping to the end of an element goes on with its right sister or its parent.
    _EtGen* gen = ETnewSequence(et, 2, 2, 1, 1, 1);
    // The generator now stands at the end of section 8, and the next step goes on from there.
    // Section 8 is the last child of chapter 5, so the walk below begins with the end of 5.
    ASSERT_EQ(ETskipSequence(gen, 8, -1), 1);
    EXPECT_EQ(walk(gen), (Steps {{5, -1}, {15, 1},  {16, 1},  {17, 1},  {17, -1}, {16, -1},
                                 {18, 1}, {19, 1},  {20, 1},  {20, -1}, {19, -1}, {21, 1},
                                 {22, 1}, {22, -1}, {21, -1}, {18, -1}, {23, 1},  {24, 1},
                                 {25, 1}, {25, -1}, {24, -1}, {23, -1}, {15, -1}, {2, -1}}));
}

// The callbacks receive only the element and its type, so they reach the list through this
// pointer. It must point to a living list before a traversal starts.
std::vector<std::string>* seen;
// Records the start of an element and returns 0 at element 21, which stops the traversal there.
int pre(EtElement el, const char*)
{
    seen->push_back("+" + std::to_string(el));
    return el != 21;
}
// Records the end of an element, adding the type for element 8 alone to show that the full path is
// passed. It never asks to stop.
int post(EtElement el, const char* type)
{
    seen->push_back("-" + std::to_string(el) + (el == 8 ? std::string(":") + type : ""));
    return 1;
}

TEST_F(BookWalk, TraversalsCallBackInOrderAndStopWhenAskedTo)
{
    std::vector<std::string> got;
    seen = &got;
    // Ends come from the inside out, so each text precedes its parent and the section itself is
    // last.
    ETtrav(et, 8, nullptr, post);
    EXPECT_EQ(got, (std::vector<std::string> {"-10", "-9", "-12", "-11", "-14", "-13",
                                              "-8:BOOK,CHAPTER,SECT"}));
    got.clear();
    // Backward, the last child comes first: 21 follows 18 at once and stops the traversal before
    // 22 or title 19 is reached.
    ETbackTrav(et, 18, pre, nullptr);
    EXPECT_EQ(got, (std::vector<std::string> {"+18", "+21"}));
    got.clear();
    // From TITLE 19 to the end of chapter 15: its sisters, then each ancestor's end.
    ETfullTrav(et, 15, 19, pre, nullptr);
    EXPECT_EQ(got, (std::vector<std::string> {"+19", "+20", "+21"}));
    got.clear();
    // Starting at 24, the traversal finishes that title, then its section 23 and the top, 15.
    // Section 18 lies before the start and does not appear.
    ETfullTrav(et, 15, 24, nullptr, post);
    EXPECT_EQ(got, (std::vector<std::string> {"-25", "-24", "-23", "-15"}));
    got.clear();
    ETsimpleTrav(et, 23, pre);
    EXPECT_EQ(got, (std::vector<std::string> {"+23", "+24", "+25"}));
}

// 70000 items under one element: their parent lies more than 65535 elements before most of
// them, and the element after them has its left sister as far away.
TEST_F(BookWalk, FarParentsAndFarSistersAreFound)
{
    std::string doc = "<!DOCTYPE doc [ <!ELEMENT doc - - (big, small)> <!ELEMENT big - - (x+)>"
                      " <!ELEMENT x - O EMPTY> <!ELEMENT small - - (#PCDATA)> ]>\n<doc><big>";
    for (int i = 0; i < 70000; i++)
        doc += "<x>";
    doc += "</big><small>end</small></doc>\n";
    _Et* big = book("big", doc);
    ASSERT_NE(big, nullptr);
    // The numbers are 1 #DOC, 2 DOC, 3 BIG, 4 to 70003 the items, 70004 SMALL and 70005 its text.
    ASSERT_EQ(ETgetLast(big, 1), 70005u);
    int wrong = 0;
    // Wrong answers are counted rather than checked one by one, so a fault gives one failure
    // instead of up to 70000. The distance to the parent passes 65535 from element 65539 on.
    for (EtElement x = 4; x <= 70003; x++)
        wrong += ETgetParent(big, x) != 3;
    EXPECT_EQ(wrong, 0);
    // The left sister is 70001 elements back, because the whole subtree of BIG lies between the
    // two.
    EXPECT_EQ(ETgetLSister(big, 70004), 3u);
    EXPECT_EQ(ETgetRSister(big, 3), 70004u);
    EXPECT_EQ(ETgetParent(big, 70004), 2u);
    EXPECT_EQ(ETgetParent(big, 70005), 70004u);
    EXPECT_EQ(ETgetLChild(big, 3), 70003u);
    EXPECT_EQ(ETgetLast(big, 3), 70003u);
    EXPECT_EQ(ETgetLSister(big, 70003), 70002u);
    EXPECT_STREQ(ETgetText(big, 70005), "end");
}

// The parent cache holds at most 513 answers: the 514th different lookup empties it before
// adding its own, and every answer stays what the records say.
TEST_F(BookWalk, TheParentCacheIsEmptiedBeforeIts514thEntry)
{
    std::string s = "<!DOCTYPE d [<!ELEMENT d - - (p+)><!ELEMENT p - - (#PCDATA)>]>\n<d>";
    for (int i = 0; i < 300; i++)
        s += "<p>w" + std::to_string(i) + "</p>";
    _Et* big = book("paras", s + "</d>\n");
    ASSERT_NE(big, nullptr);
    // 300 paragraphs with a text each make 600 elements, and #DOC and the document element two
    // more.
    ASSERT_EQ(ETgetLast(big, 1), 602u);
    // Element 2 is the document element; 3, 5, ... its paragraphs; 4, 6, ... their texts.
    auto expectedParent = [](EtElement e) { return e == 2 ? 1u : e % 2 ? 2u : e - 1; };
    // Lookups that opening the book made already count too.
    EtElement next = 3 + 513 - (EtElement)big->dir->parentCount;
    // Each lookup is of an element not asked for before and so adds one entry, which brings the
    // count to exactly 513. With 3 entries at the start, next is 513 and the loop makes 510
    // lookups.
    for (EtElement e = 3; e < next; e++)
        ASSERT_EQ(ETgetParent(big, e), expectedParent(e));
    EXPECT_EQ(big->dir->parentCount, 513);
    // This is the lookup that finds the cache full. The count of 1 after it shows that the old
    // entries went and only this answer was added.
    EXPECT_EQ(ETgetParent(big, next), expectedParent(next));
    EXPECT_EQ(big->dir->parentCount, 1);
    // These are 600 different elements, more than the cache holds, so it is emptied again on the
    // way and the answers must still be right.
    for (EtElement e = 3; e <= 602; e++)
        ASSERT_EQ(ETgetParent(big, e), expectedParent(e)) << e;
}

} // namespace
