// The life of views and toc views: the first view of a book opened for one, the book's close
// taking its views and toc views along, a reset that keeps one entry of the view in its book,
// and closes asked for while a typed query runs, carried out when it returns.
#include "qvmview_fixture.h"

#include <X11/Xatom.h>

#include <algorithm>
#include <functional>

#include "engine/base/stp.h"
#include "jqr/menu/Menu.h"

namespace {

int entriesOf(QvmBookId book, void* record, bool toc)
{
    int n = 0;
    char* key;
    void* data;
    _Strpool* pool = toc ? book->tocViews : book->views;
    STRPOOLstartSeq(pool);
    while (STRPOOLnextSeq(pool, &key, &data))
        n += data == record;
    return n;
}

struct Gone {
    int views = 0, tocViews = 0;
    static int view(QvmViewId, void* self, void*, void*, void*)
    {
        static_cast<Gone*>(self)->views++;
        return 0;
    }
    static int tocView(QvmTocViewId, void* self, void*, void*)
    {
        static_cast<Gone*>(self)->tocViews++;
        return 0;
    }
};

TEST_F(QvmViewTest, ABookOpenedForAViewShowsItAndTakesItsViewsAlongWhenItCloses)
{
    QvmBookId book = QVMnewBook(context, qvmSamples(), "guide", nullptr, nullptr,
                                QVM_BOOK_WITH_VIEW | QVM_BOOK_WITH_TOC);
    ASSERT_NE(book, nullptr);
    QvmViewId first = QVMinqActiveView(book);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first->frame, nullptr);
    EXPECT_NE(first->toc, nullptr);
    EXPECT_EQ(first->viewFlags, 0x69);
    EXPECT_STREQ(QVMinqViewName(first), "fulltext");
    ASSERT_TRUE(pumpPg(pg, [&] { return viewable(first->frame->widget); }));
    screenshot("first-view-of-a-book", "qvmview");

    Gone gone;
    QVMaddViewCallback(first, 0, Gone::view, &gone);
    Widget form = hostForm(300, 300);
    QvmViewId inForm = QVMnewViewFromX(book, form, "fulltext", 1, Gone::view, &gone, 0);
    ASSERT_NE(inForm, nullptr);
    QvmTocViewId outline = QVMnewTocViewFromX(book, form, "toc", 1, Gone::tocView, &gone, 0);
    ASSERT_NE(outline, nullptr);
    QvmTocViewId associated = QVMnewAssociatedTocView(first);
    ASSERT_NE(associated, nullptr);
    QVMaddTocViewCallback(associated, 0, Gone::tocView, &gone);
    EXPECT_EQ(QVMnewAssociatedTocView(inForm), nullptr);
    EXPECT_EQ(QVMgetError(), 2);

    QVMdestroyBook(book);
    EXPECT_EQ(gone.views, 2);
    EXPECT_EQ(gone.tocViews, 2);
    EXPECT_EQ(QVMgetBook(context, qvmSamples(), "guide"), nullptr);
    EXPECT_FALSE(form->core.being_destroyed);
}

// A reset re-enters the view under its new root: one entry, so that the book's close destroys
// the view once.
TEST_F(QvmViewTest, AResetViewIsEnteredOnceAndGoesOnceWithItsBook)
{
    QvmBookId book = openGuide();
    ASSERT_NE(book, nullptr);
    Gone gone;
    QvmViewId view = viewInForm(book, "fulltext", 400, 300, Gone::view, &gone);
    ASSERT_NE(view, nullptr);
    unsigned long section = firstOfType(book, "sect");
    ASSERT_NE(section, 0ul);
    struct Case {
        unsigned long root;
        const char* sheet;
        int result;
        unsigned long rootAfter;
    } cases[] = {
        {section, nullptr, 0, section},
        {0, nullptr, 0, section},
        {QVMgetLastElement(book, 1) + 5, nullptr, 9, section},
        {1, "no-such-sheet", 10, section},
        {1, "fulltext", 0, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QVMresetView(view, c.root, c.sheet), c.result) << c.root;
        EXPECT_EQ(QVMinqRootElement(view), c.rootAfter);
        EXPECT_EQ(entriesOf(book, view, false), 1);
        EXPECT_STREQ(QVMinqViewName(view), "fulltext");
    }
    EXPECT_EQ(QVMgetView(context, qvmSamples(), "guide", "fulltext", 1), view);
    EXPECT_EQ(QVMgetView(context, qvmSamples(), "guide", "fulltext", section), nullptr);
    QVMdestroyBook(book);
    EXPECT_EQ(gone.views, 1);
}

// Closes chosen while the frame's typed query runs wait for it to return; its result goes.
TEST_F(QvmViewTest, ClosesDuringATypedQueryWaitForItToReturn)
{
    struct Case {
        const char* command;
        long flags;
        bool bookStays;
    } cases[] = {{"close", 0x61, true}, {"close-book", 0x69, false}};
    for (const Case& c : cases) {
        QvmBookId book = openGuide();
        ASSERT_NE(book, nullptr);
        QvmViewId view =
            QVMnewView(book, "fulltext", nullptr, "fulltext", 1, nullptr, nullptr, c.flags);
        ASSERT_NE(view, nullptr);
        QVMmapView(view);
        ASSERT_TRUE(laidOut(view));
        // The close arrives as an event handled while the index reads.
        Widget trigger = XtVaAppCreateShell("closer", "Closer", topLevelShellWidgetClass,
                                            pg->display, XtNwidth, 20, XtNheight, 20, nullptr);
        XtSetMappedWhenManaged(trigger, False);
        XtRealizeWidget(trigger);
        struct Closer {
            Atom atom;
            QvmViewId view;
            const char* command;
            long flagsSeen;
        } closer = {XInternAtom(pg->display, "QVM_CLOSE", False), view, c.command, 0};
        XtAddEventHandler(
            trigger, PropertyChangeMask, False,
            [](Widget, XtPointer data, XEvent* event, Boolean*) {
                auto* p = static_cast<Closer*>(data);
                if (event->type != PropertyNotify || event->xproperty.atom != p->atom ||
                    p->flagsSeen)
                    return;
                p->flagsSeen = p->view->viewFlags | 1;
                QVMperformViewMenuAction(p->view, p->command);
            },
            &closer);
        unsigned char value = 1;
        XChangeProperty(pg->display, XtWindow(trigger), closer.atom, XA_STRING, 8, PropModeReplace,
                        &value, 1);
        XSync(pg->display, False);
        EXPECT_EQ(QVMperformViewQuery(view, "*"), 0);
        EXPECT_TRUE(closer.flagsSeen & 0x2000) << c.command << ": the query was running";
        EXPECT_EQ(QVMgetView(context, qvmSamples(), "guide", "fulltext", 1), nullptr) << c.command;
        QvmBookId still = QVMgetBook(context, qvmSamples(), "guide");
        EXPECT_EQ(still != nullptr, c.bookStays) << c.command;
        XtDestroyWidget(trigger);
        if (still)
            QVMdestroyBook(still);
    }
}

} // namespace

namespace {

// The frame offers one item per annotation script (a start item first for a linking one),
// made disabled and switched by what is selected and whether a copied place exists.
TEST_F(QvmViewTest, TheFrameAnnotationItemsFollowTheSelection)
{
    QvmBookId book = openGuide();
    ASSERT_NE(book, nullptr);
    QvmViewId view = QVMnewView(book, "fulltext", nullptr, "fulltext", 1, nullptr, nullptr, 0x61);
    ASSERT_NE(view, nullptr);
    Menu* menu = view->frame->_annotMenu;
    ASSERT_NE(menu, nullptr);
    std::vector<std::string> labels;
    for (int i = view->annotItemBase; i < menu->count; i++)
        labels.push_back(menu->getItemString(i));
    EXPECT_EQ(labels, (std::vector<std::string> {"New Bookmark", "Start Hyperlink", "New Hyperlink",
                                                 "New Note"}));
    auto sensitive = [&] {
        std::vector<bool> on;
        for (int i = view->annotItemBase; i < menu->count; i++)
            on.push_back(XtIsSensitive(menu->items[i]));
        return on;
    };
    EXPECT_EQ(sensitive(), (std::vector<bool> {false, false, false, false}));
    struct Case {
        char text, any, copied;
        std::vector<bool> expected;
    } cases[] = {
        {1, 1, 0, {true, true, false, true}},
        {1, 1, 1, {true, true, true, true}},
        {0, 0, 1, {false, false, false, false}},
        {0, 1, 0, {true, true, false, true}},
    };
    for (const Case& c : cases) {
        _QVMhandleViewSelection(view->browser, view, c.text, 0, 0, c.any, c.copied);
        EXPECT_EQ(sensitive(), c.expected) << (int)c.text << (int)c.any << (int)c.copied;
    }
    QVMdestroyView(view);
    QVMdestroyBook(book);
}

} // namespace

namespace {

// The frame's widget name says where the toc goes; a view without toc keeps the name given.
TEST_F(QvmViewTest, TheFrameNameFollowsTheTocOrientation)
{
    QvmBookId book = openGuide();
    ASSERT_NE(book, nullptr);
    struct Case {
        const char* orientation;
        long flags;
        const char* name;
    } cases[] = {{"0", 0x61, "fulltext_h"}, {"1", 0x61, "fulltext_v"}, {"1", 0x41, "fulltext"}};
    for (const Case& c : cases) {
        context->pg->setResource("opt_orientation", c.orientation);
        QvmViewId view =
            QVMnewView(book, "fulltext", nullptr, "fulltext", 1, nullptr, nullptr, c.flags);
        ASSERT_NE(view, nullptr);
        EXPECT_STREQ(XtName(view->frame->widget), c.name);
        EXPECT_EQ(view->toc != nullptr, (c.flags & 0x20) != 0);
        QVMdestroyView(view);
    }
    QVMdestroyBook(book);
}

// Sizes reach the view's scripts in points, truncated.
TEST_F(QvmViewTest, AResizeGivesTheSizeInPoints)
{
    QvmBookId book = openGuide();
    ASSERT_NE(book, nullptr);
    QvmViewId view = viewInForm(book, "fulltext", 300, 200);
    ASSERT_NE(view, nullptr);
    double resolution = context->pg->resolution;
    context->pg->resolution = 1.5;
    _QVMhandleViewResize(view->browser, view, 300, 200);
    context->pg->resolution = resolution;
    EXPECT_STREQ(static_cast<const char*>(STRPOOLfind(view->variables, "hsize")), "200");
    EXPECT_STREQ(static_cast<const char*>(STRPOOLfind(view->variables, "vsize")), "133");
    QVMdestroyView(view);
    QVMdestroyBook(book);
}

// Going back needs a place before the current one.
TEST_F(QvmViewTest, GoingBackWithoutAnEarlierPlaceDoesNothing)
{
    QvmBookId book = openGuide();
    ASSERT_NE(book, nullptr);
    QvmViewId plain = viewInForm(book, "fulltext", 300, 200);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(QVMviewGoBack(plain), -1) << "no go-back list";
    QvmViewId framed = QVMnewView(book, "fulltext", nullptr, "fulltext", 1, nullptr, nullptr, 0x41);
    ASSERT_NE(framed, nullptr);
    EXPECT_EQ(QVMviewGoBack(framed), -1) << "only the place shown";
    unsigned long section = firstOfType(book, "sect");
    unsigned long first = framed->browser->top.eid;
    ASSERT_EQ(QVMscrollView(framed, section, 1), 0);
    ASSERT_NE(framed->browser->top.eid, first);
    EXPECT_EQ(QVMviewGoBack(framed), 0);
    EXPECT_EQ(framed->browser->top.eid, first);
    EXPECT_EQ(QVMviewGoBack(framed), -1) << "at the start of the list";
    QVMdestroyView(framed);
    QVMdestroyView(plain);
    QVMdestroyBook(book);
}

// Runs the work inside the toolkit's dispatch of an event, as a menu or button callback
// runs: widgets destroyed there go only when the dispatch ends.
struct InDispatch {
    std::function<void()> work;
    bool done = false;
    static void handler(Widget, XtPointer self, XEvent*, Boolean*)
    {
        auto* run = static_cast<InDispatch*>(self);
        run->work();
        run->done = true;
    }
};

// A framed view with the search panel that was never shown goes cleanly, whichever way it
// goes: with itself, with its book, with the context.
TEST_F(QvmViewTest, AFramedViewWithASearchPanelNeverShownIsDestroyedCleanly)
{
    enum Destroy { VIEW, BOOK, CONTEXT };
    hostForm(10, 10);
    for (Destroy destroy : {VIEW, BOOK, CONTEXT}) {
        for (const char* hidden : {"TRUE", "FALSE"}) {
            SCOPED_TRACE(testing::Message() << destroy << " hidden " << hidden);
            context->pg->setResource("hideSearchPanel", hidden);
            QvmBookId book = openGuide();
            ASSERT_NE(book, nullptr);
            for (long flags : {0x41L, 0x69L}) {
                QvmViewId view =
                    QVMnewView(book, "fulltext", nullptr, "fulltext", 1, nullptr, nullptr, flags);
                ASSERT_NE(view, nullptr) << flags;
                ASSERT_NE(view->frame, nullptr) << flags;
                ASSERT_NE(view->frame->_lookup, nullptr) << flags;
                if (destroy == VIEW) {
                    EXPECT_EQ(QVMdestroyView(view), 0);
                }
            }
            InDispatch run {[&] {
                if (destroy == BOOK)
                    QVMdestroyBook(book);
                if (destroy == CONTEXT)
                    QVMdestroyContext(context);
            }};
            XtAddEventHandler(shell, NoEventMask, True, InDispatch::handler, &run);
            XClientMessageEvent event = {};
            event.type = ClientMessage;
            event.window = XtWindow(shell);
            event.format = 32;
            XSendEvent(pg->display, event.window, False, NoEventMask, (XEvent*)&event);
            EXPECT_TRUE(pumpPg(pg, [&] { return run.done; }));
            XtRemoveEventHandler(shell, NoEventMask, True, InDispatch::handler, &run);
            if (destroy == CONTEXT) {
                context = QVMnewContextFromX("vordix", "Vordix", dataDir().c_str(),
                                             dirs.file("p").c_str(), dirs.file("q").c_str(), 0,
                                             pg->display, pg->appContext);
                ASSERT_NE(context, nullptr);
                QVMsetErrCallback(context, QvmMessages::record, &messages);
            }
            // The toolkit's deferred work for the destroyed widgets runs without harm.
            pumpPg(
                pg, [] { return false; }, 5);
        }
    }
}

// A frame's width follows its settings: with the contents beside the text it is wider by the
// contents and the pane's gap, so the text keeps the width of a frame without contents, as far
// as the screen allows; with the contents above the text they span the frame and it keeps that
// width.
TEST_F(QvmViewTest, AFrameIsWidenedOnlyForContentsBesideItsText)
{
    auto shellWidth = [&](QvmViewId view) {
        Widget shell = QVMinqViewComponent(view, 0)->window;
        while (shell && !XtIsShell(shell))
            shell = XtParent(shell);
        Dimension width = 0;
        if (shell)
            XtVaGetValues(shell, XmNwidth, &width, nullptr);
        return (int)width;
    };
    QvmBookId book = openGuide();
    ASSERT_NE(book, nullptr);
    QvmViewId plain = QVMnewView(book, "plain", nullptr, "fulltext", 1, nullptr, nullptr, 0x41);
    ASSERT_NE(plain, nullptr);
    QVMmapView(plain);
    ASSERT_TRUE(laidOut(plain));
    int usual = shellWidth(plain);
    for (int above : {0, 1}) {
        SCOPED_TRACE(above);
        context->pg->setResource("opt_orientation", above);
        QvmViewId view = QVMnewView(book, above ? "above" : "beside", nullptr, "fulltext", 1,
                                    nullptr, nullptr, 0x61);
        ASSERT_NE(view, nullptr);
        QVMmapView(view);
        ASSERT_TRUE(laidOut(view));
        QvmViewLayout layout;
        ASSERT_EQ(QVMgetViewLayout(view, &layout), 0);
        EXPECT_EQ(layout.layout, above ? 1 : 3);
        Widget contents = QVMinqViewComponent(view, 3)->window;
        Widget pane = QVMinqViewComponent(view, 1)->window;
        Dimension contentsWidth = 0, gap = 0;
        XtVaGetValues(contents, XmNwidth, &contentsWidth, nullptr);
        XtVaGetValues(pane, XmNmarginWidth, &gap, nullptr);
        int screen = WidthOfScreen(DefaultScreenOfDisplay(pg->display));
        EXPECT_EQ(shellWidth(view),
                  above ? usual : std::max(usual, std::min(usual + contentsWidth + gap, screen)));
        QVMdestroyView(view);
    }
    context->pg->setResource("opt_orientation", 0);
    QVMdestroyBook(book);
}

} // namespace
