// The application windows: the main (library) window made once, its messages, its close and
// quit hooks, the frame window of frame-window mode, and host items in the menus of library
// and graphic windows picked with the pointer.
#include "qvmview_fixture.h"

#include "engine/menuitem/MenuItem.h"
#include "engine/menuitem/MenuItemList.h"
#include "jqr/dialog/DialogMessage.h"
#include <X11/CoreP.h>

#include "jqr/bwin/Bwin.h"
#include "jqr/ctl/CtlList.h"
#include "jqr/qvm/qvm_graphic.h"
#include "jqr/qvxwin/Qvxwin.h"
#include "jqr/rwin/Rwin.h"

namespace {

// Records the calls of an application callback. Its address is registered along with record, so it
// has to live as long as the context may still call it.
struct AppCalls {
    int count = 0;
    std::vector<std::string> texts;

    // Every call adds exactly two texts, with "" for a null argument, so a test can compare the
    // whole list: a command with one argument is recorded as {"host-command", ""}.
    static int record(QvmContextId, void* self, void* a, void* b, void*, void*)
    {
        auto* calls = static_cast<AppCalls*>(self);
        ++calls->count;
        for (void* text : {a, b})
            calls->texts.push_back(text ? static_cast<const char*>(text) : "");
        return 0;
    }
};

// Records picks of a host's menu item. The context and item are those of the latest pick; count
// tells whether there was more than one.
struct AppPicks {
    int count = 0;
    QvmContextId context = nullptr;
    _QvmMenuItem* item = nullptr;

    static void record(QvmContextId context, _QvmMenuItem* item, void* self)
    {
        auto* picks = static_cast<AppPicks*>(self);
        ++picks->count;
        picks->context = context;
        picks->item = item;
    }
};

// The public window id is the address of the Bwin itself, so the cast gives the tests its
// internals. It is null while the context has no library window.
Bwin* library(QvmContextId context)
{
    return reinterpret_cast<Bwin*>(QVMinqDefaultColWin(context));
}

// The sequence is an object of its own, separate from the context's windows, and the caller has to
// destroy it after the walk.
int colWinCount(QvmContextId context)
{
    _Ilist* list = QVMstartColWinSequence(context);
    int n = 0;
    while (QVMnextColWinSequence(list))
        n++;
    QVMdestroyColWinSequence(list);
    return n;
}

// The history windows and records the context holds.
int historyCount(QvmContextId context)
{
    int n = 0;
    long key;
    void* value;
    HASHstartSeq(context->histories);
    while (HASHnextSeq(context->histories, &key, &value))
        n++;
    return n;
}

// A menu that refuses to give up its items, as a toolkit may.
class StubbornList : public MenuItemList {
public:
    // Zero means the menu accepted the change; the 1 from handleItemRemove below is the refusal
    // under test.
    int handleItemNameChange(MenuItem*, const char*) override { return 0; }
    int handleItemStateChange(MenuItem*, MenuItemState) override { return 0; }
    int handleItemAdd(MenuItem*) override { return 0; }
    int handleItemRemove(MenuItem*) override { return 1; }
    int initMenu() override { return 0; }
};

TEST_F(QvmViewTest, TheMainWindowIsMadeOnceWithOneQuitCallback)
{
    // Mapping and unmapping give 3 while there is no main window, which differs from the -1 for a
    // null context.
    EXPECT_EQ(QVMmapMainWindow(context), 3);
    EXPECT_EQ(QVMunmapMainWindow(context), 3);
    EXPECT_EQ(QVMinqDefaultColWin(context), nullptr);
    EXPECT_EQ(QVMcreateMainWindow(nullptr, "library", nullptr, nullptr, nullptr, nullptr), -1);

    AppCalls quits;
    ASSERT_EQ(
        QVMcreateMainWindow(context, "library", "Books", qvmSamples(), AppCalls::record, &quits),
        0);
    Bwin* window = library(context);
    ASSERT_NE(window, nullptr);
    EXPECT_STREQ(QVMinqBookDatabases(context), qvmSamples());
    // The same call again succeeds but makes nothing: the default window keeps its address and the
    // context still holds one library window.
    ASSERT_EQ(
        QVMcreateMainWindow(context, "library", "Books", qvmSamples(), AppCalls::record, &quits),
        0);
    EXPECT_EQ(library(context), window);
    EXPECT_EQ(colWinCount(context), 1);

    // The same call that gave 3 above succeeds now that the window exists. Its appearance on the
    // screen has to be waited for.
    EXPECT_EQ(QVMmapMainWindow(context), 0);
    ASSERT_TRUE(pumpPg(pg, [&] { return viewable(window->shell); }));
    char book[1], collection[1];
    short length = 0, length2 = 0;
    // Nothing is selected in the list yet.
    EXPECT_EQ(
        QVMinqCurrentBook(QVMinqDefaultColWin(context), book, 1, &length, collection, 1, &length2),
        -1);
    EXPECT_EQ(QVMinqCurrentBook(nullptr, book, 1, &length, collection, 1, &length2), -1);
    // A book chosen in the list is the current one; a one-byte buffer cannot take its name.
    window->_list->_books->selectItem(1);
    // 15 reports a buffer that is too small, as opposed to the -1 for no selection: even a name of
    // one character needs a second byte for its terminator.
    EXPECT_EQ(
        QVMinqCurrentBook(QVMinqDefaultColWin(context), book, 1, &length, collection, 1, &length2),
        15);
    // The one database is the active collection.
    char active[512];
    short count = 0;
    // The collections come back as text in the buffer and their number in count, here the one
    // database the window was created with.
    EXPECT_EQ(
        QVMinqActiveCols(QVMinqDefaultColWin(context), active, sizeof active, &length, &count), 0);
    EXPECT_STREQ(active, qvmSamples());
    EXPECT_EQ(count, 1);
    EXPECT_EQ(QVMinqActiveCols(nullptr, active, 1, &length, &count), -1);
    EXPECT_EQ(QVMupdateColWin(QVMinqDefaultColWin(context), ""), 0);
    EXPECT_EQ(QVMupdateColWin(nullptr, ""), -1);

    // Quitting runs the one callback registered; the second creation added none.
    EXPECT_EQ(_QVMhandleQuitAll(context), 0);
    EXPECT_EQ(quits.count, 1);
    // The callback only records, so the window outlives the quit and can still be unmapped.
    EXPECT_EQ(QVMunmapMainWindow(context), 0);
}

TEST_F(QvmViewTest, TheLibraryWindowOpensAndClosesBooksOrLeavesThemToTheHost)
{
    ASSERT_EQ(QVMcreateMainWindow(context, "library", nullptr, qvmSamples(), nullptr, nullptr), 0);
    Bwin* window = library(context);
    ASSERT_NE(window, nullptr);
    const char* db = qvmSamples();
    // The handler is called directly with the window's own message; the two strings are the
    // database and the book name.
    _QVMhandleBwin(window, BWIN_MSG_OPEN, (void*)db, (void*)"guide", nullptr);
    // The lookup finds open books only, so the same call serves below to show that the book was
    // closed or never opened.
    QvmBookId book = QVMgetBook(context, db, "guide");
    ASSERT_NE(book, nullptr);
    _Ilist* views = QVMstartViewSequence(book);
    // Opening from the library also makes a view of the book, not just the book.
    EXPECT_NE(QVMnextViewSequence(views), nullptr);
    QVMdestroyViewSequence(views);
    // Open again: the same book, raised.
    _QVMhandleBwin(window, BWIN_MSG_OPEN, (void*)db, (void*)"guide", nullptr);
    // The second open must not load another copy, so the handle stays the same.
    EXPECT_EQ(QVMgetBook(context, db, "guide"), book);

    _QVMhandleBwin(window, BWIN_MSG_CLOSE, (void*)db, (void*)"guide", nullptr);
    EXPECT_EQ(QVMgetBook(context, db, "guide"), nullptr);
    _QVMhandleBwin(window, BWIN_MSG_CLOSE, (void*)db, (void*)"guide", nullptr);
    // The close of a book that is not open is refused in the error box.
    EXPECT_TRUE(pumpPg(pg, [&] { return viewable(context->errorDialog->shell); }));

    // A host that opens books itself is asked instead; its commands reach it too.
    AppCalls opens, commands;
    // In these calls 5 registers for the opening of books and 4 for commands from the window's
    // menus.
    ASSERT_EQ(QVMaddApplicationCallback(context, 5, AppCalls::record, &opens), 0);
    ASSERT_EQ(QVMaddApplicationCallback(context, 4, AppCalls::record, &commands), 0);
    _QVMhandleBwin(window, BWIN_MSG_OPEN, (void*)db, (void*)"guide", nullptr);
    EXPECT_EQ(opens.count, 1);
    EXPECT_EQ(opens.texts, (std::vector<std::string> {db, "guide"}));
    // With an open callback registered the library opens nothing itself, and this callback only
    // records, so the book stays closed.
    EXPECT_EQ(QVMgetBook(context, db, "guide"), nullptr);
    _QVMhandleBwin(window, BWIN_MSG_APPLICATION, (void*)"host-command", nullptr, nullptr);
    EXPECT_EQ(commands.texts, (std::vector<std::string> {"host-command", ""}));
}

TEST_F(QvmViewTest, ClosingTheLastLibraryWindowQuitsOnlyThroughTheHost)
{
    ASSERT_EQ(QVMcreateMainWindow(context, "library", nullptr, qvmSamples(), nullptr, nullptr), 0);
    Bwin* window = library(context);
    ASSERT_NE(window, nullptr);
    // No frame window and no quit callback: the window goes, the process stays.
    window->closeProc(window->closeData);
    EXPECT_EQ(QVMinqDefaultColWin(context), nullptr);

    // The first window is gone, so this creation makes a new one, this time with a quit callback.
    AppCalls quits;
    ASSERT_EQ(
        QVMcreateMainWindow(context, "library", nullptr, qvmSamples(), AppCalls::record, &quits),
        0);
    window = library(context);
    window->closeProc(window->closeData);
    EXPECT_EQ(quits.count, 1);
    // The host decides: the window is still there.
    EXPECT_EQ(library(context), window);
}

TEST_F(QvmViewTest, InFrameModeTheFrameMakesLibraryWindowsThatCloseAlone)
{
    // The mode has to be set before the main window is created, because that call is what makes
    // the frame window.
    context->flags |= QVM_FRAME_MODE;
    AppCalls quits, commands;
    ASSERT_EQ(
        QVMcreateMainWindow(context, "library", nullptr, qvmSamples(), AppCalls::record, &quits),
        0);
    auto* frame = static_cast<Qvxwin*>(context->frameWindow);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(_QVMqvxwinCB(frame, nullptr, QVXWIN_LIBRARY, nullptr), 0);
    // With a null context the message does nothing and gives 0; with a real one it makes a library
    // window and gives 1. Together with the window from the creation that makes two.
    EXPECT_EQ(_QVMqvxwinCB(frame, context, QVXWIN_LIBRARY, nullptr), 1);
    ASSERT_EQ(colWinCount(context), 2);
    Bwin* newest = library(context);
    EXPECT_TRUE(pumpPg(pg, [&] { return viewable(newest->shell); }));
    ASSERT_EQ(QVMaddApplicationCallback(context, 4, AppCalls::record, &commands), 0);
    _QVMqvxwinCB(frame, context, QVXWIN_APPLICATION, (void*)"frame-command");
    // The command from the frame reaches the same application callback as a library window's, as
    // its first text.
    EXPECT_EQ(commands.texts.front(), "frame-command");

    // With a frame window, closing a library window removes just that one.
    newest->closeProc(newest->closeData);
    // The count drops from two to one and the quit callback stays silent, although one is
    // registered: without a frame window the same close would have called it.
    EXPECT_EQ(colWinCount(context), 1);
    EXPECT_EQ(quits.count, 0);

    // A view's "open-book" shows the library's open dialog over the view.
    QvmBookId book = openGuide();
    ASSERT_NE(book, nullptr);
    QvmViewId view = QVMnewView(book, "fulltext", nullptr, "fulltext", 1, nullptr, nullptr, 0x61);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(QVMperformViewMenuAction(view, "open-book"), 0);
    // The dialog belongs to the library window that is left, not to the view that asked for it.
    EXPECT_NE(library(context)->_bookDialog, nullptr);
    QVMdestroyView(view);
    QVMdestroyBook(book);
}

TEST_F(QvmViewTest, TheLibraryAndTheFrameStartHistoryWindows)
{
    context->flags |= QVM_FRAME_MODE;
    ASSERT_EQ(QVMcreateMainWindow(context, "library", nullptr, qvmSamples(), nullptr, nullptr), 0);
    ASSERT_EQ(QVMmapMainWindow(context), 0);
    Bwin* window = library(context);
    // The menu is chosen through the window on the screen, so the window has to be visible first.
    ASSERT_TRUE(pumpPg(pg, [&] { return viewable(window->shell); }));
    ASSERT_TRUE(chooseMenu(window->menubar, "File", "Record History"));
    // The menu pick arrives as events and has to be waited for; the frame's message below is a
    // direct call, so its history can be counted at once.
    EXPECT_TRUE(pumpPg(pg, [&] { return historyCount(context) == 1; }));
    _QVMqvxwinCB(static_cast<Qvxwin*>(context->frameWindow), context, QVXWIN_HISTORY_ON, nullptr);
    EXPECT_EQ(historyCount(context), 2);
}

TEST_F(QvmViewTest, HostItemsInLibraryAndGraphicMenusCallTheHostWhenPicked)
{
    // A null window gives no item and sets error 16. The error is read straight after each call,
    // before another call can replace it.
    EXPECT_EQ(QVMmenuAddColWinItem(nullptr, "x", 0, AppPicks::record, nullptr), nullptr);
    EXPECT_EQ(QVMgetError(), 16);
    EXPECT_EQ(QVMmenuAddGraphicItem(nullptr, "x", 0, AppPicks::record, nullptr), nullptr);
    EXPECT_EQ(QVMgetError(), 16);

    ASSERT_EQ(QVMcreateMainWindow(context, "library", nullptr, qvmSamples(), nullptr, nullptr), 0);
    ASSERT_EQ(QVMmapMainWindow(context), 0);
    Bwin* window = library(context);
    // The item keeps the address of this record for its callback, so the record must outlast the
    // picks.
    AppPicks picks;
    _QvmMenuItem* item =
        QVMmenuAddColWinItem(QVMinqDefaultColWin(context), "Send to host",
                             QVM_MENU_ITEM_SEPARATOR_BEFORE, AppPicks::record, &picks);
    ASSERT_NE(item, nullptr);
    // The host's menu may not exist until an item has been added and events have run, hence the
    // null check before asking whether it is visible.
    ASSERT_TRUE(pumpPg(pg, [&] { return window->appMenu && viewable(window->appMenu); }));
    // internalRep holds the widget the menu made for this item, which is what the pointer has to
    // hit.
    ASSERT_TRUE(choose(window->appMenu, static_cast<Widget>(item->internalRep)));
    ASSERT_TRUE(pumpPg(pg, [&] { return picks.count == 1; }));
    EXPECT_EQ(picks.context, context);
    EXPECT_EQ(picks.item, item);
    // An item knows the window it was added to: type 3 is a library window and 2, below, a graphic
    // window. Asking for a view gives null because the owner is not one.
    EXPECT_EQ(QVMmenuInqColWin(item), QVMinqDefaultColWin(context));
    EXPECT_EQ(QVMmenuInqWindowType(item), 3);
    EXPECT_EQ(QVMmenuInqView(item), nullptr);

    QvmGraphicId graphic = QVMnewGraphic(context, "Picture", 0);
    ASSERT_NE(graphic, nullptr);
    ASSERT_EQ(QVMmapGraphic(graphic), 0);
    AppPicks marks;
    _QvmMenuItem* mark =
        QVMmenuAddGraphicItem(graphic, "Mark", QVM_MENU_ITEM_CHECKABLE, AppPicks::record, &marks);
    ASSERT_NE(mark, nullptr);
    // Wide enough for the host's menu beside the window's own.
    Rwin* rwin = graphic->graphicWindow;
    XtVaSetValues(rwin->shell, XmNwidth, 400, XmNheight, 300, nullptr);
    ASSERT_TRUE(pumpPg(pg, [&] { return rwin->appMenu && viewable(rwin->appMenu); }));
    // Waits until both the X server's window and the toolkit's own record of the shell have the
    // new width; until they agree, the place of the menu is not settled and a click could miss it.
    ASSERT_TRUE(pumpPg(pg, [&] {
        XWindowAttributes a;
        return XGetWindowAttributes(pg->display, XtWindow(rwin->shell), &a) && a.width == 400 &&
               rwin->shell->core.width == 400;
    }));
    ASSERT_TRUE(choose(rwin->appMenu, static_cast<Widget>(mark->internalRep)));
    ASSERT_TRUE(pumpPg(pg, [&] { return marks.count == 1; }));
    EXPECT_EQ(QVMmenuInqGraphic(mark), graphic);
    EXPECT_EQ(QVMmenuInqWindowType(mark), 2);
    // Only now is the mark set by the program, on an item created checkable, so that the
    // screenshot shows it.
    EXPECT_EQ(QVMmenuCheckItem(mark, 1), 0);
    screenshot("host-items", "qvmview");
    // Items still in the menus are released with their windows.
    QVMdestroyGraphic(graphic);
}

TEST_F(QvmViewTest, AnItemTheMenuKeepsStillCallsTheHost)
{
    // The list stands alone with no window behind it. Attaching an owner gives it the client data
    // through which a picked item finds its context.
    StubbornList list;
    ASSERT_NE(_QVMattachMenuOwner(&list, QVM_WINDOW_VIEW, nullptr, context), nullptr);
    AppPicks picks;
    MenuItem* item = nullptr;
    ASSERT_EQ(_QVMmenuAddItem(&item, &list, "Kept", 0, AppPicks::record, &picks), 0);
    ASSERT_NE(item, nullptr);
    // The list answers the removal with 1, and the interface reports that as -1.
    EXPECT_EQ(QVMmenuRemoveItem(item), -1);
    // The refused removal left the host's record in place for the next pick.
    item->callback(list.clientData, item, item->userData);
    EXPECT_EQ(picks.count, 1);
    EXPECT_EQ(picks.context, context);
    // The item is still in the list and no window will release it, so the records are cleaned up
    // here, before the list itself goes out of scope.
    _QVMcleanupMenuItemList(&list);
}

} // namespace
