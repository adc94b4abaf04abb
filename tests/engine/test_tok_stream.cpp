// The token stream of small documents: every token type and what it leaves in the buffers.
#include "tok_fixture.h"

namespace {

// One row of the stream table below: a document and the exact token list it must give. The name
// may hold blanks because it is printed only, never used as a test name.
struct StreamCase {
    const char* name;
    std::string document;
    // Tags read as "(NAME" and ")NAME", other tokens as type number, colon and text, so "4:x" is
    // the data x and "24:" a token without text.
    std::vector<std::string> expected; // TokTest::brief of the whole stream
    // Cleared, option 1 gives "(B" for a b inside a; left on, the same tag reads "(A,B".
    bool plainNames; // option 1 cleared
};

// GoogleTest finds this overload through the argument's namespace and prints the case's name
// instead of a dump of the struct's bytes.
void PrintTo(const StreamCase& c, std::ostream* os)
{
    *os << c.name;
}

// The suite serves both TEST_P and TEST_F. The TEST_F tests have no parameter, so they must not
// call GetParam().
class TokStream : public TokTest, public ::testing::WithParamInterface<StreamCase> { };

TEST_P(TokStream, GivesTheTokens)
{
    const StreamCase& c = GetParam();
    make();
    // The option belongs to the handle that make() has just set up, so it is set after make() and
    // before the document is read.
    if (c.plainNames)
        TOKsetOption(tok, 1, 0);
    EXPECT_EQ(brief(tokens(c.document), false), c.expected) << c.name;
}

// The second dash-or-O of item is O, so its end tag may be left out. As item holds only #PCDATA, a
// second <item> cannot nest and has to close the first.
const char* const listDtd = "<!DOCTYPE list [\n"
                            "<!ELEMENT list - - (item+)>\n"
                            "<!ELEMENT item - O (#PCDATA)>\n"
                            "]>\n";

// The expected lists carry the rules. "  two  words  " becomes "two  words ": the leading blanks
// go, the trailing run shrinks to one blank, the inner run stays. In the list document the second
// <item> puts ")ITEM" before its own "(ITEM", and </list> closes the last item first. In the
// comment case the x between the two comments comes out as data, "4:x ". A character reference
// joins the surrounding data, so "x&#60;y" is one token and its "<" opens no tag.
INSTANTIATE_TEST_SUITE_P(
    Documents, TokStream,
    ::testing::Values(
        StreamCase {"undeclared elements, line ends between tags",
                    "<a>\n<b>\n<c>text</c>\n</b>\n</a>\n",
                    {"24:", "(A", "(B", "(C", "4:text", ")C", ")B", ")A"},
                    true},
        StreamCase {"fully qualified names with option 1",
                    "<a><b>x</b></a>",
                    {"24:", "(A", "(A,B", "4:x", ")A,B", ")A"},
                    false},
        StreamCase {"blanks trimmed by options 4 and 5",
                    "<p>  two  words  </p>",
                    {"24:", "(P", "4:two  words ", ")P"},
                    true},
        StreamCase {"end tags inferred from the content model",
                    std::string(listDtd) + "<list><item>a<item>b</list>",
                    {"22:list", "13:list", "13:item", "24:", "23:", "23:", "(LIST", "(ITEM", "4:a",
                     ")ITEM", "(ITEM", "4:b", ")ITEM", ")LIST"},
                    true},
        StreamCase {"comment declaration with data outside the comments",
                    "<!-- one -- x -- two --><a>y</a>",
                    {"17:", "18: one ", "4:x ", "18: two ", "19:", "24:", "(A", "4:y", ")A"},
                    true},
        StreamCase {"processing instruction and engine processing instruction",
                    "<a><?pi text><?JQR:x?></a>",
                    {"24:", "(A", "25:", "4:pi text", "26:", "27:", "4:x?", "28:", ")A"},
                    true},
        StreamCase {"character references",
                    "<a>x&#60;y&#SPACE;z</a>",
                    {"24:", "(A", "4:x<y z", ")A"},
                    true},
        StreamCase {"empty declaration and USEMAP #EMPTY",
                    "<!><!USEMAP #EMPTY><a></a>",
                    {"16:", "16:#EMPTY", "24:", "(A", ")A"},
                    true},
        StreamCase {"null end tag",
                    "<!DOCTYPE a [<!ELEMENT a - - (#PCDATA|b)*><!ELEMENT b - - (#PCDATA)>]>"
                    "<a><b/text/</a>",
                    {"22:a", "13:a", "13:b", "24:", "23:", "23:", "(A", "(B", "4:text", ")B", ")A"},
                    true},
        StreamCase {"start tag left open before the next tag",
                    "<a<b>x</b></a>",
                    {"24:", "(A", "(B", "4:x", ")B", ")A"},
                    true},
        StreamCase {"a delimiter in content that starts nothing is data",
                    "<a>x < y & z ]] / w</a>",
                    {"24:", "(A", "4:x < y & z ]] / w", ")A"},
                    true}),
    [](const ::testing::TestParamInfo<StreamCase>& info) {
        // Test names may hold only letters, digits and underscores, so the index stands in for the
        // descriptive name. Reordering the rows renames the tests.
        return "Case" + std::to_string(info.index);
    });

TEST_F(TokStream, EndOfDocumentRepeatsWithEmptyBuffers)
{
    make();
    tokens("<a></a>");
    // The buffers start with text in them, so an empty string afterwards proves that the call
    // cleared them.
    char keyword[256] = "k", text[512] = "t", attrs[1024] = "a";
    int offset = -1;
    // Asking again after the end must keep giving TOKEN_EOD rather than an error or an old token.
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(TOKnext(tok, keyword, text, attrs, &offset), TOKEN_EOD);
        EXPECT_STREQ(keyword, "");
        EXPECT_STREQ(text, "");
        EXPECT_STREQ(attrs, "");
    }
}

// A document of separators alone gives 4551, and one with text before its first tag gives 4538.
// Both are refused on opening, before a token is asked for.
TEST_F(TokStream, OpeningRefusesEmptyAndTextDocuments)
{
    struct {
        const char* content;
        int error;
    } cases[] = {{"  \n\t \n", 4551}, {"text first <a>", 4538}};
    for (const auto& c : cases) {
        make();
        reports.clear();
        std::string path = write("doc.sgml", c.content);
        EXPECT_FALSE(TOKopenDocument(tok, path.c_str()));
        // An ASSERT, because the next line reads reports[0], which must exist.
        ASSERT_EQ(numbers(), std::vector<int> {c.error});
        EXPECT_NE(reports[0].context.find("ISO 8879 clause 7"), std::string::npos);
        // The handle stays usable for another document.
        std::string good = write("good.sgml", "<a></a>");
        EXPECT_TRUE(TOKopenDocument(tok, good.c_str()));
        TOKcloseDocument(tok);
    }
}

// A 512-byte text buffer holds 511 characters and the terminator, so 600 characters need two data
// tokens. Blanks stand at each eighth place, so a first piece of 490 to 511 characters that ends
// in a blank has 496 or 504.
TEST_F(TokStream, LongDataComesInChunksBrokenAtBlanks)
{
    make(256, 512);
    TOKsetOption(tok, 1, 0);
    std::string words;
    while (words.size() < 600)
        words += "abcdefg ";
    words.resize(600);
    std::vector<TokItem> items = tokens("<a>" + words + "</a>");
    // The five are the token before the first tag, the start tag, two pieces of data and the end
    // tag, which puts the data at 2 and 3.
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(items[2].type, TOKEN_DATA);
    EXPECT_LE(items[2].text.size(), 511u);
    EXPECT_GE(items[2].text.size(), 490u);
    EXPECT_EQ(items[2].text.back(), ' ');
    // Joining the pieces gives back the input, so no blank is lost or doubled at the break.
    EXPECT_EQ(items[2].text + items[3].text, words);
}

TEST_F(TokStream, LongCommentComesInChunks)
{
    make(256, 64);
    std::string comment(150, 'c');
    std::vector<TokItem> items = tokens("<!--" + comment + "--><a></a>");
    std::string joined;
    size_t chunks = 0;
    for (const auto& t : items) {
        if (t.type != TOKEN_COMMENT)
            continue;
        // With 64 bytes the first piece may have 63 characters, later ones 61. As 63 + 61 = 124 is
        // less than 150, a third piece is needed.
        EXPECT_LE(t.text.size(), chunks ? 61u : 63u);
        joined += t.text;
        chunks++;
    }
    EXPECT_GE(chunks, 3u);
    EXPECT_EQ(joined, comment);
}

// Here a holds only b elements, so the blanks are separators and not data. Each run of 300
// overfills the 64-byte buffer, and the tags after it must still arrive.
TEST_F(TokStream, SeparatorsFillingTheBufferDoNotEndTheDocument)
{
    make(256, 64);
    TOKsetOption(tok, 1, 0);
    std::string dtd = "<!DOCTYPE a [<!ELEMENT a - - (b*)><!ELEMENT b - - (#PCDATA)>]>";
    std::string blanks(300, ' ');
    std::vector<std::string> tags =
        brief(tokens(dtd + "<a>" + blanks + "<b>x</b>" + blanks + "<b>y</b></a>"), true);
    EXPECT_EQ(tags, (std::vector<std::string> {"(A", "(B", ")B", "(B", ")B", ")A"}));
}

TEST_F(TokStream, SeparatorsAreDataInMixedContentOnly)
{
    make();
    TOKsetOption(tok, 1, 0);
    // Trimming is off, so a blank missing from the result was dropped as a separator and not by
    // options 4 or 5.
    TOKsetOption(tok, 4, 0);
    TOKsetOption(tok, 5, 0);
    std::vector<TokItem> items = tokens(
        "<!DOCTYPE a [<!ELEMENT a - - (b*)><!ELEMENT b - - (#PCDATA|c)*><!ELEMENT c - - EMPTY>]>"
        "<a> <b>x <c> y</b> </a>");
    std::vector<std::string> data;
    for (const auto& t : items)
        if (t.type == TOKEN_DATA)
            data.push_back(t.text);
    // The blanks directly inside a vanish, since its model has no #PCDATA. Those around <c> stay,
    // since b is mixed.
    EXPECT_EQ(data, (std::vector<std::string> {"x ", " y"}));
}

TEST_F(TokStream, OptionsAndExpandFlagsAreChecked)
{
    make();
    struct {
        int option;
        int value;
    } numeric[] = {{64, 32767}, {65, 0}, {66, 128}, {67, 128}};
    for (const auto& n : numeric)
        EXPECT_EQ(TOKinqOption(tok, n.option), n.value);
    for (int on : {1, 4, 5, 6, 7, 17, 35})
        EXPECT_NE(TOKinqOption(tok, on), 0) << on;
    for (int off : {2, 3, 8, 16, 33, 39, 48})
        EXPECT_EQ(TOKinqOption(tok, off), 0) << off;
    // Options 0 and 68 lie outside the accepted numbers. Setting them gives 0, while the inquiry
    // gives -1, which cannot be mistaken for an option that is off.
    EXPECT_EQ(TOKsetOption(tok, 0, 1), 0);
    EXPECT_EQ(TOKsetOption(tok, 68, 1), 0);
    EXPECT_EQ(TOKinqOption(tok, 68), -1);
    EXPECT_EQ(TOKsetExpand(tok, 37, 0), 0);
    // The numbers follow the order of the four refused calls above, so moving one of them changes
    // this list.
    EXPECT_EQ(numbers(), (std::vector<int> {4580, 4580, 4581, 6015}));
    EXPECT_EQ(TOKsetExpand(tok, 31, 0), 1);
}

// The limit is the largest signed 16-bit value: 32767 is taken and 32768 is not. Cut to 16 bits,
// 70000 would become 4464 and look valid, so the check has to see the full int.
TEST_F(TokStream, SizesBeyondSixteenBitsAreRefused)
{
    struct {
        int sizes[4];
        bool made;
    } cases[] = {{{256, 512, 256, 0}, true},
                 {{16, 32767, 16, 0}, true},
                 {{16, 32768, 16, 0}, false},
                 {{16, 512, 70000, 0}, false},
                 {{-1, 512, 256, 0}, false}};
    for (const auto& c : cases) {
        reports.clear();
        _Tok* t = TOKnew(c.sizes[0], c.sizes[1], c.sizes[2], c.sizes[3]);
        EXPECT_EQ(t != nullptr, c.made) << c.sizes[1] << " " << c.sizes[2];
        if (!c.made) {
            // The report arrives although no handle was made.
            EXPECT_EQ(numbers(), std::vector<int> {6518});
        }
        TOKdestroy(t);
    }
}

TEST_F(TokStream, TypeNamesComeFromTheCatalogue)
{
    char name[128];
    EXPECT_STREQ(TOKtype2Name(1, name, sizeof name), "Start tag");
    EXPECT_STREQ(TOKtype2Name(10, name, sizeof name), "End of document");
    EXPECT_STREQ(TOKtype2Name(0, name, sizeof name), "Unknown Token Type");
    EXPECT_STREQ(TOKtype2Name(35, name, sizeof name), "Unknown Token Type");
    EXPECT_EQ(TOKtype2Name(1, nullptr, 64), nullptr);
    // A small buffer gets the name cut to its size and nothing past it.
    char fence[8];
    // Size 6 leaves room for "Start" and its terminator, in bytes 0 to 5. Bytes 6 and 7 must keep
    // their marks through both calls.
    memset(fence, '#', sizeof fence);
    EXPECT_STREQ(TOKtype2Name(1, fence, 6), "Start");
    EXPECT_STREQ(TOKdelim2Name(0, fence, 4), "No ");
    EXPECT_EQ(std::string(fence + 6, 2), "##");
}

TEST_F(TokStream, LocationOfTheInnermostEntity)
{
    make();
    TOKsetOption(tok, 1, 0);
    std::string path = write("doc.sgml", "<a>\n<b>x</b>\n</a>\n");
    char name[256];
    int chars = -1, line = -1;
    EXPECT_EQ(TOK_ENTinqLoc(tok, name, &chars, &line), 0);
    EXPECT_STREQ(name, "");
    ASSERT_TRUE(TOKopenDocument(tok, path.c_str()));
    char keyword[256], text[512], attrs[1024];
    int offset;
    // The loop stops at data only. As the end of document repeats, a document without data would
    // keep it running forever.
    while (TOKnext(tok, keyword, text, attrs, &offset) != TOKEN_DATA) { }
    EXPECT_EQ(TOK_ENTinqLoc(tok, name, &chars, &line), 2);
    EXPECT_STREQ(name, "#DOCUMENT");
    // The x is the eighth character, counting the line end after <a>. The count includes it and
    // gives 8; the offset is the number of characters before it, 7.
    EXPECT_EQ(chars, 8);
    EXPECT_EQ(offset, 7);
}

} // namespace

namespace {

class TokOptions : public TokTest { };

// By default " a\r\tb\n " gives "a\r\tb ". Option 2 turns the carriage return into a blank and
// option 3 the tab. Clearing 4 keeps the leading blank, clearing 5 the whole trailing "\n ".
TEST_F(TokOptions, DataOptionsTable)
{
    struct {
        std::vector<std::pair<int, int>> options;
        std::string expected;
    } cases[] = {
        {{}, "a\r\tb "},        {{{2, 1}}, "a \tb "},    {{{3, 1}}, "a\r b "},
        {{{4, 0}}, " a\r\tb "}, {{{5, 0}}, "a\r\tb\n "},
    };
    for (const auto& c : cases) {
        // Each row needs a new start, or the options of the row before would still hold.
        make();
        TOKsetOption(tok, 1, 0);
        for (auto o : c.options)
            TOKsetOption(tok, o.first, o.second);
        std::vector<TokItem> items = tokens("<a>x</a><b> a\r\tb\n </b>");
        ASSERT_EQ(items.size(), 7u);
        EXPECT_EQ(items[5].text, c.expected);
    }
}

TEST_F(TokOptions, UndeclaredElementsWithOptionFortyEight)
{
    make();
    TOKsetOption(tok, 48, 1);
    // Only b lacks a declaration, so one report is expected and not two.
    tokens("<!DOCTYPE a [<!ELEMENT a - - (#PCDATA)>]><a><b></b></a>");
    ASSERT_EQ(numbers(), std::vector<int> {4544});
    EXPECT_NE(reports[0].context.find("clause 7.8"), std::string::npos);
}

TEST_F(TokOptions, IdentifierInstructionAfterAStartTag)
{
    make();
    std::string path = write("doc.sgml", "<a><?@n17>x<b><?@n18></b></a>");
    ASSERT_TRUE(TOKopenDocument(tok, path.c_str()));
    // A second open is refused while a document is open. It leaves no report, as the single number
    // expected below shows.
    EXPECT_FALSE(TOKopenDocument(tok, path.c_str()));
    char keyword[256], text[512], attrs[1024], id[256];
    int offset;
    std::vector<std::string> ids;
    for (int type; (type = TOKnextWithPI(tok, keyword, text, attrs, id, "new", &offset)) != 10;)
        if (type == TOKEN_START)
            ids.push_back(std::string(text) + "=" + id);
    // Each identifier comes back with the start tag before its instruction, not as a token of its
    // own. The x between the tags does not disturb the pairing.
    EXPECT_EQ(ids, (std::vector<std::string> {"A=n17", "A,B=n18"}));
    EXPECT_EQ(TOKnextWithPI(tok, keyword, text, attrs, nullptr, "", &offset), TOKEN_ERROR);
    EXPECT_EQ(numbers(), std::vector<int> {6531});
    // The first close finds the document still open, even after its last token and the failed
    // call; the second finds nothing to close.
    EXPECT_EQ(TOKcloseDocument(tok), 1);
    EXPECT_EQ(TOKcloseDocument(tok), 0);
}

} // namespace
