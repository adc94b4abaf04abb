// Marked sections, and error reports with their ISO 8879 clause and position.
#include "tok_fixture.h"

namespace {

// Reads small documents and compares their tokens, error numbers and report wording with exact
// expectations. Tests of the token stream go through run(), while those of the reports call make()
// and tokens() themselves and then look into the text and context of single reports. Line numbers
// and excerpts depend on where each document breaks its lines, so its newlines are part of the
// test.
class TokMarked : public TokTest {
protected:
    // Each call makes a new tokenizer, so a section left open by one document cannot affect the
    // next.
    std::vector<std::string> run(const std::string& document)
    {
        make();
        TOKsetOption(tok, 1, 0);
        return brief(tokens(document), false);
    }
};

TEST_F(TokMarked, StatusKeywordsDecideTheContent)
{
    // "(A" and ")A" are tags; other entries are a token's type number and text, so "4:x" is the
    // data x. In the nested case the first "]]>" closes only the inner section, so <c> is still
    // ignored. The section that never ends swallows </a>, hence no ")A". A stray "]]>" is reported
    // at "]]", and its ">" goes on as data.
    struct {
        const char* name;
        std::string document;
        std::vector<std::string> expected;
        std::vector<int> errors;
    } cases[] = {
        {"ignored section holding a start tag",
         "<a><![ IGNORE [<b>x</b>]]></a>",
         {"24:", "(A", "20:IGNORE", "16:", "21:", ")A"},
         {}},
        {"included section",
         "<a><![ INCLUDE [<b>x</b>]]></a>",
         {"24:", "(A", "20:INCLUDE", "(B", "4:x", ")B", "21:", ")A"},
         {}},
        {"CDATA section: markup is data",
         "<a><![ CDATA [<b>&e;</b>]]></a>",
         {"24:", "(A", "20:CDATA", "4:<b>&e;</b>", "21:", ")A"},
         {}},
        {"RCDATA section: references replaced, tags are data",
         "<!DOCTYPE a [<!ENTITY e 'E'>]><a><![ RCDATA [<b>&e;&#33;</b>]]></a>",
         {"22:a", "12:e", "24:", "23:", "23:", "(A", "20:RCDATA", "4:<b>E!</b>", "21:", ")A"},
         {}},
        {"section started by a parameter entity keyword",
         "<!DOCTYPE a [<!ENTITY % s 'IGNORE'><![%s;[<!ENTITY e 'no'>]]>"
         "<!ENTITY e 'yes'>]><a>&e;</a>",
         {"22:a", "11:s", "20:IGNORE", "16:", "21:", "12:e", "24:", "23:", "23:", "(A", "4:yes",
          ")A"},
         {}},
        {"sections nested in an ignored section end with it",
         "<a><![ IGNORE [ <![ INCLUDE [ <b> ]]> <c> ]]><d></d></a>",
         {"24:", "(A", "20:IGNORE", "16:", "21:", "(D", ")D", ")A"},
         {}},
        {"ignored section that never ends",
         "<a><![ IGNORE [<b>x</b></a>",
         {"24:", "(A", "20:IGNORE"},
         {4566}},
        {"section end without a section",
         "<a>x]]>y</a>",
         {"24:", "(A", "4:x", "9:", "4:>y", ")A"},
         {4537}},
    };
    for (const auto& c : cases) {
        // Without this the errors of the earlier cases would be counted again.
        reports.clear();
        EXPECT_EQ(run(c.document), c.expected) << c.name;
        EXPECT_EQ(numbers(), c.errors) << c.name;
    }
}

TEST_F(TokMarked, ErrorReportsCarryClauseAndPosition)
{
    make();
    TOKsetOption(tok, 1, 0);
    tokens("<!DOCTYPE a [<!ELEMENT a - - (b)><!ELEMENT b - - "
           "(#PCDATA)>]>\n<a>\n<b>one\n&nowhere;</b>\n</a>\n");
    ASSERT_EQ(numbers(), std::vector<int> {4514});
    const TokReport& r = reports[0];
    EXPECT_NE(r.text.find("Entity nowhere is not defined"), std::string::npos) << r.text;
    EXPECT_NE(r.context.find("ISO 8879 clause 9.4"), std::string::npos) << r.context;
    EXPECT_NE(r.context.find("line 4 of entity '#DOCUMENT'"), std::string::npos) << r.context;
    // The excerpt shows newlines as &#RS; and splits at the point reached, with the text already
    // read before the arrow and the text to come after it.
    EXPECT_NE(r.context.find("<b>one&#RS;&nowhere;' <-- here --> '</b>&#RS;</a>&#RS;'"),
              std::string::npos)
        << r.context;
    EXPECT_NE(r.context.find("FQGI:      A,B"), std::string::npos) << r.context;
}

TEST_F(TokMarked, ContextNamesEveryOpenEntity)
{
    std::string inner = write("inner.ent", "text <x y='1' y>");
    make();
    TOKsetOption(tok, 1, 0);
    tokens("<!DOCTYPE a [<!ENTITY in SYSTEM '" + inner + "'>]>\n<a>&in;</x></a>");
    ASSERT_FALSE(reports.empty());
    // Only the first report is examined, since the rest of the document may add others.
    EXPECT_EQ(reports[0].number, 4597);
    EXPECT_NE(reports[0].context.find("ISO 8879 clause 7.9"), std::string::npos);
    EXPECT_NE(reports[0].context.find("line 1 of entity 'in'"), std::string::npos)
        << reports[0].context;
    EXPECT_NE(reports[0].context.find("from line 2 of entity '#DOCUMENT'"), std::string::npos)
        << reports[0].context;
}

TEST_F(TokMarked, DelimiterOutOfPlaceInADeclaration)
{
    // Text between two comments of one declaration is reported yet kept as data, "(" apart from
    // "x) ". The second comment and the end of the declaration are still recognised, and <d> is
    // read normally.
    EXPECT_EQ(run("<!-- a -- (x) -- b --><d></d>"),
              (std::vector<std::string> {"17:", "18: a ", "4:(", "4:x) ", "18: b ",
                                         "19:", "24:", "(D", ")D"}));
    EXPECT_EQ(numbers(), (std::vector<int> {4570, 5514}));
    EXPECT_NE(reports[0].text.find("Delimiter GRPO not allowed in mode MD"), std::string::npos)
        << reports[0].text;
}

TEST_F(TokMarked, ClauseIsShownOnceOnly)
{
    make();
    // Neither end tag has an open element, so one tokenizer reports 4586 twice; the repeat must
    // leave out the clause.
    tokens("<a></x></y></a>");
    ASSERT_EQ(numbers(), (std::vector<int> {4586, 4586}));
    EXPECT_EQ(reports[1].context.find("ISO 8879"), std::string::npos);
}

} // namespace
