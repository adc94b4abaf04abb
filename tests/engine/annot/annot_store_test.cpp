// The annotation store in memory: order of items, deleting, walks, save masks, ranges and
// offsets, and which files a store accepts.
#include "engine/annot/ann.h"
#include "list_files.h"
#include "../container_errors.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>

namespace {

// Gives each test a fresh store named "mine" for revision 3 of "book1", owned by "alice", with a
// temporary directory and a record of reported errors beside it. Tests fill the store through add
// and list an element's items through titlesOf. Those about files save the store, or write a file
// by hand, and read it into a second store.
class AnnotStore : public ::testing::Test {
protected:
    void SetUp() override
    {
        store = ANNOTnew("mine", "book1", 3);
        ASSERT_NE(store, nullptr);
        ANNOTsetOwner(store, "alice");
    }
    void TearDown() override { ANNOTdestroy(store); }

    // An ASSERT in a helper only leaves the helper: a refused item fails the test, but the calling
    // test runs on.
    void add(long element, const char* title, const char* owner = nullptr, int access = 0)
    {
        ASSERT_EQ(ANNOTaddItem(store, element, title, owner, access, 1, "note", "", ""), 0);
    }
    // Item numbers start at 1 and have no gaps, so the first number without an item ends the walk.
    // The titles are copied into strings, so the result stays valid when the store changes later.
    std::vector<std::string> titlesOf(_Annot* s, long element)
    {
        std::vector<std::string> out;
        const char* title;
        for (int n = 1; ANNOTgetItem(s, element, n, &title, nullptr, nullptr, nullptr, nullptr,
                                     nullptr, nullptr);
             n++)
            out.push_back(title);
        return out;
    }
    // Loads the file into a fresh store of the same book; its titles by element.
    _Annot* loaded(const std::string& path, long offset = 0, int* result = nullptr)
    {
        // The caller owns the store returned and must destroy it, also when the load was refused;
        // the load's outcome is passed on only through result.
        _Annot* other = ANNOTnew(nullptr, "book1", 3);
        int r = ANNOTloadOffset(other, path.c_str(), "book1", 3, offset);
        if (result)
            *result = r;
        return other;
    }

    EngineTmpDir dir;
    ReportedErrors errors;
    // Null until SetUp has made the store. TearDown destroys it before dir and errors go, as the
    // fixture's members outlive TearDown.
    _Annot* store = nullptr;
};

// A new item goes in front of the element's others, so number 1 is the newest and every number
// moves up by one with each add.
TEST_F(AnnotStore, NewestFirstAndDeleting)
{
    add(4, "one");
    add(4, "two");
    add(4, "three");
    EXPECT_EQ(titlesOf(store, 4), (std::vector<std::string> {"three", "two", "one"}));
    const char* type;
    int count, access;
    EXPECT_EQ(ANNOTcheckFirst(store, 4, &type, &count, &access), 1);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(ANNOTcheckFirst(store, 5, &type, &count, &access), 0);
    // The delete calls return 0 when they removed something and 1 when no item has that number.
    EXPECT_EQ(ANNOTdeleteItem(store, 4, 4), 1) << "no fourth item";
    // Of three, two, one this removes "two"; "one" moves from number 3 to number 2.
    EXPECT_EQ(ANNOTdeleteItem(store, 4, 2), 0);
    EXPECT_EQ(titlesOf(store, 4), (std::vector<std::string> {"three", "one"}));
    add(4, "four"); // reuses the released item, cleared
    EXPECT_EQ(titlesOf(store, 4), (std::vector<std::string> {"four", "three", "one"}));
    // Only the items go: the store itself stays usable and keeps its name.
    EXPECT_EQ(ANNOTdeleteAllItems(store), 0);
    EXPECT_EQ(ANNOTcheckElement(store, 4), 0);
    EXPECT_STREQ(ANNOTinqName(store), "mine");
}

// The access masks take only items added without an owner, here in alice's store: bob's item on
// element 7 has access 0, yet ANNOT_MASK_ACCESS0 leaves it out and only ANNOT_MASK_ALL saves it.
TEST_F(AnnotStore, SaveLoadKeepsOrderAndAppliesMasks)
{
    add(4, "one");
    add(4, "two");
    add(6, "private", nullptr, 1);
    add(7, "theirs", "bob", 0);
    struct Case {
        int mask;
        std::vector<long> elements;
    } cases[] = {{ANNOT_MASK_ALL, {4, 6, 7}},
                 {ANNOT_MASK_ACCESS0, {4}},
                 {ANNOT_MASK_ACCESS1, {6}},
                 {ANNOT_MASK_ACCESS0 | ANNOT_MASK_ACCESS1, {4, 6}}};
    // The path is the same in each round, so every save must replace the file of the mask before
    // it.
    for (const Case& c : cases) {
        std::string path = dir / "m.ann";
        ASSERT_EQ(ANNOTsave(store, path.c_str(), c.mask), 0);
        _Annot* back = loaded(path);
        // All three elements are asked for under each mask; std::count gives 1 for those that must
        // be there and 0 for those that must be missing.
        for (long e : {4L, 6L, 7L})
            EXPECT_EQ(ANNOTcheckElement(back, e),
                      std::count(c.elements.begin(), c.elements.end(), e))
                << "mask " << c.mask << " element " << e;
        // The store lists two, one. Each item read goes in front of those read before it, so the
        // list comes back as one, two.
        if (c.mask == ANNOT_MASK_ALL) {
            EXPECT_EQ(titlesOf(back, 4), (std::vector<std::string> {"one", "two"}))
                << "read back newest first, so the order turns";
        }
        ANNOTdestroy(back);
    }
}

TEST_F(AnnotStore, RangeAndOffsetReturnItemsToTheirPlace)
{
    add(100, "in");
    add(150, "in too");
    add(300, "out");
    std::string path = dir / "range.ann";
    // The range 100 to 200 takes the first two items, and the offset -90 is added to their numbers
    // as they are written: 100 becomes 10 and 150 becomes 60. Item 300 is outside; had it been
    // saved, it would be at 210.
    ASSERT_EQ(ANNOTsaveRange(store, path.c_str(), ANNOT_MASK_ALL, nullptr, 3, 100, 200, -90), 0);
    _Annot* shifted = loaded(path);
    EXPECT_EQ(titlesOf(shifted, 10), std::vector<std::string> {"in"});
    EXPECT_EQ(titlesOf(shifted, 60), std::vector<std::string> {"in too"});
    EXPECT_EQ(ANNOTcheckElement(shifted, 210), 0);
    ANNOTdestroy(shifted);
    // Loading with the opposite offset undoes the shift: 10 + 90 = 100 and 60 + 90 = 150.
    _Annot* back = loaded(path, 90);
    EXPECT_EQ(titlesOf(back, 100), std::vector<std::string> {"in"});
    EXPECT_EQ(titlesOf(back, 150), std::vector<std::string> {"in too"});
    ANNOTdestroy(back);
}

// A shared file of a virtual book's part is read with the part's offset: a number that the
// offset pushes past a long's range refuses the whole file as damaged.
TEST_F(AnnotStore, ANumberTheOffsetOverflowsRefusesTheFile)
{
    // With a 64-bit long the largest value ends in 807 and the smallest in 808. So 800 + 7 just
    // fits and 800 + 8 is one too many; -800 - 9 is one below the smallest. The last case reaches
    // LONG_MAX exactly from a small number, which must still load.
    struct Case {
        const char* value;
        long offset;
        int result;
    } cases[] = {{"9223372036854775800", 7, 0},
                 {"9223372036854775800", 8, 1},
                 {"9223372036854775807", 100, 1},
                 {"-9223372036854775800", -9, 1},
                 {"5", LONG_MAX - 5, 0}};
    for (const Case& c : cases) {
        std::string text = std::string("<ANNOTLIST book=\"book1\" rev=\"3\">\n"
                                       "<LINK title=\"near\" access=\"0\" time=\"1\">\n"
                                       "\t<SOURCE value=\"") +
                           c.value +
                           "\" type=\"eid\">\n"
                           "\t<TARGET type=\"note\" value=\"\">\n</LINK>\n</ANNOTLIST>\n";
        std::string path = dir.write("part.ann", text);
        errors.reports.clear();
        // A value that no case expects, so a result that was never set cannot pass.
        int result = -1;
        _Annot* read = loaded(path, c.offset, &result);
        EXPECT_EQ(result, c.result) << c.value << " + " << c.offset;
        // The full walk must be started before the first step; it goes through the items of the
        // whole store, so an item that landed on a wrong element is counted too.
        ANNOTstartFullSeq(read);
        long element = 0;
        int items = 0;
        while (ANNOTnextFullSeq(read, &element, nullptr, nullptr, nullptr, nullptr, nullptr,
                                nullptr, nullptr))
            items++;
        EXPECT_EQ(items, c.result == 0 ? 1 : 0) << c.value << " + " << c.offset;
        if (c.result == 0) {
            // The sum is formed only for accepted files, where it is known to fit in a long.
            EXPECT_EQ(element, strtol(c.value, nullptr, 10) + c.offset);
        }
        // A refused file gives exactly one report and an accepted one none.
        EXPECT_EQ(errors.numbers(),
                  c.result ? std::vector<int> {ANN_ERR_DAMAGED} : std::vector<int> {});
        ANNOTdestroy(read);
    }
}

TEST_F(AnnotStore, FilesOfOtherBooksAndRevisions)
{
    add(4, "x");
    std::string path = dir / "rev.ann";
    ASSERT_EQ(ANNOTsave(store, path.c_str(), ANNOT_MASK_ALL), 0);
    // "BOOK1" matches "book1", so the case of letters does not count. Another book gives 2. Asking
    // for revision 4 with a store of revision 3 gives 3, while a store of revision 0 takes the
    // same request, and a requested revision of -1 is accepted as well.
    struct Case {
        const char* book;
        int storeRev, rev, result;
    } cases[] = {{"BOOK1", 3, 3, 0},
                 {"other", 3, 3, 2},
                 {"book1", 3, 4, 3},
                 {"book1", 0, 4, 0},
                 {"book1", 3, -1, 0}};
    for (const Case& c : cases) {
        _Annot* other = ANNOTnew(nullptr, c.book, c.storeRev);
        EXPECT_EQ(ANNOTloadOffset(other, path.c_str(), c.book, c.rev, 0), c.result) << c.book;
        // A refused file must leave the store empty, not partly filled.
        EXPECT_EQ(ANNOTcheckElement(other, 4), c.result == 0 ? 1 : 0) << c.book;
        ANNOTdestroy(other);
    }
    _Annot* empty = ANNOTnew("e", "b", 1);
    ASSERT_EQ(ANNOTsave(empty, path.c_str(), ANNOT_MASK_ALL), 0);
    std::string text = readFile(path);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2) << "an empty store saves two lines";
    ANNOTdestroy(empty);
}

} // namespace
