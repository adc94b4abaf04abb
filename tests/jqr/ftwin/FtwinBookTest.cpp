// A compiled sample book shown in the frame's pane with the lookup panel below it: a query
// typed into a form of the sample function file reaches the owner, which runs it on the book's
// index, and its hits are drawn in the view.
#include "FtwinFixture.h"

#include <X11/Xutil.h>

#include "engine/book/et.h"
#include "engine/index/ind_query.h"
#include "jqr/browser/Browser.h"
#include "engine/styles/styles.h"
#include "jqr/mgr/MgrPane.h"
#include "jqr/pcolors/Pcolors.h"
#include "jqr/pfonts/Pfonts.h"

namespace {

class FtwinBookTest : public FtwinTest {
protected:
    void TearDown() override
    {
        if (view)
            view->setLookup(nullptr, 0);
        delete view;
        view = nullptr;
        delete frame;
        frame = nullptr;
        if (query)
            INDEXdestroyQuery(query);
        if (index)
            INDEXdestroy(index);
        if (sheet)
            STYLESdestroy(sheet);
        if (book)
            ETdestroy(book);
        delete fonts;
        delete colors;
        FtwinTest::TearDown();
    }
    bool openGuide()
    {
        std::string samples = VORDIX_BINARY_DIR "/samples";
        book = ETnew(samples.c_str(), "guide");
        if (!book)
            return false;
        sheet = STYLESnewFromFile(samples.c_str(),
                                  (samples + "/books/guide/styles/fulltext.v").c_str());
        index = INDEXnew(VORDIX_SOURCE_DIR "/data/jqr", (samples + "/books/guide/index").c_str(),
                         INDEX_QUERY, book);
        return sheet && index;
    }
    // The owner's part: a query text from the frame is run on the book and its hits shown.
    void runQuery(const char* text)
    {
        int status = 0;
        if (query) {
            view->setLookup(nullptr, 0);
            INDEXdestroyQuery(query);
        }
        query = INDEXnewQuery(index, text, &status);
        if (query)
            view->setLookup(query, 1);
    }
    XImage* grab()
    {
        Window w = XtWindow(view->drawArea->widget);
        XWindowAttributes a;
        XGetWindowAttributes(pg->display, w, &a);
        return XGetImage(pg->display, w, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
    }

    Pfonts* fonts = nullptr;
    Pcolors* colors = nullptr;
    _Et* book = nullptr;
    _Styles* sheet = nullptr;
    _Index* index = nullptr;
    _IndexQuery* query = nullptr;
    Browser* view = nullptr;
};

int differing(XImage* a, XImage* b)
{
    int n = 0;
    for (int y = 0; y < std::min(a->height, b->height); y++)
        for (int x = 0; x < std::min(a->width, b->width); x++)
            n += XGetPixel(a, x, y) != XGetPixel(b, x, y);
    return n;
}

} // namespace

TEST_F(FtwinBookTest, AQueryTypedIntoAFormRunsAndItsHitsShowInTheBook)
{
    OSvalidateLocale(VORDIX_SOURCE_DIR "/data/jqr/config/");
    if (!openGuide())
        GTEST_SKIP() << "the sample book guide was not compiled";
    make(0, FTWIN_HAS_LOOKUP);
    fonts = new Pfonts(pg);
    colors = new Pcolors(pg);
    view = new Browser(pg, fonts, colors, (char*)"browser", frame->_pane, 0);
    XtManageChild(view->widget);
    // The owner shows the pane once its views are in it.
    frame->_pane->map();
    ASSERT_TRUE(view->init(book, ETgetRoot(book), sheet, this, nullptr, nullptr, nullptr, nullptr,
                           nullptr));
    owner.onQuery = [&](const char* text) { runQuery(text); };
    ASSERT_TRUE(show(620, 460));
    ASSERT_TRUE(
        pumpPg(pg, [&] { return (view->flags & BROWSER_LAID_OUT) && view->viewHeight > 0; }));
    pumpPg(
        pg, [] { return false; }, 20);
    screenshot("book-with-lookup-panel");
    XImage* before = grab();
    ASSERT_TRUE(before);

    // Search > Query Forms > AllWords, by pointer.
    ASSERT_TRUE(chooseMenu(frame->_menubar, {"Search", "Query Forms", "AllWords"}));
    LwinFcts* forms = frame->_lookup->_fcts;
    ASSERT_TRUE(pumpPg(pg, [&] { return forms->_fieldCount == 2; }));
    EXPECT_STREQ(forms->getCurrentFunction(), "AllWords");
    EXPECT_TRUE(owner.said().empty());
    // A field added while the panel is shown has its label whole.
    for (CtlTextForm* field : forms->_fields) {
        XtWidgetGeometry wanted = {};
        XtQueryGeometry(field->label, nullptr, &wanted);
        Dimension width = 0;
        XtVaGetValues(field->label, XmNwidth, &width, nullptr);
        EXPECT_GE(width, wanted.width);
    }

    // Typed into the two fields; Return in the second runs the form.
    ASSERT_TRUE(clickOn(forms->_fields[0]->text));
    ASSERT_TRUE(xdo({"type", "--delay", "20", "sgml"}));
    ASSERT_TRUE(clickOn(forms->_fields[1]->text));
    ASSERT_TRUE(xdo({"type", "--delay", "20", "document"}));
    ASSERT_TRUE(xdo({"key", "Return"}));
    ASSERT_TRUE(heard(1));
    EXPECT_EQ(owner.said()[0], (FtwinRecord {1, 0, 0, 0, "sgml and document", ""}));
    ASSERT_TRUE(query);
    EXPECT_GT(INDEXgetTotalFreq(query), 0);
    EXPECT_EQ(entries(), std::vector<std::string> {"AllWords(sgml,document)"});

    // The hits are drawn: the view differs from what it showed before the query.
    pumpPg(
        pg, [] { return false; }, 30);
    XImage* after = grab();
    ASSERT_TRUE(after);
    EXPECT_GT(differing(before, after), 20);
    XDestroyImage(before);
    XDestroyImage(after);
    screenshot("query-hits");
}
