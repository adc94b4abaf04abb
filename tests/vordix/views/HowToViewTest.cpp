/*
 * Drives the verb and noun lists of a how-to tab on live widgets and checks which words can be
 * chosen, how rows are coloured, what results are sent and what the keyboard reaches. The fixture
 * opens the sample file in a realized view, and a listener gathers each result callback in
 * results.heard. Cases call a button's activate callbacks or replay a history event, then look at
 * sensitivity, background and selection. The keyboard cases write their own files and send keys,
 * pumping events after each one so that focus and scrolling settle before the next step.
 */
#include <gtest/gtest.h>

#include <map>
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

const char* const sampleHowTo = VORDIX_TEST_FIXTURES "/structs/sample.howto";

class HowToViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        shell = makeShell("howToShell", 500, 500);
        view = new TestHowToView("howToViewUI", shell);
        // Registered before the file is opened, so a result sent by loading would be recorded too;
        // the exact counts in the cases rely on loading sending none.
        view->addCallback(SubVord::resultsCallback, &results, &ResultsListener::got);
        view->show();
        XtRealizeWidget(shell);
        // A fatal failure in SetUp makes gtest skip the test body but still run TearDown, so no
        // case works on a window that never appeared.
        ASSERT_TRUE(waitViewable(view->baseWidget()));
        view->openHowTo(const_cast<char*>(sampleHowTo));
        pumpPending();
        Widget form = view->baseWidget();
        plainBG = namedPixel(form, "inactiveWinBG", "Background", "gray90");
        selectBG = namedPixel(form, "conceptSelect", "Background", "red");
        highlightBG = namedPixel(form, "conceptHighlight", "Background", "blue");
    }
    void TearDown() override
    {
        // The view is deleted while its shell still exists; the pump then drains what is queued
        // before the next test builds its own shell.
        delete view;
        XtDestroyWidget(shell);
        pumpPending();
    }

    // The name holds the position in the sorted list, not the word: verb(0) in the sample is the
    // button labelled Find. The result can be null, which is why click and sensitivity test for
    // it.
    Widget verb(int i) { return rowButton(view->verbList(), ("verb" + std::to_string(i)).c_str()); }
    Widget noun(int i) { return rowButton(view->nounList(), ("noun" + std::to_string(i)).c_str()); }
    void click(Widget w)
    {
        ASSERT_NE(w, nullptr);
        // Runs the callbacks directly, with no pointer event, so a greyed button would be
        // activated as well.
        XtCallCallbacks(w, XmNactivateCallback, nullptr);
    }
    // Which nouns (verbs) can be chosen, as a string of 1 and 0 in list order.
    std::string sensitivity(bool verbs)
    {
        std::string out;
        // Needs a loaded model: model() is null after a failed open.
        int n = verbs ? view->model()->numVerbs() : view->model()->numNouns();
        for (int i = 0; i < n; i++) {
            Widget w = verbs ? verb(i) : noun(i);
            // A row without a button counts as 0, just like a greyed one, so this suits lists
            // short enough to be shown whole.
            out += w && XtIsSensitive(w) ? '1' : '0';
        }
        return out;
    }
    void replay(const char* v, const char* n)
    {
        JmStrArray words;
        words.append(JmStr(v));
        words.append(JmStr(n));
        // The event is a local, so the pointer given to the view is good only during the call.
        HistoryEvent event(HistoryEvent::HowToEvent, words, 1, nullptr);
        view->redoEvent(&event);
    }

    // Opens forty nouns (noun00 to noun39) paired with the verb "print", and these lines
    // more, which pair the verb "zap" with some of them; then chooses "zap".
    void chooseAmongLongList(const TempDir& dir, const std::string& more)
    {
        std::string text;
        // The padding to two digits makes text order equal number order, so noun(i) is the noun
        // numbered i; without it noun10 would sort before noun2.
        for (int i = 0; i < 40; i++)
            text += "print|noun" + std::string(i < 10 ? "0" : "") + std::to_string(i) + "|c" +
                    std::to_string(i) + "\n";
        std::string path = dir.write("long.howto", text + more);
        view->openHowTo(const_cast<char*>(path.c_str()));
        pumpPending();
        ASSERT_NE(view->model(), nullptr);
        // The file has two verbs, and "print" sorts before "zap", so index 1 is "zap".
        click(verb(1));
        pumpPending();
    }

    Widget shell = nullptr;
    TestHowToView* view = nullptr;
    ResultsListener results;
    Pixel plainBG = 0, selectBG = 0, highlightBG = 0;
};

TEST_F(HowToViewTest, ListsShowSortedWordsAndGreyWordsWithoutCookies)
{
    EXPECT_EQ(shownNames(view->verbList()),
              (std::vector<std::string> {"verb0", "verb1", "verb2", "verb3"}));
    EXPECT_EQ(labelOf(verb(0)), "Find");
    EXPECT_EQ(labelOf(noun(3)), "printer");
    EXPECT_EQ(sensitivity(true), "1111");
    EXPECT_EQ(sensitivity(false), "0111"); // disk pairs only without cookies
    EXPECT_EQ(backgroundOf(noun(0)), plainBG);
}

struct ChoiceCase {
    const char* name;
    bool verbFirst;
    int index;
    // One digit for each word of the other list, 1 where the two share a pair with cookies. Print
    // gives 0110: disk (0) and printer (3) are greyed, file (1) and noun 2 stay open.
    const char* otherSensitivity;
};

// gtest finds this by the argument's namespace and uses it to describe a failing parameter, which
// would otherwise be printed as raw bytes.
void PrintTo(const ChoiceCase& c, std::ostream* os)
{
    *os << c.name;
}

class HowToChoice : public HowToViewTest, public ::testing::WithParamInterface<ChoiceCase> { };

TEST_P(HowToChoice, ChoosingAWordGreysTheOtherListsUnpairedWords)
{
    const ChoiceCase& c = GetParam();
    click(c.verbFirst ? verb(c.index) : noun(c.index));
    EXPECT_EQ(sensitivity(!c.verbFirst), c.otherSensitivity);
    Widget chosen = c.verbFirst ? verb(c.index) : noun(c.index);
    EXPECT_EQ(backgroundOf(chosen), selectBG);
    // One word makes no pair yet, so nothing is sent and the view does not count it as a
    // selection.
    EXPECT_TRUE(results.heard.empty());
    EXPECT_FALSE(view->hasSelection());
}

// The lambda makes each name the suffix of its test, so names must be unique and hold only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, HowToChoice,
    ::testing::Values(ChoiceCase {"Print", true, 2, "0110"}, ChoiceCase {"Find", true, 0, "0001"},
                      ChoiceCase {"Copy", true, 1, "0100"}, ChoiceCase {"File", false, 1, "0111"},
                      ChoiceCase {"Printer", false, 3, "1000"}),
    [](const ::testing::TestParamInfo<ChoiceCase>& info) { return std::string(info.param.name); });

TEST_F(HowToViewTest, VerbAndNounRetrieveThePairsCookies)
{
    click(verb(2));
    // A half-made choice is already described by the event, with a placeholder for the word still
    // open.
    EXPECT_EQ(wordsOf(view->lastEvent()), (std::vector<std::string> {"print", "No noun"}));
    click(noun(1));
    ASSERT_EQ(results.heard.size(), 1u);
    EXPECT_FALSE(results.heard[0].null);
    EXPECT_EQ(results.heard[0].cookies, (std::vector<std::string> {"cPF1", "cPF2"}));
    EXPECT_TRUE(view->hasSelection());
    EXPECT_EQ(wordsOf(view->lastEvent()), (std::vector<std::string> {"print", "file"}));
    click(verb(1)); // another verb replaces the first and retrieves at once
    ASSERT_EQ(results.heard.size(), 2u);
    EXPECT_EQ(results.heard[1].cookies, (std::vector<std::string> {"cCF1"}));
}

TEST_F(HowToViewTest, ClearSelectionAlwaysSendsNullResults)
{
    // Clearing with nothing chosen sends the first result; choosing the pair sends the second and
    // clearing again the third, which is why the later count is 3.
    click(view->clearButton());
    ASSERT_EQ(results.heard.size(), 1u);
    EXPECT_TRUE(results.heard[0].null);
    click(verb(2));
    click(noun(2));
    click(view->clearButton());
    ASSERT_EQ(results.heard.size(), 3u);
    EXPECT_TRUE(results.heard[2].null);
    EXPECT_EQ(view->selectedVerb(), -1);
    EXPECT_EQ(view->selectedNoun(), -1);
    EXPECT_EQ(wordsOf(view->lastEvent()), (std::vector<std::string> {"No verb", "No noun"}));
}

TEST_F(HowToViewTest, ReplaySelectsBothWordsAndRetrieves)
{
    replay("remove", "file");
    EXPECT_EQ(view->selectedVerb(), 3);
    EXPECT_EQ(view->selectedNoun(), 1);
    ASSERT_EQ(results.heard.size(), 1u);
    EXPECT_EQ(results.heard[0].cookies, (std::vector<std::string> {"cRF1"}));
    EXPECT_EQ(backgroundOf(verb(3)), selectBG);
    EXPECT_EQ(backgroundOf(noun(1)), selectBG);
}

TEST_F(HowToViewTest, ReplayOfWordsNoLongerListedRetrievesNothing)
{
    // Each word is looked up on its own: the unknown verb leaves -1, yet the noun is still
    // selected.
    replay("shred", "file");
    EXPECT_EQ(view->selectedVerb(), -1);
    EXPECT_EQ(view->selectedNoun(), 1);
    EXPECT_TRUE(results.heard.empty());
}

TEST_F(HowToViewTest, HighlightedPairsColourTheirWords)
{
    view->clearHighlight();
    HowToModel* m = view->model();
    view->highlight(m->findVerbNoun(m->findVerb("copy"), m->findNoun("file")));
    view->drawState();
    EXPECT_EQ(backgroundOf(verb(1)), highlightBG);
    EXPECT_EQ(backgroundOf(noun(1)), highlightBG);
    EXPECT_EQ(backgroundOf(verb(2)), plainBG);
    click(verb(1)); // selection wins over highlighting
    EXPECT_EQ(backgroundOf(verb(1)), selectBG);
    // No drawState follows, so clearHighlight has to repaint the rows itself for the next check to
    // hold.
    view->clearHighlight();
    EXPECT_EQ(backgroundOf(noun(1)), plainBG);
}

TEST_F(HowToViewTest, ReloadShowsNoHighlightOfTheOldModel)
{
    view->clearHighlight();
    HowToModel* m = view->model();
    // The pair is marked but not drawn before the reload, so a mark carried over to the new model
    // would first show at the drawState below.
    view->highlight(m->findVerbNoun(m->findVerb("print"), m->findNoun("file")));
    view->openHowTo(const_cast<char*>(sampleHowTo));
    view->drawState();
    for (int i = 0; i < 4; i++) {
        EXPECT_NE(backgroundOf(verb(i)), highlightBG) << i;
        EXPECT_NE(backgroundOf(noun(i)), highlightBG) << i;
    }
}

TEST_F(HowToViewTest, MissingFileLeavesAnEmptyTabThatStillAnswers)
{
    view->clearHighlight();
    view->openHowTo(const_cast<char*>("/nonexistent/structs.howto"));
    WfMessageDialog* dialog = getTheErrorDialog();
    EXPECT_TRUE(dialog->isPosted());
    EXPECT_EQ(std::string(dialog->messageText()),
              "Can't open How Do I? file /nonexistent/structs.howto: No such file or directory");
    // The dialog is shared, so it is taken down here rather than left posted for a later case.
    dialog->unpost();
    EXPECT_EQ(view->model(), nullptr);
    EXPECT_TRUE(shownNames(view->verbList()).empty());
    EXPECT_TRUE(shownNames(view->nounList()).empty());
    // With no model, redrawing and replaying must still return, send nothing and leave the
    // placeholder words in the event.
    view->drawState();
    replay("print", "file");
    EXPECT_TRUE(results.heard.empty());
    EXPECT_EQ(wordsOf(view->lastEvent()), (std::vector<std::string> {"No verb", "No noun"}));
    // A failed open must leave the view able to load a good file afterwards.
    view->openHowTo(const_cast<char*>(sampleHowTo));
    EXPECT_EQ(shownNames(view->verbList()).size(), 4u);
}

// A word left empty (a line with a verb only, or one starting with '|') sorts first and its
// button has no text; every row still stands clear of the next.
TEST_F(HowToViewTest, AnEmptyWordLeavesEveryRowReadable)
{
    TempDir dir;
    std::string path = dir.write(
        "empty.howto", "verbonly\n|lonely\nprint|file|c1\ncopy|disk|c2\nfind|printer|c3\n");
    view->openHowTo(const_cast<char*>(path.c_str()));
    pumpPending();
    ASSERT_NE(view->model(), nullptr);
    EXPECT_EQ(labelOf(verb(0)), "");
    EXPECT_EQ(labelOf(noun(0)), "");
    EXPECT_TRUE(rowsStandApart(view->verbList()));
    EXPECT_TRUE(rowsStandApart(view->nounList()));
}

// When every noun on screen is greyed, the list is still reached by Tab, and its keys scroll
// to the enabled nouns below, which are then reached too.
TEST_F(HowToViewTest, AListWhoseShownRowsAreGreyIsReachedAndScrolledByKeyboard)
{
    TempDir dir;
    // "zap" pairs only with the last noun, far below the shown rows.
    chooseAmongLongList(dir, "zap|noun39|last\n");
    ASSERT_NE(noun(0), nullptr);
    ASSERT_FALSE(XtIsSensitive(noun(0)));
    Widget list = view->nounList()->baseWidget();
    // Climbs the parent chain, so the list itself and anything inside it count. A null widget ends
    // the climb at once and gives false, which lets the Tab loop below start with no focus known.
    auto inList = [list](Widget w) {
        while (w && w != list)
            w = XtParent(w);
        return w == list;
    };
    ASSERT_TRUE(XmProcessTraversal(verb(1), XmTRAVERSE_CURRENT));
    pumpPending();
    Widget focus = nullptr;
    // The limit turns a list that Tab never reaches into a failure instead of an endless loop.
    for (int tabs = 0; tabs < 8 && !inList(focus); tabs++) {
        sendKey(XmGetFocusWidget(view->baseWidget()), XK_Tab);
        pumpPending();
        focus = XmGetFocusWidget(view->baseWidget());
    }
    ASSERT_TRUE(inList(focus)) << "Tab never reaches the noun list";
    // noun(39) can be null until the list has scrolled far enough to give that row a button; 60
    // presses leave room for 40 rows.
    for (int keys = 0; keys < 60 && !(noun(39) && XtIsSensitive(noun(39))); keys++) {
        sendKey(XmGetFocusWidget(view->baseWidget()), XK_Down);
        pumpPending();
    }
    ASSERT_NE(noun(39), nullptr) << "focus on " << XtName(XmGetFocusWidget(view->baseWidget()));
    EXPECT_TRUE(XtIsSensitive(noun(39)));
}

// Whether row button w is managed and lies within the list's drawing area.
bool isShownIn(Widget w, Widget area)
{
    // XtVaGetValues writes through these pointers, so the types must be exactly those of the
    // resources. XmNy is relative to the parent, so area has to be the parent of w. A row cut by
    // the lower edge does not count: y 90 and height 20 in an area of 100 gives 110, hence false.
    Position y = 0;
    Dimension height = 0, areaHeight = 0;
    XtVaGetValues(w, XmNy, &y, XmNheight, &height, nullptr);
    XtVaGetValues(area, XmNheight, &areaHeight, nullptr);
    return XtIsManaged(w) && y >= 0 && y + height <= areaHeight;
}

// Rows that Page Down brings into view are reached by the arrow keys as rows on screen are:
// the focus stays in the list, on the first enabled row, and Down goes on to the next.
TEST_F(HowToViewTest, RowsScrolledIntoViewArePickedByTheArrowKeys)
{
    TempDir dir;
    chooseAmongLongList(dir, "zap|noun30|last\nzap|noun31|more\n");
    ASSERT_NE(noun(0), nullptr);
    ASSERT_FALSE(XtIsSensitive(noun(0)));
    Widget area = view->nounList()->drawArea();
    ASSERT_TRUE(XmProcessTraversal(verb(1), XmTRAVERSE_CURRENT));
    pumpPending();
    // While the shown rows are all greyed, the drawing area itself is expected to take the focus,
    // so the loop waits for it and not for a row.
    for (int tabs = 0; tabs < 8 && XmGetFocusWidget(view->baseWidget()) != area; tabs++) {
        sendKey(XmGetFocusWidget(view->baseWidget()), XK_Tab);
        pumpPending();
    }
    ASSERT_EQ(XmGetFocusWidget(view->baseWidget()), area) << "Tab never reaches the noun list";
    // A button may exist without being wholly visible, so its place in the area is tested too.
    // XK_Next is the X name of Page Down.
    for (int pages = 0; pages < 10 && !(noun(30) && isShownIn(noun(30), area)); pages++) {
        sendKey(area, XK_Next);
        pumpPending();
    }
    ASSERT_NE(noun(30), nullptr);
    ASSERT_TRUE(isShownIn(noun(30), area)) << "Page Down does not reach the enabled rows";
    // The focus stays in the list, on the first row that can take it, and Down goes on from
    // there.
    EXPECT_EQ(XmGetFocusWidget(view->baseWidget()), noun(30));
    sendKey(XmGetFocusWidget(view->baseWidget()), XK_Down);
    pumpPending();
    EXPECT_EQ(XmGetFocusWidget(view->baseWidget()), noun(31));
}

// Every verb and every noun is reached by keyboard alone, past the rows on screen.
TEST_F(HowToViewTest, EveryVerbAndNounIsReachedByKeyboard)
{
    TempDir dir;
    std::vector<std::string> verbs, nouns;
    for (int i = 0; i < 25; i++)
        verbs.push_back(std::string(1, static_cast<char>('a' + i)) + "verb");
    // Two nouns share each letter: 0 and 1 give anoun0 and anoun1, 39 gives tnoun1. The vector is
    // thus already in sorted order, the order in which the list shows the words.
    for (int i = 0; i < 40; i++)
        nouns.push_back(std::string(1, static_cast<char>('a' + i / 2)) + "noun" +
                        std::to_string(i % 2));
    std::string text;
    // Forty pairs over 25 verbs use the first 15 verbs twice, so each word of both lists has a
    // pair with a cookie and none starts out greyed.
    for (size_t i = 0; i < nouns.size(); i++)
        text += verbs[i % verbs.size()] + "|" + nouns[i] + "|c" + std::to_string(i) + "\n";
    std::string path = dir.write("long.howto", text);
    view->openHowTo(const_cast<char*>(path.c_str()));
    pumpPending();
    {
        SCOPED_TRACE("verbs");
        expectKeyboardReachesEveryRow(view->verbList(), verbs);
    }
    {
        SCOPED_TRACE("nouns");
        expectKeyboardReachesEveryRow(view->nounList(), nouns);
    }
}

} // namespace
