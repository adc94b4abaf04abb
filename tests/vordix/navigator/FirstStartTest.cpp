// The navigator as a new user meets it: started on the sample library with the run script's
// options and the program's resource file, in a home without a settings file. A search shows
// results without an error, a result's cross-references list the entries that lead to it,
// the location preferences accept their own defaults, and both panes stay usable when the
// window is shrunk and enlarged again.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <Xm/TextF.h>
#include <Xm/Xm.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DialogLog.h"
#include "support/Screenshot.h"
#include "support/XTestSupport.h"
#include "platform/wf/WfInterruptDialog.h"
#include "vordix/views/TreeView.h"
#include "vordix/models/HistoryEvent.h"
#include "vordix/views/HowToView.h"
#include "vordix/views/IndexView.h"
#include "vordix/views/InfoListView.h"
#include "NavigatorFixture.h"
#include "NavigatorTestSupport.h"
#include "vordix/dialogs/PathPrefDialog.h"
#include "RunningNavigator.h"
#include "vordix/views/SearchView.h"
#include "vordix/controller/Vord.h"
#include "vordix/controller/VordDeckTabbedDeck.h"
#include "vordix/controller/VordixMainWindow.h"
#include "platform/wf/WfApp.h"
#include "platform/wf/WfSharedDialogs.h"
#include "vordix/dialogs/VordDialog.h"
#include "vordix/dialogs/XrefDialog.h"
#include "vordix/models/XrefModel.h"

namespace {

class FirstStart : public NavigatorFixture {
protected:
    void SetUp() override
    {
        NavigatorFixture::SetUp();
        sample = sampleLibraryArgs();
        ASSERT_FALSE(sample.empty());
        // Start-up's layers: the defaults of the resource file, no settings file, then the
        // run script's options. They go into the record rather than into the resource
        // database, which outlives the test.
        vord->defaultSettings();
        vord->loadSettings();
        VordPrefs record = vord->prefs();
        record.initialized = 1;
        record.lib = optionValue(sample, "-lib").c_str();
        record.os = optionValue(sample, "-os").c_str();
        record.tcLib = optionValue(sample, "-taskcardlib").c_str();
        record.breviaMap.initFromRep(JmStr(sampleResource("defaultBreviaOSMap").c_str()), '|');
        record.manPathMap.initFromRep(JmStr(sampleResource("defaultManPathOSMap").c_str()), '|');
        vord->applySettings(true, record);
        ASSERT_NE(vord->db(), nullptr);
    }

    // The value the run script gives a resource with -xrm ("" when it gives none).
    std::string sampleResource(const std::string& name) const
    {
        const std::string prefix = "*" + name + ": ";
        for (size_t i = 0; i + 1 < sample.size(); i++)
            if (sample[i] == "-xrm" && sample[i + 1].compare(0, prefix.size(), prefix) == 0)
                return sample[i + 1].substr(prefix.size());
        return "";
    }

    void search(const char* words)
    {
        VordDeckTabbedDeck* deck = vord->vordDeck();
        deck->switchTo(deck->searchView());
        std::string text(words);
        deck->searchView()->doSearch(text.data());
    }

    // The geometry of a widget's window, relative to the main window's.
    XRectangle placed(Widget w)
    {
        Position x = 0, y = 0;
        XtTranslateCoords(w, 0, 0, &x, &y);
        Position wx = 0, wy = 0;
        XtTranslateCoords(window->baseWidget(), 0, 0, &wx, &wy);
        Dimension width = 0, height = 0;
        XtVaGetValues(w, XmNwidth, &width, XmNheight, &height, nullptr);
        return XRectangle {static_cast<short>(x - wx), static_cast<short>(y - wy), width, height};
    }

    // Resizes the main window as a window manager would and waits until its panes follow.
    void resize(int width, int height)
    {
        Widget shell = window->baseWidget();
        while (!XtIsShell(shell))
            shell = XtParent(shell);
        XResizeWindow(XtDisplay(shell), XtWindow(shell), width, height);
        pumpUntil([&] {
            Dimension w = 0, h = 0;
            XtVaGetValues(shell, XmNwidth, &w, XmNheight, &h, nullptr);
            return w == width && h == height;
        });
        // The shell lays its children out as it takes the new size.
        pumpPending();
    }

    std::vector<std::string> sample;
};

TEST_F(FirstStart, SearchShowsResultsWithoutAnError)
{
    PostingLog errors(getTheErrorDialog());
    search("copy");
    EXPECT_GT(vord->infoListView()->numResults(), 0);
    EXPECT_TRUE(errors.messages.empty()) << errors.messages[0];
}

// Counts the times a dialog's window was mapped and drawn.
struct PaintLog {
    explicit PaintLog(Widget w) : widget(w)
    {
        XtAddEventHandler(widget, StructureNotifyMask | ExposureMask, False, seen, this);
    }
    ~PaintLog() { stop(); }
    void stop()
    {
        if (widget)
            XtRemoveEventHandler(widget, StructureNotifyMask | ExposureMask, False, seen, this);
        widget = nullptr;
    }
    static void seen(Widget, XtPointer self, XEvent* event, Boolean*)
    {
        PaintLog* log = static_cast<PaintLog*>(self);
        if (event->type == MapNotify)
            log->mapped++;
        else if (event->type == Expose && event->xexpose.count == 0)
            log->drawn++;
    }
    Widget widget;
    int mapped = 0, drawn = 0;
};

// The window (or dialog) of w as the user sees it, saved for a person to look at.
void snapshot(Widget w, const std::string& name)
{
    while (!XtIsShell(w))
        w = XtParent(w);
    pumpPending();
    XmUpdateDisplay(w);
    Dimension width = 0, height = 0;
    XtVaGetValues(w, XmNwidth, &width, XmNheight, &height, nullptr);
    XImage* img = XGetImage(XtDisplay(w), XtWindow(w), 0, 0, width, height, AllPlanes, ZPixmap);
    ASSERT_NE(img, nullptr) << name;
    EXPECT_TRUE(saveScreenshot(img, "navigator", name));
    XDestroyImage(img);
}

// A two-word search prints nothing on the terminal and leaves no working dialog behind; the
// search tab, the hints dialog and the topics tab are saved as pictures.
TEST_F(FirstStart, SearchIsQuietAndLeavesNoDialog)
{
    PostingLog errors(getTheErrorDialog());
    WfInterruptDialog* working = getTheInterruptDialog();
    // A working dialog may show during a long search, but never as an empty frame: whenever it
    // is mapped, it is drawn before the search ends.
    working->postAfter(60000, "");
    working->unpost();
    ASSERT_NE(working->baseWidget(), nullptr);
    PaintLog paint(working->baseWidget());
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    search("copy files");
    paint.stop();
    std::string out = testing::internal::GetCapturedStdout();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, "");
    EXPECT_GT(vord->infoListView()->numResults(), 0);
    EXPECT_TRUE(errors.messages.empty()) << errors.messages[0];
    EXPECT_FALSE(working->isPosted());
    EXPECT_FALSE(working->isPending());
    EXPECT_LE(paint.mapped, paint.drawn) << "a working dialog was shown without being drawn";
    snapshot(window->baseWidget(), "search-tab");
    vord->tooMuchInfo();
    ASSERT_NE(vord->vordDialog()->baseWidget(), nullptr);
    ASSERT_TRUE(waitViewable(vord->vordDialog()->baseWidget()));
    snapshot(vord->vordDialog()->baseWidget(), "hints-dialog");
    XtUnmanageChild(vord->vordDialog()->baseWidget());
    VordDeckTabbedDeck* deck = vord->vordDeck();
    deck->switchTo(deck->treeView());
    snapshot(window->baseWidget(), "topics-tab");
}

TEST_F(FirstStart, CrossReferenceListsTheEntriesOfASearchResult)
{
    search("copy");
    ASSERT_GT(vord->infoListView()->numResults(), 0);
    vord->echoResults(nullptr, nullptr, nullptr);
    ASSERT_TRUE(vord->xrefPosted());
    XrefModel* model = vord->xrefDialog()->model();
    ASSERT_NE(model, nullptr);
    std::string howTo;
    for (unsigned int i = 0; i < model->howTo().length(); i++)
        howTo += std::string(model->howTo()[i].fullPathDesc()) + ";";
    EXPECT_NE(howTo.find("copy/files;"), std::string::npos) << howTo;
    EXPECT_GT(model->index().length(), 0u);
    EXPECT_GT(model->tree().length(), 0u);
}

TEST_F(FirstStart, LocationPreferencesAcceptTheirDefaults)
{
    PostingLog errors(getTheErrorDialog());
    PathPrefDialog* dialog = vord->pathPrefDialog();
    std::vector<std::string> releases;
    actWhenPosted(dialog, [&] {
        Widget list = XtNameToWidget(dialog->baseWidget(), "*bookOSList");
        XmStringTable items = nullptr;
        int count = 0;
        if (list)
            XtVaGetValues(list, XmNitems, &items, XmNitemCount, &count, nullptr);
        for (int i = 0; i < count; i++) {
            char* text = static_cast<char*>(XmStringUnparse(
                items[i], nullptr, XmCHARSET_TEXT, XmCHARSET_TEXT, nullptr, 0, XmOUTPUT_ALL));
            releases.push_back(text);
            XtFree(text);
        }
        press(dialog->okButton());
    });
    vord->locPrefs(nullptr, nullptr);
    EXPECT_TRUE(errors.messages.empty()) << errors.messages[0];
    EXPECT_FALSE(dialog->isPosted());
    // "Default", then the releases of the library, and no others.
    EXPECT_EQ(releases, (std::vector<std::string> {"Default", optionValue(sample, "-os")}));
}

// The choices that led to the results go when the results do.
TEST_F(FirstStart, PreferencesOkClearsTheChoicesWithTheResults)
{
    HowToView* howTo = vord->vordDeck()->howToView();
    howTo->redoEvent(std::make_unique<HistoryEvent>(HistoryEvent::HowToEvent,
                                                    strArray({"copy", "files"}), 0, nullptr)
                         .get());
    ASSERT_GT(vord->infoListView()->numResults(), 0);
    ASSERT_TRUE(howTo->hasSelection());
    vord->applySettings(false, vord->prefs());
    EXPECT_EQ(vord->infoListView()->numResults(), 0);
    EXPECT_FALSE(howTo->hasSelection());
}

TEST_F(FirstStart, BothPanesStayUsableWhenShrunkAndEnlarged)
{
    Widget topPane = XtParent(XtParent(vord->vordDeck()->baseWidget()));
    Widget bottomPane = vord->bottomPane();
    Widget hints = XtNameToWidget(vord->infoListView()->baseWidget(), "*ilvHints");
    ASSERT_NE(hints, nullptr);
    resize(662, 800);
    const XRectangle top = placed(topPane);

    resize(420, 360);
    XRectangle smallTop = placed(topPane), smallBottom = placed(bottomPane);
    XRectangle button = placed(hints), deck = placed(vord->vordDeck()->baseWidget());
    EXPECT_GE(smallTop.height, 200) << "the tabs' pane";
    EXPECT_GE(deck.height, 100) << "the tabs and their view";
    EXPECT_GE(smallBottom.height, 100) << "the results pane";
    EXPECT_LE(smallTop.y + smallTop.height, smallBottom.y) << "the panes overlap";
    EXPECT_LE(smallBottom.y + smallBottom.height, 360) << "the results pane runs off the window";
    EXPECT_LE(button.y + button.height, 360) << "the results' buttons are cut off";

    // At 500 pixels the results' buttons take two lines; the order menu shows whole on the
    // second, and goes back beside the others when the window widens.
    Widget order = XtNameToWidget(vord->infoListView()->baseWidget(), "*sortByOptMenu");
    ASSERT_NE(order, nullptr);
    resize(500, 700);
    XRectangle menu = placed(order), hintsButton = placed(hints);
    XtWidgetGeometry preferred = {};
    XtQueryGeometry(order, nullptr, &preferred);
    EXPECT_GT(menu.y, hintsButton.y) << "the order menu stays on the first line";
    EXPECT_GE(menu.height, preferred.height) << "the order menu is squeezed";
    EXPECT_LE(menu.x + menu.width, 500) << "the order menu runs off the window";
    EXPECT_LE(menu.y + menu.height, 700) << "the order menu is cut off";

    resize(662, 800);
    EXPECT_EQ(placed(order).y, placed(hints).y) << "the order menu stays on a line of its own";
    XRectangle bigTop = placed(topPane), bigBottom = placed(bottomPane);
    EXPECT_GE(bigTop.height + 20, top.height) << "the tabs' pane stays small";
    EXPECT_GE(bigBottom.height, 200) << "the results pane stays small";
}

// Made tiny or huge and restored, the window is as before: every results button is as high
// as it was, its label in sight, and the results pane takes its share of the height again,
// also when the window is made taller then.
TEST_F(FirstStart, ExtremeSizesLeaveNoDamage)
{
    Widget view = vord->infoListView()->baseWidget();
    Widget bottomPane = vord->bottomPane();
    const char* names[] = {"ilvHints", "ilvNarrow", "ilvResultEchoButton", "ilvHistory"};
    resize(662, 800);
    std::vector<XRectangle> buttons;
    for (const char* name : names) {
        Widget button = XtNameToWidget(view, (std::string("*") + name).c_str());
        ASSERT_NE(button, nullptr) << name;
        buttons.push_back(placed(button));
    }
    const int paneHeight = placed(bottomPane).height;
    ASSERT_GE(paneHeight, 200);
    struct Extreme {
        int width, height;
    } extremes[] = {{40, 30}, {3000, 2500}};
    for (const Extreme& extreme : extremes) {
        SCOPED_TRACE(std::to_string(extreme.width) + "x" + std::to_string(extreme.height));
        resize(extreme.width, extreme.height);
        resize(662, 800);
        for (size_t i = 0; i < buttons.size(); i++) {
            XRectangle now = placed(XtNameToWidget(view, (std::string("*") + names[i]).c_str()));
            EXPECT_EQ(now.height, buttons[i].height) << names[i];
            EXPECT_LE(now.y + now.height, 800) << names[i] << " runs off the window";
        }
        EXPECT_GE(placed(bottomPane).height + 20, paneHeight) << "the results pane stays small";
        resize(662, 1000);
        EXPECT_GE(placed(bottomPane).height, paneHeight) << "the results pane does not grow";
        resize(662, 800);
    }
}

// The parts of a tab's widgets that show (inside the tab), by name.
std::vector<std::pair<std::string, XRectangle>>
shownParts(const XRectangle& tab, Widget view, const std::function<XRectangle(Widget)>& placed)
{
    WidgetList children = nullptr;
    Cardinal count = 0;
    XtVaGetValues(view, XmNchildren, &children, XmNnumChildren, &count, nullptr);
    std::vector<std::pair<std::string, XRectangle>> parts;
    for (Cardinal i = 0; i < count; i++) {
        if (!XtIsManaged(children[i]))
            continue;
        XRectangle r = placed(children[i]);
        int left = std::max<int>(r.x, tab.x), top = std::max<int>(r.y, tab.y);
        int right = std::min<int>(r.x + r.width, tab.x + tab.width);
        int bottom = std::min<int>(r.y + r.height, tab.y + tab.height);
        if (right > left && bottom > top)
            parts.push_back(
                {XtName(children[i]), XRectangle {static_cast<short>(left), static_cast<short>(top),
                                                  static_cast<unsigned short>(right - left),
                                                  static_cast<unsigned short>(bottom - top)}});
    }
    return parts;
}

// The pairs of a tab's widgets drawn over each other, "a/b" each.
std::vector<std::string> overlaps(const std::vector<std::pair<std::string, XRectangle>>& parts)
{
    std::vector<std::string> found;
    for (size_t i = 0; i < parts.size(); i++)
        for (size_t j = i + 1; j < parts.size(); j++) {
            const XRectangle &a = parts[i].second, &b = parts[j].second;
            if (a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
                b.y < a.y + a.height)
                found.push_back(parts[i].first + "/" + parts[j].first);
        }
    return found;
}

// However small the sash makes the tabs' pane, no widget of a tab is drawn over another: what
// does not fit is cut off at the tab's bottom; made large again, the tab is laid out as before.
TEST_F(FirstStart, ATabsWidgetsNeverOverlapAtAnyPaneHeight)
{
    Widget topPane = XtParent(XtParent(vord->vordDeck()->baseWidget()));
    Widget bottomPane = vord->bottomPane();
    resize(662, 800);
    const int both = placed(topPane).height + placed(bottomPane).height;
    const int start = placed(topPane).height;
    short minimum = 0;
    XtVaGetValues(topPane, XmNpaneMinimum, &minimum, nullptr);
    VordDeckTabbedDeck* deck = vord->vordDeck();
    WfComponent* tabs[] = {deck->howToView(), deck->indexView(), deck->treeView(),
                           deck->searchView()};
    auto where = [this](Widget w) { return placed(w); };
    // As a drag of the sash leaves them.
    auto setTop = [&](int height) {
        Widget panes[] = {topPane, bottomPane};
        XtUnmanageChildren(panes, 2);
        XtVaSetValues(topPane, XmNheight, static_cast<Dimension>(height), nullptr);
        XtVaSetValues(bottomPane, XmNheight, static_cast<Dimension>(both - height), nullptr);
        XtManageChildren(panes, 2);
        pumpPending();
    };
    for (WfComponent* tab : tabs) {
        SCOPED_TRACE(XtName(tab->baseWidget()));
        deck->switchTo(tab);
        pumpPending();
        Widget view = tab->baseWidget();
        const auto before = shownParts(placed(view), view, where);
        EXPECT_EQ(overlaps(before), std::vector<std::string> {});
        for (int height : {minimum + 40, minimum + 20, static_cast<int>(minimum)}) {
            SCOPED_TRACE(height);
            setTop(height);
            EXPECT_EQ(overlaps(shownParts(placed(view), view, where)), std::vector<std::string> {});
        }
        setTop(start);
        const auto after = shownParts(placed(view), view, where);
        ASSERT_EQ(after.size(), before.size());
        for (size_t i = 0; i < before.size(); i++) {
            SCOPED_TRACE(before[i].first);
            EXPECT_EQ(after[i].second.y, before[i].second.y);
            EXPECT_EQ(after[i].second.height, before[i].second.height);
        }
    }
}

// A sash the user moved keeps the share it gave the upper pane when the window grows.
TEST_F(FirstStart, TheUsersSashKeepsItsShare)
{
    Widget topPane = XtParent(XtParent(vord->vordDeck()->baseWidget()));
    Widget bottomPane = vord->bottomPane();
    resize(662, 800);
    int both = placed(topPane).height + placed(bottomPane).height;
    // As a drag of the sash leaves them.
    Widget panes[] = {topPane, bottomPane};
    XtUnmanageChildren(panes, 2);
    XtVaSetValues(topPane, XmNheight, static_cast<Dimension>(both / 2), nullptr);
    XtVaSetValues(bottomPane, XmNheight, static_cast<Dimension>(both - both / 2), nullptr);
    XtManageChildren(panes, 2);
    pumpPending();
    ASSERT_NEAR(placed(topPane).height, both / 2, 2);
    resize(662, 1000);
    int grown = placed(topPane).height + placed(bottomPane).height;
    EXPECT_NEAR(placed(topPane).height, grown / 2, 3);
}

} // namespace
// A page pasted into the search field by mistake (100 KB, with the middle button) and
// searched is refused with its reason, before any source takes minutes over it or refuses it
// with an error of its own; the results shown stay.
TEST_F(FirstStart, AQueryPastedFarTooLongIsRefusedWithItsReason)
{
    search("copy");
    const int shown = vord->infoListView()->numResults();
    ASSERT_GT(shown, 0);
    std::string page;
    while (page.size() < 100 * 1024)
        page += "the printer, and: a file. ";
    Widget other = makeShell("pasteSource", 300, 40);
    Widget source = XtVaCreateManagedWidget("source", xmTextFieldWidgetClass, other, nullptr);
    XtRealizeWidget(other);
    ASSERT_TRUE(waitViewable(source));
    XmTextFieldSetString(source, &page[0]);
    XmTextFieldSetSelection(source, 0, static_cast<XmTextPosition>(page.size()),
                            XtLastTimestampProcessed(XtDisplay(source)));
    Widget field = XtNameToWidget(vord->vordDeck()->searchView()->baseWidget(), "*svKeywordBox");
    ASSERT_NE(field, nullptr);
    XmTextFieldSetString(field, const_cast<char*>(""));
    sendButton(field, ButtonPress, Button2, 5, 5);
    sendButton(field, ButtonRelease, Button2, 5, 5, Button2Mask);
    EXPECT_TRUE(pumpUntil([&] { return XmTextFieldGetLastPosition(field) > 0; }))
        << "nothing was pasted";
    PostingLog errors(getTheErrorDialog());
    sendKey(field, XK_Return);
    EXPECT_TRUE(pumpUntil([&] { return !errors.messages.empty(); }, 60000));
    ASSERT_EQ(errors.messages.size(), 1u);
    EXPECT_NE(errors.messages[0].find("The query is too long: it holds"), std::string::npos)
        << errors.messages[0];
    EXPECT_EQ(vord->infoListView()->numResults(), shown);
    XtDestroyWidget(other);
}
