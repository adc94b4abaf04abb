// What an element holds: kinds, texts, tags, subtree copies and text offsets.
#include <string.h>
#include "engine/base/os.h"
#include "engine/base/str.h"
#include "engine/book/et.h"
#include "book_fixture.h"
#include "book_sample.h"

namespace {

// Checks what the book reader returns for single elements and whole subtrees, against a small
// sample compiled afresh for each test. SetUp leaves that book open in `et`, and the tests address
// its elements by fixed numbers, so a change to the sample's structure means renumbering them
// here. Tests that need other content or compile options open a second book beside it.
class BookContent : public BookTest {
protected:
    void SetUp() override
    {
        BookTest::SetUp();
        et = book("sample", sampleBook());
        ASSERT_NE(et, nullptr);
    }
    // The text is copied into a string before the buffer is freed; a null result becomes "(null)",
    // which keeps it distinct from an empty text.
    std::string dupText(EtElement el, int size)
    {
        char* text = ETdupAllText(et, el, size);
        std::string out = text ? text : "(null)";
        OSfree(text);
        return out;
    }
    _Et* et = nullptr;
};

TEST_F(BookContent, KindsTellElementsTextAndTheRootApart)
{
    EXPECT_EQ(ETgetElementType(et, 11), ET_KIND_TAGGED);
    EXPECT_EQ(ETgetElementType(et, 12), ET_KIND_DATA | ET_KIND_TEXT);
    EXPECT_EQ(ETgetElementType(et, 1), ET_KIND_PSEUDO | ET_KIND_TAGGED);
    EXPECT_EQ(ETisCdata(et, 12), 1);
    EXPECT_EQ(ETgetText(et, 11), nullptr);
    // Element 12 is the text "alpha beta", 10 characters, inside the P at 11; a tagged element
    // answers -1, not 0.
    EXPECT_EQ(ETgetDataLength(et, 12), 10);
    EXPECT_EQ(ETgetDataLength(et, 11), -1);
    EXPECT_EQ(ETgetAllNData(et, 11, nullptr, nullptr, nullptr), 0);
    int length = 0;
    EXPECT_EQ(ETgetAllData(et, 11, ET_KIND_TEXT, nullptr, nullptr, &length), 1);
    EXPECT_EQ(length, 10);
}

TEST_F(BookContent, AttributesAndTags)
{
    const char* attrs = ETgetAttrs(et, 18);
    ASSERT_NE(attrs, nullptr);
    std::string expected = std::string("<SECT ") + attrs + ">";
    char buf[256], value[8];
    EXPECT_STREQ(ETgetStartTag(et, 18, buf, sizeof buf), expected.c_str());
    // Too small for the ">": cut at size - 1 characters.
    EXPECT_STREQ(ETgetStartTag(et, 18, buf, (int)expected.size()),
                 expected.substr(0, expected.size() - 1).c_str());
    EXPECT_STREQ(ETgetShortStartTag(et, 18, buf, sizeof buf), "<SECT>");
    EXPECT_STREQ(ETgetEndTag(et, 18, buf, sizeof buf), "</SECT>");
    // Size 4 leaves room for three characters and the terminator.
    EXPECT_STREQ(ETgetEndTag(et, 18, buf, 4), "</S");
    EXPECT_EQ(ETgetEndTag(et, 12, buf, sizeof buf), nullptr);
    EXPECT_EQ(ETgetStartTag(et, 12, buf, sizeof buf), nullptr);
    EXPECT_STREQ(ETgetAttr(et, 18, "kind", value, sizeof value, nullptr), nullptr);
    EXPECT_STREQ(ETgetAttr(et, 18, "kind", value, sizeof value, strXtab_upper), "x");
    // A failed lookup must also empty the caller's buffer, as the next check shows.
    EXPECT_EQ(ETgetAttr(et, 18, "missing", value, sizeof value, strXtab_upper), nullptr);
    EXPECT_STREQ(value, "");
    EXPECT_EQ(ETgetNumAttrs(et, 18), 2);
    EXPECT_EQ(ETgetNumAttrs(et, 11), 0);
}

TEST_F(BookContent, SubtreesCopyAsTextAndAsSgml)
{
    EXPECT_EQ(dupText(8, 1000), "First alpha beta gamma");
    // Nine characters would fit, yet the copy stops before "alpha beta" instead of cutting it; at
    // size 2 the first text itself is cut.
    EXPECT_EQ(dupText(8, 10), "First ");
    EXPECT_EQ(dupText(8, 2), "F");
    EXPECT_EQ(ETdupAllText(et, 8, 0), nullptr);
    char* sgml = ETdupAllSgml(et, 11, 1000);
    ASSERT_NE(sgml, nullptr);
    EXPECT_STREQ(sgml, "<P>alpha beta</P>\n");
    OSfree(sgml);
}

TEST_F(BookContent, OffsetsMeasureTheTextBeforeAnElement)
{
    EXPECT_EQ(ETgetOffset(et, 5, 5), 0);
    // The difference is 5, not 6: the space that ETdupAllText puts between texts is not counted.
    EXPECT_EQ(ETgetOffset(et, 5, 12) - ETgetOffset(et, 5, 10), (long)strlen("First"));
    EXPECT_DOUBLE_EQ(ETgetPosition(et, 5, 5), 0.0);
    EXPECT_DOUBLE_EQ(ETgetPosition(et, 5, ETgetLast(et, 5)), 1.0);
    EXPECT_DOUBLE_EQ(ETgetPostPosition(et, 1, 5), ETgetPosition(et, 1, 15));
}

TEST_F(BookContent, SdataReferencesWriteThemselvesAsEntities)
{
    _Et* s = book("sdata", "<!DOCTYPE d [ <!ENTITY alpha SDATA \"[alpha]\">"
                           " <!ELEMENT d - - (#PCDATA)> ]>\n<d>a &alpha; b</d>\n");
    ASSERT_NE(s, nullptr);
    std::vector<EtElement> refs = elementsOf(s, "#SDATA");
    ASSERT_EQ(refs.size(), 1u);
    char buf[64];
    EXPECT_EQ(ETgetElementType(s, refs[0]), ET_KIND_PSEUDO | ET_KIND_TAGGED | ET_KIND_SDATA);
    EXPECT_STREQ(ETgetStartTag(s, refs[0], buf, sizeof buf), "&alpha;");
    EXPECT_EQ(ETgetEndTag(s, refs[0], buf, sizeof buf), nullptr);
    char* text = ETdupAllText(s, 2, 100);
    // Two of the four spaces are the source's own, the others come from the copying; the reference
    // adds neither its name nor "[alpha]".
    EXPECT_STREQ(text, "a    b");
    OSfree(text);
}

TEST_F(BookContent, CodedTextReadsAsPlainText)
{
    _Et* coded = book("coded", sampleBook(), {"-z"});
    ASSERT_NE(coded, nullptr);
    // Without this check the loop could pass by comparing two uncoded books.
    EXPECT_EQ(ETgetFlags(coded, 0) & 1, 1);
    for (EtElement e = 1; e <= 25; e++) {
        const char* plain = ETgetText(et, e);
        // Copied before the second ETgetText call, so the comparison does not rely on the first
        // pointer staying valid.
        std::string a = plain ? plain : "(null)";
        const char* decoded = ETgetText(coded, e);
        EXPECT_EQ(a, decoded ? decoded : "(null)") << e;
    }
}

TEST_F(BookContent, TwoBooksShareTheBuffersAndOutliveEachOther)
{
    _Et* second = book("second", sampleBook());
    ASSERT_NE(second, nullptr);
    close(et);
    et = nullptr;
    EXPECT_STREQ(ETgetText(second, 12), "alpha beta");
    EXPECT_STREQ(ETgetName(second, 0), "second");
}

} // namespace
