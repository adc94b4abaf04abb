// A virtual book of two books: one numbering, one tree and one table of contents over both.
#include "engine/base/os.h"
#include "engine/book/et.h"
#include "book_fixture.h"

namespace {

// Ten elements: 1 #DOC 2 D 3 A 4 "x" 5 A 6 "y" 7 A 8 "z" 9 B 10 B.
const char* kTen = "<!DOCTYPE d [ <!ELEMENT d - - (a*, b*)> <!ELEMENT a - - (#PCDATA)>"
                   " <!ELEMENT b - O EMPTY> ]>\n<d><a>x</a><a>y</a><a>z</a><b><b></d>\n";
// Five elements: 1 #DOC 2 D 3 A 4 "w" 5 B.
const char* kFive = "<!DOCTYPE d [ <!ELEMENT d - - (a*, b*)> <!ELEMENT a - - (#PCDATA)>"
                    " <!ELEMENT b - O EMPTY> ]>\n<d><a>w</a><b></d>\n";

// Builds two real books and a virtual one over them before each test. The checks in SetUp are
// fatal ones, so a test body runs only when all three books exist, and the tests use the pointers
// without looking at them again.
class BookVirtual : public BookTest {
protected:
    void SetUp() override
    {
        BookTest::SetUp();
        // The option gives each real book a table of contents named toc. The virtual book gets no
        // such option of its own, so the entries it shows later come from these two.
        ASSERT_NE(book("ten", kTen, {"-t", "toc=a:10"}), nullptr);
        ASSERT_NE(book("five", kFive, {"-t", "toc=a:10"}), nullptr);
        // One subdocument is given by its bare name and the other as name@folder, so both forms go
        // through the command.
        ASSERT_EQ(runProgramToFiles({VORDIX_BOOKC, "virtual", dir, "both", "ten", "five@" + dir},
                                    dir + "/v.out", dir + "/v.err"),
                  0);
        vbook = open("both");
        ASSERT_NE(vbook, nullptr);
        // The array below has room for two books, so the count must be confirmed before
        // ETgetSubdocs fills it.
        ASSERT_EQ(ETgetVdSize(vbook), 2);
        _Et* subs[2];
        ETgetSubdocs(vbook, subs, nullptr, nullptr);
        ten = subs[0];
        five = subs[1];
    }
    _Et *vbook = nullptr, *ten = nullptr, *five = nullptr;
};

// Element 1 of the virtual book is a root of its own, standing in for the #DOC of each
// subdocument. That leaves 9 elements of ten and 4 of five, 14 in all. Numbers 2 to 10 are
// therefore the same in ten, while an element of five is 9 higher in the virtual book: 11 is its
// element 2 and 14 its element 5.
TEST_F(BookVirtual, SubdocumentsAreNumberedOneAfterAnother)
{
    EXPECT_EQ(ETgetDocType(vbook), 0);
    EXPECT_EQ(ETgetDocType(ten), 2);
    EXPECT_EQ(ETgetLast(vbook, 1), 14u);
    _Et* sub = nullptr;
    EtElement e = 0;
    struct Case {
        EtElement v;
        int index;
        EtElement e;
    } cases[] = {{2, 0, 2}, {10, 0, 10}, {11, 1, 2}, {14, 1, 5}};
    for (const Case& c : cases) {
        ASSERT_EQ(ETmapToReal(vbook, c.v, &sub, &e), 1) << c.v;
        EXPECT_EQ(sub, c.index ? five : ten) << c.v;
        EXPECT_EQ(e, c.e) << c.v;
    }
    // The virtual root belongs to no subdocument, and 15 is one past the last element; neither
    // maps.
    EXPECT_EQ(ETmapToReal(vbook, 1, &sub, &e), 0);
    EXPECT_EQ(ETmapToReal(vbook, 15, &sub, &e), 0);
    // ETmapToReal answers 0 without a report, while ETgetType reports the same bad number. The
    // check for no report has to come before the call that makes one.
    EXPECT_FALSE(reported(4191));
    EXPECT_STREQ(ETgetType(vbook, 15), "");
    EXPECT_TRUE(reported(4191));
    EtElement v = 0;
    EXPECT_EQ(ETmapToVirtual(five, 3, vbook, &v), 1);
    EXPECT_EQ(v, 12u);
    // The mapping only adds the offset, 1 + 9 = 10, so the #DOC of five lands on the number that
    // the last B of ten holds. It does not map back to five.
    EXPECT_EQ(ETmapToVirtual(five, 1, vbook, &v), 1);
    EXPECT_EQ(v, 10u);
    EXPECT_EQ(ETmapToVirtualGivenName(vbook, &v, "five", 4), 1);
    EXPECT_EQ(v, 13u);
    EXPECT_EQ(ETmapToVirtualGivenName(vbook, &v, "nine", 4), 0);
}

TEST_F(BookVirtual, TheTreeRunsThroughTheSubdocuments)
{
    // The two D elements, 2 and 11, are children of the virtual root and sisters of each other.
    // Inside a subdocument the links are its own, moved by its offset: the parent of 13 is 12, as
    // that of 4 is 3 in five.
    EXPECT_EQ(ETgetFChild(vbook, 1), 2u);
    EXPECT_EQ(ETgetParent(vbook, 11), 1u);
    EXPECT_EQ(ETgetParent(vbook, 13), 12u);
    EXPECT_EQ(ETgetRSister(vbook, 2), 11u);
    EXPECT_EQ(ETgetRSister(vbook, 11), 0u);
    EXPECT_EQ(ETgetLSister(vbook, 11), 2u);
    EXPECT_EQ(ETgetLSister(vbook, 5), 3u);
    EXPECT_EQ(ETgetElementType(vbook, 1), 0);
    EXPECT_EQ(ETgetContainer(vbook, 1), 0u);
    EXPECT_STREQ(ETgetText(vbook, 13), "w");
    EXPECT_STREQ(ETgetShortType(vbook, 12), "A");
    // An element answers with the name of the book that holds it, and the root with that of the
    // virtual book.
    EXPECT_STREQ(ETgetName(vbook, 13), "five");
    EXPECT_STREQ(ETgetName(vbook, 1), "both");
    EXPECT_STREQ(ETgetDbase(vbook, 1), dir.c_str());
    const char* rootAttrs = ETgetAttrs(vbook, 1);
    ASSERT_NE(rootAttrs, nullptr);
    EXPECT_EQ(std::string(rootAttrs).find("DOCTYPE='d'"), 0u);
    // Word numbers are the subdocument's own.
    EXPECT_EQ(ETgetWordNum(vbook, 13), 1);
    EXPECT_EQ(ETgetWordNum(vbook, 6), 2);
    // A walk over the whole virtual book meets every element of both.
    _EtGen* gen = ETnewSequence(vbook, 1, 1, 1, 1, 1);
    EtElement el;
    int state, entered = 0;
    // A positive state means entering an element and a negative one leaving it, so each element is
    // counted once.
    while (ETnextSequence(gen, &el, &state))
        entered += state > 0;
    ETdestroySequence(gen);
    EXPECT_EQ(entered, 14);
    char* text = ETdupAllText(vbook, 1, 100);
    EXPECT_STREQ(text, "x y z   w ");
    // The text is a copy that the caller owns.
    OSfree(text);
}

TEST_F(BookVirtual, TablesOfContentsFollowOneAnother)
{
    // Entries count from 0 across both books: 0 to 2 are the A elements of ten, and 3 is the one
    // of five, its element 3 and so 12 here. Entry 2 has entry 3 as its right sibling although the
    // two lie in different books.
    ASSERT_EQ(ETopenTdir(vbook, "toc"), 1);
    EXPECT_EQ(ETgetTocEntryCount(vbook), 4);
    EtElement el = 0;
    ASSERT_EQ(ETgetTocElement(vbook, 3, &el, nullptr), 1);
    EXPECT_EQ(el, 12u);
    EXPECT_EQ(ETgetTocRightSibling(vbook, 2), 3);
    EXPECT_EQ(ETgetTocRightSibling(vbook, 3), -1);
    // An entry number out of range gives -1, the same answer as having no sibling, but also a
    // report.
    EXPECT_EQ(ETgetTocFirstChild(vbook, -2), -1);
    EXPECT_TRUE(reported(4193));
}

// A description with its own declarations is read twice without declaring anything twice.
TEST_F(BookVirtual, ADescriptionWithDeclarationsReadsCleanly)
{
    write("books/decl/decl.vdd",
          "<!DOCTYPE v [ <!ELEMENT v - - (subdoc+)> <!ELEMENT subdoc - O EMPTY>"
          " <!ATTLIST subdoc name CDATA #REQUIRED database CDATA #IMPLIED> ]>\n"
          "<v><subdoc name=ten><subdoc name=five></v>\n");
    // Only what opening this book reports may count in the comparison below.
    reports.clear();
    _Et* v = open("decl");
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(ETgetLast(v, 1), 14u);
    EXPECT_EQ(reports, std::vector<int> {});
}

TEST_F(BookVirtual, AMissingSubdocumentFailsTheWholeBook)
{
    // The command succeeds although no book named gone was made; the missing subdocument shows
    // only when the virtual book is opened.
    ASSERT_EQ(runProgramToFiles({VORDIX_BOOKC, "virtual", dir, "broken", "ten", "gone"},
                                dir + "/v.out", dir + "/v.err"),
              0);
    EXPECT_EQ(open("broken"), nullptr);
    EXPECT_TRUE(reported(4195));
    write("books/none/none.vdd", "<subdoc database=x>\n");
    EXPECT_EQ(open("none"), nullptr);
    EXPECT_TRUE(reported(4194));
    // Ten books inside one another open; the eleventh is refused.
    for (int i = 0; i < 11; i++)
        write("books/n" + std::to_string(i) + "/n" + std::to_string(i) + ".vdd",
              "<subdoc name=n" + std::to_string(i + 1) + ">\n");
    // n0 to n9 are the ten that open, and n10 is the one refused. It names n11, which is not
    // written.
    EXPECT_EQ(open("n0"), nullptr);
    EXPECT_TRUE(reported(4190));
}

// Word numbers are each subdocument's own: in a virtual book of two and of three books, every
// word of every text element is found where the book that holds it alone finds it, and every
// element has that book's word number, the last ones of a book included.
TEST_F(BookVirtual, WordPositionsAreThoseOfEachSubdocument)
{
    const char* dtd = "<!DOCTYPE d [ <!ELEMENT d - - (a+, b?)> <!ELEMENT a - - (#PCDATA|i)*>"
                      " <!ELEMENT i - - (#PCDATA)> <!ELEMENT b - O EMPTY> ]>\n";
    ASSERT_NE(book("one", std::string(dtd) + "<d><a>alpha beta gamma</a></d>\n"), nullptr);
    ASSERT_NE(book("two", std::string(dtd) +
                              "<d><a>one two <i>three four</i> five</a><a>six seven</a><b></d>\n"),
              nullptr);
    ASSERT_NE(book("three", std::string(dtd) + "<d><a>red</a><a>green blue</a></d>\n"), nullptr);
    const std::vector<std::vector<std::string>> virtuals = {
        {"one", "two"}, {"two", "one"}, {"one", "two", "three"}, {"three", "two", "one"}};
    // Also numbers the virtual books, v0 to v3, so each order of subdocuments gets a book of its
    // own.
    int checked = 0;
    for (const auto& subs : virtuals) {
        std::vector<std::string> argv = {VORDIX_BOOKC, "virtual", dir, "v" + std::to_string(checked)};
        argv.insert(argv.end(), subs.begin(), subs.end());
        ASSERT_EQ(runProgramToFiles(argv, dir + "/v.out", dir + "/v.err"), 0);
        _Et* v = open(argv[3]);
        ASSERT_NE(v, nullptr);
        // Starts at 2 because the virtual root has no real element to compare with.
        for (EtElement e = 2; e <= ETgetLast(v, 1); e++) {
            _Et* sub = nullptr;
            EtElement real = 0;
            ASSERT_EQ(ETmapToReal(v, e, &sub, &real), 1) << e;
            std::string where = argv[3] + " element " + std::to_string(e);
            EXPECT_EQ(ETgetWordNum(v, e), ETgetWordNum(sub, real)) << where;
            if (!(ETgetElementType(v, e) & ET_KIND_TEXT))
                continue;
            for (int k = 1; k <= ETgetWordCount(sub, real); k++) {
                EtElement inV = 0, inSub = 0;
                // The two character positions start out different, so calls that left both unset
                // would fail the comparison.
                int wordV = 0, wordSub = 0, charV = -1, charSub = -2;
                EXPECT_EQ(ETgetWordPosition(v, e, k, &inV, &wordV, &charV, 0),
                          ETgetWordPosition(sub, real, k, &inSub, &wordSub, &charSub, 0))
                    << where << " word " << k;
                EtElement expected = 0;
                // The two calls answer in different numberings, so the subdocument's element is
                // mapped before it is compared.
                ASSERT_EQ(ETmapToVirtual(sub, inSub, v, &expected), 1);
                EXPECT_EQ(inV, expected) << where << " word " << k;
                EXPECT_EQ(wordV, wordSub) << where << " word " << k;
                EXPECT_EQ(charV, charSub) << where << " word " << k;
            }
        }
        checked++;
    }
    EXPECT_EQ(checked, 4);
}

} // namespace
