// Inner parts of the tokenizer that readers cannot see: buffer sizes, the mode and tag stacks,
// the delimiter tables and the entity listing.
#include "tok_fixture.h"
#include "engine/sgml/tokpriv.h"

namespace {

// Holds the tokenizer's private helpers to exact values by reading, and in places forging, the
// fields behind tok. A test calls make() for a tokenizer, drives it directly or through a
// document, then compares its fields and the error numbers collected on the way. Those numbers add
// up within a test, so an expected list includes earlier errors. The nesting tests write counters
// and stacks by hand to reach limits that a small document cannot.
class TokInternals : public TokTest { };

TEST_F(TokInternals, ScratchBuffersTakeTheLargestSize)
{
    // The largest requested size wins, but small requests still get 1024: the first row asks for
    // 512 at most and expects 1024, while 2000 and 4000 come through unchanged.
    struct {
        int sizes[4];
        int bufferSize;
    } cases[] = {{{256, 512, 256, 0}, 1024}, {{16, 2000, 16, 0}, 2000}, {{16, 16, 4000, 0}, 4000}};
    for (const auto& c : cases) {
        make(c.sizes[0], c.sizes[1], c.sizes[2], c.sizes[3]);
        EXPECT_EQ(tok->bufferSize, c.bufferSize);
        // Buffers beyond the first five have the same size, so their users may rely on it.
        char* taken[TOK_SCRATCH_MAX];
        for (int i = 0; i < TOK_SCRATCH_MAX; i++) {
            taken[i] = _TOKtakeScratch(tok);
            ASSERT_NE(taken[i], nullptr);
            // Writing the full bufferSize into each buffer touches its last byte, so one allocated
            // shorter would be overrun here.
            memset(taken[i], 'x', tok->bufferSize);
        }
        EXPECT_EQ(_TOKtakeScratch(tok), nullptr);
        // Buffers go back in the reverse of the order they were taken, the last one first.
        for (int i = TOK_SCRATCH_MAX - 1; i >= 0; i--)
            _TOKgiveScratch(tok, taken[i]);
        EXPECT_EQ(tok->scratchInUse, 0);
    }
}

TEST_F(TokInternals, ModeStackHoldsTenEntries)
{
    make();
    // The base mode already fills entry 0, so nine pushes fit and take modeTop to 9; the tenth is
    // refused with 6582. Of the ten pops below, nine return to entry 0 and the last is refused
    // with 6585, leaving MODE_CON in place.
    for (int i = 0; i < 10; i++)
        _TOKpushMode(tok, MODE_MD);
    EXPECT_EQ(numbers(), std::vector<int> {6582});
    EXPECT_EQ(tok->modeTop, 9);
    for (int i = 0; i < 10; i++)
        _TOKpopMode(tok);
    EXPECT_EQ(numbers(), (std::vector<int> {6582, 6585}));
    EXPECT_EQ(tok->modeTop, 0);
    EXPECT_EQ(_TOKmode(tok), MODE_CON);
    char name[64];
    EXPECT_STREQ(_TOKmode2Name(MODE_TAG, name, sizeof name), "TAG");
    EXPECT_STREQ(_TOKmode2Name(3, name, sizeof name), "Unknown mode 3");
    // The size counts the terminating null, so 8 leaves room for the seven letters of "Unknown".
    EXPECT_STREQ(_TOKmode2Name(3, name, 8), "Unknown");
}

TEST_F(TokInternals, TagStackGrowsAndShrinksByTen)
{
    make();
    std::string path = write("doc.sgml", "<a></a>");
    ASSERT_TRUE(TOKopenDocument(tok, path.c_str()));
    // Growth adds ten entries when the stack is full, but shrinking waits until thirteen are free:
    // with a capacity of 30, 18 open tags keep it and 17 reduce it to 20; then 8 keep 20 and 7
    // reduce it to 10. The slack lets a few tags open after a shrink without growing again. Ten is
    // the floor, even with nothing open.
    struct {
        int open;
        int capacity;
    } steps[] = {{25, 30}, {18, 30}, {17, 20}, {8, 20}, {7, 10}, {0, 10}};
    for (const auto& s : steps) {
        // tagTop is the index of the top entry and -1 when the stack is empty, so one more is the
        // number of open tags. The assertions also stop the loops, which would not end if a call
        // failed without moving tagTop.
        while (tok->tagTop + 1 < s.open)
            ASSERT_TRUE(_TOKopenTag(tok, "E", 0));
        while (tok->tagTop + 1 > s.open)
            ASSERT_TRUE(_TOKcloseTag(tok, 0));
        EXPECT_EQ(tok->tagCapacity, s.capacity) << s.open;
    }
}

// The frame count is 16 bits wide: a chain of entities that deep is refused, never wrapped.
TEST_F(TokInternals, EntityNestingBeyondSixteenBitsIsRefused)
{
    make();
    std::string path = write("doc.sgml", "<!DOCTYPE a [<!ENTITY e 'x'>]><a>&e;</a>");
    ASSERT_TRUE(TOKopenDocument(tok, path.c_str()));
    readAll();
    // The document has been read first, so that e is declared and the depth is the only reason to
    // refuse it.
    tok->entityDepth = INT16_MAX;
    EXPECT_EQ(TOK_ENTopen(tok, "e", 'G', nullptr, 1), 0);
    // With a low depth the same call succeeds and counts up to 2.
    tok->entityDepth = 1;
    EXPECT_EQ(numbers(), std::vector<int> {6515});
    EXPECT_EQ(TOK_ENTopen(tok, "e", 'G', nullptr, 1), 1);
    EXPECT_EQ(TOK_ENTinqDepth(tok), 2);
}

// The stacks' counters are 16 bits wide: nesting beyond them is refused, never wrapped. The
// stacks are filled to their last growth directly, as a document that deep takes long.
TEST_F(TokInternals, StackNestingBeyondSixteenBitsIsRefused)
{
    // The largest multiple of ten within INT16_MAX (32767); growing once more by ten would need
    // 32770.
    const int capacity = 32760;
    make();
    std::string path = write("doc.sgml", "<a><b><![ INCLUDE [<![ INCLUDE [x]]>]]></b></a>");
    ASSERT_TRUE(TOKopenDocument(tok, path.c_str()));
    tok->tagStack = (TokTagEntry*)OSrealloc(tok->tagStack, sizeof(TokTagEntry) * capacity);
    tok->msStack = (int32_t*)OSrealloc(tok->msStack, sizeof(int32_t) * capacity);
    ASSERT_TRUE(tok->tagStack && tok->msStack);
    memset(tok->tagStack, 0, sizeof(TokTagEntry) * capacity);
    tok->tagStack[0].name = (char*)"OUTER";
    for (int i = 1; i < capacity; i++)
        tok->tagStack[i].name = tok->tagStack[0].name;
    tok->tagCapacity = tok->msCapacity = capacity;
    // A top index of capacity - 2 leaves one free slot in each stack: A and the outer marked
    // section take them, and whatever is nested inside needs a growth that must be refused.
    tok->tagTop = capacity - 2;
    tok->msTop = capacity - 2;
    std::vector<TokItem> items = readAll();
    // B does not fit (so its end tag finds nothing open), nor does the inner marked section;
    // the sections the stack was filled with are still open at the end.
    EXPECT_EQ(numbers(), (std::vector<int> {5598, 6514, 5598, 4586, 4550}));
    EXPECT_EQ(tok->tagTop, capacity - 2);
    EXPECT_LE(tok->tagCapacity, INT16_MAX);
    EXPECT_LE(tok->msCapacity, INT16_MAX);
    // The forged entries share a string literal as their name, which must not be freed; -1 marks
    // the stack empty, so none of them is taken for a tag to clean up.
    tok->tagTop = -1;
}

TEST_F(TokInternals, DelimiterOrderAndNames)
{
    make();
    // The two-character delimiters stand before the single ones, so that in this order "</" is met
    // before "<" and "&#" before "&".
    const int expectedFirst[] = {DL_ETAGO, DL_CRO,   DL_PIO,  DL_COM, DL_MDO,
                                 DL_MSC,   DL_STAGO, DL_TAGC, DL_ERO, DL_REFC};
    for (int i = 0; i < 10; i++)
        EXPECT_EQ(tok->delimOrder[i], expectedFirst[i]) << i;
    char name[64];
    EXPECT_STREQ(TOKdelim2Name(9, name, sizeof name), "ETAGO");
    EXPECT_STREQ(TOKdelim2Name(0, name, sizeof name), "No delimiter");
    EXPECT_STREQ(TOKdelim2Name(40, name, sizeof name), "Unknown delimiter code 40");
    EXPECT_STREQ(TOKinqDelim(tok, DL_MSC), "]]");
    EXPECT_EQ(TOKsetDelim(tok, DL_NET, "|"), 1);
    EXPECT_STREQ(TOKinqDelim(tok, DL_NET), "|");
    // An unknown code gives null and error 4532 here, whereas TOKdelim2Name above put its answer
    // in the text and reported nothing.
    EXPECT_EQ(TOKinqDelim(tok, 32), nullptr);
    EXPECT_EQ(numbers(), std::vector<int> {4532});
}

TEST_F(TokInternals, CharacterClasses)
{
    make();
    struct {
        int ch;
        int bits;
    } cases[] = {{'a', DV_NAMESTART | DV_NAMECHAR},
                 {'Z', DV_NAMESTART | DV_NAMECHAR},
                 {'7', DV_NAMECHAR},
                 {'-', DV_NAMECHAR | DV_DELIMSTART},
                 {'.', DV_NAMECHAR},
                 {' ', DV_SEPARATOR},
                 {'\f', DV_SEPARATOR},
                 {'<', DV_DELIMSTART},
                 {'_', 0}};
    // The mask leaves out other bits that an entry may carry, so only these four classes are
    // compared.
    for (const auto& c : cases)
        EXPECT_EQ(_TOKtable(tok, CT_DERIVED)[c.ch] &
                      (DV_NAMESTART | DV_NAMECHAR | DV_SEPARATOR | DV_DELIMSTART),
                  c.bits)
            << (char)c.ch;
    EXPECT_TRUE(_TOKtable(tok, CT_DELIMSTART)['<'] & 1);
    EXPECT_FALSE(_TOKtable(tok, CT_DELIMSTART)['>'] & 1);
    EXPECT_EQ(tok->spaceChar, ' ');
}

TEST_F(TokInternals, EntityListingAndSanity)
{
    make();
    std::string doc = "<!DOCTYPE a [<!ENTITY % p 'pt'><!ENTITY g 'gt'>]><a></a>";
    tokens(doc);
    // TOK_ENTdump delivers its listing as reports, one 2526 for each entity, so those from reading
    // the document must go first.
    reports.clear();
    EXPECT_EQ(TOK_ENTdump(tok), 1);
    std::vector<std::string> lines;
    for (const auto& r : reports) {
        EXPECT_EQ(r.number, 2526);
        lines.push_back(r.text);
    }
    // Sorting makes the check independent of the listing's order: the blank before g sorts ahead
    // of "%", and "#" ahead of "p".
    std::sort(lines.begin(), lines.end());
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].find(" g = 'gt'"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("%#DOCUMENT = '"), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find("%p = 'pt'"), std::string::npos) << lines[2];
    EXPECT_EQ(TOK_ENTsanity(tok), 1);
    // The document entity still counts as open after the reading. p and g are never referenced, so
    // the length and the total size are both the document's own.
    EXPECT_EQ(TOK_ENTinqDepth(tok), 1);
    EXPECT_EQ(TOK_ENTinqLen(tok), (int)doc.size());
    EXPECT_EQ(TOK_ENTinqTotalSize(tok), (int)doc.size());
}

TEST_F(TokInternals, AttributeFoundByAToken)
{
    make();
    tokens("<!DOCTYPE p [<!ELEMENT p - - EMPTY><!ATTLIST p align (left|right) left "
           "kind (a|b) a>]><p>");
    // The DTD declares p in lower case, but names are looked up in upper case.
    TokElement* p = _TOKlookupElement(tok, "P");
    ASSERT_NE(p, nullptr);
    char name[16];
    struct {
        const char* token;
        const char* name;
        int found;
    } cases[] = {{"LEFT", "ALIGN", 1}, {"LEF", "", 0}, {"B", "KIND", 1}, {"C", "", 0}};
    // name keeps its content between rounds, so a failed lookup must empty it: "LEF" follows the
    // "ALIGN" found for "LEFT". It also shows that a mere prefix of a token does not match.
    for (const auto& c : cases) {
        EXPECT_EQ(_TOKfindAttrFromToken(p, c.token, name, sizeof name), c.found) << c.token;
        EXPECT_STREQ(name, c.name) << c.token;
    }
}

} // namespace
