// Built-ins that read the element tree of a compiled DocBook article (tests/fixtures/scripts/
// article.sgml, validated against the DocBook 4.5 DTD): positions, relatives, lists, numbers
// among sisters, attributes, locators and the dependency levels they raise.
#include <string>
#include "script_fixture.h"

namespace {

// Elements of the compiled article.
enum {
    // Element numbers run in document order and text elements take numbers too: 32 is the note, 33
    // its paragraph, 34 the paragraph's text, 35 the next paragraph. An element added to the
    // article shifts the numbers after it, here and in the scripts and results below.
    ARTICLE = 2,
    SECT_S1 = 5,
    S1_PARA2 = 10,
    EMPHASIS = 14,
    SECT_S2 = 17,
    LIST = 20,
    ITEM3 = 27,
    ITEM3_PARA = 28,
    S2_PARA = 30,
    NOTE1 = 32,
    NOTE1_PARA = 33,
    S2_PARA2 = 35,
    NOTE2 = 37,
    NOTE2_PARA = 38,
    SECT_S3 = 40
};

class TreeTest : public ScriptTest {
protected:
    void SetUp() override
    {
        // The base class routes the engine's messages to this object first, so that reports made
        // while the book is opened are recorded too.
        ScriptTest::SetUp();
        article = book("article");
        // A fatal failure in SetUp skips the test body, so no test runs with a null book.
        ASSERT_TRUE(article);
    }
    // Borrowed from ScriptBooks, which keeps the book for the whole program and destroys it at the
    // end; a test must not free or change it.
    _Et* article = nullptr;
};

TEST_F(TreeTest, PositionsRelativesAndLists)
{
    // S2 covers elements 17 to 39, so LAST(17) is 39 and FIRSTNONCHILD(17) is 40, the start of S3.
    // Its six children are 18, 20, 30, 32, 35 and 37: NCHILD(2) is 20, and NCHILD(-1) counts from
    // the end and gives 37.
    const ScriptCase cases[] = {
        {NOTE1_PARA, "ME() ROOT() LAST(17) FIRSTNONCHILD(17) NCHILDREN(17)", "33 1 39 40 6"},
        {SECT_S2, "NCHILD(2) NCHILD(-1) NCHILD(abc) NCHILD(2,)", "20 37 18 0"},
        {SECT_S2, "ATTRCHILD(ID,S3,2) ATTRCHILD(ID)", "40 0"},
        {NOTE1_PARA, "PARENT() PARENT(SECT1) NEAREST(sect1) NEAREST(*) NEAREST()",
         "32 17 17 33 33"},
        {NOTE1_PARA, "PARENT(*,33,2) PARENT(SECT1,33,2) PARENT(33,NOTE)", "17 0 32"},
        {NOTE1_PARA, "PARENT(33,7)", "32"},
        {SECT_S2, "CHILD() CHILD(PARA,ME(),2) CHILD(PARA,,2) TYPECHILD(note)", "18 35 0 32"},
        {NOTE1, "LSISTER() RSISTER() LSIBLING(LIST) LSISTER(ITEMIZEDLIST) RSISTER(NOTE)",
         "30 35 0 20 37"},
        {NOTE1, "RSISTER(*,32,2) LBROTHER(PARA,32,2) RBROTHER(NOTE,32,0)", "37 0 32"},
        {LIST, "CHILDREN()", "21 24 27 "},
        {NOTE1, "RSIBLINGS()|LSIBLINGS()|SIBLINGS(20)", "35 37 |18 20 30 |18 20 30 32 35 37 "},
        {NOTE1_PARA, "PARENTS() ANCESTORS(2)", "32 17 2 1  1 "},
        {S2_PARA2, "TAG() QTAG() TAG(32)", "PARA ARTICLE,SECT1,PARA NOTE"},
        {SECT_S1, "CONTENT(6)", "Introduction"},
        {ARTICLE, "[CONTENT(0)]", "[]"},
    };
    for (const ScriptCase& c : cases)
        EXPECT_EQ(eval(c.script, article, c.element), c.expected)
            << c.script << " at " << c.element;
    // Each evaluation clears the reports, so the table's PARENT(33,7) row has lost its report by
    // now and the script is run again. It still gives 32, but with report 4354.
    eval("PARENT(33,7)", article, NOTE1_PARA);
    EXPECT_TRUE(reported(4354));
}

TEST_F(TreeTest, NumbersAmongSisters)
{
    // CNUM counts sisters of the same type and ABSCNUM counts all of them: element 35 is the
    // second PARA but the fifth child of S2. In the same way 30 is the first PARA without being
    // the first child.
    const ScriptCase cases[] = {
        // TITLE, ITEMIZEDLIST, PARA, NOTE, PARA, NOTE, PARA under S2
        {S2_PARA2, "CNUM() CHILDNUM() ABSCNUM() GCNUM(17)", "2 2 5 5"},
        {S2_PARA, "ISFIRST() ISLAST() ISABSFIRST() ISABSLAST()", "TRUE FALSE FALSE FALSE"},
        {NOTE2, "ISFIRST() ISLAST() ISABSLAST()", "FALSE TRUE TRUE"},
        {ITEM3, "CNUM() CNUM(21) CNUM(24) CNUM(27)", "3 1 2 3"},
        {ARTICLE, "ABSCNUM(1) CNUM(0) ISFIRST(0)", "0 0 FALSE"},
    };
    for (const ScriptCase& c : cases)
        EXPECT_EQ(eval(c.script, article, c.element), c.expected)
            << c.script << " at " << c.element;
    EXPECT_EQ(eval("CNUM() CNUM() ABSCNUM()"), "  "); // no book: empty texts
}

TEST_F(TreeTest, Attributes)
{
    // INHERITEDATTR climbs until an element has the attribute: from the note's paragraph, id is
    // found on S2, while plain ATTR(lang) looks at the paragraph alone and is empty. An element
    // argument that is present but empty, as in ATTR(id,), also gives an empty text.
    const ScriptCase cases[] = {
        {SECT_S2, "ATTR(id) @(ID) ATTR( id ) [ATTR(id,)] ATTR(id,40)", "S2 S2 S2 [] S3"},
        {NOTE1_PARA, "INHERITEDATTR(lang)|INHERITEDATTR(id)|[ATTR(lang)]", "en|S2|[]"},
        {SECT_S3, "ATTRS() [ATTRS(3)]", "ID=\"S3\" []"},
        {SECT_S2, "ATTR(i,d,40)", "S3"}, // the name joined from the arguments before the element
    };
    for (const ScriptCase& c : cases)
        EXPECT_EQ(eval(c.script, article, c.element), c.expected)
            << c.script << " at " << c.element;
    EXPECT_EQ(eval("ATTR(id) ATTRS()"), "0 0");
}

TEST_F(TreeTest, Locators)
{
    // A locator starts at the nearest element with an ID and walks down. For element 38 that is
    // S2: TPATH counts by type (second NOTE, first PARA), PATH counts all children (sixth, then
    // first). With no ID above, as for element 3, the TPATH starts at the root. TEI goes the other
    // way, from locator to element number.
    const ScriptCase cases[] = {
        {NOTE2_PARA, "TEIGEN(,t)", "ID S2 TPATH NOTE=2/PARA=1"},
        {NOTE2_PARA, "TEIGEN(,path)", "ID S2 PATH 6/1"},
        {NOTE2_PARA, "TEIGEN()", "ID (S2) TREE (2 NOTE) (1 PARA) "},
        {SECT_S2, "[TEIGEN(,t)]", "[ID S2 ]"},
        {SECT_S2, "[TEIGEN()]", "[ID (S2) ]"},
        {1, "[TEIGEN(1)][TEIGEN(0)][TEIGEN(9999)]", "[][][]"},
        {ARTICLE, "TEIGEN(3,t)", "TPATH ARTICLE=1/TITLE=1"},
        {ARTICLE, "TEI(TPATH ARTICLE=1/SECT1=2/NOTE=2/PARA=1)", "38"},
        {SECT_S2, "HYTIMEGEN(,,L)",
         "<nameloc id='L.1' hytime='nameloc'><nmlist hytime='nmlist' nametype='element' "
         "obnames='nobnames'>S2</nmlist></nameloc>"},
        {EMPHASIS, "HYTIMEGEN(,omittag,L)",
         "<nameloc id='L.1'><nmlist element nobnames>S1</nameloc>\n"
         "<treeloc id='L.2' locsrc='L.1'><marklist>4 2 </treeloc>"},
        {3, "HYTIMEGEN(,shorttag,L)",
         "<nameloc id='L.1'><nmlist entity nobnames>article</></>\n"
         "<treeloc id='L.2' locsrc='L.1'>\n<marklist>1 1 </>\n</>"},
    };
    for (const ScriptCase& c : cases)
        EXPECT_EQ(eval(c.script, article, c.element), c.expected)
            << c.script << " at " << c.element;
    // With no prefix argument such as L the id is made up by the engine, so just the start of the
    // text can be compared.
    std::string stamped = eval("HYTIMEGEN(,nofixed)", article, SECT_S2);
    EXPECT_EQ(stamped.find("<nameloc id='e"), 0u) << stamped;
}

TEST_F(TreeTest, DependencyLevels)
{
    // The strongest call decides, whatever its place in the script: TAG() before VAR(x) gives the
    // world level, and CNUM() before TAG() the element level. The last row follows one of element
    // level and must fall back to none, which shows that the level starts afresh.
    const struct {
        const char* script;
        int level;
    } cases[] = {
        {"CAT(a,b)", SCRIPT_DEPEND_NONE},      {"TAG()", SCRIPT_DEPEND_TAG},
        {"QTAG() CAT(x)", SCRIPT_DEPEND_TAG},  {"ENV(HOME)", SCRIPT_DEPEND_WORLD},
        {"TAG() VAR(x)", SCRIPT_DEPEND_WORLD}, {"CNUM() TAG()", SCRIPT_DEPEND_ELEMENT},
        {"CONTENT()", SCRIPT_DEPEND_ELEMENT},  {"no calls", SCRIPT_DEPEND_NONE},
    };
    for (const auto& c : cases) {
        // The result is dropped; SCRIPTlastDepend speaks of the latest evaluation, so nothing may
        // be evaluated between these two lines.
        eval(c.script, article, NOTE1);
        EXPECT_EQ(SCRIPTlastDepend(), c.level) << c.script;
    }
}

// Text elements are not styled: an evaluation for one speaks of the element around it.
TEST_F(TreeTest, TextElementsStandForTheirContainer)
{
    // Element 34 is the text inside the note's paragraph, so both calls answer for 33.
    EXPECT_EQ(eval("ME() TAG()", article, NOTE1_PARA + 1), "33 PARA");
}

} // namespace
