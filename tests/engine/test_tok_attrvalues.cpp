// Attribute values as the attribute string keeps them: values checked against their group,
// quotes chosen so that the string reads back, function characters named in a literal, and
// references beyond the 8-bit set told where the document uses them.
#include "tok_fixture.h"
#include "engine/base/utlattr.h"

namespace {

class TokAttrValues : public TokTest {
protected:
    // The attribute strings of the start tags, with references replaced as a document's are.
    std::vector<std::string> attrStrings(const std::string& document)
    {
        make();
        TOKsetOption(tok, 1, 0);
        TOKsetOption(tok, 9, 1);
        std::vector<std::string> out;
        for (const auto& t : tokens(document))
            if (t.type == TOKEN_START)
                out.push_back(t.attrs);
        return out;
    }
};

const char* const groupDtd = "<!DOCTYPE d [<!ELEMENT d - - (p+)><!ELEMENT p - O (#PCDATA)>\n"
                             "<!ATTLIST p c (red|green) #IMPLIED\n"
                             "  s (big\n   |small\n   |tiny) #IMPLIED t CDATA #IMPLIED>]>\n";

TEST_F(TokAttrValues, AValueGivenWithItsNameMustBeOfItsGroup)
{
    const struct {
        const char* tag;
        std::string attrs;
        std::vector<int> errors;
    } cases[] = {
        {"<p c=red>", "C=RED", {}},
        {"<p c=\"green\">", "C=\"GREEN\"", {}},
        {"<p c=blue>", "C=BLUE", {TOK_ERR_VALUE_NOT_IN_GROUP}},
        {"<p c=''>", "C=''", {TOK_ERR_VALUE_NOT_IN_GROUP}},
        {"<p c=redd>", "C=REDD", {TOK_ERR_VALUE_NOT_IN_GROUP}},
        // A group written over several lines holds the words of every line.
        {"<p s=small>", "S=SMALL", {}},
        {"<p tiny>", "S=TINY", {}},
        {"<p t=blue>", "T=blue", {}},
    };
    for (const auto& c : cases) {
        reports.clear();
        EXPECT_EQ(attrStrings(std::string(groupDtd) + "<d>" + c.tag + "x</d>"),
                  (std::vector<std::string> {"", c.attrs}))
            << c.tag;
        EXPECT_EQ(numbers(), c.errors) << c.tag;
    }
}

// The attribute string has no escapes: a value between quotes must not hold its own quote.
TEST_F(TokAttrValues, QuotesAreChosenSoThatTheStringReadsBack)
{
    const std::string dtd =
        "<!DOCTYPE d [<!ELEMENT d - - (#PCDATA)><!ENTITY q CDATA '&#34;'>\n"
        "<!ATTLIST d a CDATA #IMPLIED b CDATA \"x&#39;y\" c CDATA 'x&#34;y&#39;z'>]>\n";
    const struct {
        const char* tag;
        std::string attrs;
        std::vector<int> errors;
    } cases[] = {
        {"<d a=\"it's\" c=1>", "A=\"it's\" C=1 B=\"x'y\"", {}},
        {"<d a='say \"hi\"' c=1>", "A='say \"hi\"' C=1 B=\"x'y\"", {}},
        {"<d a=\"say &q;hi&q;\" c=1>", "A='say \"hi\"' C=1 B=\"x'y\"", {}},
        {"<d a=\"both &#34; and ' here\" c=1>",
         "A=\"both &#34; and ' here\" C=1 B=\"x'y\"",
         {TOK_ERR_ATTRIBUTE_BOTH_QUOTES}},
        {"<d a='both &#39; and &q; here' c=1>",
         "A=\"both ' and &#34; here\" C=1 B=\"x'y\"",
         {TOK_ERR_ATTRIBUTE_BOTH_QUOTES}},
        // A default is written the same way.
        {"<d a=1>", "A=1 C=\"x&#34;y'z\" B=\"x'y\"", {TOK_ERR_ATTRIBUTE_BOTH_QUOTES}},
    };
    for (const auto& c : cases) {
        reports.clear();
        std::vector<std::string> got = attrStrings(dtd + c.tag + "x</d>");
        ASSERT_EQ(got.size(), 1u) << c.tag;
        EXPECT_EQ(got[0], c.attrs) << c.tag;
        EXPECT_EQ(numbers(), c.errors) << c.tag;
        char name[64], value[256];
        int n = UTILgetNumAttrs(got[0].c_str());
        EXPECT_EQ(n, 3) << got[0];
        for (int i = 1; i <= n; i++)
            EXPECT_NE(UTILgetAttrN(got[0].c_str(), i, name, value, sizeof value, nullptr), nullptr);
        EXPECT_EQ(count(UTIL_ERR_ATTRIBUTE_NO_EQUALS), 0) << got[0];
    }
}

// ISO 8879 normalises a literal's record ends and separators; one named by reference is the
// function itself, and a number is the character.
TEST_F(TokAttrValues, FunctionCharactersNamedInALiteral)
{
    const std::string dtd = "<!DOCTYPE d [<!ELEMENT d - - (#PCDATA)>"
                            "<!ATTLIST d a CDATA #IMPLIED n NMTOKENS #IMPLIED>]>\n";
    const struct {
        const char* tag;
        std::string attrs;
    } cases[] = {
        {"<d a=\"1&#RE;2\">", "A=\"1 2\""},
        {"<d a=\"1&#RS;2\">", "A=\"12\""},
        {"<d a=\"1&#SPACE;2\">", "A=\"1 2\""},
        {"<d a=\"1&#13;2&#10;3\">", "A=\"1\r2\n3\""},
        {"<d n=\"&#RE;a&#RE;&#SPACE; b&#RE;\">", "N=\"A B\""},
    };
    for (const auto& c : cases) {
        reports.clear();
        EXPECT_EQ(attrStrings(dtd + c.tag + "x</d>"), std::vector<std::string> {c.attrs}) << c.tag;
        EXPECT_EQ(numbers(), std::vector<int> {}) << c.tag;
    }
}

// A DTD may declare many entities that stand for characters beyond the 8-bit set; the one
// report says where the document first uses one, whatever kind of entity carries it.
TEST_F(TokAttrValues, AReferenceBeyondTheCharacterSetIsToldWhereTheDocumentUsesIt)
{
    const std::string dtd = "<!DOCTYPE d [<!ELEMENT d - - (#PCDATA)>\n"
                            "<!ATTLIST d a CDATA #IMPLIED>\n"
                            "<!ENTITY fnof CDATA \"&#402;\">\n"
                            "<!ENTITY lsquo CDATA \"&#8216;\">\n"
                            "<!ENTITY ldquo \"&#8220;\">\n]>\n<d>\n";
    const struct {
        const char* body;
        std::string data; // all the data
        int line; // of the report; 0: none
    } cases[] = {
        {"plain</d>", "plain", 0},
        {"a\n&lsquo;b</d>", "a\n&#8216;b", 9},
        {"a\nb&ldquo;</d>", "a\nb&#8220;", 9},
        {"<d a='&lsquo;'>\nx</d>", "x", 8},
    };
    for (const auto& c : cases) {
        reports.clear();
        make();
        TOKsetOption(tok, 9, 1);
        std::string data;
        for (const auto& t : tokens(dtd + c.body))
            data += t.type == TOKEN_DATA ? t.text : "";
        EXPECT_EQ(data, c.data) << c.body;
        EXPECT_EQ(count(TOK_ERR_WIDE_CHARACTER_KEPT), c.line ? 1 : 0) << c.body;
        for (const auto& r : reports) {
            if (r.number == TOK_ERR_WIDE_CHARACTER_KEPT) {
                EXPECT_NE(r.context.find("line " + std::to_string(c.line) + " of entity"),
                          std::string::npos)
                    << c.body << "\n"
                    << r.context;
            }
        }
    }
}

// Data where a start tag may not be omitted stays where it stands, and is told; a start tag
// that the model does not take there opens the required element first, told as well, as the
// reference parser does.
TEST_F(TokAttrValues, DataWhereAStartTagMayNotBeOmitted)
{
    const std::string dtd = "<!DOCTYPE d [<!ELEMENT d - - (c+)><!ELEMENT c - O (h, p*)>\n"
                            "<!ELEMENT h %s (#PCDATA)><!ELEMENT p - O (#PCDATA)>]>\n";
    const struct {
        const char* minimization;
        std::vector<std::string> tags;
        std::vector<int> errors;
    } cases[] = {
        {"O O", {"(D", "(C", "(H", ")H", "(P", ")P", ")C", ")D"}, {}},
        {"- O",
         {"(D", "(C", "(H", ")H", "(P", ")P", ")C", ")D"},
         {TOK_ERR_START_TAG_NOT_OMISSIBLE, TOK_ERR_START_TAG_OMITTED}},
    };
    for (const auto& c : cases) {
        reports.clear();
        char declared[512];
        snprintf(declared, sizeof declared, dtd.c_str(), c.minimization);
        make();
        TOKsetOption(tok, 1, 0);
        EXPECT_EQ(brief(tokens(std::string(declared) + "<d><c>Foo<p>x</d>"), true), c.tags);
        EXPECT_EQ(numbers(), c.errors) << c.minimization;
    }
}

} // namespace
