// The SGML loader: node numbers, levels, counters, the control file and its converters,
// update records, and documents that end with elements still open.
#include <string.h>
#include <sys/stat.h>
#include "engine/base/stp.h"
#include "engine/book/sgm.h"
#include "engine/book/sgmpriv.h"
#include "tools/bookc/SgmlCatalog.h"
#include "engine/tok_reader.h"
#include "book_fixture.h"
#include "support/SaveCases.h"

namespace {

struct Node {
    unsigned parent, previous, node;
    std::string name;
    int kind, ordinal;
    std::string text;
};

class SgmlLoader : public BookTest {
protected:
    static void info(void* data, int revision)
    {
        ((SgmlLoader*)data)->revisions.push_back(revision);
    }
    static int child(void* data, unsigned parent, unsigned previous, unsigned node,
                     const char* name, int kind, int ordinal)
    {
        auto* self = (SgmlLoader*)data;
        self->nodes.push_back({parent, previous, node, name, kind, ordinal, ""});
        if (self->abortAt == node)
            SGMLabort(self->sgml);
        return 1;
    }
    static int text(void* data, unsigned parent, unsigned previous, unsigned node, const char* text,
                    int length, const char* kind, int)
    {
        ((SgmlLoader*)data)
            ->nodes.push_back({parent, previous, node, kind, 0, 0, std::string(text, length)});
        return 1;
    }
    static int attrs(void* data, unsigned node, const char* attrs, _Sgml*)
    {
        ((SgmlLoader*)data)->attributes[node] = attrs;
        return 1;
    }

    // Loads the document as book "b" of the test's library; SGMLparse's result.
    int load(const std::string& source, unsigned root = 1, const std::string& saveDir = "",
             const std::string& control = "")
    {
        write("books/b/b.sgm", source);
        sgml = SGMLnew(dir.c_str(), dir.c_str(), "b", saveDir.empty() ? nullptr : saveDir.c_str(),
                       root, this, info, child, text, attrs);
        EXPECT_NE(sgml, nullptr);
        if (!sgml)
            return 0;
        catalog.load("/etc/sgml/catalog");
        SGMLsetEntityResolver(sgml, SgmlCatalog::resolve, &catalog);
        if (!control.empty()) {
            EXPECT_EQ(SGMLloadControlFile(sgml, write("control", control).c_str()), 1);
        }
        if (knownTags)
            SGMLsetTagList(sgml, knownTags);
        int ok = SGMLparse(sgml);
        SGMLdestroy(sgml);
        sgml = nullptr;
        return ok;
    }

    void TearDown() override
    {
        STRPOOLdestroy(knownTags);
        BookTest::TearDown();
    }

    std::vector<std::string> names() const
    {
        std::vector<std::string> out;
        for (const Node& n : nodes)
            out.push_back(n.text.empty() ? n.name : n.name + ":" + n.text);
        return out;
    }

    _Sgml* sgml = nullptr;
    _Strpool* knownTags = nullptr;
    unsigned abortAt = 0;
    SgmlCatalog catalog;
    std::vector<int> revisions;
    std::vector<Node> nodes;
    std::map<unsigned, std::string> attributes;
};

const char* kDoc =
    "<!DOCTYPE doc [ <!ELEMENT doc - - (chap+)> <!ELEMENT chap - - (sect*)>"
    " <!ELEMENT sect - - (#PCDATA)> ]>\n"
    "<doc><chap><sect>a</sect><sect>b</sect></chap><chap><sect>c</sect></chap></doc>\n";

// A DTD wholly in the internal subset needs no file: nothing is reported missing. A document
// type whose element nothing declares still is.
TEST_F(SgmlLoader, ADtdInTheInternalSubsetNeedsNoFile)
{
    ASSERT_EQ(load(kDoc), 1);
    EXPECT_FALSE(reported(2177));
    ASSERT_EQ(load("<!DOCTYPE doc [ <!ENTITY e 'x'> ]>\n<doc>&e;</doc>\n"), 1);
    EXPECT_TRUE(reported(2177));
}

// A real HTML 4.01 head left open before a division: </HEAD><BODY> are implied there as the
// reference parser implies them, and the attribute values have their references replaced.
TEST_F(SgmlLoader, HtmlHeadLeftOpenEndsBeforeAnImpliedBody)
{
    const char* html =
        "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\">\n"
        "<html><head><title>T</title><div title=\"a&amp;b &lt; c&#62;\">x</div></html>\n";
    ASSERT_EQ(load(html), 1);
    EXPECT_EQ(names(),
              (std::vector<std::string> {"HTML", "HTML,HEAD", "HTML,HEAD,TITLE", "#CDATA:T",
                                         "HTML,BODY", "HTML,BODY,DIV", "#CDATA:x"}));
    EXPECT_NE(attributes[nodes[5].node].find("TITLE=\"a&b < c>\""), std::string::npos)
        << attributes[nodes[5].node];
    EXPECT_FALSE(reported(4585));
}

TEST_F(SgmlLoader, NodesAreNumberedFromTheRootInDocumentOrder)
{
    ASSERT_EQ(load(kDoc, 100), 1);
    ASSERT_GE(nodes.size(), 3u);
    EXPECT_EQ(nodes[0].node, 101u);
    EXPECT_EQ(nodes[0].parent, 100u);
    EXPECT_EQ(nodes[0].previous, 0u);
    EXPECT_EQ(nodes[0].name, "DOC");
    // SECT b follows SECT a inside the first CHAP: its parent is 102, its previous sister 103.
    EXPECT_EQ(nodes[4].name, "DOC,CHAP,SECT");
    EXPECT_EQ(nodes[4].parent, 102u);
    EXPECT_EQ(nodes[4].previous, 103u);
    EXPECT_EQ(nodes[3].text, "a");
    EXPECT_EQ(nodes[3].node, 104u);
    EXPECT_EQ(revisions, std::vector<int> {-1});
    EXPECT_EQ(attributes[100].find("DOCTYPE='doc'"), 0u) << attributes[100];
}

TEST_F(SgmlLoader, ResetsRestartCountersAtTheirTriggers)
{
    ASSERT_EQ(load(kDoc, 1, "",
                   "<reset counter=sect trigger=chap><reset counter=x trigger=chap>"
                   "<control tag=nothing>"),
              1);
    std::vector<int> ordinals;
    for (const Node& n : nodes)
        if (n.name == "DOC,CHAP,SECT")
            ordinals.push_back(n.ordinal);
    EXPECT_EQ(ordinals, (std::vector<int> {1, 2, 1}));
}

TEST_F(SgmlLoader, UnknownElementsKeepTheirNodesButLoseTheirText)
{
    knownTags = STRPOOLnew(3);
    STRPOOLadd(knownTags, "DOC", (void*)1);
    STRPOOLadd(knownTags, "SECT", (void*)1);
    ASSERT_EQ(load(kDoc), 1);
    EXPECT_EQ(names(), (std::vector<std::string> {"DOC", "DOC,CHAP", "DOC,CHAP,SECT",
                                                  "DOC,CHAP,SECT", "DOC,CHAP", "DOC,CHAP,SECT"}));
    EXPECT_TRUE(reported(6170));
}

TEST_F(SgmlLoader, AnAbortStopsTheLoadAtTheNextToken)
{
    abortAt = 3;
    EXPECT_EQ(load(kDoc), 0);
    EXPECT_EQ(nodes.back().node, 3u);
}

TEST_F(SgmlLoader, SdataReferencesBecomeNodesOfTheirOwn)
{
    ASSERT_EQ(load("<!DOCTYPE doc [ <!ENTITY alpha SDATA \"glyph='a1'\">"
                   " <!ELEMENT doc - - (#PCDATA)> ]>\n<doc>x &alpha; y</doc>\n"),
              1);
    ASSERT_EQ(names(), (std::vector<std::string> {"DOC", "#CDATA:x ", "#SDATA", "#CDATA: y"}));
    EXPECT_EQ(nodes[2].kind, SGML_NODE_SDATA);
    EXPECT_EQ(attributes[nodes[2].node], "name='alpha' glyph='a1'");
}

// HTML leaves out the end tags of P, BODY and HTML: they are closed at the end of the
// document, and the record end before them dropped, as the reference parser does. DIV may
// not lose its end tag: that is reported.
TEST_F(SgmlLoader, ElementsOpenAtTheEndAreClosedThereAndRequiredEndTagsReported)
{
    const char* html = "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\">\n"
                       "<html><head><title>T</title></head><body><div><p>One<p>Two <em>x</em>\n";
    ASSERT_EQ(load(html), 1);
    EXPECT_EQ(names(), (std::vector<std::string> {
                           "HTML", "HTML,HEAD", "HTML,HEAD,TITLE", "#CDATA:T", "HTML,BODY",
                           "HTML,BODY,DIV", "HTML,BODY,DIV,P", "#CDATA:One", "HTML,BODY,DIV,P",
                           "#CDATA:Two ", "HTML,BODY,DIV,P,EM", "#CDATA:x"}));
    int missing = 0;
    for (int n : reports)
        missing += n == TOK_ERR_END_TAG_MISSING_AT_END;
    EXPECT_EQ(missing, 1);
}

// The update records and the copy of the source beside them are the user's files: saved
// through the save door, the old records whole after any failure.
TEST_F(SgmlLoader, UpdateRecordsAreSavedThroughTheSaveDoor)
{
    // The loads run as a user who is not root too: the book must stay readable to them.
    ASSERT_EQ(chmod(dir.c_str(), 0755), 0);
    SaveTarget records;
    records.leaf = "r3r4";
    records.companion = "b.sgm";
    expectSaveCases(
        [&](const std::string& name) {
            reports.clear();
            int ok = load("<!DOCTYPE doc [ <!ELEMENT doc - - (p*)> <!ELEMENT p - - (#PCDATA)> ]>\n"
                          "<?JQR: rev=3><doc><?@c>\n<p><?@b>x</p></doc>\n",
                          1, name.substr(0, name.rfind('/')));
            return ok == 1 && !reported(SGM_ERR_UPDATE_NOT_WRITTEN);
        },
        records);
}

TEST_F(SgmlLoader, ARevisionInTheSourceWritesUpdateRecords)
{
    std::string save = dir + "/save";
    ASSERT_EQ(load("<!DOCTYPE doc [ <!ELEMENT doc - - (p*)> <!ELEMENT p - - (#PCDATA)> ]>\n"
                   "<?JQR: rev=3><doc><?@c>\n<p><?@b>x</p><p><?@zzzzzz>y</p></doc>\n",
                   1, save),
              1);
    EXPECT_EQ(revisions, (std::vector<int> {1, 4}));
    std::string records = readFile(save + "/r3r4");
    ASSERT_GE(records.size(), 176u + 4 * 3);
    EXPECT_EQ(records.substr(0, 12), "#SGML UPDATE");
    EXPECT_EQ(records.substr(16, 1), "b");
    auto word = [&](size_t at) {
        return (unsigned char)records[at] << 24 | (unsigned char)records[at + 1] << 16 |
               (unsigned char)records[at + 2] << 8 | (unsigned char)records[at + 3];
    };
    EXPECT_EQ(word(80), 3u);
    EXPECT_EQ(word(84), 4u);
    // Identifier c (2) is the document element, node 2; b (1) the first P, node 3.
    EXPECT_EQ(word(176 + 4 * 2), 2u);
    EXPECT_EQ(word(176 + 4 * 1), 3u);
    // A huge identifier is not written: the file stays small.
    EXPECT_LT(records.size(), 4096u);
}

TEST_F(SgmlLoader, ProgramTemplatesQuoteEveryValueAndRefuseWhatDoesNotFit)
{
    char command[512];
    ASSERT_EQ(_SGMLexpandCommand("conv %i>%o 100%% %x %l %d", "/data dir", "/tmp/it's", 7, "/o",
                                 nullptr, command, sizeof command),
              1);
    EXPECT_STREQ(command, "conv '/tmp/it'\\''s'>'/o' 100% %x 7 '/data dir'");
    std::string longPath(600, 'a');
    EXPECT_EQ(_SGMLexpandCommand("cp %i %o", "", longPath.c_str(), 0, "/o", nullptr, command,
                                 sizeof command),
              0);
}

// A controlled element's content goes to the program and its output comes back as data, in
// pieces of 8192 bytes; with index=t the content is loaded as nodes as well.
TEST_F(SgmlLoader, ControlledElementsAreReplacedByTheirProgramsOutput)
{
    std::string out = dir + "/made";
    write("made", std::string(20000, 'z'));
    ASSERT_EQ(
        load("<!DOCTYPE doc [ <!ELEMENT doc - - (eq, p)> <!ELEMENT (eq, p) - - (#PCDATA)> ]>\n"
             "<doc><eq>a+b</eq><p>after</p></doc>\n",
             1, "",
             "<control tag=eq program=\"cat " + out + " > %o; cp %i '" + dir + "/seen'\" index=t>"),
        1);
    std::vector<size_t> sizes;
    for (const Node& n : nodes)
        if (n.name == "#NDATA")
            sizes.push_back(n.text.size());
    EXPECT_EQ(sizes, (std::vector<size_t> {8192, 8192, 3616}));
    EXPECT_EQ(readFile(dir + "/seen"), "a+b");
    EXPECT_EQ(names().back(), "#CDATA:after");
    bool indexed = false;
    for (const Node& n : nodes)
        indexed |= n.text == "a+b" && n.name == "#CDATA";
    EXPECT_TRUE(indexed);
}

} // namespace
