// Host items in a view's frame menu: picked with the pointer they call the host's function;
// their states, owner and removal.
#include "qvmview_fixture.h"

#include "engine/menuitem/MenuItem.h"

namespace {

struct Picks {
    int count = 0;
    QvmContextId context = nullptr;
    _QvmMenuItem* item = nullptr;
};

// The data pointer carries the test's Picks back from the menu. The count shows a pick that
// reports more than once, and the stored context and item are compared with the originals
// afterwards.
void countPick(QvmContextId context, _QvmMenuItem* item, void* data)
{
    auto* picks = static_cast<Picks*>(data);
    ++picks->count;
    picks->context = context;
    picks->item = item;
}

TEST_F(QvmViewTest, AHostItemInAViewsMenuCallsTheHostWhenPicked)
{
    QvmBookId book = openGuide();
    ASSERT_NE(book, nullptr);
    QvmViewId view = QVMnewView(book, "fulltext", nullptr, "fulltext", 1, nullptr, nullptr, 0x61);
    ASSERT_NE(view, nullptr);
    QVMmapView(view);
    Picks picks;
    // The address of picks goes in as the callback's data, so picks has to stay alive for as long
    // as the item can be chosen.
    _QvmMenuItem* item = QVMmenuAddViewItem(
        view, "Send to host", QVM_MENU_ITEM_SEPARATOR_BEFORE | QVM_MENU_ITEM_SEPARATOR_AFTER,
        countPick, &picks);
    ASSERT_NE(item, nullptr);
    ASSERT_NE(view->frame->appMenu, nullptr);
    // The menu has to be on screen before an entry can be chosen from it, and the callback is then
    // waited for while events are pumped.
    ASSERT_TRUE(pumpPg(pg, [&] { return viewable(view->frame->appMenu); }));
    ASSERT_TRUE(choose(view->frame->appMenu, static_cast<Widget>(item->internalRep)));
    ASSERT_TRUE(pumpPg(pg, [&] { return picks.count == 1; }));
    EXPECT_EQ(picks.context, context);
    EXPECT_EQ(picks.item, item);

    EXPECT_EQ(QVMmenuInqView(item), view);
    EXPECT_EQ(QVMmenuInqGraphic(item), nullptr);
    EXPECT_EQ(QVMmenuInqColWin(item), nullptr);
    EXPECT_EQ(QVMmenuInqWindowType(item), 1);
    // 7 is neither off nor on, so reading 0 below proves that the query wrote the state. The check
    // itself is refused with 17 and leaves the item unchecked.
    int state = 7;
    EXPECT_EQ(QVMmenuCheckItem(item, 1), 17);
    EXPECT_EQ(QVMmenuInqItemChecked(item, &state), 0);
    EXPECT_EQ(state, 0);
    EXPECT_EQ(QVMmenuEnableItem(item, 0), 0);
    EXPECT_EQ(QVMmenuInqItemEnabled(item, &state), 0);
    EXPECT_EQ(state, 0);
    // Set back to 7 because state is 0 by now: a query on a null item must return 16 and leave the
    // caller's variable alone.
    state = 7;
    EXPECT_EQ(QVMmenuInqItemEnabled(nullptr, &state), 16);
    EXPECT_EQ(state, 7);
    // A null label is refused with 16, and the item stays usable, as the next rename succeeds.
    EXPECT_EQ(QVMmenuRenameItem(item, nullptr), 16);
    EXPECT_EQ(QVMmenuRenameItem(item, "Send again"), 0);
    EXPECT_EQ(QVMmenuRemoveItem(item), 0);
    EXPECT_EQ(view->frame->inqNumItems(), 0);
    QVMdestroyView(view);
    QVMdestroyBook(book);
}

TEST_F(QvmViewTest, AViewWithoutFrameOrALabelGetsNoHostItem)
{
    QvmBookId book = openGuide();
    ASSERT_NE(book, nullptr);
    QvmViewId inForm = viewInForm(book, "fulltext", 300, 200);
    ASSERT_NE(inForm, nullptr);
    EXPECT_EQ(QVMmenuAddViewItem(inForm, "x", 0, countPick, nullptr), nullptr);
    EXPECT_EQ(QVMgetError(), 16);
    // This view has a frame, so the missing label alone accounts for the refusal that follows.
    QvmViewId framed = QVMnewView(book, "fulltext", nullptr, "fulltext", 1, nullptr, nullptr, 0x61);
    ASSERT_NE(framed, nullptr);
    EXPECT_EQ(QVMmenuAddViewItem(framed, nullptr, 0, countPick, nullptr), nullptr);
    EXPECT_EQ(QVMgetError(), 16);
    // Items still in the menu when the view goes are released with it.
    EXPECT_NE(QVMmenuAddViewItem(framed, "kept", 1, countPick, nullptr), nullptr);
    QVMdestroyView(framed);
}

} // namespace
