// Attribute values compiled into a book read back as they were given, whatever character they
// hold; one that holds both quote characters, which no stored attribute string can, is refused
// with a message and still reads back as one attribute.
#include "book_fixture.h"

namespace {

class AttributeRoundTrip : public BookTest {
protected:
    // The element's attributes as the book's reader gives them, name=value each; the reader's
    // reports of malformed strings counted in `malformed`.
    std::vector<std::string> attributes(_Et* et, EtElement el, int* malformed)
    {
        reports.clear();
        std::vector<std::string> out;
        char name[256], value[256];
        int n = ETgetNumAttrs(et, el);
        for (int i = 1; i <= n; i++)
            out.push_back(ETgetAttrN(et, el, i, name, value, sizeof value, nullptr)
                              ? std::string(name) + "=" + value
                              : "(none)");
        *malformed += (int)std::count(reports.begin(), reports.end(), UTIL_ERR_ATTRIBUTE_NO_EQUALS);
        return out;
    }
};

TEST_F(AttributeRoundTrip, EveryCharacterReadsBack)
{
    std::string text = "<!DOCTYPE d [<!ELEMENT d - - (e*)><!ELEMENT e - O EMPTY>\n"
                       "<!ATTLIST e a CDATA #IMPLIED b CDATA #IMPLIED>]>\n<d>\n";
    // Each character by reference, beside the other quote character written as it stands.
    for (int c = 1; c <= 255; c++)
        text += "<e a=\"x&#" + std::to_string(c) + ";y\" b='c\"d'>\n";
    ASSERT_EQ(compileFile("chars", write("chars.sgml", text + "</d>\n")), 0)
        << readFile(lastErrors);
    _Et* et = open("chars");
    ASSERT_NE(et, nullptr);
    std::vector<EtElement> es = elementsOf(et, "E");
    ASSERT_EQ(es.size(), 255u);
    int malformed = 0;
    for (int c = 1; c <= 255; c++)
        EXPECT_EQ(attributes(et, es[c - 1], &malformed),
                  (std::vector<std::string> {"A=x" + std::string(1, (char)c) + "y", "B=c\"d"}))
            << "character " << c;
    EXPECT_EQ(malformed, 0);
}

TEST_F(AttributeRoundTrip, AValueWithBothQuotesIsRefusedAndReadsBackAsOne)
{
    std::string text = "<!DOCTYPE d [<!ELEMENT d - - (#PCDATA)>\n"
                       "<!ATTLIST d a CDATA #IMPLIED b CDATA #IMPLIED>]>\n"
                       "<d a=\"both &#34; and ' here\" b=x>t</d>\n";
    ASSERT_EQ(compileFile("both", write("both.sgml", text)), 1);
    std::string said = readFile(lastErrors);
    EXPECT_NE(said.find("Tok Error: Attribute A holds both quotation marks and apostrophes"),
              std::string::npos)
        << said;
    EXPECT_NE(said.find("line 3 of entity"), std::string::npos) << said;
    _Et* et = open("both");
    ASSERT_NE(et, nullptr);
    int malformed = 0;
    EXPECT_EQ(attributes(et, elementsOf(et, "D").at(0), &malformed),
              (std::vector<std::string> {"A=both &#34; and ' here", "B=x"}));
    EXPECT_EQ(malformed, 0);
}

} // namespace
