/*
 * Exercises an index tab, where a tree of terms is shown as rows and an entry field selects a term
 * by typed text. The fixture opens the sample index in a realized view; rows are found by term id,
 * and the helpers act on them or on the entry field through callbacks, text and named actions.
 * Selecting and retrieving are separate steps: typing and stepping only move the selection, while
 * the select action or a click on an opened or childless term sends results to the listener. Later
 * cases load a missing file or generated ones to check what the view keeps and how rows are laid
 * out.
 */
#include <gtest/gtest.h>

#include <Xm/ScrollBar.h>
#include <Xm/TextF.h>

#include <string>
#include <vector>

#include "vordix/models/HistoryEvent.h"
#include "ListKeys.h"
#include "TabTestSupport.h"
#include "TabViews.h"
#include "ViewsTestSupport.h"
#include "platform/wf/WfSharedDialogs.h"
#include "support/TempDir.h"
#include "vordix_build_paths.h"

namespace {

const char* const sampleIndex = VORDIX_TEST_FIXTURES "/structs/sample.index";

class IndexViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        shell = makeShell("indexShell", 420, 700);
        view = new TestIndexView("indexViewUI", shell);
        view->addCallback(SubVord::resultsCallback, &results, &ResultsListener::got);
        view->show();
        // Realizing creates the windows; before it there is nothing that could become viewable for
        // the wait below.
        XtRealizeWidget(shell);
        ASSERT_TRUE(waitViewable(view->baseWidget()));
        view->openIndex(const_cast<char*>(sampleIndex));
        pumpPending();
        Widget list = view->list()->baseWidget();
        highlightBG = namedPixel(list, "conceptHighlight", "Background", "yellow");
        selectBG = namedPixel(list, "conceptSelect", "Background", "red");
        // Unmarked rows are expected to match the list itself, so this colour is taken from the
        // widget rather than looked up by name.
        XtVaGetValues(list, XmNbackground, &normalBG, nullptr);
    }
    void TearDown() override
    {
        delete view;
        XtDestroyWidget(shell);
        pumpPending();
    }

    // The widget name of a row is the term's id, not its label. A subterm of a closed term has no
    // row to find.
    Widget button(const char* id) { return rowButton(view->list(), id); }
    void click(const char* id)
    {
        Widget b = button(id);
        ASSERT_NE(b, nullptr) << id;
        XtCallCallbacks(b, XmNactivateCallback, nullptr);
    }
    void key(const char* action)
    {
        // Runs the action with a null event and no parameters, so the key bindings themselves are
        // not exercised and the action must do without an event.
        XtCallActionProc(view->finder()->entryWidget(), const_cast<char*>(action), nullptr, nullptr,
                         0);
    }
    void type(const char* text)
    {
        // Replaces the whole text and also calls the field's value-changed callbacks, so no key
        // events are needed.
        XmTextFieldSetString(view->finder()->entryWidget(), const_cast<char*>(text));
    }

    Widget shell = nullptr;
    TestIndexView* view = nullptr;
    ResultsListener results;
    Pixel highlightBG = 0, selectBG = 0, normalBG = 0;
};

TEST_F(IndexViewTest, LoadShowsClosedTopLevelTermsWithCounts)
{
    // i3, i4 and i42 are missing because they lie below the closed terms i2 and i7.
    EXPECT_EQ(shownNames(view->list()),
              (std::vector<std::string> {"i1", "i2", "i5", "i7", "i8", "i9", "i10"}));
    EXPECT_EQ(labelOf(button("i1")), "Accounts [2]");
    EXPECT_EQ(labelOf(button("i2")), "Backup [3]");
    EXPECT_EQ(labelOf(button("i5")), "Colors");
    // Colors has no cookies, so its label carries no count and its row cannot be chosen.
    EXPECT_FALSE(XtIsSensitive(button("i5")));
    EXPECT_TRUE(XtIsSensitive(button("i1")));
    EXPECT_FALSE(view->hasSelection());
    EXPECT_EQ(wordsOf(view->lastEvent()), (std::vector<std::string> {"No term"}));
}

// Every term that can be chosen is reached by keyboard alone, the greyed ones passed over.
TEST_F(IndexViewTest, EveryTermIsReachedByKeyboard)
{
    std::vector<std::string> terms;
    for (const std::string& id : shownNames(view->list()))
        if (XtIsSensitive(button(id.c_str())))
            terms.push_back(labelOf(button(id.c_str())));
    // Pins the first entry, so that a wrongly collected list is noticed before it serves as the
    // expected one.
    ASSERT_EQ(terms.front(), "Accounts [2]");
    expectKeyboardReachesEveryRow(view->list(), terms);
}

TEST_F(IndexViewTest, ClosedTermOpensOnFirstClickAndRetrievesOnSecond)
{
    // i2 is closed and has subterms, so this click only opens it; i3 and i4 then appear right
    // below it.
    click("i2");
    EXPECT_TRUE(results.heard.empty());
    EXPECT_FALSE(view->hasSelection());
    EXPECT_EQ(shownNames(view->list()),
              (std::vector<std::string> {"i1", "i2", "i3", "i4", "i5", "i7", "i8", "i9", "i10"}));
    click("i2");
    ASSERT_EQ(results.heard.size(), 1u);
    EXPECT_EQ(results.heard[0].cookies, (std::vector<std::string> {"cB1", "cB2", "cB3"}));
    EXPECT_EQ(view->selectedID(), "i2");
    EXPECT_EQ(wordsOf(view->lastEvent()), (std::vector<std::string> {"i2", "Backup"}));
    EXPECT_EQ(backgroundOf(button("i2")), selectBG);
}

TEST_F(IndexViewTest, LeafTermRetrievesItsOwnCookiesAtOnce)
{
    click("i1");
    ASSERT_EQ(results.heard.size(), 1u);
    EXPECT_EQ(results.heard[0].cookies, (std::vector<std::string> {"cA1", "cA2"}));
    EXPECT_EQ(view->selectedID(), "i1");
}

TEST_F(IndexViewTest, TypingSelectsAndReturnRetrieves)
{
    // The match ignores case and needs only a prefix. It lands on i8 and passes over Printing
    // (i42), which is hidden in the closed i7.
    type("pri");
    EXPECT_EQ(view->selectedID(), "i8");
    EXPECT_TRUE(results.heard.empty());
    key("IndexSelect");
    ASSERT_EQ(results.heard.size(), 1u);
    EXPECT_EQ(results.heard[0].cookies, (std::vector<std::string> {"cPr1"}));
    EXPECT_EQ(std::string(view->finder()->entry()), "");
}

TEST_F(IndexViewTest, ReturnOnClosedTermWithSubtermsOpensIt)
{
    // Nothing is selected yet, so the action has nothing to open or retrieve.
    key("IndexSelect");
    EXPECT_TRUE(results.heard.empty());
    type("fon");
    ASSERT_EQ(view->selectedID(), "i7");
    EXPECT_TRUE(view->selCouldExpand());
    // The same action that retrieves a childless term opens a closed one instead; the entry is
    // emptied in both cases.
    key("IndexSelect");
    EXPECT_TRUE(results.heard.empty());
    EXPECT_EQ(std::string(view->finder()->entry()), "");
    EXPECT_NE(button("i42"), nullptr);
    EXPECT_FALSE(view->selCouldExpand());
}

struct StepCase {
    // This text is typed to place the selection before the action moves it once.
    const char* start;
    const char* action;
    const char* expected;
};

void PrintTo(const StepCase& c, std::ostream* os)
{
    *os << c.start << " " << c.action << " -> " << c.expected;
}

class IndexSteps : public IndexViewTest, public ::testing::WithParamInterface<StepCase> { };

// Hidden subterms and terms without cookies are stepped over; the ends stay put.
TEST_P(IndexSteps, UpAndDownFollowActiveRows)
{
    type(GetParam().start);
    key(GetParam().action);
    EXPECT_EQ(view->selectedID(), GetParam().expected);
    EXPECT_TRUE(results.heard.empty());
}

// Down from Backup skips the hidden i3 and i4 and the greyed i5, landing on i7; Up from Fonts
// makes the same jump back to i2.
INSTANTIATE_TEST_SUITE_P(Cases, IndexSteps,
                         ::testing::Values(StepCase {"acc", "IndexDown", "i2"},
                                           StepCase {"back", "IndexDown", "i7"},
                                           StepCase {"fonts", "IndexUp", "i2"},
                                           StepCase {"acc", "IndexUp", "i1"},
                                           StepCase {"zones", "IndexDown", "i10"},
                                           StepCase {"printi", "IndexUp", "i8"}));

TEST_F(IndexViewTest, DownEntersAnOpenedTerm)
{
    // Opening by click does not select the term, so the typed text has to place the selection
    // before the step.
    click("i2");
    type("back");
    key("IndexDown");
    EXPECT_EQ(view->selectedID(), "i3");
}

TEST_F(IndexViewTest, ReplaySelectsSubtermOfClosedTermAndRetrieves)
{
    // The id comes first, then the names from the top term down to the term itself.
    JmStrArray words = view->makeEvent(JmStr("i42"));
    EXPECT_EQ(wordsOf(words), (std::vector<std::string> {"i42", "Fonts", "Printing"}));
    HistoryEvent event(HistoryEvent::IndexEvent, words, 2, nullptr);
    view->redoEvent(&event);
    EXPECT_EQ(view->selectedID(), "i42");
    EXPECT_TRUE(view->selHasParent());
    ASSERT_EQ(results.heard.size(), 1u);
    EXPECT_EQ(results.heard[0].cookies, (std::vector<std::string> {"cP1", "cP2"}));
    // i42 gets a button only once i7 is open, so finding one shows that the replay opened the
    // parent.
    Widget sub = button("i42");
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(backgroundOf(sub), selectBG);
}

TEST_F(IndexViewTest, ReplayOfUnknownIdChangesNothing)
{
    JmStrArray words;
    words.append(JmStr("gone"));
    words.append(JmStr("Old term"));
    HistoryEvent event(HistoryEvent::IndexEvent, words, 1, nullptr);
    view->redoEvent(&event);
    EXPECT_FALSE(view->hasSelection());
    EXPECT_TRUE(results.heard.empty());
    // An id that is not in the index gives the same single placeholder as having no selection.
    EXPECT_EQ(wordsOf(view->makeEvent(JmStr("gone"))), (std::vector<std::string> {"No term"}));
}

TEST_F(IndexViewTest, ClosedTermShowsItsSubtermsHighlight)
{
    view->highlightByID("i42");
    view->drawState();
    EXPECT_EQ(backgroundOf(button("i7")), highlightBG);
    click("i7"); // opens it: the highlight moves to the subterm
    EXPECT_EQ(backgroundOf(button("i42")), highlightBG);
    EXPECT_EQ(backgroundOf(button("i7")), normalBG);
    click("i42"); // selected and highlighted: the highlight wins
    EXPECT_EQ(backgroundOf(button("i42")), highlightBG);
    // The selection colour was only covered: it returns as soon as the highlight goes, with no
    // further drawState.
    view->clearHighlight();
    EXPECT_EQ(backgroundOf(button("i42")), selectBG);
    EXPECT_EQ(backgroundOf(button("i7")), normalBG);
}

TEST_F(IndexViewTest, ExpandAllAndCollapseAll)
{
    view->expandAll();
    // The seven top-level terms plus four subterms.
    EXPECT_EQ(shownNames(view->list()).size(), 11u);
    view->collapseAll();
    EXPECT_EQ(shownNames(view->list()),
              (std::vector<std::string> {"i1", "i2", "i5", "i7", "i8", "i9", "i10"}));
}

TEST_F(IndexViewTest, ReloadForgetsSelectionAndHighlights)
{
    click("i1");
    // The same file is loaded again, so the same ids exist afterwards; marks kept by id would show
    // up in the checks below.
    view->highlightByID("i8");
    view->openIndex(const_cast<char*>(sampleIndex));
    view->drawState();
    EXPECT_FALSE(view->hasSelection());
    EXPECT_EQ(backgroundOf(button("i1")), normalBG);
    EXPECT_EQ(backgroundOf(button("i8")), normalBG);
}

TEST_F(IndexViewTest, MissingFileLeavesAnEmptyTab)
{
    // This retrieval is the one result counted at the end of the case; nothing done after the
    // failed open may add another.
    click("i1");
    view->openIndex(const_cast<char*>("/nonexistent/structs.index"));
    WfMessageDialog* dialog = getTheErrorDialog();
    EXPECT_TRUE(dialog->isPosted());
    EXPECT_EQ(std::string(dialog->messageText()),
              "Can't open index file /nonexistent/structs.index: No such file or directory");
    dialog->unpost();
    EXPECT_EQ(view->model(), nullptr);
    EXPECT_TRUE(shownNames(view->list()).empty());
    EXPECT_FALSE(view->hasSelection());
    // From here on each call meets a view without a model and must leave it empty.
    type("a");
    key("IndexDown");
    view->expandAll();
    view->highlightByID("i1");
    JmStrArray words;
    words.append(JmStr("i1"));
    HistoryEvent event(HistoryEvent::IndexEvent, words, 1, nullptr);
    view->redoEvent(&event);
    EXPECT_EQ(wordsOf(view->makeEvent(JmStr("i1"))), (std::vector<std::string> {"No term"}));
    EXPECT_EQ(results.heard.size(), 1u);
}

// A first concept with an empty name has a button without text; every row still stands clear
// of the next.
TEST_F(IndexViewTest, AnEmptyFirstConceptLeavesEveryRowReadable)
{
    TempDir dir;
    std::string path = dir.write("empty.index", "i0|| | |c0\ni1|Accounts| | |c1\n"
                                                "i2|Backup| | |c2\ni3|Network| | |c3\n");
    view->openIndex(const_cast<char*>(path.c_str()));
    pumpPending();
    ASSERT_NE(view->model(), nullptr);
    EXPECT_TRUE(rowsStandApart(view->list()));
}

// Opening a term in a full list hands the buttons of the rows pushed off the bottom to its
// subterms, whose longer labels show whole all the same.
TEST_F(IndexViewTest, SubtermsTakingOverButtonsShowTheirWholeLabel)
{
    TempDir dir;
    // The fourth field names the parent, so s1 and s2 belong to a and stay hidden until it is
    // opened.
    std::string text = "a|a| | |c0\n"
                       "s1|unpacking a compressed archive [2]| |a|c1\n"
                       "s2|making a boot floppy from the image [1]| |a|c2\n";
    // The extra terms make more rows than the window can hold, so opening the first term has to
    // take buttons from rows at the bottom.
    for (int i = 0; i < 60; i++)
        text += "t" + std::to_string(i) + "|t" + std::to_string(i) + "| | |c\n";
    // The temporary path string lives until the end of this full expression, which covers the
    // call.
    view->openIndex(const_cast<char*>(dir.write("long.index", text).c_str()));
    pumpPending();
    ASSERT_NE(view->model(), nullptr);
    click("a");
    pumpPending();
    ASSERT_NE(button("s1"), nullptr);
    ASSERT_NE(button("s2"), nullptr);
    // Comparing with an empty vector, rather than asking whether the result is empty, makes a
    // failure print the clipped rows.
    EXPECT_EQ(clippedRows(view->list()), std::vector<std::string>());
    // Scrolled away and back, the buttons change hands again.
    for (int top : {20, 0}) {
        int value = 0, size = 0, step = 0, page = 0;
        Widget bar = view->list()->verticalScrollBar();
        // The other three values are read so they can be handed back unchanged, and only the
        // position moves.
        XmScrollBarGetValues(bar, &value, &size, &step, &page);
        // True makes the scroll bar call its value-changed callbacks; without them the list would
        // not hear of the move.
        XmScrollBarSetValues(bar, top, size, step, page, True);
        pumpPending();
    }
    EXPECT_EQ(clippedRows(view->list()), std::vector<std::string>());
}

} // namespace
