// Lists: walking, ordered insertion, removal and the memory wrappers' reporting.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "cgmlib/general/cgm_list.h"
#include "cgmlib/general/cgm_mem.h"

using namespace cgm;

namespace {

// Exercises the linked list through small named elements, so that the order of a whole list can be
// compared as a string such as "dabc". The list holds cl_item nodes whose data pointers lead to
// the elements; the elements themselves belong to the tests and are not heap memory, so taking one
// off a list must not free it. The fixture gives each of its tests a new list and empties it
// afterwards, while the key order test builds and frees its own. The memory test switches a global
// error mode and sets it back.
struct Elm {
    // Being the first member, the header shares its address with the element.
    cl_elm_hdr hdr;
    char name;
};

class CgmList : public ::testing::Test {
protected:
    void SetUp() override { list = make_list(); }
    void TearDown() override
    {
        // The items must go while the list still exists; after free_list the pointer is dead.
        remove_elms_from_list(list);
        free_list(list);
    }
    // By items, since an element may be in the list twice.
    std::string walk()
    {
        std::string s;
        for (cl_item* p = list->first; p; p = p->next)
            s += static_cast<Elm*>(p->data)->name;
        return s;
    }
    // Forward and backward links agree.
    void check_links()
    {
        // prev trails one item behind p, so after the loop it is the last item, or null for an
        // empty list, and list->last must match in both cases.
        cl_item* prev = nullptr;
        for (cl_item* p = list->first; p; p = p->next) {
            EXPECT_EQ(p->prev, prev);
            prev = p;
        }
        EXPECT_EQ(list->last, prev);
    }
    cl_list* list = nullptr;
    Elm a {{}, 'a'}, b {{}, 'b'}, c {{}, 'c'}, d {{}, 'd'}, x {{}, 'x'};
};

TEST_F(CgmList, AddWalkAndStep)
{
    ASSERT_EQ(add_elm(&a, list), 1);
    ASSERT_EQ(add_elm(&b, list), 1);
    ASSERT_EQ(add_elm(&c, list), 1);
    EXPECT_EQ(walk(), "abc");
    // A null reference means start: the first element going forward, the last going back.
    EXPECT_EQ(elm_next(list, nullptr), &a);
    EXPECT_EQ(elm_next(list, &b), &c);
    EXPECT_EQ(elm_next(list, &c), nullptr);
    EXPECT_EQ(elm_prev(list, nullptr), &c);
    EXPECT_EQ(elm_prev(list, &a), nullptr);
    // An element that is not in the list gives null, just like the end of the list, so the result
    // alone cannot tell the two apart.
    EXPECT_EQ(elm_next(list, &x), nullptr);
    EXPECT_EQ(add_elm(nullptr, list), 0);
    // Keys go up by one with each appended element.
    EXPECT_EQ(list->first->key + 2, list->last->key);
    check_links();
}

TEST_F(CgmList, PositionalInsertion)
{
    add_elm(&a, list);
    add_elm(&c, list);
    add_elm_after(&b, list, &a);
    add_elm_first(&d, list);
    EXPECT_EQ(walk(), "dabc");
    add_elm_before(&x, list, &d);
    EXPECT_EQ(walk(), "xdabc");
    remove_elm(&x, list);
    // An unknown reference puts the new element at the end (after) or front (before).
    Elm y {{}, 'y'}, z {{}, 'z'}, ghost {{}, 'g'};
    add_elm_after(&y, list, &ghost);
    add_elm_before(&z, list, nullptr);
    EXPECT_EQ(walk(), "zdabcy");
    check_links();
}

TEST_F(CgmList, RecordedItemsStepWithoutSearching)
{
    add_elm2(&a, list);
    add_elm2(&b, list);
    add_elm2(&c, list);
    // Unlike elm_next, a null reference here steps on from the first item, so the answer is b and
    // not a. Going back, it steps from the last item, c, and also gives b.
    EXPECT_EQ(elm_next2(list, nullptr), &b);
    EXPECT_EQ(elm_next2(list, &b), &c);
    EXPECT_EQ(elm_next2(list, &c), nullptr);
    EXPECT_EQ(elm_prev2(list, nullptr), &b);
    EXPECT_EQ(elm_prev2(list, &b), &a);
}

TEST_F(CgmList, RemovalKeepsTheLinks)
{
    // Removing the only element must clear both ends, otherwise the additions that follow would
    // link to a dead item.
    add_elm(&a, list);
    EXPECT_EQ(remove_elm(&a, list), 1);
    EXPECT_EQ(empty_list(list), 1);
    add_elm(&a, list);
    add_elm(&b, list);
    add_elm(&c, list);
    remove_elm(&a, list);
    // With the first item gone, its successor becomes the head and must lose its backward link;
    // the removal of c checks the same at the tail.
    EXPECT_EQ(list->first->data, &b);
    EXPECT_EQ(list->first->prev, nullptr);
    remove_elm(&c, list);
    EXPECT_EQ(list->last->data, &b);
    EXPECT_EQ(list->last->next, nullptr);
    EXPECT_EQ(remove_elm(&x, list), 0);
    // The new element comes first in the arguments, the one it replaces second.
    EXPECT_EQ(replace_elm(&x, &b, list), 1);
    EXPECT_EQ(walk(), "x");
    EXPECT_TRUE(elm_in_list(&x, list));
    check_links();
}

TEST_F(CgmList, CopyAndSubtract)
{
    add_elm(&a, list);
    add_elm(&b, list);
    // The copy appends to the list it is reading, so a loop that ran until the next link was null
    // would never finish.
    copy_list(list, list); // onto itself: doubles once and ends
    EXPECT_EQ(walk(), "abab");
    cl_list* other = make_list();
    add_elm(&a, other);
    // One listed element takes away one occurrence, the first: "abab" loses its leading a and
    // keeps the other.
    remove_elm_list_from_list(other, list);
    EXPECT_EQ(walk(), "bab");
    remove_elms_from_list(other);
    free_list(other);
}

TEST(CgmListOrder, OrderedInsertionByKeys)
{
    cl_list* list = make_list();
    // The tags number the items in order of creation, so 3 ahead of 2 in the result shows the
    // second key at work.
    int tags[5] = {0, 1, 2, 3, 4};
    store_item_from_first(make_item(&tags[0], 1, 0), list);
    store_item_from_first(make_item(&tags[1], 2, 5), list);
    store_item_from_first(make_item(&tags[2], 2, 9), list);
    store_item_from_first(make_item(&tags[3], 2, 7), list);
    store_item_from_last(make_item(&tags[4], 2, 0), list);
    std::vector<int> order;
    for (cl_item* p = list->first; p; p = p->next)
        order.push_back(*static_cast<int*>(p->data));
    // (2,7) goes between (2,5) and (2,9); key 2 from the back goes after the last key 2.
    EXPECT_EQ(order, (std::vector<int> {0, 1, 3, 2, 4}));
    remove_elms_from_list(list);
    free_list(list);
}

TEST(CgmMem, ReportsOnlyInErrorMode)
{
    // Each capture ends when its text is fetched, so the second half needs a new one, started
    // before the call.
    testing::internal::CaptureStderr();
    mem_set_err_mode(0);
    EXPECT_EQ(mem_get2(-1), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    testing::internal::CaptureStderr();
    mem_set_err_mode(1);
    EXPECT_EQ(mem_get2(-1), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error: Out of Memory.\n");
    // The mode is global and would otherwise carry over into later tests.
    mem_set_err_mode(0);
    // A null pointer makes this a first allocation, as with realloc.
    void* p = mem_get_more(nullptr, 16);
    ASSERT_NE(p, nullptr);
    // The block may move when it grows, so only the returned pointer counts from here on.
    p = mem_get_more(p, 64);
    mem_free(p);
}

} // namespace
