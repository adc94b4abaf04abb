// The controller's echo of the shown results, its query history with the re-running of
// narrowings, and its choice of retrieval hints.
#include <gtest/gtest.h>

#include <Xm/Xm.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "vordix/models/HistoryArray.h"
#include "vordix/dialogs/HistoryDialog.h"
#include "vordix/models/HistoryModel.h"
#include "vordix/views/InfoListView.h"
#include "locations/framework/InfoLoc.h"
#include "locations/framework/InfoLocDB.h"
#include "NavigatorFixture.h"
#include "NavigatorTestSupport.h"
#include "vordix/controller/Vord.h"
#include "vordix/controller/VordDeckTabbedDeck.h"
#include "vordix/dialogs/VordDialog.h"
#include "platform/wf/WfGetResource.h"
#include "platform/wf/WfSharedDialogs.h"
#include "vordix/dialogs/XrefDialog.h"
#include "vordix/dialogs/XrefFrame.h"
#include "vordix/models/XrefModel.h"

namespace {

// Gives the tests a controller on a small library: a1 and a2 point into the how-to, index and tree
// lists, while b0 to b29 have no Pointers field. The helpers hand results to the controller as if
// a view had found them, so no test has to drive the search widgets.
class Controller : public NavigatorFixture {
protected:
    void SetUp() override
    {
        NavigatorFixture::SetUp();
        makeLibrary(lib(), {"6.2"});
        std::string dir = lib() + "/6.2";
        std::ofstream(dir + "/structs.howto") << "copy|file|a1\nprint a|file name|a2\n";
        std::ofstream(dir + "/structs.index") << "i1|Files| | |a1\n";
        std::ofstream(dir + "/structs.tree") << "0|top| |Topics|\n1|files| |Files|a1\n";
        // Both locations name copy/file and i1, which lets a test see whether a repeated pointer
        // is listed twice. The entry written Hprint_a//file_name is expected back as "print a/file
        // name".
        std::vector<std::string> locations {
            "a1|AppLaunch|Cmd=/bin/true|Desc=Copy|Pointers=Hcopy/file Ii1 Tfiles",
            "a2|AppLaunch|Cmd=/bin/true|Desc=Print|Pointers=Hprint_a//file_name Hcopy/file Ii1 X9"};
        // Thirty entries are enough for the largest search here, 26 results; Args and Desc differ
        // in each.
        for (int i = 0; i < 30; i++)
            locations.push_back("b" + std::to_string(i) + "|AppLaunch|Cmd=/bin/true|Args=" +
                                std::to_string(i) + "|Desc=Item " + std::to_string(i));
        writeLocations(dir, locations);
        // The library files are written before this call, after which db() must be set. If it is
        // not, the assertion leaves SetUp with list and history still null, and the test body is
        // not run.
        vord->applySettings(true, libraryRecord(lib(), "6.2"));
        ASSERT_NE(vord->db(), nullptr);
        list = vord->infoListView();
        history = vord->historyDlg()->history();
    }
    void TearDown() override
    {
        // A test may end with a shared dialog still up, as the refused narrowing does with the
        // error dialog, so both are taken down before the base fixture goes.
        getTheQuestionDialog()->unpost();
        getTheErrorDialog()->unpost();
        NavigatorFixture::TearDown();
    }
    void showFromHowTo(std::initializer_list<const char*> cookies)
    {
        JmStrArray array = strArray(cookies);
        vord->doSearchResults(nullptr, vord->vordDeck()->howToView(), &array);
    }
    // Shows b0 up to b(count - 1) with the result list itself as the source. A count of 0 passes
    // an empty array; more than 30 would ask for names the library does not have.
    void showSearch(int count)
    {
        InfoLocArray found;
        for (int i = 0; i < count; i++)
            found.append(vord->db()->find(JmStr(("b" + std::to_string(i)).c_str())));
        vord->doSearchResults(nullptr, static_cast<SubVord*>(list), &found);
    }
    // Answers the shared question dialog when it is posted; the message lands in asked. Only
    // for a question that will come: the answer waits for it beyond the test.
    void answerQuestion(bool ok)
    {
        // Has to be called before the code that posts the question, because postAndWait does not
        // return until an answer comes. The text is read before the press that ends the posting.
        WfDialogManager* q = getTheQuestionDialog();
        actWhenPosted(q, [this, q, ok] {
            asked = q->messageText();
            press(ok ? q->okButton() : q->cancelButton());
        });
    }
    InfoListView* list = nullptr;
    HistoryModel* history = nullptr;
    std::string asked;
};

TEST_F(Controller, EchoListsEachPointedEntryOnceAndCloseEndsIt)
{
    // Nothing has been shown yet, so there is nothing to echo and the cross-reference stays down.
    vord->echoResults(nullptr, nullptr, nullptr);
    EXPECT_FALSE(vord->xrefPosted());

    showFromHowTo({"a1", "a2"});
    vord->echoResults(nullptr, nullptr, nullptr);
    ASSERT_TRUE(vord->xrefPosted());
    XrefModel* model = vord->xrefDialog()->model();
    ASSERT_NE(model, nullptr);
    // Together a1 and a2 hold three how-to pointers, of which copy/file occurs twice, leaving 2.
    // The shared i1 leaves 1 index entry, and the tree entry comes from a1 alone.
    ASSERT_EQ(model->howTo().length(), 2u);
    EXPECT_EQ(model->index().length(), 1u);
    EXPECT_EQ(model->tree().length(), 1u);
    std::string pairs;
    for (unsigned int i = 0; i < model->howTo().length(); i++)
        pairs += std::string(model->howTo()[i].fullPathDesc()) + ";";
    EXPECT_NE(pairs.find("copy/file;"), std::string::npos) << pairs;
    EXPECT_NE(pairs.find("print a/file name;"), std::string::npos) << pairs;

    vord->xrefDialog()->frame()->callCallbacks(XrefFrame::closeCallback, nullptr);
    EXPECT_FALSE(vord->xrefPosted());
}

// New results while the cross-reference is open: it lists the new results' entries, not the
// old ones, and results that point nowhere leave it empty.
TEST_F(Controller, OpenEchoFollowsNewResults)
{
    showFromHowTo({"a1", "a2"});
    vord->echoResults(nullptr, nullptr, nullptr);
    // The pointer is fetched once and read again after later results, so the open echo has to
    // refill this same model.
    XrefModel* model = vord->xrefDialog()->model();
    ASSERT_EQ(model->howTo().length(), 2u);
    showFromHowTo({"a1"});
    ASSERT_TRUE(vord->xrefPosted());
    ASSERT_EQ(model->howTo().length(), 1u);
    EXPECT_EQ(std::string(model->howTo()[0].fullPathDesc()), "copy/file");
    // b1 has no pointers, so all three lists must become empty while the cross-reference is open.
    showFromHowTo({"b1"});
    EXPECT_EQ(model->howTo().length(), 0u);
    EXPECT_EQ(model->index().length(), 0u);
    EXPECT_EQ(model->tree().length(), 0u);
}

TEST_F(Controller, RepostedEchoRunsAClickedRowOnceInItsTab)
{
    showFromHowTo({"a1"});
    vord->echoResults(nullptr, nullptr, nullptr);
    vord->xrefDialog()->frame()->callCallbacks(XrefFrame::closeCallback, nullptr);
    vord->xrefDialog()->unpost();
    vord->echoResults(nullptr, nullptr, nullptr);
    int before = history->numEvents();
    // The row is copied because running it can bring new results, and these refill the model it
    // came from.
    HistoryEvent row = vord->xrefDialog()->model()->index()[0];
    vord->xrefDialog()->frame()->callCallbacks(XrefFrame::xrefEventCallback, &row);
    EXPECT_EQ(vord->whichVord(), VordDeckTabbedDeck::IndexTab);
    // A handler added a second time by the second posting would run the row twice and record two
    // events. The count before the click is also the zero-based index of the new event.
    ASSERT_EQ(history->numEvents(), before + 1);
    EXPECT_EQ(history->event(before).kind(), HistoryEvent::IndexEvent);
}

TEST_F(Controller, HistoryRecordsChosenPairsAndRerunsThemAtTheEnd)
{
    showFromHowTo({"a1"});
    EXPECT_EQ(history->numEvents(), 0); // no verb or noun chosen

    // The event is added by hand, since results shown without a chosen pair are not recorded.
    // Rerunning number 0 leaves it in place and appends an equal event as number 1; copy/file
    // matches a1 alone, hence one result.
    history->add(HistoryEvent(HistoryEvent::HowToEvent, strArray({"copy", "file"}), 1, nullptr));
    vord->doHistoryNum(0);
    ASSERT_EQ(history->numEvents(), 2);
    EXPECT_EQ(history->event(1).kind(), HistoryEvent::HowToEvent);
    EXPECT_STREQ(history->event(1).fullPathDesc(), "copy/file");
    EXPECT_EQ(history->event(1).number(), 1);
    EXPECT_EQ(list->numResults(), 1);
}

TEST_F(Controller, NarrowingWithoutABaseQueryIsRefused)
{
    // The narrowing is the first event in the history, so no earlier query can supply the results
    // to narrow. The count stays at 1 because a refused rerun records nothing.
    history->add(HistoryEvent(HistoryEvent::NarrowEvent, strArray({"copy"}), 1, nullptr));
    vord->doHistoryNum(0);
    EXPECT_TRUE(getTheErrorDialog()->isPosted());
    EXPECT_NE(std::string(getTheErrorDialog()->messageText()).find("narrow"), std::string::npos);
    EXPECT_EQ(history->numEvents(), 1);
}

struct NarrowCase {
    const char* name;
    HistoryEvent::EventType base;
    int narrowings;
    const char* question; // resource of the question asked, or "" for none
};

class NarrowReplay : public Controller, public ::testing::WithParamInterface<NarrowCase> { };

TEST_P(NarrowReplay, AsksAsTheChainNeedsAndDeclinedRerunsNothing)
{
    const NarrowCase& c = GetParam();
    // The how-to base uses a pair that the library really has, because that case is rerun without
    // a question. The search words x and y need no match: the question is declined before they
    // matter.
    history->add(HistoryEvent(c.base,
                              c.base == HistoryEvent::HowToEvent ? strArray({"copy", "file"})
                                                                 : strArray({"x", "y"}),
                              1, nullptr));
    for (int i = 0; i < c.narrowings; i++)
        history->add(HistoryEvent(HistoryEvent::NarrowEvent, strArray({"copy"}), 1, nullptr));
    int before = history->numEvents();
    if (*c.question)
        answerQuestion(false);
    // Reruns the last narrowing. With two of them the history holds 3 events, and number 2 is run.
    vord->doHistoryNum(before - 1);
    if (*c.question) {
        EXPECT_EQ(asked, std::string(WfGetResource(c.question, "Vordix")));
        EXPECT_EQ(history->numEvents(), before);
    } else {
        EXPECT_EQ(asked, "");
        // Asks just for growth, leaving open how many events a rerun of the chain records.
        EXPECT_GT(history->numEvents(), before);
    }
}

// One narrowing of a how-to query reruns silently. A search as the base brings one question, and a
// second narrowing brings another even on a how-to base.
INSTANTIATE_TEST_SUITE_P(
    Cases, NarrowReplay,
    ::testing::Values(NarrowCase {"afterHowTo", HistoryEvent::HowToEvent, 1, ""},
                      NarrowCase {"afterSearch", HistoryEvent::SearchEvent, 1, "searchNarrowWarn"},
                      NarrowCase {"secondInChain", HistoryEvent::HowToEvent, 2, "longNarrowWarn"}),
    [](const ::testing::TestParamInfo<NarrowCase>& info) { return std::string(info.param.name); });

// The title belongs to the shell, the parent of the dialog's base widget. Xt returns the widget's
// own string here, so it is copied and not freed.
std::string shellTitle(VordDialog* d)
{
    char* title = nullptr;
    XtVaGetValues(XtParent(d->baseWidget()), XmNtitle, &title, nullptr);
    return title ? title : "";
}

struct HintsCase {
    const char* name;
    int results;
    bool asks;
    const char* title;
};

class Hints : public Controller, public ::testing::WithParamInterface<HintsCase> { };

TEST_P(Hints, CountOfResultsChoosesTheHints)
{
    showSearch(GetParam().results);
    ASSERT_EQ(list->numResults(), GetParam().results);
    WfMessageDialog* q = vord->hintsQuestion();
    std::string questionTitle;
    // Set up just for the cases that ask: the action refers to the local questionTitle and would
    // outlive it if no question came.
    if (GetParam().asks)
        actWhenPosted(q, [this, q, &questionTitle] {
            asked = q->messageText();
            char* title = nullptr;
            // The button's parent is the message box, and the parent of that is the shell with the
            // title.
            XtVaGetValues(XtParent(XtParent(q->okButton())), XmNtitle, &title, nullptr);
            questionTitle = title ? title : "";
            press(q->okButton());
        });
    vord->searchHints(nullptr, nullptr, nullptr);
    EXPECT_EQ(asked.empty(), !GetParam().asks);
    EXPECT_EQ(questionTitle, GetParam().asks ? "Retrieval Hints" : "");
    EXPECT_EQ(shellTitle(vord->vordDialog()), GetParam().title);
    // The shared question dialog keeps its own buttons for later questions.
    answerQuestion(true);
    // Waits until the action set up above presses OK, so the answer must be WF_DIALOG_OK.
    EXPECT_EQ(getTheQuestionDialog()->postAndWait("longNarrowWarn"), WF_DIALOG_OK);
    XmString label = nullptr;
    // Unlike a shell title, Motif returns a label string as a copy, so both it and the text made
    // from it are freed below.
    XtVaGetValues(getTheQuestionDialog()->okButton(), XmNlabelString, &label, nullptr);
    char* text = nullptr;
    XmStringGetLtoR(label, XmFONTLIST_DEFAULT_TAG, &text);
    EXPECT_STREQ(text, "OK");
    XtFree(text);
    XmStringFree(label);
}

struct AnswerCase {
    const char* name;
    std::function<void(WfDialogManager*)> answer;
    const char* title; // of the hints shown, "" for none
};

class HintsAnswer : public Controller, public ::testing::WithParamInterface<AnswerCase> { };

TEST_P(HintsAnswer, EachAnswerShowsItsHintsAndCancelNone)
{
    // Five results lie within the range that brings up the question, so every answer can be tried.
    showSearch(5);
    WfMessageDialog* q = vord->hintsQuestion();
    actWhenPosted(q, [q] { GetParam().answer(q); });
    vord->searchHints(nullptr, nullptr, nullptr);
    VordDialog* hints = vord->vordDialog();
    // After Cancel there may be no hints dialog or no widget yet, so both are tested before
    // XtIsManaged, which needs a real widget.
    bool shown = hints && hints->baseWidget() && XtIsManaged(hints->baseWidget());
    EXPECT_EQ(shown, *GetParam().title != '\0');
    if (shown) {
        EXPECT_EQ(shellTitle(hints), GetParam().title);
    }
    EXPECT_FALSE(q->isPosted());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HintsAnswer,
    ::testing::Values(
        AnswerCase {"notEnough", [](WfDialogManager* q) { press(q->okButton()); },
                    "Not the Right Information"},
        AnswerCase {"tooMany", [](WfDialogManager* q) { press(q->applyButton()); },
                    "Too Much Information"},
        // Escape presses the dialog's cancel button (Motif's binding), so this is Escape too.
        AnswerCase {"cancel", [](WfDialogManager* q) { press(q->cancelButton()); }, ""}),
    [](const ::testing::TestParamInfo<AnswerCase>& info) { return std::string(info.param.name); });

// The cases sit at the edges: no results and 26 go straight to their hints, while 25 still asks
// first. There OK is pressed, which leads to "Not the Right Information".
INSTANTIATE_TEST_SUITE_P(
    Cases, Hints,
    ::testing::Values(HintsCase {"none", 0, false, "Not the Right Information"},
                      HintsCase {"twentyFive", 25, true, "Not the Right Information"},
                      HintsCase {"twentySix", 26, false, "Too Much Information"}),
    [](const ::testing::TestParamInfo<HintsCase>& info) { return std::string(info.param.name); });

} // namespace
