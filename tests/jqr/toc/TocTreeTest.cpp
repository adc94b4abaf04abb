// The outline's tree over a book of the test's own: what binding loads from a depth-first and a
// breadth-first directory, the line arithmetic through expanding and collapsing, the levels a
// sheet asks for, views rooted inside the book, and binding failures.
#include <string.h>

#include <algorithm>

#include "TocTestSupport.h"
#include "engine/render/Render.h"

namespace {

class TocTree : public TocFixture, public ::testing::WithParamInterface<const char*> { };

// Chapter c's line when nothing is expanded below the second level: c * 4.
long chapterLine(int c)
{
    return (c - 1) * 4;
}

} // namespace

TEST_P(TocTree, BindingLoadsTwoLevelsInDocumentOrder)
{
    _Et* book = outlineBook();
    ASSERT_TRUE(book);
    ASSERT_TRUE(bind(book, GetParam(), outlineSheet()));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(toc->getSize(), 16); // 4 chapters, 12 sections
    std::vector<unsigned long> shown = elements();
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
    EXPECT_EQ(std::adjacent_find(shown.begin(), shown.end()), shown.end());
    for (long line = 0; line < 16; line++) {
        EXPECT_EQ(toc->getLevel(line), line % 4 == 0 ? 1 : 2) << line;
        EXPECT_STREQ(ETgetShortType(book, (EtElement)toc->getElement(line)),
                     line % 4 == 0 ? "CHAPTER" : "SECT")
            << line;
    }
    EXPECT_EQ(toc->getLevel(16), -1);
    EXPECT_EQ(toc->getElement(16), 0u);
    EXPECT_EQ(toc->getElement(-1), 0u);
    // Sections have unloaded children: expandable, not expanded.
    EXPECT_EQ(toc->root->firstChild->firstChild->flags & (TOC_NODE_EXPANDABLE | TOC_NODE_EXPANDED),
              TOC_NODE_EXPANDABLE);
    EXPECT_TRUE(reports.reports.empty());
}

TEST_P(TocTree, ExpandingAndCollapsingMoveTheLinesBelow)
{
    _Et* book = outlineBook();
    ASSERT_TRUE(book && bind(book, GetParam(), outlineSheet()));
    unsigned long chapter3 = toc->getElement(chapterLine(3));
    unsigned long section = toc->getElement(5); // section 2.1
    _TocNode* top = toc->topNode;
    int before = changes;

    EXPECT_EQ(toc->expand(chapterLine(1)), 0); // already expanded
    EXPECT_EQ(toc->expand(5), 1);
    EXPECT_EQ(changes, before + 1);
    EXPECT_EQ(toc->getSize(), 18);
    EXPECT_EQ(toc->getElement(5), section);
    EXPECT_EQ(toc->getLevel(6), 3);
    EXPECT_EQ(toc->getLevel(7), 3);
    EXPECT_EQ(toc->getElement(chapterLine(3) + 2), chapter3);
    EXPECT_EQ(toc->_findLineByNode(toc->root->firstChild->nextSibling->nextSibling),
              chapterLine(3) + 2);
    EXPECT_EQ(toc->topNode, top);
    EXPECT_EQ(toc->expand(5), 0);
    EXPECT_EQ(toc->getSize(), 18);
    // Leaves cannot be expanded.
    EXPECT_EQ(toc->expand(6), 0);
    EXPECT_EQ(toc->collapse(6), 0);

    // Collapsing the chapter takes its sections and their loaded parts: 18 - 5.
    EXPECT_EQ(toc->collapse(chapterLine(2)), 1);
    EXPECT_EQ(toc->getSize(), 13);
    EXPECT_EQ(toc->getElement(chapterLine(2) + 1), chapter3);
    EXPECT_EQ(toc->collapse(chapterLine(2)), 0);
    // Expanding it again gives its direct children only.
    EXPECT_EQ(toc->expand(chapterLine(2)), 1);
    EXPECT_EQ(toc->getSize(), 16);
    EXPECT_EQ(toc->getElement(5), section);
    EXPECT_EQ(toc->getLevel(6), 2);
    EXPECT_EQ(toc->root->count, (unsigned long)toc->getSize());
    std::vector<unsigned long> shown = elements();
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
}

TEST_P(TocTree, SheetAttributesChooseTheLevelsLoaded)
{
    _Et* book = outlineBook();
    ASSERT_TRUE(book);
    struct Case {
        const char* attributes;
        long lines;
    } cases[] = {{"levels=3", 40},  {"LEVELS=\"1\"", 4}, {"levels=0", 16},
                 {"levels=-2", 16}, {"levels=many", 16}, {"", 16}};
    for (const Case& c : cases) {
        _Styles* sheet = outlineSheet();
        ASSERT_TRUE(sheet);
        STYLESsetSheetAttributes(sheet, c.attributes);
        delete toc;
        toc = new Toc(pg, fonts, colors, "unused", top);
        ASSERT_TRUE(bind(book, GetParam(), sheet)) << c.attributes;
        EXPECT_EQ(toc->getSize(), c.lines) << c.attributes;
        std::vector<unsigned long> shown = elements();
        EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end())) << c.attributes;
    }
}

TEST_P(TocTree, AViewRootedInsideTheBookShowsOnlyItsRecords)
{
    _Et* book = outlineBook();
    ASSERT_TRUE(book && bind(book, GetParam(), outlineSheet()));
    unsigned long chapter2 = toc->getElement(chapterLine(2));
    delete toc;
    toc = new Toc(pg, fonts, colors, "unused", top);
    ASSERT_TRUE(bind(book, GetParam(), outlineSheet(), chapter2));
    EXPECT_EQ(toc->getSize(), 4);
    EXPECT_EQ(toc->getElement(0), chapter2);
    EXPECT_EQ(toc->getLevel(1), 2);
    EXPECT_LE(toc->getElement(3), ETgetLast(book, (EtElement)chapter2));
}

INSTANTIATE_TEST_SUITE_P(DepthAndBreadthFirst, TocTree, ::testing::Values("t6", "t10"));

TEST_F(TocFixture, AFailedBindingLeavesTheViewUnbound)
{
    _Et* book = outlineBook();
    ASSERT_TRUE(book);
    _Styles* sheet = outlineSheet();
    EXPECT_FALSE(bind(book, "t6", nullptr));
    EXPECT_EQ(reports.count(8160), 1);
    EXPECT_FALSE(bind(nullptr, "t6", sheet));
    EXPECT_EQ(reports.count(8160), 2);
    EXPECT_TRUE(reports.said("element tree"));
    // A directory the book does not have: unbound, so another directory can be tried.
    EXPECT_FALSE(bind(book, "missing", sheet));
    EXPECT_TRUE(bind(book, "t6", sheet));
    EXPECT_EQ(reports.count(8161), 0);
    EXPECT_EQ(toc->getSize(), 16);
    // Bound now: a second binding is refused and changes nothing.
    EXPECT_FALSE(bind(book, "t10", sheet));
    EXPECT_EQ(reports.count(8161), 1);
    EXPECT_EQ(toc->getSize(), 16);
}

TEST_F(TocFixture, ResetReloadsAndForgetsExpansion)
{
    _Et* book = outlineBook();
    ASSERT_TRUE(book && bind(book, "t6", outlineSheet()));
    ASSERT_EQ(toc->expand(1), 1);
    ASSERT_EQ(toc->getSize(), 18);
    EXPECT_EQ(toc->reset(nullptr, 0, "t10", nullptr), 1);
    EXPECT_EQ(toc->getSize(), 16);
    EXPECT_STREQ(toc->tdirName, "t10");
    // The renderer keeps the view's sheet when the reset names none.
    EXPECT_TRUE(toc->render->bound());
    // A directory that cannot be opened leaves an empty outline.
    EXPECT_EQ(toc->reset(nullptr, 0, "missing", nullptr), 1);
    EXPECT_EQ(toc->getSize(), 0);
    EXPECT_EQ(toc->getElement(0), 0u);
}

TEST_F(TocFixture, ASecondViewCopiesTheOutlineAndSelectsTheActiveSection)
{
    _Et* book = outlineBook();
    ASSERT_TRUE(book && bind(book, "t6", outlineSheet()));
    ASSERT_EQ(toc->expand(5), 1);
    unsigned long section = toc->getElement(5);
    toc->setActiveSection(toc->getElement(6) + 1); // inside part 2.1.1
    EXPECT_EQ(toc->getActiveRecord(), 6);
    toc->setActiveSection(section);
    EXPECT_EQ(toc->activeRecord, section);
    Toc copy(pg, top, toc, nullptr);
    EXPECT_EQ(copy.getSize(), 18);
    EXPECT_EQ(copy.getElement(5), section);
    EXPECT_EQ(copy.styles, toc->styles);
    // The active section and its loaded parts are selected; the top line is the one before.
    std::vector<unsigned long> picked;
    copy.checkMode(
        [](void* out, unsigned long eid, int index) -> char {
            if (index)
                static_cast<std::vector<unsigned long>*>(out)->push_back(eid);
            return 1;
        },
        &picked);
    // The expanded section reports its title, its parts their containers.
    ASSERT_EQ(picked.size(), 3u);
    EXPECT_EQ(picked[0], section + 1);
    EXPECT_EQ(picked[1], toc->getElement(6));
    EXPECT_EQ(picked[2], toc->getElement(7));
    EXPECT_EQ(copy._findLineByNode(copy.topNode), 4);
}

// Which element is an entry's title, by the container's "title-tag".
TEST_F(TocFixture, TitleTagsNameTheTitleElement)
{
    _Et* book = outlineBook();
    ASSERT_TRUE(book);
    struct Case {
        const char* tag;
        long offset; // from the chapter's element; -1: the element numbered 5
        bool marker; // the chapter stands for itself behind the marker text
    } cases[] = {{"title", 1, false}, {"#TEXT", 0, false}, {"\"x\"", 0, false},
                 {"5", -1, false},    {"nosuch", 0, true}, {"", 0, false}};
    for (const Case& c : cases) {
        std::string text = kOutlineSheet;
        size_t at = text.find("<title-tag>title</>");
        text.replace(at, strlen("<title-tag>title</>"), std::string("<title-tag>") + c.tag + "</>");
        _Styles* sheet = sheetFile(dir.write("tags.v", text));
        ASSERT_TRUE(sheet);
        delete toc;
        toc = new Toc(pg, fonts, colors, "unused", top);
        ASSERT_TRUE(bind(book, "t6", sheet)) << c.tag;
        unsigned long chapter = toc->getElement(0);
        unsigned long want = c.offset < 0 ? 5 : chapter + c.offset;
        EXPECT_EQ(toc->getTitleElement(chapter), want) << c.tag;
        _StyleStruct* style = STYLESqueryStyle(sheet, nullptr, book, chapter);
        const char* before = STYLESinqStringItem(style, STYLE_TEXT_BEFORE);
        EXPECT_EQ(before && std::string(before) == "---", c.marker) << c.tag;
    }
}

// An expanded entry whose title is its own text reports only its selected parts.
TEST_F(TocFixture, SelectionReportsSkipOwnTitledExpandedEntries)
{
    _Et* book = outlineBook();
    ASSERT_TRUE(book);
    std::string text = kOutlineSheet;
    text.replace(text.find("<title-tag>title</>"), strlen("<title-tag>title</>"),
                 "<title-tag>#TEXT</>");
    ASSERT_TRUE(bind(book, "t6", sheetFile(dir.write("own.v", text))));
    for (long line = 0; line < 4; line++)
        toc->selectIdx(line, 1);
    EXPECT_TRUE(toc->isSelected());
    std::vector<std::pair<unsigned long, int>> seen;
    EXPECT_EQ(toc->checkMode(
                  [](void* out, unsigned long eid, int index) -> char {
                      static_cast<std::vector<std::pair<unsigned long, int>>*>(out)->push_back(
                          {eid, index});
                      return 1;
                  },
                  &seen),
              1);
    EXPECT_EQ(
        seen,
        (std::vector<std::pair<unsigned long, int>> {
            {toc->getElement(1), 1}, {toc->getElement(2), 2}, {toc->getElement(3), 3}, {0, 0}}));
    // A visitor that stops ends the walk without the closing call.
    seen.clear();
    EXPECT_EQ(toc->checkMode(
                  [](void* out, unsigned long eid, int index) -> char {
                      static_cast<std::vector<std::pair<unsigned long, int>>*>(out)->push_back(
                          {eid, index});
                      return 0;
                  },
                  &seen),
              0);
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_EQ(toc->checkMode(nullptr, nullptr), 0);
}
