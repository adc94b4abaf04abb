// Queries applied to a view's document browser: the hits are handed to the browser, the view
// moves to the first one and steps from hit to hit; a null query takes the hits away.
#include "qvm_fixture.h"

#include <Xm/Xm.h>

#include "engine/book/et.h"
#include "engine/index/ind_query.h"
#include "jqr/WidgetTestSupport.h"
#include "jqr/browser/Browser.h"
#include "engine/styles/styles.h"
#include "jqr/pcolors/Pcolors.h"
#include "jqr/pfonts/Pfonts.h"
#include "engine/base/stp.h"
#include "jqr/dialog/DialogMessage.h"
#include "jqr/ftwin/Ftwin.h"
#include "jqr/qvm/qvm_book.h"
#include "jqr/qvm/qvm_private.h"
#include "jqr/win/WinBase.h"

namespace {

class QvmQueryViewTest : public WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        ASSERT_TRUE(dirs.ok());
        context = QVMnewContextFromX("lexo", "Lexo", qvmDataDir(), dirs.file("p").c_str(),
                                     dirs.file("q").c_str(), 0, pg->display, pg->appContext);
        ASSERT_NE(context, nullptr);
        book = QVMnewBook(context, qvmSamples(), "guide", nullptr, nullptr, 0);
        ASSERT_NE(book, nullptr);
        sheet = STYLESnewFromFile(
            qvmSamples(), (std::string(qvmSamples()) + "/books/guide/styles/fulltext.v").c_str());
        ASSERT_NE(sheet, nullptr);
        fonts = new Pfonts(pg);
        colors = new Pcolors(pg);
        XtVaSetValues(shell, XmNwidth, 500, XmNheight, 400, nullptr);
        browser = new Browser(pg, fonts, colors, (char*)"view", top, 0);
        XtManageChild(browser->widget);
        ASSERT_TRUE(
            browser->init(book->tree, 1, sheet, this, nullptr, nullptr, nullptr, nullptr, nullptr));
        ASSERT_TRUE(show(browser->drawArea->widget));
        ASSERT_TRUE(pump([&] { return (browser->flags & BROWSER_LAID_OUT) != 0; }));
        view.book = book;
        view.root = 1;
        view.browser = browser;
    }
    void TearDown() override
    {
        if (browser)
            browser->setLookup(nullptr, 0);
        delete browser;
        STYLESdestroy(sheet);
        delete fonts;
        delete colors;
        QVMdestroyContext(context);
        WidgetTest::TearDown();
    }

    TempDir dirs;
    QvmContextId context = nullptr;
    QvmBookId book = nullptr;
    _Styles* sheet = nullptr;
    Pfonts* fonts = nullptr;
    Pcolors* colors = nullptr;
    Browser* browser = nullptr;
    _QvmView view = {};
};

TEST_F(QvmQueryViewTest, TheViewMovesToTheFirstHitAndStepsThroughTheRest)
{
    QvmQueryId query = QVMnewQuery(book, "sgml", 0);
    ASSERT_NE(query, nullptr);
    unsigned long firstHit = 0;
    ASSERT_EQ(QVMqueryNextSequence(query, &firstHit, nullptr, nullptr, nullptr), 0);
    // Without redraw nothing moves.
    EXPECT_EQ(QVMqueryUpdateFulltextNext(query, &view, 0), 0);
    EXPECT_EQ(browser->currentHit[0], 0);
    EXPECT_EQ(QVMqueryUpdateFulltextNext(query, &view, 1), 0);
    pumpPending();
    EXPECT_EQ((unsigned long)browser->currentHit[0], firstHit);
    // The browser steps by its own rule (the next hit below what it shows); forward, then back.
    EXPECT_EQ(QVMqueryNextFulltext(query, &view), 0);
    unsigned long later = (unsigned long)browser->currentHit[0];
    EXPECT_GT(later, firstHit);
    EXPECT_EQ(QVMqueryPreviousFulltext(query, &view), 0);
    EXPECT_LT((unsigned long)browser->currentHit[0], later);
    EXPECT_EQ(QVMqueryFirstFulltext(nullptr, &view), -1);
    EXPECT_EQ(QVMqueryNextFulltext(query, nullptr), -1);
    // No query: the browser has no hits to step through.
    EXPECT_EQ(QVMqueryUpdateFulltext(nullptr, &view, 1), 0);
    EXPECT_EQ(browser->next(), 0);
    QVMdestroyQuery(query);
}

} // namespace

namespace {

// A shared book opened once more shows its views' frame windows again.
TEST_F(QvmQueryViewTest, AFurtherSharedOpenShowsTheViewsFrames)
{
    auto* frame = new Ftwin(pg, nullptr, "frame", "Frame", nullptr, 0);
    view.frame = frame;
    STRPOOLadd(book->views, "frame|1", &view);
    ASSERT_EQ(QVMnewBook(context, qvmSamples(), "guide", nullptr, nullptr, QVM_BOOK_SHAREABLE),
              book);
    EXPECT_FALSE(XtIsRealized(frame->widget) && XtIsManaged(frame->widget));
    ASSERT_EQ(QVMnewBook(context, qvmSamples(), "guide", nullptr, nullptr, QVM_BOOK_SHAREABLE),
              book);
    XWindowAttributes attributes;
    ASSERT_TRUE(pump([&] {
        return XtIsRealized(frame->widget) &&
               XGetWindowAttributes(pg->display, XtWindow(frame->widget), &attributes) &&
               attributes.map_state == IsViewable;
    }));
    STRPOOLreset(book->views);
    delete frame;
}

} // namespace

namespace {

// Opening with the user's feedback: a book that is nowhere is said in the error box.
TEST_F(QvmQueryViewTest, AFailedOpenWithFeedbackShowsTheErrorBox)
{
    EXPECT_EQ(_QVMnewBook(context, nullptr, "nowhere", "nowhere", 0, 1), nullptr);
    EXPECT_EQ(QVMgetError(), 6);
    XmString message = nullptr;
    XtVaGetValues(context->errorDialog->box, XmNmessageString, &message, nullptr);
    char* text = nullptr;
    ASSERT_TRUE(XmStringGetLtoR(message, XmFONTLIST_DEFAULT_TAG, &text));
    EXPECT_STREQ(text, "Cannot open the book nowhere.");
    XtFree(text);
    XmStringFree(message);
    EXPECT_EQ(_QVMnewBook(context, qvmSamples(), "guide", "Guide", 0, 1), nullptr);
    EXPECT_EQ(QVMgetError(), 7);
}

} // namespace
