// The query language: texts and the trees they parse into (written by _INDEX_LUQSformat), the
// type checks that refuse a query, and texts of every kind of wrongness.
#include <gtest/gtest.h>

#include <string>

#include "engine/base/os.h"
#include "engine/index/ind_qlang.h"

namespace {

// What one parse gave. A refused text has ok false and an empty tree, while its flags tell why it
// was refused.
struct Parsed {
    bool ok;
    std::string tree;
    int flags;
    int elements;
};

class QueryParse : public ::testing::Test {
protected:
    // No directory is given, so the tests run with the built-in keywords. TearDown drops the table
    // again, which lets a test load another one.
    void SetUp() override { _INDEX_LUQSinitKeywords(nullptr); }
    void TearDown() override
    {
        _INDEX_LUQScleanup();
        _INDEX_LUQScleanKeywords();
    }
    // The tree is written out as text and copied into the result before the local buffer goes, so
    // no test holds a node. Flags and elements start at -1, which shows up if the parser does not
    // set them.
    static Parsed parse(const std::string& text)
    {
        int flags = -1, elements = -1;
        LuqsNode* root = _INDEX_LUQSparse(nullptr, text.c_str(), &flags, &elements);
        char buffer[4096];
        return {root != nullptr, root ? _INDEX_LUQSformat(root, buffer, sizeof buffer) : "", flags,
                elements};
    }
};

struct Case {
    const char* text;
    const char* tree;
};

TEST_F(QueryParse, TextsBecomeTheseTrees)
{
    // Some rows fix how operators group: "and" binds tighter than "or", and a chain of "in" nests
    // to the right. An "or" of words beside "in" or "containing" is spread out, and the operand
    // repeated in both branches is marked with @. Quotes turn a keyword into a plain word. A
    // distance not written in digits, such as "five", becomes 0.
    const Case cases[] = {
        {"Engine AND Motor", "(\"engine\" and \"motor\")"},
        {"'and'", "\"and\""},
        {"a b c", "\"a b c\""},
        {"a-b", "\"|a|- b\""},
        {"file_name", "\"file name\""},
        {"a\tb", "\"a b\""},
        {"colo?r", "\"colo?r\""},
        {"[ck]at", "\"[ck]at\""},
        {"'colo?r'", "\"colo?r\""},
        {"'big colo?r'", "\"big |colo|? r\""},
        {"<title>", "<title>"},
        {"<lang=en>", "<* lang=en>"},
        {"<para lang=en or lang=fr>", "(<para lang=en> or <para lang=fr>)"},
        {"<para> containing warning", "(<para> cont \"warning\")"},
        {"(a or b) in <note>", "((\"a\" in @<note>) or (\"b\" in @<note>))"},
        {"engine within 5 words of motor", "(\"engine\" within 5 of \"motor\")"},
        {"engine within five words of motor", "(\"engine\" within 0 of \"motor\")"},
        {"a not within 2 words before b", "(\"a\" not within 2 before \"b\")"},
        {"a or b and c", "(\"a\" or (\"b\" and \"c\"))"},
        {"a in <b> in <c>", "(\"a\" in (<b> in <c>))"},
        {"a in <b> or <c>", "(\"a\" in (<b> or <c>))"},
        {"x or a within 5 words of b", "((\"x\" or \"a\") within 5 of \"b\")"},
        {"a within 3 words of b or c and d", "(\"a\" within 3 of (\"b\" or (\"c\" and \"d\")))"},
        {"a within 5 words of b in <c>", "((\"a\" within 5 of \"b\") in <c>)"},
        {"<a> with x = 1 and y = 2", "(<a x=1> eand <a y=2>)"},
        {"<a x=1> with y = 2", "(<a y=2> eand <a x=1>)"},
        {"<a or x = 1>", "(<a> or <a x=1>)"},
        {"<p x not = 3>", "<p x not=3>"},
        {"<p lang null>", "<p lang null>"},
        {"<p lang not null>", "<p lang not null>"},
        {"<p x = (1 or 2)>", "(<p x=1> or <p x=2>)"},
        {"<p x <= 2>", "<p x<=2>"},
        {"(a b) c", "\"a b c\""},
        {"a and not b", "(\"a\" and not \"b\")"},
        {"<p> containing not b", "(<p> not cont \"b\")"},
        {"<p> containing (a and b)", "((<p> cont \"a\") cont \"b\")"},
        {"<p> containing (a or b)", "((@<p> cont \"a\") or (@<p> cont \"b\"))"},
        {"<p> directly containing <q>", "(<p> dcont <q>)"},
        {"<q> not directly inside <p>", "(<q> not din <p>)"},
        {"'in'", "\"in\""},
        {"INSIDE", ""},
    };
    for (const Case& c : cases) {
        Parsed p = parse(c.text);
        // An empty tree in the table stands for a text that must be refused; there is nothing to
        // compare then.
        if (!*c.tree) {
            EXPECT_FALSE(p.ok) << c.text;
            continue;
        }
        EXPECT_TRUE(p.ok) << c.text;
        EXPECT_EQ(p.tree, c.tree) << c.text;
    }
}

// The result counts as elements when the left operand is one: a title containing something is
// still an element, while a word in an element stays a word.
TEST_F(QueryParse, ElementResultsAreReported)
{
    EXPECT_EQ(parse("<title>").elements, 1);
    EXPECT_EQ(parse("<p> containing x").elements, 1);
    EXPECT_EQ(parse("x in <p>").elements, 0);
}

// 16 says that the left operand should have been an element, 32 says it of the right one.
// "containing" needs elements on its left and "in" needs them on its right.
TEST_F(QueryParse, TypeChecksSetTheirFlags)
{
    Parsed left = parse("warning containing <para>");
    EXPECT_FALSE(left.ok);
    EXPECT_EQ(left.flags, 16);
    Parsed right = parse("<para> in warning");
    EXPECT_FALSE(right.ok);
    EXPECT_EQ(right.flags, 32);
    EXPECT_FALSE(parse("<a> or b").ok); // or of elements and words
    EXPECT_FALSE(parse("<a> within 2 words of b").ok);
    EXPECT_FALSE(parse("b with x = 1").ok); // conditions on words
    EXPECT_EQ(parse("a or b").flags, 0);
}

TEST_F(QueryParse, SyntaxErrorsGiveNoTree)
{
    // An empty quoted text spoils the whole query, even beside a good word. A group in parentheses
    // may open a phrase, as "(a b) c" does in the table above, but may not follow a word, so "a (b
    // c) d" is refused.
    const char* bad[] = {"a ... b",   "a and",
                         "",          "''",
                         "a ''",      "'' a",
                         "(a",        "a)",
                         "<p",        "<a> with x = 1 and b",
                         "a (b c) d", "<p 1 < x < 3>",
                         "not",       "within 5 words of"};
    for (const char* text : bad)
        EXPECT_FALSE(parse(text).ok) << text;
}

TEST_F(QueryParse, PhrasesHoldAtMostNineteenTermsWhenJoined)
{
    // words ends with a space, so adding "w" makes a twentieth term, one too many for a joined
    // phrase. The same twenty within one pair of quotes are accepted, and twenty-one are not.
    std::string words;
    for (int i = 0; i < 19; i++)
        words += "w ";
    EXPECT_TRUE(parse(words).ok);
    EXPECT_FALSE(parse(words + "w").ok);
    // One quoted text may cut into twenty entries, not more.
    std::string twenty = "'" + words + "w'";
    EXPECT_TRUE(parse(twenty).ok);
    EXPECT_FALSE(parse("'" + words + "w w'").ok);
}

// A quoted text that is too long is cut and not refused: of 300 characters the first 254 remain.
TEST_F(QueryParse, QuotedTextsKeepTheirFirstCharacters)
{
    std::string inside(300, 'x');
    Parsed p = parse("'" + inside + "'");
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.tree, "\"" + std::string(254, 'x') + "\"");
}

TEST_F(QueryParse, HostileTextsNeverCrash)
{
    // Balanced parentheses leave nothing in the tree, so their depth does not count against its
    // limit. The chain of "in" below nests to the right and adds a level each time.
    std::string deep = std::string(10000, '(') + "a" + std::string(10000, ')');
    EXPECT_TRUE(parse(deep).ok);
    EXPECT_FALSE(parse(std::string(10000, '(')).ok);
    std::string chain;
    for (int i = 0; i < 5000; i++)
        chain += "a in ";
    EXPECT_FALSE(parse(chain + "<b>").ok); // deeper than a query tree may grow
    EXPECT_FALSE(parse(std::string(20000, 'w')).ok); // one token past the scanner's limit
    std::string binary;
    for (int c = 1; c < 256; c++)
        binary += (char)c;
    // The results of these three are ignored on purpose; the parser only has to survive them.
    parse(binary);
    parse("'[abc");
    parse("{a,b}* 'x{y' \"z");
    EXPECT_EQ(_INDEX_LUQSinqErrorLocation() > 0, true);
}

TEST_F(QueryParse, KeywordsComeFromTheCatalogueAndItsDefaults)
{
    _INDEX_LUQScleanKeywords(); // drop the fixture's table
    // A writable array is needed because mkdtemp replaces the six X characters in place.
    char dir[] = "/tmp/qkeysXXXXXX";
    ASSERT_TRUE(mkdtemp(dir));
    std::string conf = std::string(dir) + "/config/" + OSgetlocale();
    ASSERT_EQ(system(("mkdir -p " + conf).c_str()), 0);
    FILE* f = fopen((conf + "/query.txt").c_str(), "w");
    ASSERT_TRUE(f);
    // Row 2 gives two texts for one keyword, so both "und" and "and" work, in either case. Row 5
    // replaces the default texts, which is why "inside" is no longer known. Keywords without a
    // row, such as "or", keep their defaults.
    fputs("# localised keywords\n2 und AND\n5 in innerhalb\n", f);
    fclose(f);
    _INDEX_LUQSinitKeywords(dir);
    EXPECT_EQ(parse("a UND b").tree, "(\"a\" and \"b\")");
    EXPECT_EQ(parse("a and b").tree, "(\"a\" and \"b\")");
    EXPECT_EQ(parse("a innerhalb <p>").tree, "(\"a\" in <p>)");
    EXPECT_FALSE(parse("a inside <p>").ok); // replaced by the file's text
    EXPECT_EQ(parse("a or b").tree, "(\"a\" or \"b\")"); // default text
    ASSERT_EQ(system(("rm -rf " + std::string(dir)).c_str()), 0);
}

} // namespace
