// Views of a compiled sample book as a user meets them: one inside a plain Motif form of the
// host, one in a frame of its own whose menus step through a query's hits and go back, and a
// table of contents that moves the view when an entry is clicked.
#include "qvmview_fixture.h"

#include <strings.h>

#include <algorithm>

#include "engine/base/stp.h"
#include "engine/book/et.h"
#include "engine/index/ind_query.h"
#include "jqr/mgr/MgrPane.h"

namespace {

struct ViewCalls {
    std::vector<std::pair<int, long>> seen; // (kind, first argument)
    QvmViewId destroyAgain = nullptr;

    static int record(QvmViewId view, void* self, void* a, void*, void*)
    {
        auto* calls = static_cast<ViewCalls*>(self);
        calls->seen.emplace_back(0, (long)(intptr_t)a);
        if (calls->destroyAgain == view)
            QVMdestroyView(view);
        return 0;
    }
    static int resized(QvmViewId, void* self, void*, void*, void*)
    {
        static_cast<ViewCalls*>(self)->seen.emplace_back(2, 0);
        return 0;
    }
    int count(int kind) const
    {
        int n = 0;
        for (const auto& call : seen)
            n += call.first == kind;
        return n;
    }
};

const char* variable(QvmViewId view, const char* name)
{
    return static_cast<const char*>(STRPOOLfind(view->variables, name));
}

TEST_F(QvmViewTest, AViewInsideAPlainMotifFormOfTheHost)
{
    QvmBookId book = openGuide();
    ASSERT_NE(book, nullptr);
    ViewCalls calls;
    QvmViewId view = viewInForm(book, "fulltext", 520, 420, ViewCalls::record, &calls);
    ASSERT_NE(view, nullptr);
    QVMaddViewCallback(view, 2, ViewCalls::resized, &calls);
    screenshot("view-in-host-form", "qvmview");

    // No frame, no toc, no frame parts; the browser is the host's child.
    EXPECT_EQ(QVMisViewFromGUI(view), 1);
    EXPECT_EQ(QVMisViewFromGUI(nullptr), 1);
    EXPECT_EQ(view->toc, nullptr);
    EXPECT_EQ(XtParent(QVMinqViewWidget(view)), form);
    EXPECT_EQ(QVMinqViewComponent(view, 5), nullptr);
    EXPECT_EQ(QVMinqViewComponent(view, 0), nullptr);
    ASSERT_NE(QVMinqViewComponent(view, 4), nullptr);
    EXPECT_EQ(QVMinqViewComponent(view, 4)->window, QVMinqViewWidget(view));
    EXPECT_EQ(QVMgetView(context, qvmSamples(), "guide", "fulltext", 1), view);
    EXPECT_EQ(QVMsuggestViewGeometry(view, 300, 200), -1);
    EXPECT_EQ(QVMgetViewLayout(view, nullptr), 2);

    // The view's script variables.
    EXPECT_STREQ(variable(view, "book_name"), "guide");
    EXPECT_STREQ(variable(view, "coll_dir"), qvmSamples());
    EXPECT_STREQ(variable(view, "root"), "1");
    XtVaSetValues(shell, XmNwidth, 560, XmNheight, 440, nullptr);
    ASSERT_TRUE(pumpPg(pg, [&] { return calls.count(2) > 0; }));
    ASSERT_NE(variable(view, "hsize"), nullptr);
    EXPECT_GT(atoi(variable(view, "hsize")), 0);
    EXPECT_GT(atoi(variable(view, "vsize")), 0);

    // Scrolling inside the root's subtree moves the top; outside it refuses.
    unsigned long heading = firstOfType(book, "heading", firstOfType(book, "sect", 100));
    ASSERT_NE(heading, 0ul);
    unsigned long last = QVMgetLastElement(book, 1);
    struct Case {
        unsigned long element;
        int result;
    } cases[] = {{heading, 0}, {1, 0}, {last, 0}, {last + 1, 9}};
    for (const Case& c : cases) {
        unsigned long before = top(view);
        EXPECT_EQ(QVMscrollView(view, c.element, 1), c.result) << c.element;
        if (c.result) {
            EXPECT_EQ(top(view), before);
        }
    }
    ASSERT_EQ(QVMscrollView(view, heading, 1), 0);
    unsigned long container = 0;
    char attributes[8];
    ASSERT_EQ(QVMreportTopPosition(view, &container, attributes, sizeof attributes), 0);
    EXPECT_EQ(container, (unsigned long)ETgetContainer(book->tree, (EtElement)top(view)));
    EXPECT_LT(strlen(attributes), sizeof attributes);
    unsigned long bottom = 0;
    EXPECT_EQ(QVMreportBottomPosition(view, &bottom, nullptr, 0), 0);
    EXPECT_GE(bottom, container);
    QvmElemGeom* records = nullptr;
    int count = -1;
    ASSERT_EQ(QVMreportViewElements(view, &records, &count), 0);
    EXPECT_EQ((unsigned long)count, view->browser->inqBottomElement() - top(view) + 1);
    ASSERT_NE(records, nullptr);
    EXPECT_EQ((unsigned long)records[0].element, top(view));
    QVMfreeElemGeoms(view, records);
    EXPECT_EQ(QVMisElementVisible(view, top(view)), 0);
    EXPECT_EQ(QVMisElementVisible(view, last), -1);

    // Zoom: enlarge then reduce leaves 1.25 x 0.8 of the zoom before.
    double before = STYLESgetZoomFactor(view->styles);
    EXPECT_EQ(QVMzoomView(view, 1.25), 0);
    EXPECT_EQ(QVMzoomView(view, 0.8), 0);
    EXPECT_DOUBLE_EQ(STYLESgetZoomFactor(view->styles), before * 1.25 * 0.8);
    EXPECT_EQ(QVMzoomView(nullptr, 2), -1);

    // A destroy callback that destroys the view again changes nothing; the first completes.
    calls.destroyAgain = view;
    calls.seen.clear();
    QVMdestroyView(view);
    EXPECT_EQ(calls.count(0), 1);
    EXPECT_EQ(QVMgetView(context, qvmSamples(), "guide", "fulltext", 1), nullptr);
    EXPECT_TRUE(XtIsWidget(form) && !form->core.being_destroyed);
    QVMdestroyBook(book);
}

// A bottom element before the top one (a window that shows nothing below its top) counts no
// records instead of a negative number of them.
TEST_F(QvmViewTest, ABottomBeforeTheTopReportsNoElements)
{
    QvmBookId book = openGuide();
    ASSERT_NE(book, nullptr);
    QvmViewId view = viewInForm(book, "fulltext", 300, 200);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(QVMscrollView(view, 40, 1), 0);
    ASSERT_GT(top(view), 2ul);
    view->browser->bottom.eid = 1;
    QvmElemGeom* records = reinterpret_cast<QvmElemGeom*>(&view);
    int count = -1;
    EXPECT_EQ(QVMreportViewElements(view, &records, &count), 0);
    EXPECT_EQ(records, nullptr);
    EXPECT_EQ(count, 0);
    QVMfreeElemGeoms(view, records);
    EXPECT_EQ(QVMreportViewElements(nullptr, &records, &count), -1);
    QVMdestroyView(view);
    QVMdestroyBook(book);
}

TEST_F(QvmViewTest, HitsSteppedThroughTheFrameMenuAndBack)
{
    QvmBookId book = openGuide();
    ASSERT_NE(book, nullptr);
    QvmViewId view = QVMnewView(book, "fulltext", nullptr, "fulltext", 1, nullptr, nullptr, 0x69);
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->frame, nullptr);
    ASSERT_NE(view->toc, nullptr);
    EXPECT_EQ(QVMisViewFromGUI(view), 0);
    view->frame->setHints(620, 460, 300, 200, 0, 0);
    QVMmapView(view);
    ASSERT_TRUE(laidOut(view));
    EXPECT_STREQ(XtName(view->frame->widget), "fulltext_h");

    // The query typed into the frame's panel comes back to the view, which shows its first hit.
    ASSERT_EQ(QVMperformViewQuery(view, "sgml"), 0);
    ASSERT_TRUE(pumpPg(pg, [&] { return view->query != nullptr; }));
    EXPECT_EQ(QVMinqViewQuery(view), view->query);
    std::vector<std::pair<long, long>> hits;
    _IndexQueryFound hit = {};
    for (int found = INDEXsetSeq(view->query->result, &hit); found != -1;
         found = INDEXnextSeq(view->query->result, &hit))
        hits.emplace_back((long)hit.startElement, (long)hit.startOffset);
    ASSERT_GT(hits.size(), 3u);
    auto shownHit = [&] {
        return std::make_pair(view->browser->currentHit[0], view->browser->currentHit[1]);
    };
    EXPECT_EQ(shownHit(), hits[0]);
    std::vector<unsigned long> tops = {top(view)};
    screenshot("framed-view-first-hit", "qvmview");

    // "Next Hit" of the frame's View menu, chosen with the pointer, moves the view on to a later
    // hit, which it shows.
    for (int step = 0; step < 2; step++) {
        auto before = shownHit();
        ASSERT_TRUE(chooseMenu(view->frame->_menubar, "View", "Next Hit"));
        ASSERT_TRUE(pumpPg(pg, [&] { return shownHit() > before; })) << shownHit().first;
        EXPECT_NE(std::find(hits.begin(), hits.end(), shownHit()), hits.end());
        EXPECT_EQ(QVMisElementVisible(view, (unsigned long)shownHit().first), 0);
        EXPECT_GT(top(view), tops.back());
        tops.push_back(top(view));
    }
    screenshot("framed-view-third-hit", "qvmview");
    unsigned long atFirstHit = tops[0], atSecondHit = tops[1];

    // "Go Back" returns to the places before, one after the other.
    ASSERT_TRUE(chooseMenu(view->frame->_menubar, "View", "Go Back"));
    ASSERT_TRUE(pumpPg(pg, [&] { return top(view) == atSecondHit; }));
    EXPECT_EQ(QVMviewGoBack(view), 0);
    EXPECT_EQ(top(view), atFirstHit);

    // "Clear" takes the query away; "Next Hit" then has nothing to step through.
    EXPECT_EQ(QVMperformViewMenuAction(view, "clear"), 0);
    EXPECT_EQ(view->query, nullptr);
    EXPECT_EQ(QVMperformViewMenuAction(view, "no-such-command"), -1);
    // The last view of the book that stands for the book closes it.
    QVMdestroyView(view);
    EXPECT_EQ(QVMgetBook(context, qvmSamples(), "guide"), nullptr);
}

TEST_F(QvmViewTest, AClickInTheAssociatedTocMovesTheView)
{
    QvmBookId book = openGuide();
    ASSERT_NE(book, nullptr);
    QvmViewId view = QVMnewView(book, "fulltext", nullptr, "fulltext", 1, nullptr, nullptr, 0x69);
    ASSERT_NE(view, nullptr);
    view->frame->setHints(620, 460, 300, 200, 0, 0);
    QVMmapView(view);
    QVMsetActiveView(book, view);
    ASSERT_TRUE(laidOut(view));
    QvmTocViewId tocView = QVMnewAssociatedTocView(view);
    ASSERT_NE(tocView, nullptr);
    EXPECT_EQ(tocView->toc, view->toc);
    EXPECT_EQ(QVMgetTocView(context, qvmSamples(), "guide", view->tocStyleName, 1), tocView);
    ASSERT_TRUE(pumpPg(
        pg, [&] { return viewable(view->toc->widget) && view->toc->bottomNode != nullptr; }));
    ASSERT_GT(QVMgetTocSize(tocView), 3);

    // The fourth line's entry, clicked with the pointer on its title.
    long line = 3;
    unsigned long element = QVMgetTocElement(tocView, line);
    ASSERT_NE(element, 0ul);
    EXPECT_EQ(QVMgetTocRecord(tocView, element), line);
    unsigned long before = top(view);
    ASSERT_TRUE(clickTocEntry(view->toc, element));
    ASSERT_TRUE(pumpPg(pg, [&] { return top(view) != before; }));
    EXPECT_TRUE(top(view) == element ||
                ETisDescendant(book->tree, (EtElement)top(view), (EtElement)element))
        << top(view) << " for " << element;
    screenshot("toc-click-moved-view", "qvmview");

    // The toc view goes, the view keeps its pane.
    QVMdestroyTocView(tocView);
    EXPECT_NE(view->toc, nullptr);
    EXPECT_EQ(QVMgetTocView(context, qvmSamples(), "guide", view->tocStyleName, 1), nullptr);
    QVMdestroyView(view);
    EXPECT_EQ(QVMgetBook(context, qvmSamples(), "guide"), nullptr);
}

} // namespace

namespace {

// A framed view inside the host's own widget: its layout chosen at creation and changed later.
TEST_F(QvmViewTest, AFramedViewInsideTheHostsWidgetAndItsLayout)
{
    QvmBookId book = openGuide();
    ASSERT_NE(book, nullptr);
    Widget form = hostForm(620, 460);
    QvmViewId view = QVMnewCustomViewFromX(form, book, "custom", nullptr, "fulltext", "outline", 1,
                                           1, 1, 0, 0, 0x61);
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->frame, nullptr);
    // The frame is the host's widget; menus, panes and panel are made inside it.
    EXPECT_EQ(view->frame->widget, form);
    EXPECT_EQ(XtParent(view->frame->_pane->widget), form);
    EXPECT_EQ(QVMisViewFromGUI(view), 0);
    ASSERT_NE(QVMinqViewComponent(view, 2), nullptr);
    EXPECT_EQ(QVMinqViewComponent(view, 6), nullptr);
    // The host lays the frame's parts out in its form: the menu bar above the panes.
    Widget menubar = QVMinqViewComponent(view, 5)->window;
    Widget pane = QVMinqViewComponent(view, 1)->window;
    XtVaSetValues(menubar, XmNtopAttachment, XmATTACH_FORM, XmNleftAttachment, XmATTACH_FORM,
                  XmNrightAttachment, XmATTACH_FORM, nullptr);
    XtVaSetValues(pane, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, menubar,
                  XmNbottomAttachment, XmATTACH_FORM, XmNleftAttachment, XmATTACH_FORM,
                  XmNrightAttachment, XmATTACH_FORM, nullptr);
    QVMmapView(view);
    ASSERT_TRUE(laidOut(view));
    screenshot("framed-view-in-host-widget", "qvmview");

    QvmViewLayout layout = {};
    ASSERT_EQ(QVMgetViewLayout(view, &layout), 0);
    EXPECT_EQ(layout.layout, 1);
    EXPECT_EQ(layout.searchPanel, 1);
    EXPECT_EQ(layout.reserved1, 0);
    EXPECT_EQ(layout.reserved2, -1);
    struct Case {
        int layout, panel;
        int expectedLayout, expectedPanel;
    } cases[] = {{7, 0, 3, 1}, {2, 0, 1, 1}, {0, 2, 1, 2}, {4, 1, 3, 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(QVMsetViewLayout(view, c.layout, c.panel, 0), 0);
        ASSERT_EQ(QVMgetViewLayout(view, &layout), 0);
        EXPECT_EQ(layout.layout, c.expectedLayout) << c.layout;
        EXPECT_EQ(layout.searchPanel, c.expectedPanel) << c.layout;
    }
    EXPECT_EQ(QVMgetViewLayout(view, nullptr), -1);
    EXPECT_EQ(QVMsetViewLayout(nullptr, 1, 0, 0), 2);
    QVMdestroyView(view);
    EXPECT_FALSE(form->core.being_destroyed);
    QVMdestroyBook(book);
}

} // namespace
