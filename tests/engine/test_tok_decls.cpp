// Markup declarations: the token each gives, its buffers, and what it defines.
#include "tok_fixture.h"

namespace {

// Feeds markup declarations to the tokenizer and compares the tokens it returns, and the numbers
// of the errors it reports, with fixed expectations. The table rows each put one declaration into
// an internal subset, so whatever the small document around it provokes counts too. The later
// tests read whole documents to show what the declarations do afterwards: which elements are empty
// or hold raw text, what a repeated declaration reports, and how literals are expanded and cut.
// The last one drives the tokenizer by hand, because its external subset has to be opened by the
// caller partway through reading.
struct DeclCase {
    std::string declaration;
    int type;
    // For an element declaration these are the word ELEMENT, the name or name group, and the
    // content model. Exceptions are left out of the model: "(e)* -(f) +(g)" is expected as "(e)*".
    std::string keyword, text, attrs;
    // Compared as a whole vector, so the order of the reports matters as well as their numbers; an
    // empty list means that nothing may be reported.
    std::vector<int> errors;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// DeclCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const DeclCase& c, std::ostream* os)
{
    *os << c.declaration;
}

class TokDecls : public TokTest, public ::testing::WithParamInterface<DeclCase> { };

// Each declaration stands in a subset of its own; its token is the one after the DOCTYPE.
TEST_P(TokDecls, GiveTheirTokenAndBuffers)
{
    const DeclCase& c = GetParam();
    make();
    std::vector<TokItem> items = tokens("<!DOCTYPE d [" + c.declaration + "]><d></d>");
    // Fatal, because the next line takes the second item.
    ASSERT_GE(items.size(), 2u);
    const TokItem& t = items[1];
    EXPECT_EQ(t.type, c.type) << c.declaration;
    EXPECT_EQ(t.keyword, c.keyword) << c.declaration;
    EXPECT_EQ(t.text, c.text) << c.declaration;
    EXPECT_EQ(t.attrs, c.attrs) << c.declaration;
    // Covers the whole document, not just the declaration: the row with "(e) +(g) -(f)" expects a
    // second number because the element D ends without the E it requires.
    EXPECT_EQ(numbers(), c.errors) << c.declaration;
}

// Case differs by declaration: ELEMENT and ENTITY names are expected as written, while ATTLIST
// names and declared content come back in capitals, as "cdata" does. An attribute without a
// declared value is not counted ("p a" gives 0), but one with an unknown declared value is ("p a
// WHAT #IMPLIED" gives 1).
INSTANTIATE_TEST_SUITE_P(
    Declarations, TokDecls,
    ::testing::Values(
        DeclCase {"<!ELEMENT p - O (#PCDATA)>", 13, "ELEMENT", "p", "(#PCDATA)", {}},
        DeclCase {"<!ELEMENT (a|b) - - EMPTY>", 13, "ELEMENT", "(a|b)", "EMPTY", {}},
        DeclCase {"<!ELEMENT note - - cdata>", 13, "ELEMENT", "note", "CDATA", {}},
        DeclCase {"<!ELEMENT d - - (e)* -(f) +(g)>", 13, "ELEMENT", "d", "(e)*", {}},
        // <d></d> also ends D before the E its model requires.
        DeclCase {"<!ELEMENT d - - (e) +(g) -(f)>", 13, "ELEMENT", "d", "(e)", {4569, 4655}},
        DeclCase {"<!ELEMENT d - - stuff>", 13, "ELEMENT", "d", "STUFF", {4546}},
        DeclCase {"<!ENTITY % p 'text'>", 11, "", "p", "text", {}},
        DeclCase {"<!ENTITY #DEFAULT '?'>", 12, "", "#DEFAULT", "?", {}},
        DeclCase {"<!ENTITY pic SYSTEM 'pic.gif' NDATA gif>", 12, "SYSTEM", "pic", "pic.gif", {}},
        DeclCase {"<!ENTITY e SDATA '[ouml]'>", 12, "SDATA", "e", "[ouml]", {}},
        DeclCase {"<!ENTITY e PUBLIC '-//A//EN' 'a.ent'>", 12, "PUBLIC", "e", "a.ent", {}},
        DeclCase {"<!ENTITY e BOGUS 'x'>", 12, "BOGUS", "e", "x", {4552}},
        DeclCase {"<!ENTITY e>", 12, "", "e", "", {5507, 4552, 4599}},
        DeclCase {"<!ATTLIST (p|q) a CDATA #IMPLIED b (x|y) x>",
                  14,
                  "(X|Y)",
                  "(P|Q)",
                  "[2 attributes]",
                  {}},
        DeclCase {"<!ATTLIST p>", 14, "", "P", "[0 attributes]", {5507, 4573}},
        DeclCase {"<!ATTLIST p a>", 14, "", "P", "[0 attributes]", {4574}},
        DeclCase {"<!ATTLIST p a WHAT #IMPLIED>", 14, "", "P", "[1 attributes]", {4568}},
        DeclCase {"<!ATTLIST p a CDATA #SOMETIMES>", 14, "", "P", "[1 attributes]", {4576, 5505}},
        DeclCase {"<!NOTATION gif SYSTEM 'viewer'>", 15, "NOTATION", "gif", "viewer", {}},
        DeclCase {"<!USEMAP #EMPTY>", 16, "USEMAP", "#EMPTY", "", {}},
        DeclCase {"<!USEMAP map1 p>", 9, "USEMAP", "map1", "", {4507}},
        DeclCase {"<!IDLINK x y>", 9, "IDLINK", "", "", {4508}},
        DeclCase {"<!SHORTREF map \"&#TAB;\" tab>", 9, "SHORTREF", "", "", {4507}},
        DeclCase {"<!LINKTYPE x y z>", 9, "LINKTYPE", "", "", {4507}},
        DeclCase {"<!>", 16, "", "", "", {}},
        DeclCase {"<![ TEMP INCLUDE IGNORE [ ]]>", 20, "", "IGNORE", "", {}},
        DeclCase {"<![ [ ]]>", 20, "", "INCLUDE", "", {}},
        DeclCase {"<![ RCDATA TEMP [ ]]>", 20, "", "RCDATA", "", {}},
        DeclCase {"<![ FINAL [ ]]>", 20, "", "INCLUDE", "", {4563}}),
    [](const ::testing::TestParamInfo<DeclCase>& info) {
        // Test names may not hold the punctuation of a declaration, so the row's index is used. A
        // row put in the middle renames the cases after it.
        return "Case" + std::to_string(info.index);
    });

// This and the tests below it are plain TEST_F on a parameterized fixture, so they must not call
// GetParam, which has a value only inside TEST_P.
TEST_F(TokDecls, DoctypeBuffersAndRefusals)
{
    // Expected tokens are written type|keyword|text|attrs. An internal subset, even an empty one,
    // changes the sequence: with "[ ]" 24 comes before two 23s, without it a single 23 comes
    // before 24. The attrs stay empty when the DOCTYPE has neither identifiers nor a subset.
    struct {
        std::string document;
        std::vector<std::string> expected;
        std::vector<int> errors;
    } cases[] = {
        {"<!DOCTYPE doc SYSTEM 'doc.dtd' [ ]><doc></doc>",
         {"22|DOCTYPE|doc|DOCTYPE='doc' PUBLICID='' SYSTEMID='doc.dtd'", "24|||", "23|||", "23|||"},
         {}},
        {"<!DOCTYPE doc PUBLIC '-//X//DTD Y//EN' 'y.dtd'><doc></doc>",
         {"22|DOCTYPE|doc|DOCTYPE='doc' PUBLICID='-//X//DTD Y//EN' SYSTEMID='y.dtd'", "23|||",
          "24|||"},
         {}},
        {"<!DOCTYPE doc><doc></doc>", {"22|DOCTYPE|doc|", "23|||", "24|||"}, {}},
        {"<!DOCTYPE doc [ ]><!DOCTYPE two><doc></doc>",
         {"22|DOCTYPE|doc|DOCTYPE='doc' PUBLICID='' SYSTEMID=''", "24|||", "23|||", "23|||",
          "9|DOCTYPE|two|", "23|||"},
         {4572}},
        {"<!DOCTYPE doc SYSTEM 'a' 'b'><doc></doc>",
         {"22|DOCTYPE|doc|DOCTYPE='doc' PUBLICID='' SYSTEMID='a'", "23|||", "24|||"},
         {4512}},
        {"<!SGML \"ISO 8879:1986\" CHARSET><doc></doc>", {"9|SGML||", "24|||"}, {4507}},
    };
    for (const auto& c : cases) {
        make();
        // One fixture serves all the rows, so reports left by the row before would otherwise be
        // counted for this one.
        reports.clear();
        std::vector<std::string> got;
        for (const auto& t : tokens(c.document)) {
            if (t.type == TOKEN_START || t.type == TOKEN_END)
                continue;
            got.push_back(std::to_string(t.type) + "|" + t.keyword + "|" + t.text + "|" + t.attrs);
        }
        EXPECT_EQ(got, c.expected) << c.document;
        EXPECT_EQ(numbers(), c.errors) << c.document;
    }
}

TEST_F(TokDecls, ElementDeclarationsDefineForTheTagStack)
{
    make();
    TOKsetOption(tok, 1, 0);
    // The group (a|b) has to define both names: A and B then close without end tags, and C takes
    // markup as text.
    std::vector<TokItem> items =
        tokens("<!DOCTYPE d [<!ELEMENT (a|b) - - EMPTY><!ELEMENT d - - (a|b|c)*>"
               "<!ELEMENT c - - cdata>]><d><a><b><c><x>&y;</c></d>");
    // With true the list holds just the tags, so the data token is looked up separately below.
    EXPECT_EQ(brief(items, true),
              (std::vector<std::string> {"(D", "(A", ")A", "(B", ")B", "(C", ")C", ")D"}));
    auto data = std::find_if(items.begin(), items.end(),
                             [](const TokItem& t) { return t.type == TOKEN_DATA; });
    ASSERT_NE(data, items.end());
    // The undeclared y gives no report, since an ampersand in CDATA content starts no reference.
    EXPECT_EQ(data->text, "<x>&y;");
    EXPECT_EQ(numbers(), std::vector<int> {});
}

TEST_F(TokDecls, SecondDeclarationsAreErrors)
{
    make();
    tokens("<!DOCTYPE d [<!ELEMENT d - - ANY><!ELEMENT d - - ANY>"
           "<!NOTATION n SYSTEM 'a'><!NOTATION n SYSTEM 'b'>"
           "<!ATTLIST d a CDATA #IMPLIED><!ATTLIST d b CDATA #IMPLIED>]><d></d>");
    // The second ATTLIST is reported although it names another attribute, b, so what may not be
    // repeated is the list of an element, not the attribute.
    EXPECT_EQ(numbers(), (std::vector<int> {4522, 4521, 5501}));
}

TEST_F(TokDecls, ParameterLiteralsExpandReferencesAndAreBounded)
{
    // The third size bounds attrs: of the 100 characters of the long literal 63 come back, one
    // fewer than 64.
    make(256, 512, 64);
    TOKsetOption(tok, 1, 0);
    std::string longText(100, 'x');
    std::vector<TokItem> items = tokens("<!DOCTYPE d [<!ENTITY % p 'in'><!ENTITY e 'a %p; b'>"
                                        "<!ENTITY big '" +
                                        longText + "'>]><d>&e;</d>");
    // Items 0 and 1 are the DOCTYPE and p. The parameter reference is already replaced in the
    // token of the declaration, before the entity is used.
    EXPECT_EQ(items[2].attrs, "a in b");
    EXPECT_EQ(items[3].attrs, std::string(63, 'x'));
    EXPECT_EQ(numbers(), (std::vector<int> {4591, 4558}));
}

} // namespace

namespace {

class TokDtd : public TokTest { };

// An external DTD built from parameter entities: name groups, content models and attribute
// definitions taken from them, and marked sections switched by them.
TEST_F(TokDtd, ParameterEntitiesBuildTheDeclarations)
{
    // Each parameter entity is declared before the first declaration that uses it. Of the two
    // ATTLISTs for p only the one in the INCLUDE section may count; if both did, the second would
    // be reported as a repeat.
    std::string dtd =
        write("doc.dtd", "<!ENTITY % heads \"h1|h2\">\n"
                         "<!ENTITY % inline \"#PCDATA|em\">\n"
                         "<!ENTITY % common \"id ID #IMPLIED lang CDATA #CURRENT\">\n"
                         "<!ENTITY % draft \"IGNORE\">\n"
                         "<!ENTITY % final \"INCLUDE\">\n"
                         "<!ELEMENT doc - - (%heads;|p)*>\n"
                         "<!ELEMENT (%heads;|p) - O (%inline;)*>\n"
                         "<!ELEMENT em - - (#PCDATA)>\n"
                         "<![ %draft; [ <!ATTLIST p status (draft|final) draft> ]]>\n"
                         "<![ %final; [ <!ATTLIST p status (draft|final) final %common;> ]]>\n"
                         "<!ATTLIST (%heads;) %common; level NUMBER #FIXED \"1\""
                         " ref IDREF #CONREF>\n"
                         "<![ TEMP [ <!ENTITY temp \"kept\"> ]]>\n");
    make();
    TOKsetOption(tok, 1, 0);
    std::string path = write("doc.sgml", "<!DOCTYPE doc SYSTEM \"" + dtd +
                                             "\"><doc><h1 lang=en>A<p>B &temp;<h2>C"
                                             "<p final>D<h1 ref=x></doc>");
    ASSERT_TRUE(TOKopenDocument(tok, path.c_str()));
    std::vector<std::string> got;
    char keyword[256], text[512], attrs[1024];
    int offset, type;
    // The limit of 1000 tokens ends the loop even if type 10 never comes.
    for (int i = 0; i < 1000 && (type = TOKnext(tok, keyword, text, attrs, &offset)) != 10; i++) {
        if (type == TOKEN_PROLOG_END) {
            // The reader opens the external subset where the prolog ends.
            ASSERT_TRUE(TOK_ENTdefine(tok, "#DTD", nullptr, nullptr, dtd.c_str(), 37, 'S'));
            // Defined first, then opened, and both before the next TOKnext, so that the
            // declarations are read before the doc start tag that depends on them.
            ASSERT_TRUE(TOK_ENTopen(tok, "#DTD", 'S', nullptr, 1));
        }
        if (type == TOKEN_START || type == TOKEN_EMPTY || type == TOKEN_DATA)
            got.push_back(std::to_string(type) + ":" + text + " " + attrs);
    }
    // The heads share one ATTLIST and so one current LANG: H2 gives none and takes "en" from the
    // H1 before it. P has its own, never set, hence the empty value. Defaults come quoted after
    // the values given in the tag, and the last H1 comes as an empty element because its REF is
    // #CONREF.
    EXPECT_EQ(got, (std::vector<std::string> {"1:DOC ", "1:H1 LANG=en LEVEL=\"1\"", "4:A ",
                                              "1:P LANG=\"\" STATUS=\"FINAL\"", "4:B kept ",
                                              "1:H2 LEVEL=\"1\" LANG=\"en\"", "4:C ",
                                              "1:P STATUS=FINAL LANG=\"\"", "4:D ",
                                              "3:H1 REF=X LEVEL=\"1\" LANG=\"en\""}));
    EXPECT_EQ(numbers(), std::vector<int> {});
}

} // namespace
