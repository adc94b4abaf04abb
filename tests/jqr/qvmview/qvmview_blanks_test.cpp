// An HTML page whose source breaks its lines and indents them with tabs, compiled as README
// says and read with the default sheets: each line end with its indentation shows as one blank,
// on the screen and on paper.
#include "qvmview_fixture.h"

#include "engine/base/tree.h"
#include "jqr/browser/browser_private.h"
#include "jqr/pfonts/Pfont.h"
#include "support/Spawn.h"

namespace {

const char kIndentedPage[] =
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\">\n"
    "<html><head><title>Daemons</title></head>\n<body>\n"
    "<p>\n\tSome unprivileged daemons that need to be able to write to some\n"
    "\t\t\tfiles on disk run as daemon.daemon.\n</p>\n</body></html>\n";

class QvmBlanksTest : public QvmViewTest {
protected:
    std::string dataDir() override { return dataDirForPrinting(); }
    void SetUp() override
    {
        QvmViewTest::SetUp();
        if (IsSkipped())
            return;
        std::string shelf = dirs.file("shelf");
        std::string source = dirs.write("daemons.html", kIndentedPage);
        SpawnStreams quiet;
        quiet.quietErrors = true;
        ASSERT_EQ(runProgramStatus({VORDIX_BINARY_DIR "/bookc", "compile", shelf, "daemons",
                                    source},
                                   quiet),
                  0);
        book = QVMnewBook(context, shelf.c_str(), "daemons", nullptr, nullptr, 0);
        ASSERT_NE(book, nullptr);
    }
    void TearDown() override
    {
        if (book)
            QVMdestroyBook(book);
        QvmViewTest::TearDown();
    }
    QvmBookId book = nullptr;
};

// On the screen the words after the line end start one blank's width after "some": the piece
// that ends with "some" holds that one blank, and "files" starts where it ends.
TEST_F(QvmBlanksTest, ALineEndWithItsIndentationShowsAsOneBlankOnTheScreen)
{
    QvmViewId view = viewInForm(book, "fulltext", 900, 300);
    ASSERT_NE(view, nullptr);
    screenshot("indented-html", "qvmview");
    Browser* browser = view->browser;
    const _BrowserGeomRec *some = nullptr, *files = nullptr;
    std::string someText;
    TREEstartSeq(browser->geomTree, nullptr);
    void* item;
    while (TREEnextSeq(browser->geomTree, &item)) {
        auto* rec = static_cast<_BrowserGeomRec*>(item);
        if (rec->kind != RENDER_TEXT)
            continue;
        std::string text(ETgetText(book->tree, (EtElement)rec->eid) + rec->offset, rec->length);
        Render::fixstring(&text[0], (int)text.size()); // the line end is the blank shown
        if (text.size() >= 5 && text.compare(text.size() - 5, 5, "some ") == 0)
            some = rec, someText = text;
        if (text.compare(0, 5, "files") == 0)
            files = rec;
    }
    ASSERT_TRUE(some && files);
    EXPECT_EQ(files->y2, some->y2);
    EXPECT_EQ(files->x1, some->x2);
    Pfont* font = browser->_inqFont(STYLESqueryStyle(browser->styles, nullptr, browser->et,
                                                     (long)some->eid));
    ASSERT_NE(font, nullptr);
    int blank = 0, words = 0;
    font->extent(" ", 1, nullptr, nullptr, &blank, nullptr);
    font->extent(someText.c_str(), (int)someText.size() - 1, nullptr, nullptr, &words, nullptr);
    ASSERT_GT(blank, 0);
    EXPECT_EQ(files->x1 - (some->x1 + words), blank);
}

// On paper, read back through Ghostscript, the words run on with one blank.
TEST_F(QvmBlanksTest, ALineEndWithItsIndentationShowsAsOneBlankOnPaper)
{
    std::string job = dirs.file("daemons.ps");
    QVMsetOption(context, 0, job.c_str());
    QvmPrintId print = QVMnewPrintContext(book, "fulltext", nullptr);
    ASSERT_NE(print, nullptr);
    EXPECT_EQ(QVMprintElement(print, 1), 0);
    QVMdestroyPrintContext(print);
    QVMsetOption(context, 0, nullptr);
    std::string text = ghostscriptText(job);
    EXPECT_NE(text.find("write to some files on disk"), std::string::npos) << text;
}

} // namespace
