/*
 * Tests the results pane, which orders found locations by hits or by type, reports how many there
 * are, launches the one clicked, greys those unavailable and narrows the list by keywords.
 * PaneListener records the pane's callbacks and puts narrowed results back into it, so one narrow
 * call runs the full round trip from query to new rows. The managers in the fixture act as
 * sources, and the locations made from them are what the rows show and launch. Rows are found by
 * cookie through their button names; show and chooseSort pump pending events themselves, so rows
 * can be looked at right after them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "vordix/models/HistoryEvent.h"
#include "vordix/models/HierLoc.h"
#include "vordix/views/InfoListView.h"
#include "vordix/views/MsgInfo.h"
#include "vordix/dialogs/NarrowDialog.h"
#include "ResultKind.h"
#include "TabTestSupport.h"
#include "ViewsTestSupport.h"
#include <Xm/ScrollBar.h>
#include <Xm/TextF.h>

#include "platform/wf/WfApp.h"
#include "platform/wf/WfMessageDialog.h"
#include "platform/wf/WfSharedDialogs.h"

namespace {

// Gives the cases access to the pane's inner widgets, to press buttons and check sensitivity,
// without changing its behaviour.
class TestListView : public InfoListView {
public:
    using InfoListView::InfoListView;
    Widget label() const { return _ilvLabel; }
    Widget narrowButton() const { return _ilvNarrow; }
    Widget echoButton() const { return _ilvResultEchoButton; }
    Widget historyButton() const { return _ilvHistory; }
    Widget hintsButton() const { return _ilvHints; }
};

// What the pane announced: messages, bare callbacks by name, and narrowed results, which the
// listener shows in the pane as the controller does.
class PaneListener : public WfCallbackObject {
public:
    void message(WfCallbackObject*, void*, void* callData)
    {
        MsgInfo* m = static_cast<MsgInfo*>(callData);
        // Messages that only clear are left out, so the last entry is the last text announced and
        // not a reset that came after it. The text is copied into a string, so the record does not
        // depend on the sender's memory.
        if (!m->clear)
            messages.push_back({std::string(m->text), m->transient, m->type});
    }
    void hints(WfCallbackObject*, void*, void*) { fired.push_back("hints"); }
    void history(WfCallbackObject*, void*, void*) { fired.push_back("history"); }
    void echo(WfCallbackObject*, void*, void*) { fired.push_back("echo"); }
    void narrowed(WfCallbackObject*, void*, void* callData)
    {
        InfoLocArray* locs = static_cast<InfoLocArray*>(callData);
        narrowCount.push_back(static_cast<int>(locs->length()));
        // Calls back into the pane from the pane's own callback, so pane must be set before
        // anything narrows; SetUp does that before it registers the listener.
        pane->showLocs(*locs, 1);
    }
    struct Msg {
        std::string text;
        int transient;
        int type;
    };
    std::vector<Msg> messages;
    std::vector<std::string> fired;
    std::vector<int> narrowCount;
    InfoListView* pane = nullptr;
};

struct Spec {
    ResultMgr* mgr;
    // Borrowed: the string behind it must live until show has built its locations.
    const char* cookie;
    int hits;
};

class InfoListViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        shell = makeShell("resultsShell", 660, 320);
        view = new TestListView("infoListView", shell);
        view->show();
        XtRealizeWidget(shell);
        listener.pane = view;
        view->addCallback(SubVord::messageCallback, &listener, &PaneListener::message);
        view->addCallback(InfoListView::searchHintsCallback, &listener, &PaneListener::hints);
        view->addCallback(InfoListView::historyCallback, &listener, &PaneListener::history);
        view->addCallback(InfoListView::echoResultsCallback, &listener, &PaneListener::echo);
        view->addCallback(InfoListView::narrowResultsCallback, &listener, &PaneListener::narrowed);
        ASSERT_TRUE(waitViewable(view->baseWidget()));
    }
    void TearDown() override
    {
        // Some cases end with the shared error dialog still up; taking it down here lets the next
        // case's isPosted check start from a known state.
        getTheErrorDialog()->unpost();
        delete view;
        XtDestroyWidget(shell);
        pumpPending();
    }

    // Shows new copies of the given locations; a location's title is its cookie.
    void show(const std::vector<Spec>& specs, unsigned char byHits = 1)
    {
        InfoLocArray locs;
        for (const Spec& s : specs)
            locs.append(new ResultLoc(s.mgr, s.cookie, s.cookie, s.hits));
        view->showLocs(locs, byHits);
        pumpPending();
    }
    std::vector<std::string> rows()
    {
        // Row buttons are named "desc" plus the cookie, so "desca-red" gives "a-red"; other
        // widgets in the list are skipped. A result scrolled out of view may have no button, so a
        // long list yields only its shown part.
        std::vector<std::string> out;
        for (const std::string& name : shownNames(view->resultList()))
            if (name.compare(0, 4, "desc") == 0)
                out.push_back(name.substr(4));
        return out;
    }
    std::vector<std::string> hierarchyCookies()
    {
        std::vector<std::string> out;
        // Follows the sibling links of one level only; a node without a location is listed as "-".
        for (HierLoc* n = view->hierarchy(); n; n = n->next)
            out.push_back(n->loc ? std::string(n->loc->cookie()) : "-");
        return out;
    }
    Widget row(const std::string& cookie)
    {
        return rowButton(view->resultList(), ("desc" + cookie).c_str());
    }
    void click(const std::string& cookie)
    {
        Widget b = row(cookie);
        ASSERT_NE(b, nullptr) << cookie;
        XtCallCallbacks(b, XmNactivateCallback, nullptr);
    }
    void chooseSort(const char* item)
    {
        // The star lets the lookup match the menu item at any depth below the pane, so the names
        // of the menus in between do not matter.
        XtCallCallbacks(XtNameToWidget(view->baseWidget(), (std::string("*") + item).c_str()),
                        XmNactivateCallback, nullptr);
        pumpPending();
    }

    Widget shell = nullptr;
    TestListView* view = nullptr;
    PaneListener listener;
    // The managers are members so that they outlive the view, which TearDown deletes, and the
    // locations that refer to them.
    ResultMgr alpha {"Alpha", InfoLocMgr::SEARCH_FULLTEXT};
    ResultMgr beta {"Beta", InfoLocMgr::SEARCH_TITLES};
    // No search ability at all, so narrowing drops its locations whatever their titles say.
    ResultMgr mute {"Mute", 0};
};


TEST_F(InfoListViewTest, OrdersByHitsAndByType)
{
    ResultMgr* a = &alpha;
    ResultMgr* b = &beta;
    // By type, one source's locations stay together and the source with the best location leads:
    // a9 puts Alpha first, so a7 and a6 stand ahead of b8. By relevance, equal hits keep the order
    // in which they were given.
    struct Case {
        const char* name;
        std::vector<Spec> specs;
        const char* sortItem;
        std::vector<std::string> expected;
    } cases[] = {
        {"ties keep array order",
         {{a, "p", 5}, {a, "q", 9}, {a, "r", 5}, {a, "s", 9}},
         "sortByRelevanceOpt",
         {"q", "s", "p", "r"}},
        {"equal location with equal hits is dropped",
         {{a, "p", 3}, {a, "p", 3}, {a, "q", 1}},
         "sortByRelevanceOpt",
         {"p", "q"}},
        {"groups follow their first location",
         {{a, "a9", 9}, {b, "b8", 8}, {a, "a7", 7}, {a, "a6", 6}, {b, "b5", 5}},
         "sortByTypeOpt",
         {"a9", "a7", "a6", "b8", "b5"}},
        {"type order over unsorted input",
         {{b, "b5", 5}, {a, "a6", 6}, {b, "b8", 8}, {a, "a9", 9}, {a, "a7", 7}},
         "sortByTypeOpt",
         {"a9", "a7", "a6", "b8", "b5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Chosen before the locations arrive, so show must lay them out in this mode; the check
        // after the loop changes the mode with a list already up.
        chooseSort(c.sortItem);
        show(c.specs);
        // The order is compared both in the hierarchy and on screen, so a right order drawn
        // wrongly fails as well.
        EXPECT_EQ(hierarchyCookies(), c.expected);
        EXPECT_EQ(rows(), c.expected);
        EXPECT_EQ(view->numResults(), static_cast<int>(c.expected.size()));
    }
    // The last list is still up in type order. By relevance its hits run 9, 8, 7, 6, 5, which
    // moves b8 between a9 and a7.
    chooseSort("sortByRelevanceOpt");
    EXPECT_EQ(rows(), (std::vector<std::string> {"a9", "b8", "a7", "a6", "b5"}));
}

TEST_F(InfoListViewTest, RowTextCarriesTheHitCount)
{
    // A count of 0 leaves the brackets out altogether.
    show({{&alpha, "p", 4}, {&alpha, "q", 0}});
    EXPECT_EQ(labelOf(row("p")), "[4] p");
    EXPECT_EQ(labelOf(row("q")), "q");
}

TEST_F(InfoListViewTest, MessageAndLabelFollowTheCount)
{
    // 25 is the last count with the short message; at 26 the hint is added and the type goes from
    // 0 to 1. A single item checks the singular wording.
    struct Case {
        int n;
        std::string label;
        std::string message;
        int type;
    } cases[] = {
        {1, "Results of Your Search: 1 unique item",
         "Found 1 unique item. Click any item to view it.", 0},
        {25, "Results of Your Search: 25 unique items",
         "Found 25 unique items. Click any item to view it.", 0},
        {26, "Results of Your Search: 26 unique items",
         "Found 26 unique items. Click any item to view it, or click \"Retrieval Hints\" to help "
         "narrow your search.",
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        std::vector<Spec> specs;
        std::vector<std::string> cookies;
        for (int i = 0; i < c.n; i++)
            cookies.push_back("c" + std::to_string(i));
        // The pointers are taken only after cookies is complete: growing the vector can move its
        // strings and leave earlier c_str pointers dangling.
        for (const std::string& s : cookies)
            specs.push_back({&alpha, s.c_str(), 1});
        // Emptied first, so back() cannot return the previous round's message.
        listener.messages.clear();
        show(specs);
        EXPECT_EQ(labelOf(view->label()), c.label);
        ASSERT_FALSE(listener.messages.empty());
        EXPECT_EQ(listener.messages.back().text, c.message);
        EXPECT_EQ(listener.messages.back().transient, 0);
        EXPECT_EQ(listener.messages.back().type, c.type);
        EXPECT_TRUE(XtIsSensitive(view->narrowButton()));
        EXPECT_TRUE(XtIsSensitive(view->echoButton()));
    }
}

TEST_F(InfoListViewTest, EmptyResultsShowTheNoItemsRow)
{
    // Greyed until a first set of results has been shown; even an empty set enables it, as checked
    // below.
    EXPECT_FALSE(XtIsSensitive(view->historyButton()));
    show({});
    EXPECT_EQ(labelOf(view->label()), "Results of Your Search: no items");
    EXPECT_EQ(rows(), (std::vector<std::string> {"_nohits"}));
    EXPECT_EQ(labelOf(row("_nohits")),
              "Your last search found no items.  Click on \"Retrieval Hints\" for suggestions.");
    EXPECT_EQ(listener.messages.back().text, "noItemsMsg");
    EXPECT_EQ(listener.messages.back().type, 1);
    EXPECT_FALSE(XtIsSensitive(view->narrowButton()));
    EXPECT_FALSE(XtIsSensitive(view->echoButton()));
    EXPECT_TRUE(XtIsSensitive(view->historyButton()));
    // This row looks like a result but launches nothing: its click fires the hints callback.
    click("_nohits");
    EXPECT_EQ(listener.fired, (std::vector<std::string> {"hints"}));
}

TEST_F(InfoListViewTest, ButtonsFireTheirCallbacks)
{
    show({{&alpha, "p", 1}});
    XtCallCallbacks(view->hintsButton(), XmNactivateCallback, nullptr);
    XtCallCallbacks(view->historyButton(), XmNactivateCallback, nullptr);
    XtCallCallbacks(view->echoButton(), XmNactivateCallback, nullptr);
    EXPECT_EQ(listener.fired, (std::vector<std::string> {"hints", "history", "echo"}));
}

TEST_F(InfoListViewTest, ClickLaunchesAnAvailableLocationAndHoldsBusyUntilTheTimeout)
{
    int launches = 0;
    InfoLocArray locs;
    ResultLoc* loc = new ResultLoc(&alpha, "p", "p", 1);
    // The counter belongs to the test, so it must still exist whenever the row is clicked.
    loc->launches = &launches;
    locs.append(loc);
    view->showLocs(locs, 1);
    pumpPending();
    click("p");
    EXPECT_EQ(launches, 1);
    EXPECT_EQ(theApplication->isBusy(), 1);
    // Busy ends through a timeout and not when the launch returns, so events must be pumped for it
    // to clear. Waiting also keeps the shared application from staying busy into the next case.
    EXPECT_TRUE(pumpUntil([] { return theApplication->isBusy() == 0; }, 10000));
    EXPECT_FALSE(getTheErrorDialog()->isPosted());
}

TEST_F(InfoListViewTest, UnavailableLocationIsGreyedAndNotLaunched)
{
    // Set before the locations are shown, so their rows are drawn with the check in force.
    view->setCheckAvail(1);
    int launches = 0;
    InfoLocArray locs;
    ResultLoc* loc = new ResultLoc(&alpha, "p", "p", 1);
    loc->launches = &launches;
    loc->availableNow = false;
    locs.append(loc);
    locs.append(new ResultLoc(&alpha, "q", "q", 1));
    view->showLocs(locs, 1);
    pumpPending();
    Pixel grey = namedPixel(view->baseWidget(), "unavailableColor", "Foreground", "gray40");
    Pixel fg = 0, other = 0;
    XtVaGetValues(row("p"), XmNforeground, &fg, nullptr);
    // q is available and serves as the control: its colour shows that the grey belongs to p alone
    // and not to the whole list.
    XtVaGetValues(row("q"), XmNforeground, &other, nullptr);
    EXPECT_EQ(fg, grey);
    EXPECT_NE(other, grey);
    // Acts like the pointer moving onto the row. The message this brings is transient, unlike the
    // count message.
    sendCrossing(row("p"), EnterNotify);
    pumpPending();
    ASSERT_FALSE(listener.messages.empty());
    EXPECT_EQ(listener.messages.back().text, "resultUnavailableMsg");
    EXPECT_EQ(listener.messages.back().transient, 1);
    click("p");
    EXPECT_EQ(launches, 0);
    // The click ends in the error dialog instead of a launch, and since nothing was started the
    // application must not be left busy.
    EXPECT_TRUE(getTheErrorDialog()->isPosted());
    EXPECT_STREQ(getTheErrorDialog()->messageText(), "gone: p");
    EXPECT_EQ(theApplication->isBusy(), 0);
}

// Row buttons scrolled off are given to the results scrolled on: each shows, greys and
// launches its own result, under its own name.
TEST_F(InfoListViewTest, ButtonsScrolledOnLaunchTheirOwnResults)
{
    view->setCheckAvail(1);
    const int count = 300;
    // Sized once and never grown, so the addresses handed to the locations stay valid.
    std::vector<int> launches(count, 0);
    std::vector<std::string> cookies;
    InfoLocArray locs;
    for (int i = 0; i < count; i++) {
        char cookie[16];
        snprintf(cookie, sizeof cookie, "r%03d", i);
        cookies.push_back(cookie);
        // Hits fall from 300 to 1, so ordering by hits keeps result i in row i and the row index
        // can be used for cookies and launches alike.
        ResultLoc* loc = new ResultLoc(&alpha, cookie, cookie, count - i);
        loc->launches = &launches[i];
        // One in seven is unavailable: 3, 10, 17 and so on.
        loc->availableNow = i % 7 != 3;
        locs.append(loc);
    }
    view->showLocs(locs, 1);
    pumpPending();
    Widget vsb = view->resultList()->verticalScrollBar();
    int page = 0;
    XtVaGetValues(vsb, XmNsliderSize, &page, nullptr);
    // At least three rows must fit, because the click below may go to the third one, first + 2. A
    // page of 0 would also keep the loop from ever advancing.
    ASSERT_GT(page, 2);
    Pixel grey = namedPixel(view->baseWidget(), "unavailableColor", "Foreground", "gray40");
    for (int top = page; top < count; top += page) {
        // The bar's callback is called by hand with the wanted position; the braces zero the
        // fields that are not set.
        XmScrollBarCallbackStruct cbs = {};
        cbs.reason = XmCR_VALUE_CHANGED;
        cbs.value = top;
        XtCallCallbacks(vsb, XmNvalueChangedCallback, &cbs);
        pumpPending();
        std::vector<std::string> shown = rows();
        ASSERT_FALSE(shown.empty());
        int first = 0;
        // The first row is read back rather than taken to be top, since near the end the list may
        // stop short of it.
        XtVaGetValues(vsb, XmNvalue, &first, nullptr);
        for (size_t k = 0; k < shown.size() && first + k < cookies.size(); k++) {
            int i = first + static_cast<int>(k);
            ASSERT_EQ(shown[k], cookies[i]) << "at " << top;
            Pixel fg = 0;
            XtVaGetValues(row(cookies[i]), XmNforeground, &fg, nullptr);
            // Tested both ways: a reused button that kept its old grey fails, and so does one that
            // did not turn grey for an unavailable result.
            EXPECT_EQ(fg == grey, i % 7 == 3) << cookies[i];
        }
        // Each launch holds the application busy for a while, so only pages 1, 13, 25 and so on
        // are clicked; the colours are checked on every page.
        if (top / page % 12 != 1)
            continue;
        // When first % 7 is 2, the next row is an unavailable one and the row after it is taken:
        // first 9 gives 11, not 10.
        int i = first + 1 + (first % 7 == 2 ? 1 : 0); // an available one
        click(cookies[i]);
        EXPECT_EQ(launches[i], 1) << cookies[i];
        ASSERT_TRUE(pumpUntil([] { return theApplication->isBusy() == 0; }, 10000));
    }
    int launched = 0;
    for (int n : launches)
        launched += n;
    // Guards the loop itself: with very long pages it would click once or not at all, and would
    // prove little about reused buttons.
    EXPECT_GE(launched, 2);
}

TEST_F(InfoListViewTest, NarrowingKeepsMatchesOfSearchableSources)
{
    // These entries are what a search of each manager can find. The shown locations are separate
    // objects, so narrowing has to match the two sets.
    alpha.add("a-red", "a-red", 0);
    alpha.add("a-blue", "a-blue", 0);
    beta.add("b-red", "b-red", 0);
    mute.add("m-red", "m-red", 0);
    show({{&alpha, "a-red", 3}, {&mute, "m-red", 2}, {&alpha, "a-blue", 2}, {&beta, "b-red", 1}});
    // "red" leaves out m-red although its title matches, because Mute cannot be searched.
    struct Case {
        const char* words;
        std::vector<std::string> expected;
    } cases[] = {
        {"red", {"a-red", "b-red"}},
        {"nothing", {"_nohits"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words);
        // Shown afresh in each round, since the listener has replaced the list with the narrowed
        // one; otherwise the second query would run on what the first left.
        show({{&alpha, "a-red", 3},
              {&mute, "m-red", 2},
              {&alpha, "a-blue", 2},
              {&beta, "b-red", 1}});
        JmStr words(c.words);
        view->narrow(words);
        pumpPending();
        EXPECT_EQ(rows(), c.expected);
        EXPECT_EQ(wordsOf(view->lastEvent()), (std::vector<std::string> {c.words}));
    }
    // A query without matches is announced as well, with an empty array, and that is what brings
    // up the no-items row.
    EXPECT_EQ(listener.narrowCount, (std::vector<int> {2, 0}));
}

TEST_F(InfoListViewTest, UnbalancedQuoteReportsAndKeepsTheList)
{
    show({{&alpha, "p", 1}});
    // One opening quote with no partner, so the query is refused before anything is searched: no
    // narrowed results are announced and the rows stay.
    JmStr words("\"red");
    view->narrow(words);
    EXPECT_TRUE(getTheErrorDialog()->isPosted());
    EXPECT_STREQ(getTheErrorDialog()->messageText(),
                 "Error processing your query:\nQuotes do not match up.\nPlease see Help on "
                 "Search for more help.");
    EXPECT_TRUE(listener.narrowCount.empty());
    EXPECT_EQ(rows(), (std::vector<std::string> {"p"}));
}

TEST_F(InfoListViewTest, RedoingANarrowingUsesTheStoredWords)
{
    alpha.add("a-red", "a-red", 0);
    show({{&alpha, "a-red", 1}, {&alpha, "a-blue", 1}});
    JmStrArray words;
    words.append(JmStr("red"));
    HistoryEvent event(HistoryEvent::NarrowEvent, words, 2, nullptr);
    // The query comes from the event, but it runs on the locations shown now.
    view->redoEvent(&event);
    pumpPending();
    EXPECT_EQ(rows(), (std::vector<std::string> {"a-red"}));
}

// Acts on the narrowing dialog from inside its nested loop, once the dialog is up: types the
// text, presses Return when asked, then presses the chosen button.
struct DialogScript {
    NarrowDialog* dialog;
    const char* text;
    bool pressReturn;
    bool pressOk;
    // Static because Xt takes a plain function for a timeout; the script itself travels through
    // clientData.
    static void step(XtPointer clientData, XtIntervalId*)
    {
        DialogScript* s = static_cast<DialogScript*>(clientData);
        if (!s->dialog->isPosted() || !s->dialog->keywordEntry()) {
            // An Xt timeout fires once, so the step sets itself again every 10 milliseconds until
            // the dialog is up and has its entry field.
            XtAppAddTimeOut(theApplication->appContext(), 10, step, s);
            return;
        }
        XmTextFieldSetString(s->dialog->keywordEntry(), const_cast<char*>(s->text));
        if (s->pressReturn)
            XtCallCallbacks(s->dialog->keywordEntry(), XmNactivateCallback, nullptr);
        Widget b = s->pressOk ? s->dialog->okButton() : s->dialog->cancelButton();
        // Pressing the button ends the dialog's loop, and control returns to the callback that
        // opened it.
        XtCallCallbacks(b, XmNactivateCallback, nullptr);
    }
};

TEST_F(InfoListViewTest, NarrowButtonRunsTheKeywordDialog)
{
    alpha.add("a-red", "a-red", 0);
    // The cases share one dialog and depend on their order. The first expects no last keywords
    // because none has been accepted yet; the last follows "red", so its empty result shows that
    // OK on an empty field replaces the old words.
    struct Case {
        const char* name;
        const char* text;
        bool pressReturn;
        bool pressOk;
        std::string lastKeywords;
        std::vector<std::string> expected;
    } cases[] = {
        {"cancel narrows nothing", "red", false, false, "", {"a-blue", "a-red"}},
        {"return then cancel keeps the words but narrows nothing",
         "red",
         true,
         false,
         "red",
         {"a-blue", "a-red"}},
        {"ok narrows", "red", false, true, "red", {"a-red"}},
        {"ok with an empty field narrows nothing", "", false, true, "", {"a-blue", "a-red"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        show({{&alpha, "a-blue", 2}, {&alpha, "a-red", 1}});
        // A local is enough here, because the button callback below does not return until the
        // script has closed the dialog.
        DialogScript script {view->narrowDialog(), c.text, c.pressReturn, c.pressOk};
        // Set before the button is pressed: the press enters the dialog's own loop, so a timeout
        // added after it would come too late to close the dialog.
        XtAppAddTimeOut(theApplication->appContext(), 0, DialogScript::step, &script);
        XtCallCallbacks(view->narrowButton(), XmNactivateCallback, nullptr);
        EXPECT_EQ(std::string(view->narrowDialog()->lastKeywords()), c.lastKeywords);
        EXPECT_FALSE(view->narrowDialog()->isPosted());
        pumpPending();
        EXPECT_EQ(rows(), c.expected);
    }
}

} // namespace
