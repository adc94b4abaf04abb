// Built-ins that reach past the script: files, the environment, variables, the book's
// folders, public identifiers and full-text queries.
#include <ctype.h>
#include <stdlib.h>
#include <string>
#include "script_fixture.h"

namespace {

class WorldTest : public ScriptTest {
protected:
    // Made anew for each test, since every test has its own fixture object.
    TempDir dir;
};

TEST_F(WorldTest, FilesAreReadAsTheScriptNamesThem)
{
    // The first line takes 11 bytes with its newline, so offset 11 is the start of the second
    // line. The file has 28 bytes: from offset 25 three are left, and asking for 100 gives "ird".
    std::string path = dir.write("lines.txt", "first line\nsecond line\nthird");
    // Longer than the 1023 characters that a read gives back, so that both functions are seen to
    // cut it.
    std::string big = dir.write("big.txt", std::string(5000, 'b'));
    const struct {
        std::string script;
        std::string expected;
    } cases[] = {
        {"FCONTENTS(" + path + ")", "first line\nsecond line\nthird"},
        {"READFILE(" + path + ")", "first line\nsecond line\nthird"},
        {"READFILE(" + path + ",11)", "second line"},
        {"READFILE(" + path + ",11,6)", "second"},
        {"READFILE(" + path + ",-11,6)", "first "}, // "-11" is no numeric text: offset 0
        {"READFILE(" + path + ",25,100)", "ird"},
        {"LENGTH(FCONTENTS(" + big + "))", "1023"},
        {"READFILE(" + big + ",0,5000)", std::string(1023, 'b')},
        {"FILE(" + path + ") FILE(" + dir.path() + ") FILE(" + dir.file("none") + ") FILE()",
         "FILE DIR NONE ERROR"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(eval(c.script), c.expected) << c.script;
    // A missing file gives an empty text and a message with words of its own, which is looked up
    // with said() and not by number. The check must come before the next eval, which clears the
    // messages.
    EXPECT_EQ(eval("[FCONTENTS(" + dir.file("none") + ")]"), "[]");
    EXPECT_TRUE(said("Cannot open file"));
    eval("READFILE(" + path + ",x)");
    EXPECT_TRUE(reported(4354));
}

TEST_F(WorldTest, EnvironmentVariablesAndPlatform)
{
    setenv("VORDIX_SCRIPT_TEST", "from the environment", 1);
    EXPECT_EQ(eval("ENV(VORDIX_SCRIPT_TEST)|$(VORDIX_SCRIPT_TEST)|[ENV(VORDIX_NOT_SET_EVER)]"),
              "from the environment|from the environment|[]");
    // getenv may return null, which cannot be made into a string; an unset HOME must read as
    // empty.
    EXPECT_EQ(eval("ENV(HOME)"), getenv("HOME") ? getenv("HOME") : "");
    EXPECT_EQ(eval("[VAR(x)] PLATFORM()"), "[] UNIX");
    _Strpool* vars = STRPOOLnew(3);
    // Writable arrays that live until the pool is destroyed, so the values stay valid for as long
    // as the pool is in use.
    char value[] = "42", root[] = "17";
    STRPOOLadd(vars, "x", value);
    STRPOOLadd(vars, "root", root);
    // ROOT() takes its answer from the variable named root, here 17; without variables, as in the
    // next check, it is element 1.
    EXPECT_EQ(eval("VAR(x) ROOT()", book("article"), 5, vars), "42 17");
    EXPECT_EQ(eval("ROOT()", book("article"), 5), "1");
    // The test made the pool and destroys it, once the last evaluation that uses it is over.
    STRPOOLdestroy(vars);
}

TEST_F(WorldTest, BookNameAndFolders)
{
    _Et* article = book("article");
    const std::string db = ScriptBooks::get().database();
    EXPECT_EQ(eval("BOOKNAME()", article, 5), "article");
    EXPECT_EQ(eval("DIR()", article, 5), db + "/books/article");
    EXPECT_EQ(eval("DIR(book)", article, 5), db + "/books/article");
    EXPECT_EQ(eval("DIR(figures)", article, 5), db + "/books/article/figures");
    EXPECT_EQ(eval("DIR(coll)", article, 5), db);
    EXPECT_EQ(eval("DIR(data)", article, 5), OSgetDataDir());
    // An unknown folder name and a call without a book both give an empty text, yet the evaluation
    // still counts as depending on the element.
    EXPECT_EQ(eval("[DIR(other)][DIR()][BOOKNAME()]"), "[][][]");
    EXPECT_EQ(SCRIPTlastDepend(), SCRIPT_DEPEND_ELEMENT);
}

TEST_F(WorldTest, PublicIdentifiersResolveToFiles)
{
    std::string file = dir.write("entities.ent", "<!ENTITY x 'y'>");
    // With an empty public identifier the second argument, a file that exists, is the answer.
    EXPECT_EQ(eval("RESOLVEPUBLICID(," + file + ")"), file);
    EXPECT_EQ(eval("[RESOLVEPUBLICID(-//NOBODY//ENTITIES None//EN)]"), "[]");
}

// The first element in document order whose own text holds the word (any case).
unsigned long firstTextWith(_Et* et, const std::string& word)
{
    // Elements are numbered from 1, so the count itself is the last valid number.
    for (EtElement el = 1; el <= ETgetElementCount(et); el++) {
        // An element may have no text; null is then treated as empty.
        const char* text = ETgetText(et, el);
        std::string lower = text ? text : "";
        // Just the text is lowered, so the word must be given in lower case. The cast keeps bytes
        // above 127 from reaching tolower as negative numbers.
        for (char& c : lower)
            c = (char)tolower((unsigned char)c);
        if (lower.find(word) != std::string::npos)
            return el;
    }
    // No element has the number 0, so it can stand for "not found", as it does in QUERY's own
    // result.
    return 0;
}

TEST_F(WorldTest, QueriesOnTheBooksIndex)
{
    _Et* article = book("article");
    ASSERT_TRUE(ScriptBooks::get().index("article"));
    // The expected numbers are worked out from the element tree, which checks the index against
    // the book itself and not against fixed numbers.
    for (const char* word : {"paragraph", "note", "gamma", "widths"})
        EXPECT_EQ(evalIndexed(std::string("QUERY(") + word + ")", "article", 1),
                  std::to_string(firstTextWith(article, word)))
            << word;
    // A last argument of 1 to QUERYEXACT moves the answer up one element: the title "Introduction"
    // is 6 and its section is 5. That row also shows that case and outer blanks do not count in
    // the comparison.
    const ScriptCase cases[] = {
        {1, "IDMATCH(S2) IDMATCH(id,S3) SEARCH(<TITLE>)", "17 40 3"},
        {1, "SEARCH(<SECT1> cont ,tables)", "40"},
        {1, "QUERY(nothingatall) [QUERY()] [IDMATCH()]", "0 [] [0]"},
        {1, "QUERYEXACT(TITLE,Introduction) QUERYEXACT(TITLE,' introduction ',1)", "6 5"},
        {1, "QUERYEXACT(PARA,Two) QUERYEXACT(PARA,\"A note.\")", "25 33"},
        {1, "QUERYEXACT(PARA,paragraph)", "00"}, // only paragraphs that hold the word
    };
    for (const ScriptCase& c : cases)
        EXPECT_EQ(evalIndexed(c.script, "article", c.element), c.expected) << c.script;
    EXPECT_EQ(SCRIPTlastDepend(), SCRIPT_DEPEND_ELEMENT);
}

// Without an index in the context the query functions have nothing to search.
TEST_F(WorldTest, QueriesWithoutAnIndex)
{
    _Et* article = book("article");
    // eval passes no index, unlike evalIndexed. Three of the functions then give an empty text,
    // but QUERYEXACT gives 0, and the dependency is raised all the same.
    EXPECT_EQ(eval("[QUERY(foo)][SEARCH(a,b)][IDMATCH(S2)]", article, 5), "[][][]");
    EXPECT_EQ(eval("QUERYEXACT(TITLE,Introduction)", article, 5), "0");
    EXPECT_EQ(SCRIPTlastDepend(), SCRIPT_DEPEND_ELEMENT);
}

} // namespace
