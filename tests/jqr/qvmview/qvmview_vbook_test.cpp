// Virtual books: an annotation on an element of the second part is written to that part's own
// file in the part's own numbers, so the part opened alone shows it too, and a new context
// finds it again in the virtual book; a history event in a part records the part's place and
// plays back into the virtual book.
#include "qvmview_fixture.h"

#include <filesystem>
#include <string>

#include "engine/annot/his.h"
#include "support/Spawn.h"

namespace {

namespace fs = std::filesystem;

class QvmVirtualBookTest : public QvmViewTest {
protected:
    void SetUp() override
    {
        QvmViewTest::SetUp();
        if (!context)
            return;
        database = dirs.file("vdb");
        fs::create_directories(database);
        std::string samples = qvmSamples();
        ASSERT_EQ(runProgramToFiles({VORDIX_BOOKC, "virtual", database, "both", "guide@" + samples,
                                     "example@" + samples},
                                    dirs.file("v.out"), dirs.file("v.err")),
                  0);
        // The virtual book is shown with its first part's sheets.
        fs::copy(samples + "/books/guide/styles", database + "/books/both/styles",
                 fs::copy_options::recursive);
        QVMsetBookDatabases(context, (database + ";" + samples).c_str());
    }
    QvmBookId openSample(const char* name)
    {
        return QVMnewBook(context, qvmSamples(), name, nullptr, nullptr, 0);
    }
    QvmBookId openBoth()
    {
        return QVMnewBook(context, database.c_str(), "both", nullptr, nullptr, 0);
    }
    // The virtual number of element e of the part.
    static unsigned long virtualOf(QvmBookId both, const char* part, unsigned long e)
    {
        EtElement v = 0;
        return ETmapToVirtualGivenName(both->tree, &v, part, (EtElement)e) == 1 ? v : 0;
    }

    std::string database;
};

TEST_F(QvmVirtualBookTest, AnAnnotationInAPartIsKeptInThePartsOwnFileAndNumbers)
{
    QvmBookId both = openBoth();
    ASSERT_NE(both, nullptr);
    QvmBookId example = openSample("example");
    ASSERT_NE(example, nullptr);
    unsigned long e = firstOfType(example, "sect");
    ASSERT_NE(e, 0u);
    QVMdestroyBook(example);
    unsigned long v = virtualOf(both, "example", e);
    ASSERT_GT(v, e);
    ASSERT_EQ(QVMaddAnnotation(both, v, "in the second part", 0, "bookmark", "", ""), 0);
    std::string annots = dirs.file("p") + "/annots/" + OSgetLoginId();
    EXPECT_TRUE(fs::exists(annots + "/example/index.cat"));
    EXPECT_FALSE(fs::exists(annots + "/guide"));
    EXPECT_FALSE(fs::exists(annots + "/both"));

    // The part alone has it at its own element; the virtual book, reopened, at the same place.
    example = openSample("example");
    ASSERT_NE(example, nullptr);
    QvmAnnotationInfo info;
    ASSERT_EQ(QVMgetAnnotationInfo(example, &info, e, 1), 0);
    EXPECT_STREQ(info.title, "in the second part");
    restartAsServer();
    both = openBoth();
    ASSERT_NE(both, nullptr);
    ASSERT_EQ(QVMgetAnnotationInfo(both, &info, v, 1), 0);
    EXPECT_STREQ(info.title, "in the second part");
    EXPECT_EQ(QVMgetAnnotationInfo(both, &info, e, 1), -1);
}

TEST_F(QvmVirtualBookTest, AnEventInAPartRecordsThePartAndPlaysBackIntoTheVirtualBook)
{
    QvmBookId both = openBoth();
    ASSERT_NE(both, nullptr);
    QvmViewId view = QVMnewView(both, "fulltext", nullptr, "fulltext", 1, nullptr, nullptr, 0x61);
    ASSERT_NE(view, nullptr);
    QVMmapView(view);
    ASSERT_TRUE(laidOut(view));
    QvmHistoryId history = QVMnewHistory(context, 10);
    ASSERT_EQ(QVMtoggleHistory(history, 1), 0);
    unsigned long v = virtualOf(both, "example", 5);
    ASSERT_NE(v, 0u);
    ASSERT_EQ(QVMscrollView(view, v, 0), 0);
    unsigned long shown = top(view);
    ASSERT_GE(QVMinqHistorySize(history), 1);
    EXPECT_STREQ(QVMinqHistoryBook(history, -1), "example");
    EXPECT_STREQ(HISTinqVbook(history->events, -1), "both");
    unsigned long real = QVMinqHistoryElement(history, -1);
    EXPECT_EQ(virtualOf(both, "example", real), shown);

    // Played back into the laid-out view of the virtual book, at the shown place.
    QVMtoggleHistory(history, 0);
    ASSERT_EQ(QVMscrollView(view, 1, 0), 0);
    int last = QVMinqHistorySize(history);
    ASSERT_EQ(QVMplayHistoryItem(history, last), 0);
    EXPECT_TRUE(pumpPg(pg, [&] { return top(view) == shown; })) << top(view) << " " << shown;

    // With the virtual book closed, the event opens the virtual book, not the part.
    QVMdestroyBook(both);
    ASSERT_EQ(QVMplayHistoryItem(history, last), 0);
    both = QVMgetBook(context, nullptr, "both");
    ASSERT_NE(both, nullptr);
    EXPECT_EQ(QVMgetBook(context, nullptr, "example"), nullptr);
    ASSERT_NE(both->activeView, nullptr);
    EXPECT_TRUE(laidOut(both->activeView));
    QVMdestroyHistory(history);
}

} // namespace
