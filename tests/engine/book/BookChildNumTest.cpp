// Places among sisters: counted over all sisters and over those of one type, whichever order
// the questions come in, across runs long enough for far sister records, and in virtual books.
#include <algorithm>
#include <map>
#include <random>
#include "engine/book/et.h"
#include "book_fixture.h"

namespace {

// Two sections of empty a, b and c children; the elements are 1 #DOC, 2 D, 3 the first S,
// its children, then the second S and its children.
const char* kSections[] = {"abacabbcaaab", "cbba"};

struct ExpectedNumbers {
    EtElement el;
    int all, sameType;
};

std::string sectionsDoc()
{
    std::string doc = "<!DOCTYPE d [<!ELEMENT d - - (s+)><!ELEMENT s - - (a|b|c)*>"
                      "<!ELEMENT (a|b|c) - O EMPTY>]>\n<d>";
    for (const char* section : kSections) {
        doc += "<s>";
        for (const char* c = section; *c; c++)
            doc += std::string("<") + *c + ">";
        doc += "</s>";
    }
    return doc + "</d>\n";
}

// What the numbers must be, from the document's own text.
std::vector<ExpectedNumbers> sectionsExpected()
{
    std::vector<ExpectedNumbers> out = {{1, 0, 0}, {2, 1, 1}};
    EtElement el = 3;
    int sectionNum = 0;
    for (const char* section : kSections) {
        ++sectionNum;
        out.push_back({el++, sectionNum, sectionNum});
        std::map<char, int> perType;
        int all = 0;
        for (const char* c = section; *c; c++)
            out.push_back({el++, ++all, ++perType[*c]});
    }
    return out;
}

class BookChildNum : public BookTest {
protected:
    void check(_Et* et, const std::vector<ExpectedNumbers>& order, const char* how)
    {
        for (const ExpectedNumbers& e : order) {
            EXPECT_EQ(ETgetChildNum(et, e.el, 1), e.sameType) << how << ": element " << e.el;
            EXPECT_EQ(ETgetChildNum(et, e.el, 0), e.all) << how << ": element " << e.el;
        }
    }
};

TEST_F(BookChildNum, NumbersHoldWhicheverOrderTheyAreAskedIn)
{
    std::vector<ExpectedNumbers> expected = sectionsExpected();
    std::vector<ExpectedNumbers> backward(expected.rbegin(), expected.rend());
    std::vector<ExpectedNumbers> shuffled = expected;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
    // The middle of the first run first, then the rest around it.
    std::vector<ExpectedNumbers> middleOut = expected;
    std::rotate(middleOut.begin(), middleOut.begin() + 9, middleOut.end());
    const std::pair<const char*, const std::vector<ExpectedNumbers>*> orders[] = {
        {"forward", &expected},
        {"backward", &backward},
        {"shuffled", &shuffled},
        {"middle first", &middleOut}};
    for (const auto& order : orders) {
        // A fresh book for each order, so each begins with nothing numbered.
        _Et* et = book(std::string("sections") + std::to_string(&order - orders), sectionsDoc());
        ASSERT_NE(et, nullptr);
        ASSERT_EQ(ETgetLast(et, 1), (EtElement)expected.back().el);
        check(et, *order.second, order.first);
        check(et, expected, order.first); // and again, once everything is numbered
    }
}

TEST_F(BookChildNum, ElementsOutsideTheBookHaveNoNumber)
{
    _Et* et = book("sections", sectionsDoc());
    ASSERT_NE(et, nullptr);
    EtElement last = ETgetLast(et, 1);
    for (EtElement el : {(EtElement)0, (EtElement)1, last + 1, (EtElement)0xFFFFFFFFu}) {
        EXPECT_EQ(ETgetChildNum(et, el, 0), 0) << el;
        EXPECT_EQ(ETgetChildNum(et, el, 1), 0) << el;
    }
    EXPECT_EQ(ETgetChildNum(nullptr, 3, 0), 0);
}

// 70000 sisters of two alternating types: past 65535 the records reach their left sisters
// and parent through far records, and numbers must not wrap at 16 bits.
TEST_F(BookChildNum, LongRunsOfSistersAreNumberedPast65535)
{
    std::string doc = "<!DOCTYPE d [<!ELEMENT d - - (s, e)><!ELEMENT s - - (x|y)+>"
                      "<!ELEMENT (x|y|e) - O EMPTY>]>\n<d><s>";
    for (int i = 0; i < 70000; i++)
        doc += i % 2 ? "<y>" : "<x>";
    _Et* et = book("long", doc + "</s><e></d>\n");
    ASSERT_NE(et, nullptr);
    // 1 #DOC, 2 D, 3 S, 4 .. 70003 its children, 70004 E.
    ASSERT_EQ(ETgetLast(et, 1), 70004u);
    const ExpectedNumbers cases[] = {
        {70003, 70000, 35000}, {4, 1, 1},     {5, 2, 1}, {65541, 65538, 32769},
        {65540, 65537, 32769}, {70004, 2, 1}, {3, 1, 1}};
    for (const ExpectedNumbers& c : cases) {
        EXPECT_EQ(ETgetChildNum(et, c.el, 0), c.all) << c.el;
        EXPECT_EQ(ETgetChildNum(et, c.el, 1), c.sameType) << c.el;
    }
    int wrong = 0;
    for (EtElement el = 4; el <= 70003; el++)
        wrong += ETgetChildNum(et, el, 1) != (int)(el - 4) / 2 + 1;
    EXPECT_EQ(wrong, 0);
}

// In a virtual book the subdocuments are the children of its root; inside them each element
// keeps the number it has in its own book.
TEST_F(BookChildNum, VirtualBooksNumberThroughTheirSubdocuments)
{
    ASSERT_NE(book("sections", sectionsDoc()), nullptr);
    ASSERT_NE(book("other", sectionsDoc()), nullptr);
    ASSERT_EQ(runProgramToFiles({VORDIX_BOOKC, "virtual", dir, "both", "sections", "other"},
                                dir + "/v.out", dir + "/v.err"),
              0);
    _Et* vbook = open("both");
    ASSERT_NE(vbook, nullptr);
    std::vector<ExpectedNumbers> expected = sectionsExpected();
    EtElement span = expected.back().el - 1; // a subdocument's elements without its #DOC
    std::vector<ExpectedNumbers> virtualExpected;
    for (const ExpectedNumbers& e : expected) {
        if (e.el == 1)
            continue;
        virtualExpected.push_back(e);
        virtualExpected.push_back({e.el + span, e.el == 2 ? 2 : e.all, e.el == 2 ? 2 : e.sameType});
    }
    std::reverse(virtualExpected.begin(), virtualExpected.end());
    check(vbook, virtualExpected, "virtual");
}

} // namespace
