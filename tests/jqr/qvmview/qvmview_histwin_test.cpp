// History windows: opened from a view's frame, recording the places shown in three books while
// their recording is on, and playing an event back into a book that was closed meanwhile,
// which reopens at the recorded place, not at its beginning. A history record's own window shows its events.
#include "qvmview_fixture.h"

#include <string>
#include <vector>

#include "engine/annot/his.h"
#include "jqr/ctl/CtlList.h"
#include "jqr/hwin/Hwin.h"
#include "jqr/mgr/MgrDialog.h"

namespace {

class QvmHistoryWindowTest : public QvmViewTest {
protected:
    void SetUp() override
    {
        QvmViewTest::SetUp();
        if (context)
            QVMsetBookDatabases(context, qvmSamples());
    }
    // A framed view of the book, shown and moved well inside; null when that failed.
    QvmViewId visit(const char* name)
    {
        QvmBookId book = QVMnewBook(context, nullptr, name, nullptr, nullptr, 0);
        if (!book)
            return nullptr;
        QvmViewId view =
            QVMnewView(book, "fulltext", nullptr, "fulltext", 1, nullptr, nullptr, 0x61);
        if (!view)
            return nullptr;
        QVMmapView(view);
        if (!laidOut(view) || QVMscrollView(view, QVMgetLastElement(book, 1) / 2, 0) != 0)
            return nullptr;
        return view;
    }
    // The registered windows with their table values.
    std::vector<std::pair<Hwin*, long>> windows()
    {
        std::vector<std::pair<Hwin*, long>> out;
        long key;
        void* value;
        HASHstartSeq(context->histories);
        while (HASHnextSeq(context->histories, &key, &value))
            if ((intptr_t)value > 0)
                out.emplace_back(reinterpret_cast<Hwin*>((intptr_t)key), (long)(intptr_t)value);
        return out;
    }
    // Whether the window's frame is the topmost window of the screen.
    bool onTop(Widget shell)
    {
        Window w = XtWindow(shell), root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        while (XQueryTree(pg->display, w, &root, &parent, &children, &count) && parent != root) {
            XFree(children);
            w = parent;
        }
        XFree(children);
        if (!XQueryTree(pg->display, root, &root, &parent, &children, &count))
            return false;
        bool top = count && children[count - 1] == w;
        XFree(children);
        return top;
    }
    // The view of the book of that name, once one exists.
    QvmViewId viewOf(const char* name)
    {
        QvmViewId found = nullptr;
        pumpPg(pg, [&] {
            QvmBookId book = QVMgetBook(context, nullptr, name);
            found = book ? book->activeView : nullptr;
            return found != nullptr;
        });
        return found;
    }
};

TEST_F(QvmHistoryWindowTest, AWindowRecordsThreeBooksAndPlaysAnEventBackIntoAClosedBook)
{
    QvmViewId first = visit("linuxdoc");
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(chooseMenu(first->frame->_menubar, "File", "Record History"));
    ASSERT_TRUE(pumpPg(pg, [&] { return windows().size() == 1; }));
    Hwin* window = windows()[0].first;
    ASSERT_TRUE(pumpPg(pg, [&] { return viewable(window->shell); }));
    EXPECT_EQ(windows()[0].second, 1);
    window->startRecord();
    EXPECT_EQ(windows()[0].second, 2);

    std::vector<std::pair<std::string, unsigned long>> places;
    for (const char* name : {"guide", "example", "manpage"}) {
        QvmViewId view = visit(name);
        ASSERT_NE(view, nullptr) << name;
        places.emplace_back(name, top(view));
    }
    _Hist* events = window->_history;
    int size = HISTinqSize(events);
    ASSERT_GE(size, 3);
    EXPECT_EQ(window->_list->getNumItems(), size);
    std::vector<std::string> books;
    for (int n = 1; n <= size; ++n)
        if (books.empty() || books.back() != HISTinqBook(events, n, nullptr))
            books.push_back(HISTinqBook(events, n, nullptr));
    EXPECT_EQ(books, (std::vector<std::string> {"guide", "example", "manpage"}));
    EXPECT_EQ(HISTinqElement(events, -1), (long)places.back().second);
    window->raise();
    ASSERT_TRUE(
        pumpPg(pg, [&] { return onTop(window->shell) && viewable(window->_list->widget); }));
    // The raise's exposures are queued once the server has answered; the window draws them.
    XSync(pg->display, False);
    while (XtAppPending(pg->appContext))
        XtAppProcessEvent(pg->appContext, XtIMAll);
    screenshot("history-window", "qvmview");
    window->stopRecord();
    EXPECT_EQ(windows()[0].second, 1);

    // The guide goes; its last event, played from the window, opens it at that place.
    QVMdestroyBook(QVMgetBook(context, nullptr, "guide"));
    int last = 0;
    for (int n = 1; n <= size; ++n)
        if (std::string(HISTinqBook(events, n, nullptr)) == "guide")
            last = n;
    ASSERT_GT(last, 0);
    window->_list->unselectAll();
    window->_list->selectItem(last);
    window->_item(HWIN_SHOW, 1);
    QvmViewId replayed = viewOf("guide");
    ASSERT_NE(replayed, nullptr);
    EXPECT_TRUE(laidOut(replayed));
    // A view's first layout starts at the block around the place: the block that holds the
    // recorded element is at the top, not the book's beginning.
    unsigned long place = places[0].second;
    EXPECT_TRUE(pumpPg(pg,
                       [&] {
                           for (unsigned long e = place; e;
                                e = ETgetParent(replayed->book->tree, (EtElement)e))
                               if (e == top(replayed))
                                   return e > 1;
                           return false;
                       }))
        << top(replayed) << " " << place;
    // Played once more, the laid-out view goes to the place itself.
    window->_item(HWIN_SHOW, 1);
    EXPECT_TRUE(pumpPg(pg, [&] { return top(replayed) == place; }));
    // Nothing recorded while the window was off.
    EXPECT_EQ(HISTinqSize(events), size);

    // Closing the window takes it out of the table; "Open History..." makes another that asks
    // for a file at once.
    window->_item(HWIN_CLOSE, 1);
    EXPECT_TRUE(windows().empty());
    ASSERT_TRUE(chooseMenu(replayed->frame->_menubar, "File", "Open History..."));
    ASSERT_TRUE(pumpPg(pg, [&] { return windows().size() == 1; }));
    // A new window (the allocator may hand it the closed one's address): nothing in it yet.
    Hwin* opening = windows()[0].first;
    EXPECT_EQ(opening->_list->getNumItems(), 0);
    EXPECT_TRUE(pumpPg(pg, [&] { return viewable(opening->_fileDialog->widget); }));
}

TEST_F(QvmHistoryWindowTest, ARecordsWindowShowsItsEventsAndGoesWithIt)
{
    QvmHistoryId history = QVMnewHistory(context, 20);
    ASSERT_NE(history, nullptr);
    EXPECT_EQ(QVMunmapHistory(history), -1);
    QvmViewId view = visit("guide");
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(QVMaddHistoryItem(history, 0, view, top(view), "here"), 0);
    ASSERT_EQ(QVMmapHistory(history), 0);
    Hwin* window = history->historyWindow;
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(pumpPg(pg, [&] { return viewable(window->shell); }));
    EXPECT_EQ(window->_list->getNumItems(), 1);
    EXPECT_TRUE(windows().empty());
    // Its own recording registers it; closing it leaves the record without a window.
    window->startRecord();
    EXPECT_EQ(windows().size(), 1u);
    window->_item(HWIN_CLOSE, 1);
    EXPECT_EQ(history->historyWindow, nullptr);
    EXPECT_TRUE(windows().empty());
    EXPECT_EQ(QVMraiseHistory(history), -1);
    ASSERT_EQ(QVMmapHistory(history), 0);
    QVMdestroyHistory(history);
    EXPECT_TRUE(windows().empty());
}

} // namespace
