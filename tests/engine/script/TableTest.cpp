// TABLEINFO over the four table models, each on a compiled fixture document validated with
// onsgmls: CALS tables of a DocBook article, and AAP, Arbor and SoftQuad tables.
#include <string>
#include "script_fixture.h"

namespace {

class TableTest : public ScriptTest { };

// A question about one cell: book, cell element, script and answer.
struct TableCase {
    const char* book;
    unsigned long element;
    const char* script;
    const char* expected;
};

class Tables : public TableTest {
protected:
    void run(std::initializer_list<TableCase> cases)
    {
        for (const TableCase& c : cases)
            EXPECT_EQ(eval(c.script, book(c.book), c.element), c.expected)
                << c.book << " " << c.element << " " << c.script;
    }
};

// COLSPECs of 1*, 3* and 2* share 1000 as 166, 500 and 333; a head entry spans c2 to c3 by
// NAMEST/NAMEEND, a body entry by the SPANSPEC "wide".
TEST_F(Tables, CalsInDocBook)
{
    run({
        {"article", 59,
         "TABLEINFO(CALS,width) TABLEINFO(CALS,left-indent) TABLEINFO(CALS,tablewidth)",
         "166 1 1000"},
        {"article", 61, "TABLEINFO(CALS,width) TABLEINFO(CALS,left-indent) TABLEINFO(CALS,justify)",
         "500 166 R"},
        {"article", 63, "TABLEINFO(CALS,left-indent) TABLEINFO(CALS,specloc)", "666 49"},
        {"article", 55, "TABLEINFO(CALS,width) TABLEINFO(CALS,left-indent) TABLEINFO(CALS,justify)",
         "833 166 C"},
        {"article", 66, "TABLEINFO(CALS,left-indent) CALSCOLSPEC()", "166 48"},
        {"article", 68, "TABLEINFO(CALS,left-indent) CALSCOLSPEC()", "666 0"},
        {"article", 73, "TABLEINFO(CALS,width) TABLEINFO(CALS,specloc)", "833 50"},
        {"article", 74, "TABLEINFO(CALS,hrule)TABLEINFO(CALS,vrule)", "NN"},
        // 72 points and 1 inch: 72 and 72, a table 144 points wide; CHAR aligns right.
        {"article", 83, "TABLEINFO(CALS,width) TABLEINFO(CALS,tablewidth) TABLEINFO(CALS,justify)",
         "72 144 R"},
        {"article", 83, "TABLEINFO(CALS,width,20) TABLEINFO(CALS,left-indent,400)", "52 216"},
        {"article", 30, "TABLEINFO(CALS,width)", "0"},
    });
    eval("TABLEINFO(CALS,width)", book("article"), 30);
    EXPECT_TRUE(said("Cannot find 'THEAD/TFOOT/TBODY' expected in CALS table"));
}

TEST_F(Tables, Aap)
{
    run({
        {"aap", 8, "TABLEINFO(AAP,width) TABLEINFO(AAP,left-indent) TABLEINFO(AAP,tablewidth)",
         "333 1 1000"},
        {"aap", 10, "TABLEINFO(AAP,left-indent)", "333"},
        {"aap", 12, "TABLEINFO(AAP,left-indent)", "666"},
        {"aap", 19, "TABLEINFO(aap,left-indent) TABLEINFO(AAP,justify)", "666 L"},
        {"aap", 3, "TABLEINFO(AAP,width)", "0"},
    });
}

// NCOLS 2 and CWL 1in:2in give 333 and 666; a cell spanning both is 999 wide.
TEST_F(Tables, Arbor)
{
    run({
        {"arbor", 7, "TABLEINFO(Arbor,width,0) TABLEINFO(Arbor,justify)", "999 C"},
        {"arbor", 10, "TABLEINFO(Arbor,width) TABLEINFO(Arbor,left-indent)", "333 1"},
        {"arbor", 12,
         "TABLEINFO(Arbor,width) TABLEINFO(Arbor,left-indent) TABLEINFO(Arbor,justify)",
         "666 333 R"},
    });
}

// Widths that add up to 0 cannot be shared out: the answer is "0", not a division by zero.
TEST_F(Tables, ArborWidthsAddingUpToNothing)
{
    EXPECT_EQ(eval("TABLEINFO(Arbor,width)", book("arbor"), 16), "0");
    EXPECT_TRUE(said("add up to 0"));
}

// Without a CWL list every column counts the same; the edges follow the widths (they used to
// stay 0, putting every cell at the left edge).
TEST_F(Tables, ArborWithoutWidthList)
{
    run({
        {"arbor", 22, "TABLEINFO(Arbor,width) TABLEINFO(Arbor,left-indent)", "500 1"},
        {"arbor", 24, "TABLEINFO(Arbor,width) TABLEINFO(Arbor,left-indent)", "500 500"},
    });
}

// A column count read from the book that no 16-bit count can hold is refused before it sizes
// anything.
TEST_F(Tables, ArborColumnCountPastTheLimit)
{
    EXPECT_EQ(eval("TABLEINFO(Arbor,width)", book("arbor"), 28), "0");
    EXPECT_TRUE(said("Table of 99999 columns refused"));
}

// TBLWD 500 in PERCENT: 20% and 30% are 100 and 150; a column of 1 inch is 72.
TEST_F(Tables, SoftQuad)
{
    run({
        {"softquad", 12, "TABLEINFO(SQ,width) TABLEINFO(SQ,tablewidth) TABLEINFO(SQ,specloc)",
         "100 500 7"},
        {"softquad", 14, "TABLEINFO(SQ,width) TABLEINFO(SQ,left-indent) TABLEINFO(SQ,justify)",
         "222 100 C"},
        {"softquad", 17, "TABLEINFO(SQ,left-indent)", "100"},
        {"softquad", 19, "TABLEINFO(SQ,width) TABLEINFO(SQ,justify) TABLEINFO(SQ,specloc)",
         "72 R 9"},
        {"softquad", 19, "TABLEINFO(SQ,width,20) TABLEINFO(SQ,left-indent,400)", "52 394"},
    });
}

TEST_F(Tables, RequestsAndModelsOutsideTheTable)
{
    _Et* aap = book("aap");
    EXPECT_EQ(eval("TABLEINFO(AAP,nosuch)", aap, 8), "0");
    EXPECT_TRUE(said("Unknown table request 'nosuch'"));
    EXPECT_EQ(eval("TABLEINFO(nosuch,width)", aap, 8), "333"); // falls back to the cached model
    EXPECT_EQ(eval("TABLEINFO(AAP)", aap, 8), "333"); // the request defaults to width
    EXPECT_TRUE(reported(4355));
    EXPECT_EQ(eval("TABLEINFO(AAP,width)"), "0"); // no book
    // The cache follows the book: the same element number in another book is another cell.
    EXPECT_EQ(eval("TABLEINFO(CALS,width)", book("article"), 59), "166");
    EXPECT_EQ(eval("TABLEINFO(AAP,width)", aap, 8), "333");
}

} // namespace
