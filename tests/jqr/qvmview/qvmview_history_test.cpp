// History records: places shown in three books are recorded while the record is on, written
// to a file, and played back in a fresh start: each book opens at its recorded place.
#include "qvmview_fixture.h"

#include <map>
#include <string>
#include <vector>

namespace {

struct Place {
    std::string book;
    unsigned long element;
};

class QvmHistoryTest : public QvmViewTest {
protected:
    // Opens the book in a framed view and scrolls to an element well inside it.
    Place visit(const char* name)
    {
        QvmBookId book = QVMnewBook(context, nullptr, name, nullptr, nullptr, 0);
        EXPECT_NE(book, nullptr) << name;
        if (!book)
            return {name, 0};
        QvmViewId view =
            QVMnewView(book, "fulltext", nullptr, "fulltext", 1, nullptr, nullptr, 0x61);
        EXPECT_NE(view, nullptr) << name;
        if (!view)
            return {name, 0};
        QVMmapView(view);
        EXPECT_TRUE(laidOut(view)) << name;
        unsigned long element = QVMgetLastElement(book, 1) / 2;
        EXPECT_EQ(QVMscrollView(view, element, 0), 0) << name;
        return {name, top(view)};
    }
    QvmViewId viewOf(const char* name)
    {
        _Ilist* books = QVMstartBookSequence(context);
        QvmViewId found = nullptr;
        while (QvmBookId book = QVMnextBookSequence(books))
            if (!strcmp(ETgetName(book->tree, 0), name)) {
                _Ilist* views = QVMstartViewSequence(book);
                found = QVMnextViewSequence(views);
                QVMdestroyViewSequence(views);
            }
        QVMdestroyBookSequence(books);
        return found;
    }
};

TEST_F(QvmHistoryTest, AHistoryRecordedOverThreeBooksPlaysBack)
{
    QVMsetBookDatabases(context, qvmSamples());
    QvmHistoryId history = QVMnewHistory(context, 50);
    ASSERT_NE(history, nullptr);
    visit("linuxdoc");
    EXPECT_EQ(QVMinqHistorySize(history), 0);
    EXPECT_EQ(QVMinqHistorySerialNumber(history), 0u);

    ASSERT_EQ(QVMtoggleHistory(history, 1), 0);
    // The element at the top of each book's view when its place was recorded.
    std::map<std::string, unsigned long> shown;
    for (const char* name : {"guide", "example", "manpage"})
        shown[name] = visit(name).element;
    int size = QVMinqHistorySize(history);
    ASSERT_GE(size, 3);
    EXPECT_EQ(QVMinqHistorySerialNumber(history), (unsigned long)size);
    // The last event of each book.
    std::vector<Place> places = {{"guide", 0}, {"example", 0}, {"manpage", 0}};
    for (int n = 1; n <= size; ++n)
        for (Place& place : places)
            if (place.book == QVMinqHistoryBook(history, n))
                place.element = QVMinqHistoryElement(history, n);
    for (const Place& place : places)
        EXPECT_NE(place.element, 0u) << place.book;
    std::string path = dirs.file("places.hist");
    ASSERT_EQ(QVMsaveHistory(history, path.c_str()), 0);
    QVMdestroyHistory(history);

    // A fresh context reads the file and plays the last three events back.
    QVMdestroyContext(context);
    context = QVMnewContextFromX("vordix", "Vordix", qvmDataDir(), dirs.file("p").c_str(),
                                 dirs.file("q").c_str(), 0, pg->display, pg->appContext);
    ASSERT_NE(context, nullptr);
    QVMsetErrCallback(context, QvmMessages::record, &messages);
    QVMsetBookDatabases(context, qvmSamples());
    QvmHistoryId played = QVMnewHistory(context, 50);
    ASSERT_EQ(QVMloadHistory(played, path.c_str()), 0);
    ASSERT_EQ(QVMinqHistorySize(played), size);
    auto lastEventOf = [&](const std::string& book) {
        for (int n = size; n >= 1; --n)
            if (book == QVMinqHistoryBook(played, n))
                return n;
        return 0;
    };
    // The first play opens each book in a view of the recorded sheet and root.
    for (const Place& place : places) {
        ASSERT_EQ(QVMplayHistoryItem(played, lastEventOf(place.book)), 0) << place.book;
        QvmViewId view = viewOf(place.book.c_str());
        ASSERT_NE(view, nullptr) << place.book;
        EXPECT_STREQ(QVMinqViewName(view), "fulltext");
        EXPECT_TRUE(laidOut(view)) << place.book;
    }
    // Played in the laid-out views, each event puts its view at the recorded place: the top
    // shows what it showed then (the event's element may lie further along the top line).
    for (const Place& place : places) {
        ASSERT_EQ(QVMplayHistoryItem(played, lastEventOf(place.book)), 0) << place.book;
        QvmViewId view = viewOf(place.book.c_str());
        EXPECT_TRUE(pumpPg(pg, [&] { return top(view) == shown[place.book]; }))
            << place.book << " shows " << top(view) << " for " << place.element;
    }
    QVMdestroyHistory(played);
}

TEST_F(QvmHistoryTest, EventsAreSavedReadBackAndDeleted)
{
    QvmHistoryId history = QVMnewHistory(context, 10);
    ASSERT_NE(history, nullptr);
    std::string path = dirs.file("bad.hist");
    QVMsetBookDatabases(context, qvmSamples());
    QvmBookId book = openGuide();
    ASSERT_NE(book, nullptr);
    QvmViewId view = QVMnewView(book, "fulltext", nullptr, "fulltext", 1, nullptr, nullptr, 0x61);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(QVMaddHistoryItem(history, 0, view, 5, "guide at 5"), 0);
    ASSERT_EQ(QVMsaveHistory(history, path.c_str()), 0);
    QVMdestroyView(view);
    QVMdestroyBook(book);
    QVMdestroyHistory(history);

    QvmHistoryId replay = QVMnewHistory(context, 10);
    ASSERT_EQ(QVMloadHistory(replay, path.c_str()), 0);
    ASSERT_EQ(QVMinqHistorySize(replay), 1);
    EXPECT_STREQ(QVMinqHistoryBook(replay, 1), "guide");
    EXPECT_EQ(QVMinqHistoryElement(replay, 1), 5u);
    EXPECT_EQ(QVMdeleteHistoryItem(replay, 0), 0);
    EXPECT_EQ(QVMinqHistorySize(replay), 0);
    EXPECT_EQ(QVMplayHistoryItem(replay, 1), -1);
}

} // namespace
