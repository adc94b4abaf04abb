// The tag stack: omitted end tags inferred from content models, validity reports, empty and
// CDATA elements declared by readers, and start-tag attribute lists with their defaults.
#include "tok_fixture.h"

namespace {

class TokTags : public TokTest {
protected:
    // Reads the document with a new handle and returns its tags only. Option 1 is cleared first,
    // so the caller's options can still override it. Reports are not cleared here: a caller that
    // runs several cases has to do that itself.
    std::vector<std::string> tags(const std::string& document,
                                  std::vector<std::pair<int, int>> options = {})
    {
        make();
        TOKsetOption(tok, 1, 0);
        for (auto o : options)
            TOKsetOption(tok, o.first, o.second);
        return brief(tokens(document), true);
    }
    // Gives one string for each start or empty tag, the name, a blank and the attribute list. A
    // tag without attributes keeps the blank, as in "D ".
    std::vector<std::string> startAttrs(const std::string& document)
    {
        make();
        TOKsetOption(tok, 1, 0);
        std::vector<std::string> out;
        for (const auto& t : tokens(document))
            if (t.type == TOKEN_START || t.type == TOKEN_EMPTY)
                out.push_back(t.text + " " + t.attrs);
        return out;
    }
};

const char* const inlineListDtd =
    "<!DOCTYPE list [<!ELEMENT list - - (item+)><!ELEMENT item - O (#PCDATA)>]>";

TEST_F(TokTags, EndTagsInferredAndReported)
{
    // The tags are the same in the three cases and only the reports differ. Option 8 reports each
    // inferred end tag, here the two of item, and option 33 added to it silences both.
    struct {
        std::vector<std::pair<int, int>> options;
        std::vector<int> errors;
    } cases[] = {{{}, {}}, {{{8, 1}}, {5503, 5503}}, {{{8, 1}, {33, 1}}, {}}};
    for (const auto& c : cases) {
        reports.clear();
        EXPECT_EQ(
            tags(std::string(inlineListDtd) + "<list><item>a<item>b</list>", c.options),
            (std::vector<std::string> {"(LIST", "(ITEM", ")ITEM", "(ITEM", ")ITEM", ")LIST"}));
        EXPECT_EQ(numbers(), c.errors);
    }
}

TEST_F(TokTags, ValidityOfTags)
{
    // A list fits neither in item nor in list, so it opens where it stands and is reported. The
    // end tag </x> matches nothing open: it gives 4586 and no tag. In the fourth case -(p) on p
    // makes the second <p> close the first, while +(n) on d admits n although p holds only
    // #PCDATA. In the last, <> repeats X, the element ended just before, and </> ends the
    // innermost open one.
    struct {
        const char* name;
        std::string document;
        std::vector<std::string> expected;
        std::vector<int> errors;
    } cases[] = {
        {"start tag nowhere allowed opens inside the innermost element",
         std::string(inlineListDtd) + "<list><item>a<list></list></list>",
         {"(LIST", "(ITEM", "(LIST", ")LIST", ")ITEM", ")LIST"},
         {4585, 4655}},
        {"end tag of an element that is not open",
         "<a><b></b></x><c></c></a>",
         {"(A", "(B", ")B", "(C", ")C", ")A"},
         {4586}},
        {"end tag of an outer element ends the inner ones",
         "<a><b><c></a>",
         {"(A", "(B", "(C", ")C", ")B", ")A"},
         {}},
        {"exclusions pass the element, inclusions admit it",
         "<!DOCTYPE d [<!ELEMENT d - - (p*) +(n)><!ELEMENT p - O (#PCDATA) -(p)>"
         "<!ELEMENT n - - (#PCDATA)>]><d><p>x<n>y</n><p>z</d>",
         {"(D", "(P", "(N", ")N", ")P", "(P", ")P", ")D"},
         {}},
        {"empty start tag names the last element ended",
         "<a><x>1</x><>2</></a>",
         {"(A", "(X", ")X", "(X", ")X", ")A"},
         {}},
    };
    for (const auto& c : cases) {
        // tags() leaves old reports in place, so without this the errors of one case would count
        // in the next.
        reports.clear();
        EXPECT_EQ(tags(c.document), c.expected) << c.name;
        EXPECT_EQ(numbers(), c.errors) << c.name;
    }
}

TEST_F(TokTags, EndTagErrorNamesTheLineOfTheLastClose)
{
    tags("<!DOCTYPE a [<!ELEMENT x - - (#PCDATA)>]><a>\n<x></x>\n</x>\n</a>");
    ASSERT_EQ(numbers(), std::vector<int> {4586});
    EXPECT_NE(reports[0].text.find("last closed on line 2"), std::string::npos) << reports[0].text;
}

TEST_F(TokTags, OptionSevenDecidesWhetherASameNamedTagNests)
{
    // The DTD has an attribute list for p but no content model, so nothing declared says whether p
    // may hold p and option 7 decides. Cleared, the second <p> closes the first; set, it nests and
    // </doc> ends both.
    std::string doc = "<!DOCTYPE doc [<!ATTLIST p a CDATA #IMPLIED>]><doc><p>a<p>b</doc>";
    EXPECT_EQ(tags(doc, {{7, 0}}),
              (std::vector<std::string> {"(DOC", "(P", ")P", "(P", ")P", ")DOC"}));
    EXPECT_EQ(tags(doc, {{7, 1}}),
              (std::vector<std::string> {"(DOC", "(P", "(P", ")P", ")P", ")DOC"}));
}

TEST_F(TokTags, ElementsDeclaredByTheReader)
{
    make();
    TOKsetOption(tok, 1, 0);
    // These declarations come after make(), which sets up the handle, and before the document is
    // read.
    TOKaddEmpty(tok, "BR");
    TOKaddCdata(tok, "CODE", 0);
    TOKaddCdata(tok, "TXT", 1);
    std::vector<TokItem> items = tokens("<a><br><code><b>&x;</code><txt>&#65;<i></txt></br></a>");
    // In CODE, declared with 0, "&x;" stays as written. In TXT, declared with 1, "&#65;" becomes
    // A, yet <i> is still data in both kinds. The end tag </br> has nothing to close, as BR ended
    // with its start tag, so it gives token 9 and report 4586.
    EXPECT_EQ(brief(items, false),
              (std::vector<std::string> {"24:", "(A", "(BR", ")BR", "(CODE", "4:<b>&x;", ")CODE",
                                         "(TXT", "4:A<i>", ")TXT", "9:BR", ")A"}));
    EXPECT_EQ(numbers(), std::vector<int> {4586});
}

TEST_F(TokTags, QualifiedNamesWithOptionOne)
{
    make();
    std::vector<TokItem> items = tokens("<book><part><sec>x</sec></part></book>");
    // The end tag carries the full path too, so the name must be built before the element leaves
    // the stack.
    EXPECT_EQ(items[3].text, "BOOK,PART,SEC");
    EXPECT_EQ(items[5].text, "BOOK,PART,SEC");
}

TEST_F(TokTags, QualifiedNamesFollowTheOpenElements)
{
    make();
    // After </part> the path drops back to BOOK before APP is added. The final </book> ends SEC
    // and APP by inference, each with the path it was opened under.
    EXPECT_EQ(
        brief(tokens("<book><part><sec>x</sec><sec>y</sec></part><app><sec>z</book>"), true),
        (std::vector<std::string> {"(BOOK", "(BOOK,PART", "(BOOK,PART,SEC", ")BOOK,PART,SEC",
                                   "(BOOK,PART,SEC", ")BOOK,PART,SEC", ")BOOK,PART", "(BOOK,APP",
                                   "(BOOK,APP,SEC", ")BOOK,APP,SEC", ")BOOK,APP", ")BOOK"}));
    // Names of 40 characters: twelve levels outgrow the first room kept for the joined names,
    // fourteen the 512-byte text, where the name is cut.
    for (int depth : {12, 14}) {
        make();
        std::string doc, joined;
        for (int i = 0; i < depth; i++) {
            doc += "<" + std::string(40, (char)('a' + i)) + ">";
            joined += (i ? "," : "") + std::string(40, (char)('A' + i));
        }
        for (int i = depth - 1; i >= 0; i--)
            doc += "</" + std::string(40, (char)('a' + i)) + ">";
        std::vector<std::string> got = brief(tokens(doc), true);
        ASSERT_EQ(got.size(), (size_t)depth * 2) << depth;
        // Twelve names and eleven commas make 491 characters, which fit whole; fourteen make 573
        // and are cut to 511. The deepest start tag is at depth - 1 and its end tag follows
        // directly.
        EXPECT_EQ(got[depth - 1], "(" + joined.substr(0, 511)) << depth;
        EXPECT_EQ(got[depth], ")" + joined.substr(0, 511)) << depth;
    }
}

// "<b/" opens b so that the next "/" would end it. Here </a> ends it instead, which gives 2528.
TEST_F(TokTags, NullEndTagClosedOtherwiseIsReported)
{
    tags("<a><b/x</a>");
    EXPECT_EQ(numbers(), std::vector<int> {2528});
}

TEST_F(TokTags, DeepNestingGrowsAndShrinksTheStack)
{
    std::string doc;
    for (int i = 0; i < 25; i++)
        doc += "<e" + std::to_string(i) + ">";
    for (int i = 24; i >= 0; i--)
        doc += "</e" + std::to_string(i) + ">";
    // None of these elements is declared, and 25 levels of them still give no report. The 25
    // starts come first, so E24 opens at 24 and E0 closes at 49.
    std::vector<std::string> got = tags(doc);
    ASSERT_EQ(got.size(), 50u);
    EXPECT_EQ(got[24], "(E24");
    EXPECT_EQ(got[49], ")E0");
    EXPECT_TRUE(reports.empty());
}

// Each kind of default is covered: none, a listed value, content reference, current, fixed and
// required. The fixed value holds a double quote to force single quotes in the output.
const char* const attrDtd =
    "<!DOCTYPE d [<!ELEMENT d - - (p|q|r)*><!ELEMENT p - O (#PCDATA)>"
    "<!ELEMENT q - O (#PCDATA)><!ELEMENT r - O EMPTY>"
    "<!ATTLIST p id ID #IMPLIED class CDATA #IMPLIED align (left|right) left>"
    "<!ATTLIST q ref CDATA #CONREF>"
    "<!ATTLIST r n CDATA #CURRENT f CDATA #FIXED 'x\"y' req NUMBER #REQUIRED>]>";

TEST_F(TokTags, AttributeListsWithDefaults)
{
    // Attributes in the tag come first, in their own order and quotes. Defaults follow from the
    // last declared to the first, so a bare <r> gives REQ, F, N. Undelimited ALIGN values are put
    // in capitals, CDATA such as F=z is not. A lone "right" finds ALIGN through its list of
    // values. A CURRENT attribute with no earlier value comes out empty, and a FIXED one keeps the
    // differing value but is reported.
    struct {
        const char* tag;
        std::string attrs;
        std::vector<int> errors;
    } cases[] = {
        {"<p id='a' class='b  c'>", "P ID='A' CLASS='b  c' ALIGN=\"LEFT\"", {}},
        {"<p>", "P ALIGN=\"LEFT\"", {}},
        {"<p align=right>", "P ALIGN=RIGHT", {}},
        {"<p right>", "P ALIGN=RIGHT", {}},
        {"<p middle bottom>", "P ALIGN=\"LEFT\"", {4598}},
        {"<p class=>", "P ALIGN=\"LEFT\"", {4596}},
        {"<r n=1 req=2>", "R N=1 REQ=2 F='x\"y'", {}},
        {"<r f=z req=3>", "R F=z REQ=3 N=\"\"", {4578}},
        {"<r>", "R REQ=\"\" F='x\"y' N=\"\"", {4579}},
    };
    for (const auto& c : cases) {
        reports.clear();
        std::vector<std::string> got = startAttrs(std::string(attrDtd) + "<d>" + c.tag + "</d>");
        // The first string belongs to <d>, the second to the tag under test.
        ASSERT_EQ(got.size(), 2u) << c.tag;
        EXPECT_EQ(got[1], c.attrs) << c.tag;
        EXPECT_EQ(numbers(), c.errors) << c.tag;
    }
}

// The last written N is carried to later tags: 7 fills the second r, then 8 replaces it and fills
// the fourth. A carried value comes in double quotes among the defaults, a written one as it
// stood.
TEST_F(TokTags, CurrentAttributesRememberTheLastValue)
{
    std::vector<std::string> got =
        startAttrs(std::string(attrDtd) + "<d><r n=7 req=1><r req=2><r n=8 req=3><r req=4></d>");
    EXPECT_EQ(got,
              (std::vector<std::string> {"D ", "R N=7 REQ=1 F='x\"y'", "R REQ=2 F='x\"y' N=\"7\"",
                                         "R N=8 REQ=3 F='x\"y'", "R REQ=4 F='x\"y' N=\"8\""}));
}

// With ref given, q has no content and comes as one TOKEN_EMPTY. Without it the same element opens
// and closes as usual.
TEST_F(TokTags, ConrefGivesAnEmptyElement)
{
    make();
    TOKsetOption(tok, 1, 0);
    std::vector<TokItem> items = tokens(std::string(attrDtd) + "<d><q ref=x><q>y</q></d>");
    std::vector<int> types;
    for (const auto& t : items)
        if (t.text == "Q" && t.type <= TOKEN_EMPTY)
            types.push_back(t.type);
    EXPECT_EQ(types, (std::vector<int> {TOKEN_EMPTY, TOKEN_START, TOKEN_END}));
}

TEST_F(TokTags, UndeclaredElementsKeepValuesAsWritten)
{
    // Without a declaration there is no list to find "left" in, so both words are dropped with one
    // report. Names still go to capitals but values keep their case, and ' a   b ' loses its outer
    // blanks and has the inner run cut to one.
    struct {
        const char* tag;
        std::string attrs;
        std::vector<int> errors;
    } cases[] = {
        {"<p align=left>", "P ALIGN=left", {}},
        {"<p left right>", "P ", {4597}},
        {"<p a=\"1\" b='2\"'>", "P A=\"1\" B='2\"'", {}},
        {"<p x=' a   b '>", "P X='a b'", {}},
    };
    for (const auto& c : cases) {
        reports.clear();
        std::vector<std::string> got = startAttrs(std::string(c.tag) + "</p>");
        ASSERT_EQ(got.size(), 1u) << c.tag;
        EXPECT_EQ(got[0], c.attrs) << c.tag;
        EXPECT_EQ(numbers(), c.errors) << c.tag;
    }
}

// With option 9 references in attribute value literals are replaced, the way a document's
// meaning has them; without it (the small data files) they stay as written.
TEST_F(TokTags, ReferencesInAttributeLiteralsWithOptionNine)
{
    const std::string dtd =
        "<!DOCTYPE d [<!ELEMENT d - - (#PCDATA)><!ATTLIST d v CDATA #IMPLIED w CDATA 'a&t;b'>"
        "<!ENTITY t 'T'><!ENTITY amp CDATA '&#38;'><!ENTITY q CDATA '&#34;'>"
        "<!ENTITY s SDATA '[s]'><!ENTITY f SYSTEM 'f.txt'><!ENTITY big CDATA '&#913;'>]>";
    // With option 9, "1&amp;2&#60;3&#x" becomes "1&2<3 ": the unfinished "&#x" turns into a blank
    // and gives 4577. The external entity f and the undeclared nope stay as written. Where the
    // replaced text holds a double quote, as with &q;, the literal changes to single quotes so
    // that it still ends in the right place.
    struct {
        const char* tag;
        std::string replaced, asWritten;
        std::vector<int> errors;
    } cases[] = {
        {"<d v='x&t;y'>", "D V='xTy' W=\"a&t;b\"", "D V='x&t;y' W=\"a&t;b\"", {4514}},
        {"<d v=\"1&amp;2&#60;3&#x\">",
         "D V=\"1&2<3 \" W=\"a&t;b\"",
         "D V=\"1&amp;2&#60;3&#x\" W=\"a&t;b\"",
         {4514, 4577}},
        {"<d v='&s;&f;&nope;'>",
         "D V='[s]&f;&nope;' W=\"a&t;b\"",
         "D V='&s;&f;&nope;' W=\"a&t;b\"",
         {4514, 4514}},
        {"<d v=\"say &q;hi&q;\">",
         "D V='say \"hi\"' W=\"a&t;b\"",
         "D V=\"say &q;hi&q;\" W=\"a&t;b\"",
         {4514}},
        {"<d v='&big;'>", "D V='&#913;' W=\"a&t;b\"", "D V='&big;' W=\"a&t;b\"", {4514, 2530}},
    };
    for (const auto& c : cases) {
        for (int on = 0; on < 2; on++) {
            reports.clear();
            make();
            TOKsetOption(tok, 1, 0);
            TOKsetOption(tok, 9, on);
            std::vector<std::string> got;
            for (const auto& t : tokens(dtd + c.tag + "</d>"))
                if (t.type == TOKEN_START)
                    got.push_back(t.text + " " + t.attrs);
            ASSERT_EQ(got.size(), 1u) << c.tag;
            EXPECT_EQ(got[0], on ? c.replaced : c.asWritten) << c.tag;
            // The default's reference stands before its entity's declaration: undefined either way.
            // The character reference beyond the 8-bit set in BIG's literal is told where BIG
            // is used, not where it is declared.
            if (on) {
                EXPECT_EQ(numbers(), c.errors) << c.tag;
            }
        }
    }
}

TEST_F(TokTags, AttributeListBeforeTheElementDeclarationKeepsItsDefaults)
{
    // The attribute list creates the element's entry, and the later declaration must add its model
    // without losing the default already stored.
    std::vector<std::string> got =
        startAttrs("<!DOCTYPE d [<!ATTLIST d lang CDATA 'en'><!ELEMENT d - - (#PCDATA)>]><d>x</d>");
    EXPECT_EQ(got, std::vector<std::string> {"D LANG=\"en\""});
}

TEST_F(TokTags, FullAttributeBufferIsReportedOnce)
{
    // The attribute buffer of 24 bytes holds 23 characters. C and B with the blank between them
    // take 17, and a third of 8 with its blank would make 26, so A is left out whole rather than
    // cut.
    make(256, 512, 24);
    TOKsetOption(tok, 1, 0);
    std::vector<TokItem> items =
        tokens("<!DOCTYPE d [<!ELEMENT d - - EMPTY>"
               "<!ATTLIST d a CDATA 'aaaa' b CDATA 'bbbb' c CDATA 'cccc'>]><d>");
    // Tokens of the prolog come before the tag, so it is looked up by type and not by a fixed
    // place.
    auto d = std::find_if(items.begin(), items.end(),
                          [](const TokItem& t) { return t.type == TOKEN_EMPTY; });
    ASSERT_NE(d, items.end());
    EXPECT_EQ(d->attrs, "C=\"cccc\" B=\"bbbb\"");
    EXPECT_EQ(numbers(), std::vector<int> {4582});
}

} // namespace

#include "tok_reader.h"

namespace {

// Omitted start and end tags of small documents, against the reference parser: end tags
// inferred before an implied start tag one level out (</head><body> before a division) too.
TEST_F(TokTags, OmittedTagsInferredAsTheReferenceParserDoes)
{
    // The first case leaves out the start tags of doc and front and the end tags of front, sec,
    // head and para. The second implies </head> and <body> before <div>; the third also implies
    // <doc> and <head> at the start.
    struct {
        const char* dtd;
        const char* body;
    } cases[] = {
        {"<!ELEMENT doc O O (front, body)>\n"
         "<!ELEMENT front O O (title, author?)>\n"
         "<!ELEMENT (title|author) - O (#PCDATA)>\n"
         "<!ELEMENT body - - (sec+)>\n"
         "<!ELEMENT sec - O (head, para*)>\n"
         "<!ELEMENT (head|para) - O (#PCDATA)>\n"
         "<!ATTLIST sec level NUMBER 1>\n",
         "<title>Title\n<author>Author\n<body>\n"
         "<sec><head>One<para>x<para>y\n"
         "<sec level=2><head>Two<para>z\n"
         "</body>\n</doc>\n"},
        {"<!ELEMENT doc O O (head, body)>\n"
         "<!ELEMENT head O O (title & meta?)>\n"
         "<!ELEMENT (title|meta) - - (#PCDATA)>\n"
         "<!ELEMENT body O O (div|p)+>\n"
         "<!ELEMENT div - - (p)+>\n"
         "<!ELEMENT p - O (#PCDATA)>\n",
         "<doc><head><title>T</title><div><p>x</div><p>y</doc>\n"},
        {"<!ELEMENT doc O O (head, body)>\n"
         "<!ELEMENT head O O (title)>\n"
         "<!ELEMENT title - - (#PCDATA)>\n"
         "<!ELEMENT body O O (p)+>\n"
         "<!ELEMENT p - O (#PCDATA)>\n",
         "<title>T</title><p>x</doc>\n"},
    };
    for (const auto& c : cases) {
        std::string dtd = write("doc.dtd", c.dtd);
        std::string doc = write("doc.sgml", "<!DOCTYPE doc SYSTEM \"" + dtd + "\">\n" + c.body);
        reports.clear();
        make();
        TOKsetOption(tok, 1, 0);
        SgmlCatalog none;
        std::vector<std::string> ours;
        // An empty element is written as a start and an end, the two lines the reference output
        // has for it, so both ifs must run for TOKEN_EMPTY.
        ASSERT_TRUE(readDocument(tok, none, doc, [&](int type, const char* text) {
            if (type == TOKEN_START || type == TOKEN_EMPTY)
                ours.push_back(std::string("(") + text);
            if (type == TOKEN_END || type == TOKEN_EMPTY)
                ours.push_back(std::string(")") + text);
        }));
        // Omissions that the DTD allows must be inferred without a report.
        EXPECT_TRUE(reports.empty()) << c.body;
        std::string out = dir + "/esis.txt";
        // This needs onsgmls to be installed. Its exit status must be 0 before the output is used
        // as the reference.
        ASSERT_EQ(runProgramToFiles({"onsgmls", doc}, out, dir + "/esis.err"), 0) << c.body;
        std::ifstream esis(out);
        std::vector<std::string> reference;
        // Only lines that begin with a parenthesis are tags; data, attributes and the rest are
        // skipped. Option 1 is cleared above, as these lines carry plain names.
        for (std::string line; std::getline(esis, line);)
            if (!line.empty() && (line[0] == '(' || line[0] == ')'))
                reference.push_back(line);
        EXPECT_EQ(ours, reference) << c.body;
    }
}

} // namespace
