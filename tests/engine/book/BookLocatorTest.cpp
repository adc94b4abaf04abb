// Locators resolved step by step, and word counts resolved to the text that holds the word.
#include "engine/book/et.h"
#include "book_fixture.h"
#include "book_sample.h"

namespace {

class BookLocator : public BookTest {
protected:
    void SetUp() override
    {
        BookTest::SetUp();
        et = book("sample", sampleBook());
        ASSERT_NE(et, nullptr);
    }
    _Et* et = nullptr;
};

TEST_F(BookLocator, LocatorsMoveStepByStep)
{
    struct Case {
        EtElement from;
        const char* locator;
        EtElement to;
    } cases[] = {
        {2, "PATH 2/1", 6},
        {2, "path -1", 15},
        {2, "TPATH chapter=2/title=1", 16},
        {2, "TPATH CHAPTER", 3}, // no "=": n is 0, the first child
        {2, "ID x17", 2},
        {2, "PATTERN abc", 2},
        {15, "HREF kind=x", 18},
        {15, "HREF kind=X", 15},
        {15, "REF S2", 18},
        {2, "PATH 9/1", 3},
        {2, "TPATH chapter=2 PATH 2", 18},
        {2, "", 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ETgetTeiLoc(et, c.from, c.locator), c.to) << c.locator;
}

TEST_F(BookLocator, WordPositionsFindTheTextThatHoldsTheWord)
{
    EXPECT_EQ(ETgetWordCount(et, 12), 2);
    EXPECT_EQ(ETgetWordCount(et, 11), -1);
    EtElement text = 0;
    int word = 0, offset = -1;
    EXPECT_EQ(ETgetWordPosition(et, 12, 1, &text, &word, &offset, 0), 1);
    EXPECT_EQ(text, 12u);
    EXPECT_EQ(offset, 0);
    EXPECT_EQ(ETgetWordPosition(et, 12, 2, &text, &word, &offset, 0), 2);
    EXPECT_EQ(offset, 6);
    EXPECT_EQ(ETgetWordPosition(et, 12, 2, &text, &word, &offset, 1), 2);
    EXPECT_EQ(offset, 9);
    // From SECT 8 (its first word "First" is word 3), the third word is "beta".
    EXPECT_EQ(ETgetWordPosition(et, 8, 3, &text, &word, nullptr, 0), 2);
    EXPECT_EQ(text, 12u);
    EXPECT_EQ(ETgetWordPosition(et, 8, 500, &text, &word, &offset, 0), -1);
}

} // namespace
