// Tables of contents in each layout the compiler writes, read back entry by entry, with the
// record cache that layout 90 feeds.
#include <fstream>
#include "engine/book/et.h"
#include "book_fixture.h"
#include "book_sample.h"

namespace {

// Entries of the sample's chapters and sections: chapter 5 (section 8), chapter 15
// (sections 18 and 23).
struct Expected {
  int layout;
  std::vector<EtElement> elements;
  std::vector<int> levels, firstChild, rightSibling;
};

class BookToc : public BookTest {
 protected:
  void SetUp() override {
    BookTest::SetUp();
    et = book("sample", sampleBook(),
              {"-t", "t6=chapter,sect:6", "-t", "t8=chapter,sect:8", "-t",
               "t10=chapter,sect:10", "-t", "t90=chapter,sect:90"});
    ASSERT_NE(et, nullptr);
  }
  _Et* et = nullptr;
};

TEST_F(BookToc, EveryLayoutGivesTheSameTreeInItsOwnOrder) {
  const Expected depthFirst = {0, {5, 8, 15, 18, 23}, {1, 2, 1, 2, 2}, {1, -1, 3, -1, -1},
                               {2, -1, -1, 4, -1}};
  const Expected breadthFirst = {0, {5, 15, 8, 18, 23}, {1, 1, 2, 2, 2}, {2, 3, -1, -1, -1},
                                 {1, -1, -1, 4, -1}};
  for (int layout : {6, 8, 10, 90}) {
    SCOPED_TRACE(layout);
    const Expected& want = layout < 10 ? depthFirst : breadthFirst;
    ASSERT_EQ(ETopenTdir(et, ("t" + std::to_string(layout)).c_str()), 1);
    ASSERT_EQ(ETgetTocEntryCount(et), 5);
    EXPECT_EQ(EToptimalTocTraversalOrder(et), layout < 10 ? 1 : 0);
    EXPECT_EQ(ETtocTitleBearersAreCached(et), layout == 90 ? 1 : 0);
    std::vector<EtElement> elements;
    std::vector<int> levels, first, right;
    for (int i = 0; i < 5; i++) {
      EtElement el = 0;
      int level = 0;
      EXPECT_EQ(ETgetTocElement(et, i, &el, &level), 1);
      elements.push_back(el);
      levels.push_back(level);
      first.push_back(ETgetTocFirstChild(et, i));
      right.push_back(ETgetTocRightSibling(et, i));
    }
    EXPECT_EQ(elements, want.elements);
    EXPECT_EQ(levels, want.levels);
    EXPECT_EQ(first, want.firstChild);
    EXPECT_EQ(right, want.rightSibling);
    EXPECT_EQ(ETgetTocFirstChild(et, -2), 0);
    EXPECT_EQ(ETgetTocRightSibling(et, -2), -1);
    EXPECT_EQ(ETgetTocElement(et, 5, nullptr, nullptr), 0);
    EXPECT_EQ(ETgetTocRootIdx(et, 1), 0);
    EXPECT_EQ(ETgetTocRootIdx(et, 15), layout < 10 ? 2 : 1);
    EXPECT_EQ(ETgetTocRootIdx(et, 18), 3);
    EXPECT_EQ(ETgetTocRootIdx(et, 12), -1);
  }
}

TEST_F(BookToc, LayoutNinetyCarriesTitlesAndTheirRecords) {
  ASSERT_EQ(ETopenTdir(et, "t90"), 1);
  EXPECT_EQ(ETgetTitleBearer(et, 0), 0u);
  ETenableTocCache(et, 1);
  EXPECT_EQ(ETgetTitleBearer(et, 0), 6u);
  EXPECT_EQ(ETgetTitleBearer(et, 1), 16u);
  // The cached records answer as the directory does.
  EXPECT_STREQ(ETgetText(et, 7), "One");
  EXPECT_EQ(ETgetParent(et, 6), 5u);
  EXPECT_EQ(ETreleaseTocContainer(et, 5), 1);
  EXPECT_EQ(ETreleaseTocContainer(et, 5), 0);
  EXPECT_EQ(ETreleaseTocTitleBearer(et, 6), 1);
  EXPECT_EQ(ETreleaseTocContainer(et, 12), 0);
  // Opening another name closes this one and turns the cache off.
  ASSERT_EQ(ETopenTdir(et, "t6"), 1);
  EXPECT_EQ(ETgetTitleBearer(et, 0), 0u);
}

TEST_F(BookToc, ARefusedDirectoryLeavesTheOpenOneInUse) {
  ASSERT_EQ(ETopenTdir(et, "t8"), 1);
  std::string bytes = readFile(dir + "/books/sample/jqr/t10.tdr");
  bytes[19] = 5;  // version 1.5
  write("books/sample/jqr/bad.tdr", bytes);
  EXPECT_EQ(ETopenTdir(et, "bad"), 0);
  EXPECT_TRUE(reported(6190));
  EXPECT_EQ(ETgetTocEntryCount(et), 5);
  EXPECT_EQ(ETgetTocFirstChild(et, 0), 1);
  EXPECT_EQ(ETopenTdir(et, "missing"), 0);
  ETcloseTdir(et);
  reports.clear();
  EXPECT_EQ(ETgetTocElement(et, 0, nullptr, nullptr), 0);
  EXPECT_TRUE(reported(6195));
}

}  // namespace
