/*
 * Drives the search tab through its widgets and state text, and checks what reaches the sources,
 * the listener and the shared dialogs. The sources come from a SearchRegistry whose recorded calls
 * show which of them were asked, with which sub-types, flags and limit. Most tests first open the
 * registry, which builds the rows, then set toggles or a state text, search, and compare the calls
 * with the announced lists. Since a search has ended when the helper returns, only tests of events
 * wait for something to happen. Recorded calls and lists pile up within a test, so loops clear
 * them between cases.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "vordix/models/HistoryEvent.h"
#include "SearchKind.h"
#include "vordix/models/SearchState.h"
#include "SearchTabFixture.h"

namespace {

typedef std::vector<std::string> Strings;

// X has the sub-types a and b; Marlet and Mute get no row; T searches titles, F full text.
class SourceRows : public SearchTabTest {
protected:
    void SetUp() override
    {
        SearchTabTest::SetUp();
        open(sources.registry);
    }
    // The number in a row's name is the place of its source in the registry, not on the screen: T
    // is the fourth source and has the row "text3", though only X has a row above it. Marlet gets
    // no row although its search bits are the same as those of X.
    SearchRegistry sources {{"K0|type=X|search=3|subsets=a,b", "K1|type=Marlet|search=3",
                             "K2|type=Mute|search=0", "K3|type=T|search=1", "K4|type=F|search=2"}};
};

TEST_F(SourceRows, SearchableSourcesGetRowsSwitchedOn)
{
    Strings names = shownNames(view->typeList());
    // The order in which the names are listed is not part of the test.
    std::sort(names.begin(), names.end());
    EXPECT_EQ((Strings {"icon0", "icon3", "icon4", "text0", "text3", "text4"}), names);
    EXPECT_EQ("Xs", labelOf(row("text0")));
    EXPECT_EQ("Ts [titles only]", labelOf(row("text3")));
    EXPECT_EQ("Fs [full text only]", labelOf(row("text4")));
    for (const char* name : {"text0", "text3", "text4"})
        EXPECT_TRUE(XmToggleButtonGetState(row(name))) << name;
    // Sources without a row are still written to the state text, switched off.
    EXPECT_EQ("X:a:b;!Marlet;!Mute;T;F", std::string(view->curStateRep()));

    // The sub-types start hidden under their source.
    openRow(1);
    EXPECT_EQ("Kind a", labelOf(row("text0_0")));
    EXPECT_EQ("Kind b", labelOf(row("text0_1")));
    // Sub-type rows have a toggle but no icon.
    EXPECT_EQ(nullptr, row("icon0_0"));
    EXPECT_TRUE(XmToggleButtonGetState(row("text0_1")));
}

TEST_F(SourceRows, SourceAndSubtypeTogglesFollowEachOther)
{
    // The sub-type toggles have to be shown before they can be clicked.
    openRow(1);
    struct Step {
        const char* click;
        const char* state;
    } steps[] = {
        // Off with all its sub-types.
        {"text0", "!X:!a:!b"},
        // A sub-type switched on switches its source on, and leaves the others off.
        {"text0_1", "X:!a:b"},
        // Off again: the source stays on even with no sub-type left.
        {"text0_1", "X:!a:!b"},
        // On with all its sub-types.
        {"text0", "!X:!a:!b"},
        {"text0", "X:a:b"},
        // A source without sub-types changes alone.
        {"text3", "X:a:b"},
    };
    // The steps build on each other: each state is the one before it changed by one click. From
    // "X:a:b", a click on X gives "!X:!a:!b", and one on b then gives "X:!a:b".
    for (const Step& s : steps) {
        clickRow(s.click);
        std::string state(view->curStateRep());
        // Only the part up to the first ";" is compared, which is the source X with its sub-types.
        // The click on T therefore shows up as no change here, and the full text is checked after
        // the loop.
        EXPECT_EQ(s.state, state.substr(0, state.find(';'))) << s.click;
    }
    EXPECT_EQ("X:a:b;!Marlet;!Mute;!T;F", std::string(view->curStateRep()));
    // The rows show the flags.
    for (const char* name : {"text0", "text0_0", "text0_1", "text4"})
        EXPECT_TRUE(XmToggleButtonGetState(row(name))) << name;
    EXPECT_FALSE(XmToggleButtonGetState(row("text3")));
}

TEST_F(SourceRows, RowsTellWhatTheyControl)
{
    openRow(1);
    for (const char* name : {"text0", "text0_0"}) {
        Widget w = row(name);
        ASSERT_NE(nullptr, w) << name;
        ASSERT_TRUE(waitViewable(w)) << name;
        // Clearing the list makes the first entry below the message for entering the row and the
        // second the one for leaving it.
        listener.messages.clear();
        // One at a time: the toolkit drops an entry and a leave that follow each other.
        sendCrossing(w, EnterNotify);
        ASSERT_TRUE(pumpUntil([&] { return listener.messages.size() == 1; })) << name;
        sendCrossing(w, LeaveNotify);
        ASSERT_TRUE(pumpUntil([&] { return listener.messages.size() == 2; })) << name;
        EXPECT_EQ(0, listener.messages[0].clear);
        // One side is a std::string so that the characters are compared and not the pointers.
        EXPECT_EQ(name == std::string("text0") ? "searchHasSubtogglesMsg" : "searchNoSubtogglesMsg",
                  listener.messages[0].text);
        EXPECT_EQ(1, listener.messages[0].transient);
        // Leaving the row sends a message that asks for clearing, so the help text goes away with
        // the pointer.
        EXPECT_EQ(1, listener.messages[1].clear);
        EXPECT_EQ(1, listener.messages[1].transient);
    }
}

// Three searchable sources X (sub-types a, b), Y and Z, and one that cannot search.
class Searching : public SearchTabTest {
protected:
    void SetUp() override
    {
        SearchTabTest::SetUp();
        // The hit counts tell the locations apart in the announced strings. Only "scanner z2" does
        // not match "printer", so a search for that word gives four of the five.
        sources.mgr(0)->add("x1", "printer x1", 3);
        sources.mgr(0)->add("x2", "printer x2", 1);
        sources.mgr(1)->add("y1", "printer y1", 2);
        sources.mgr(2)->add("z1", "printer z1", 5);
        sources.mgr(2)->add("z2", "scanner z2", 4);
        open(sources.registry);
    }
    // The index is the position in the registry, so 0 to 3 stand for X, Y, Z and Mute.
    std::vector<SearchMgr::Call>& calls(int i) { return sources.mgr(i)->calls; }

    SearchRegistry sources {{"K0|type=X|search=3|subsets=a,b", "K1|type=Y|search=3",
                             "K2|type=Z|search=2", "K3|type=Mute|search=0"}};
};

TEST_F(Searching, EveryPickedSourceIsAskedAndTheResultsAnnounced)
{
    // The value from before the search is kept and compared afterwards, so the test does not
    // depend on the application being idle at the start.
    int busy = theApplication->isBusy();
    search("printer");
    ASSERT_EQ(1u, listener.announced.size());
    // The results follow the order of the sources, and within a source the order in which its
    // locations were added; they are not sorted by hits here.
    EXPECT_EQ((Strings {"printer x1 3", "printer x2 1", "printer y1 2", "printer z1 5"}),
              listener.announced[0]);
    ASSERT_EQ(1u, calls(0).size());
    EXPECT_EQ((Strings {"a", "b"}), calls(0)[0].subsets);
    EXPECT_EQ(InfoLocMgr::SEARCH_FULLTEXT, calls(0)[0].flags);
    // Without a limit the sources are handed -1.
    EXPECT_EQ(-1, calls(0)[0].maxDocs);
    // The interrupt dialog names the source being searched, and is down afterwards.
    EXPECT_TRUE(calls(0)[0].dialogPosted);
    // The text is the startSearchMsg resource, "Searching", followed by the label of the source's
    // row.
    EXPECT_EQ("Searching Xs", calls(0)[0].dialogText);
    EXPECT_EQ("Searching Ys", calls(1)[0].dialogText);
    EXPECT_FALSE(getTheInterruptDialog()->isPosted());
    EXPECT_TRUE(calls(3).empty());
    EXPECT_EQ(busy, theApplication->isBusy());
    // The search button searches the keyword box's text.
    XmTextFieldSetString(view->keywordBox(), const_cast<char*>("scanner"));
    XtCallCallbacks(view->searchButton(), XmNactivateCallback, nullptr);
    ASSERT_EQ(2u, listener.announced.size());
    EXPECT_EQ((Strings {"scanner z2 4"}), listener.announced[1]);
}

TEST_F(Searching, OptionsReachTheSources)
{
    struct Case {
        bool titlesOnly;
        bool limit;
        const char* menu;
        int flags;
        int maxDocs;
        const char* firstResult;
    } cases[] = {
        {false, false, "sv100Docs", InfoLocMgr::SEARCH_FULLTEXT, -1, "printer x1 3"},
        {false, true, "sv100Docs", InfoLocMgr::SEARCH_FULLTEXT, 100, "printer x1 3"},
        {true, true, "sv10Docs", InfoLocMgr::SEARCH_TITLES, 10, "printer x1 0"},
        {true, false, "sv500Docs", InfoLocMgr::SEARCH_TITLES, -1, "printer x1 0"},
    };
    for (const Case& c : cases) {
        // The last argument makes the toggle call its callbacks, as a click would; without it the
        // button would change but the view would not be told.
        XmToggleButtonSetState(view->titlesOnlyToggle(), c.titlesOnly, True);
        XmToggleButtonSetState(view->maxDocsToggle(), c.limit, True);
        // The menu is set in every case, even with the limit off. The last case picks 500 and
        // still expects -1, so the choice counts only while the limit toggle is on.
        chooseMenu(c.menu);
        EXPECT_EQ(c.limit, XtIsSensitive(view->optionMenu()->baseWidget()) != 0);
        calls(0).clear();
        listener.announced.clear();
        search("printer");
        ASSERT_EQ(1u, calls(0).size()) << c.menu;
        EXPECT_EQ(c.flags, calls(0)[0].flags) << c.menu;
        EXPECT_EQ(c.maxDocs, calls(0)[0].maxDocs) << c.menu;
        ASSERT_EQ(1u, listener.announced.size());
        // A search of titles counts no hits, so the same location is announced as "printer x1 0"
        // and not as "printer x1 3".
        EXPECT_EQ(c.firstResult, listener.announced[0][0]) << c.menu;
    }
}

TEST_F(Searching, QueriesThatAskNoSource)
{
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"", "Type some words."},
        {" \t\n ", "Type some words."},
        {"\"printer x1", "Error processing your query:\nQuotes do not match up.\n"
                         "Please see Help on Search for more help."},
    };
    for (const Case& c : cases) {
        // The dialog of the case before would still be up, and the check for a posted dialog would
        // then prove nothing.
        getTheErrorDialog()->unpost();
        search(c.text);
        EXPECT_TRUE(getTheErrorDialog()->isPosted()) << c.text;
        EXPECT_EQ(c.error, std::string(getTheErrorDialog()->messageText()));
    }
    // A query that is blank or cannot be parsed must stop before any source is asked, and must not
    // announce an empty list either.
    for (int i = 0; i < 3; i++)
        EXPECT_TRUE(calls(i).empty());
    EXPECT_TRUE(listener.announced.empty());
}

TEST_F(Searching, PickedSourcesAndSubtypesOnly)
{
    // X is on with both sub-types off, so it is still asked but with an empty list of them. Mute
    // is switched on in the text, yet its search bits are 0.
    JmStr state("X:!a:!b;!Y;Z;Mute");
    view->setCurState(state);
    search("printer");
    // X is searched without sub-types; a source that cannot search never is.
    ASSERT_EQ(1u, calls(0).size());
    EXPECT_TRUE(calls(0)[0].subsets.empty());
    EXPECT_TRUE(calls(1).empty());
    EXPECT_EQ(1u, calls(2).size());
    EXPECT_TRUE(calls(3).empty());
    ASSERT_EQ(1u, listener.announced.size());
    EXPECT_EQ((Strings {"printer x1 3", "printer x2 1", "printer z1 5"}), listener.announced[0]);

    // Every source off: an empty list is announced.
    JmStr none("!X;!Y;!Z;!Mute");
    // An empty list is announced here, unlike for a faulty query, so the listener's count goes up
    // to two.
    view->setCurState(none);
    search("printer");
    ASSERT_EQ(2u, listener.announced.size());
    EXPECT_TRUE(listener.announced[1].empty());
}

// Cancel while Y searches: Y is told to stop, Z is not asked, nothing is announced, and the
// locations found so far are deleted (the leak checker of the sanitizer build sees any left).
TEST_F(Searching, CancelStopsTheSearchAndKeepsNothing)
{
    int busy = theApplication->isBusy();
    bool stopped = false;
    // The hook runs inside the search of Y, with the view's own search still on the stack. The
    // cancel therefore has to come from a timer, which fires while pumpUntil() handles events
    // here. The hook returns once the source has been told to stop.
    sources.mgr(1)->whileSearching = [&](SearchMgr& mgr) {
        XtAppAddTimeOut(
            theApplication->appContext(), 0,
            [](XtPointer, XtIntervalId*) {
                XtCallCallbacks(getTheInterruptDialog()->cancelButton(), XmNactivateCallback,
                                nullptr);
            },
            nullptr);
        stopped = pumpUntil([&] { return mgr.cancelled(); });
    };
    search("printer");
    EXPECT_TRUE(stopped);
    // X had finished with two matches before the cancel, and still nothing is announced: a
    // cancelled search gives no partial list.
    EXPECT_EQ(1u, calls(0).size());
    EXPECT_EQ(1u, calls(1).size());
    EXPECT_TRUE(calls(2).empty());
    EXPECT_TRUE(listener.announced.empty());
    EXPECT_FALSE(getTheInterruptDialog()->isPosted());
    // The cancel flag of the source has to be down again, or it would carry over into the next
    // search.
    EXPECT_FALSE(sources.mgr(1)->cancelled());
    EXPECT_EQ(busy, theApplication->isBusy());

    // The next search runs in full.
    sources.mgr(1)->whileSearching = nullptr;
    search("printer");
    ASSERT_EQ(1u, listener.announced.size());
    EXPECT_EQ(4u, listener.announced[0].size());
}

// Before the rows are ever built no flag exists: nothing is searched, an empty list is
// announced, and nothing fails.
class NoRows : public SearchTabTest {
protected:
    SearchRegistry sources {{"K0|type=X|search=3|subsets=a,b"}};
};

TEST_F(NoRows, SearchBeforeTheRowsExistAsksNoSource)
{
    sources.mgr(0)->add("x1", "printer x1", 3);
    // Sets the registry without building the rows, which is why open() is not used here.
    view->setInfoMgr(&sources.registry);
    search("printer");
    EXPECT_TRUE(sources.mgr(0)->calls.empty());
    ASSERT_EQ(1u, listener.announced.size());
    EXPECT_TRUE(listener.announced[0].empty());
}

TEST_F(Searching, HistoryEntryRepeatsTheSearchWithItsSettings)
{
    // X is on with a alone, Y is off and Z is on, with titles only and a limit of 100. These
    // values are expected again after the redo.
    JmStr state("TitlesOnly;MaxDocs=100;X:a:!b;!Y;Z;!Mute");
    view->setCurState(state);
    search("printer");
    JmStrArray words = view->lastEvent();
    ASSERT_EQ(1u, words.length());
    EXPECT_STREQ("printer", words[0]);
    // The history entry owns the snapshot.
    HistoryEvent event(HistoryEvent::SearchEvent, words, 1, view->curState());
    // The pointer stays valid only as long as the event, which deletes the state it was given.
    SearchState* snapshot = dynamic_cast<SearchState*>(event.state());
    ASSERT_NE(nullptr, snapshot);
    EXPECT_STREQ("printer", snapshot->_text);
    EXPECT_EQ(0, snapshot->_fullText);

    // Everything changes; the entry puts it back.
    JmStr other("!X;Y;!Z");
    view->setCurState(other);
    chooseMenu("sv10Docs");
    XmTextFieldSetString(view->keywordBox(), const_cast<char*>("scanner"));
    // The first search has already recorded calls, so they are cleared for the counts below to
    // show the redo alone.
    for (int i = 0; i < 3; i++)
        calls(i).clear();
    view->redoEvent(&event);
    ASSERT_EQ(1u, calls(0).size());
    EXPECT_EQ((Strings {"a"}), calls(0)[0].subsets);
    EXPECT_EQ(InfoLocMgr::SEARCH_TITLES, calls(0)[0].flags);
    EXPECT_EQ(100, calls(0)[0].maxDocs);
    EXPECT_TRUE(calls(1).empty());
    EXPECT_EQ(1u, calls(2).size());
    // The toolkit returns a copy of the text, which the caller has to free with XtFree().
    char* text = XmTextFieldGetString(view->keywordBox());
    EXPECT_STREQ("printer", text);
    XtFree(text);
    EXPECT_STREQ("sv100Docs", view->optionMenu()->selected());
    // The snapshot is the entry's own: later changes of the tab leave it alone.
    view->setCurState(other);
    EXPECT_EQ(0, snapshot->_fullText);
    EXPECT_EQ(1, snapshot->_sourceToggles[0]);
    EXPECT_EQ(0, snapshot->_subToggles[0][1]);
}

TEST_F(SearchTabTest, InstantHelpOnTheSearchWidgets)
{
    for (Widget w : {view->keywordBox(), view->searchButton(), view->titlesOnlyToggle(),
                     view->maxDocsToggle()}) {
        listener.messages.clear();
        sendCrossing(w, EnterNotify);
        ASSERT_TRUE(pumpUntil([&] { return !listener.messages.empty(); })) << XtName(w);
        // The help text is asked for by the widget's name with "Msg" added, as "svKeywordBoxMsg"
        // for svKeywordBox. Renaming a widget therefore changes its help.
        EXPECT_EQ(std::string(XtName(w)) + "Msg", listener.messages[0].text);
    }
    EXPECT_STREQ("SearchView", view->className());
}

TEST_F(SearchTabTest, LayoutOfTheForm)
{
    struct Box {
        int x, y, right, bottom;
    };
    // Positions are relative to the parent, so boxes can be compared only among children of the
    // same form. A name without "*" finds direct children only, which keeps to that. The right and
    // bottom values are the first pixels past the widget.
    auto box = [&](const char* name) {
        Widget w = std::string(name) == "svTypeList" ? view->typeList()->baseWidget()
                                                     : XtNameToWidget(view->baseWidget(), name);
        Position x = 0, y = 0;
        Dimension width = 0, height = 0;
        XtVaGetValues(w, XmNx, &x, XmNy, &y, XmNwidth, &width, XmNheight, &height, nullptr);
        return Box {x, y, x + width, y + height};
    };
    Box label = box("svSearchLabel"), keywords = box("svKeywordBox"),
        button = box("svSearchButton");
    Box sep = box("svSearchSep"), places = box("svInPlacesLabel"),
        titles = box("svTitlesOnlyToggle");
    Box limit = box("svMaxDocsToggle"), menu = box("optionMenu"), sources = box("svSourcesLabel");
    Box list = box("svTypeList"), foot = box("svExpSep"), exp = box("svExpLabel");
    // Side by side, the keyword box needs a gap on both sides, so equal values fail. The checks
    // with LE below let widgets touch but not overlap.
    EXPECT_LT(label.right, keywords.x);
    EXPECT_LT(keywords.right, button.x);
    EXPECT_EQ(48, sep.y);
    EXPECT_EQ(label.x, places.x);
    // The option toggles are indented by 15 pixels under their heading.
    EXPECT_EQ(places.x + 15, titles.x);
    EXPECT_EQ(titles.x, limit.x);
    EXPECT_LE(titles.bottom, limit.y);
    EXPECT_LE(limit.right, menu.x);
    EXPECT_LE(limit.bottom, sources.y);
    EXPECT_EQ(sources.x, list.x);
    EXPECT_EQ(button.right, list.right);
    EXPECT_LE(sources.bottom, list.y);
    EXPECT_LE(list.bottom, foot.y);
    EXPECT_LE(foot.bottom, exp.y);
}

} // namespace
