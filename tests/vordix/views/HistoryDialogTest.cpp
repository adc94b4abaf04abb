/*
 * Runs the history dialog through its own modal loop and checks the lines it shows, the indexes it
 * announces and where the keyboard focus goes. Posting blocks, so each test hands its actions to a
 * DialogScript, whose timer fires inside that loop once the dialog is ready. Results are mostly
 * gathered in locals there and compared after the dialog has come down. Every test starts from the
 * five events that SetUp records, and several add enough further ones to make the list scroll.
 */
#include <gtest/gtest.h>

#include <Xm/MessageB.h>
#include <Xm/ScrollBar.h>
#include <Xm/Xm.h>

#include <string>
#include <vector>

#include "DialogScript.h"
#include "vordix/dialogs/HistoryDialog.h"
#include "vordix/models/HistoryModel.h"
#include "ListKeys.h"
#include "TabTestSupport.h"
#include "ViewsTestSupport.h"
#include "platform/wf/WfApp.h"
#include "vordix/widgets/xList.h"

namespace {

JmStrArray words(std::initializer_list<const char*> list)
{
    JmStrArray a;
    for (const char* w : list)
        a.append(JmStr(w));
    return a;
}

// Records the indexes that the dialog announces.
class Chooser : public WfCallbackObject {
public:
    void chosen(WfCallbackObject*, void*, void* callData)
    {
        // The call data is opaque here; the dialog's own chosenIndex turns it into a zero-based
        // position in the history.
        indexes.push_back(HistoryDialog::chosenIndex(callData));
    }
    std::vector<int> indexes;
};

class HistoryDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        XrmDatabase db = XtDatabase(theApplication->display());
        // This must be in the resource database before the dialog is built, since Xt widgets read
        // their resources when they are created.
        XrmPutLineResource(&db, "*historyClose: Close History");
        dialog = new HistoryDialog("historyDialog");
        dialog->addCallback(HistoryDialog::historyNumCallback, &chooser, &Chooser::chosen);
        HistoryModel* h = dialog->history();
        // The number after the words is the count shown in brackets, and the words become the
        // text. Index and Tree events leave their first word out of the line, so "i7" and "t1"
        // never show, and the five Tree titles are shortened by putting "..." in place of the
        // middle one.
        h->add(HistoryEvent(HistoryEvent::HowToEvent, words({"print", "a file"}), 3, nullptr));
        h->add(HistoryEvent(HistoryEvent::IndexEvent, words({"i7", "printers"}), 5, nullptr));
        h->add(HistoryEvent(HistoryEvent::TreeEvent,
                            words({"t1", "top", "two", "three", "four", "five"}), 2, nullptr));
        h->add(HistoryEvent(HistoryEvent::SearchEvent, words({"printer setup"}), 12, nullptr));
        h->add(HistoryEvent(HistoryEvent::NarrowEvent, words({"laser"}), 4, nullptr));
    }
    void TearDown() override { delete dialog; }

    // The rows are up once the last of them has a button: for n = 5 that is histent4. The posted
    // and null checks come first so that the lookup only runs on an existing list.
    bool rowsShown(int n) const
    {
        return dialog->isPosted() && dialog->historyList() &&
               rowButton(dialog->historyList(), ("histent" + std::to_string(n - 1)).c_str());
    }
    // Posts the dialog and, once its n rows are up, runs act inside the dialog's loop.
    void postAndAct(int n, std::function<void()> act)
    {
        // The script is started before myPost because myPost returns only when the dialog is down.
        // After act has run the script does not poll again, so act itself must close the dialog or
        // the loop goes on. If the rows never appear, unpost ends the loop after 500 tries at 10
        // ms intervals, and the acted() check fails.
        DialogScript script([this, n] { return rowsShown(n); }, std::move(act),
                            [this] { dialog->unpost(); });
        script.start();
        dialog->myPost();
        EXPECT_TRUE(script.acted());
        EXPECT_FALSE(dialog->isPosted());
    }

    HistoryDialog* dialog = nullptr;
    Chooser chooser;
};

TEST_F(HistoryDialogTest, ListsEveryEventAndAChosenLineAnnouncesItsIndex)
{
    std::vector<std::string> labels;
    // XmNdialogStyle is an unsigned char resource, and XtVaGetValues writes through the pointer by
    // the resource's size, so the type has to match.
    unsigned char style = 0;
    bool cancelShown = true;
    std::string closeLabel, heading;
    postAndAct(5, [&] {
        for (int i = 0; i < 5; i++)
            labels.push_back(
                labelOf(rowButton(dialog->historyList(), ("histent" + std::to_string(i)).c_str())));
        XtVaGetValues(dialog->baseWidget(), XmNdialogStyle, &style, nullptr);
        cancelShown = XtIsManaged(dialog->cancelButton());
        closeLabel = labelOf(dialog->okButton());
        heading = labelOf(XtNameToWidget(dialog->baseWidget(), "*dialogLabel"));
        // Activating a line both announces its index and takes the dialog down, which is what ends
        // the loop in this test.
        XtCallCallbacks(rowButton(dialog->historyList(), "histent3"), XmNactivateCallback, nullptr);
    });
    EXPECT_EQ(labels, (std::vector<std::string> {
                          "[3] How Do I: print/a file",
                          "[5] Index: printers",
                          "[2] Tree: top/two/.../four/five",
                          "[12] Search: printer setup",
                          "[4]   -- Narrow: laser",
                      }));
    EXPECT_EQ(style, XmDIALOG_FULL_APPLICATION_MODAL);
    EXPECT_FALSE(cancelShown);
    EXPECT_EQ(closeLabel, "Close History");
    EXPECT_EQ(heading, "Click on a query description below to reexecute it.");
    EXPECT_EQ(chooser.indexes, (std::vector<int> {3}));
}

TEST_F(HistoryDialogTest, CloseAnnouncesNothing)
{
    postAndAct(5, [&] { XtCallCallbacks(dialog->okButton(), XmNactivateCallback, nullptr); });
    EXPECT_TRUE(chooser.indexes.empty());
}

TEST_F(HistoryDialogTest, EachPostingShowsTheHistoryAsItIsThen)
{
    // A re-run records its event again at the end, as the controller does.
    class Rerunner : public WfCallbackObject {
    public:
        explicit Rerunner(HistoryModel* h) : history(h) { }
        void rerun(WfCallbackObject*, void*, void* callData)
        {
            // Choosing index 0 of five events appends a copy at index 5, giving six events.
            history->add(history->event(HistoryDialog::chosenIndex(callData)));
        }
        HistoryModel* history;
    } rerunner(dialog->history());
    dialog->addCallback(HistoryDialog::historyNumCallback, &rerunner, &Rerunner::rerun);

    postAndAct(5, [&] {
        XtCallCallbacks(rowButton(dialog->historyList(), "histent0"), XmNactivateCallback, nullptr);
    });
    // This stops the test early if the re-run was not recorded, since the next posting waits for
    // histent5.
    ASSERT_EQ(dialog->history()->numEvents(), 6);
    std::string last;
    postAndAct(6, [&] {
        last = labelOf(rowButton(dialog->historyList(), "histent5"));
        XtCallCallbacks(dialog->okButton(), XmNactivateCallback, nullptr);
    });
    EXPECT_EQ(last, "[3] How Do I: print/a file");
    EXPECT_EQ(chooser.indexes, (std::vector<int> {0}));
}

// Scrolling hands the buttons of the lines scrolled off to those scrolled on: each shows its
// own event and announces its own index.
TEST_F(HistoryDialogTest, LinesScrolledOnShowAndAnnounceTheirOwnEvents)
{
    HistoryModel* h = dialog->history();
    // The count of each added event equals its index, so a label such as "[60] Search: query 60"
    // tells which event a button is showing.
    for (int i = 5; i < 80; i++) {
        // Queries of different lengths: a button handed over fits its new one.
        std::string query = "query " + std::to_string(i) + (i % 2 ? " and a long tail" : "");
        h->add(HistoryEvent(HistoryEvent::SearchEvent, words({query.c_str()}), i, nullptr));
    }
    std::vector<int> tops;
    std::vector<std::string> labels, want;
    postAndAct(5, [&] {
        Widget vsb = dialog->historyList()->verticalScrollBar();
        int page = 0;
        XtVaGetValues(vsb, XmNsliderSize, &page, nullptr);
        tops = {1, page, 2 * page + 3, 60};
        for (int top : tops) {
            XmScrollBarCallbackStruct cbs = {};
            cbs.reason = XmCR_VALUE_CHANGED;
            cbs.value = top;
            // This runs the list's scroll handler directly, with the new top line passed in the
            // value field.
            XtCallCallbacks(vsb, XmNvalueChangedCallback, &cbs);
            Widget w = rowButton(dialog->historyList(), ("histent" + std::to_string(top)).c_str());
            // The placeholder keeps labels in step with tops, so a missing line shows up as a
            // mismatch at its own place.
            labels.push_back(w ? labelOf(w) : "(no line)");
            EXPECT_EQ(clippedRows(dialog->historyList()), std::vector<std::string>()) << top;
            // The activation takes the dialog down, but the loop cannot return while act is still
            // running on top of it, so the remaining tops are still tried.
            if (w)
                XtCallCallbacks(w, XmNactivateCallback, nullptr);
        }
        XtCallCallbacks(dialog->okButton(), XmNactivateCallback, nullptr);
    });
    for (int top : tops)
        want.push_back(top == 1 ? "[5] Index: printers"
                                : "[" + std::to_string(top) + "] Search: query " +
                                      std::to_string(top) + (top % 2 ? " and a long tail" : ""));
    EXPECT_EQ(labels, want);
    EXPECT_EQ(chooser.indexes, tops);
}

// Every line is reached by keyboard alone, past the lines on screen.
TEST_F(HistoryDialogTest, EveryLineIsReachedByKeyboard)
{
    HistoryModel* h = dialog->history();
    for (int i = 5; i < 60; i++) {
        std::string query = "query " + std::to_string(i);
        h->add(HistoryEvent(HistoryEvent::SearchEvent, words({query.c_str()}), i, nullptr));
    }
    std::vector<std::string> lines;
    // The expected texts come from the model, one for each of the 60 events, including those far
    // below the first screen.
    for (int i = 0; i < h->numEvents(); i++)
        lines.push_back(static_cast<const char*>(h->event(i).description(1)));
    postAndAct(5, [&] {
        expectKeyboardReachesEveryRow(dialog->historyList(), lines);
        // Moving through the lines by keyboard chooses none of them, so the dialog has to be taken
        // down explicitly.
        dialog->unpost();
    });
}

// A focused line whose button cannot show the line scrolled on (the history was emptied under
// the open dialog) hands the focus on before its button goes, and the focus ends on no line
// (taken from a button only as the button goes, it would pass to a line's button not yet
// rebound, which keeps it with no line to show); so does one still shown when the dialog goes.
TEST_F(HistoryDialogTest, AFocusedLineGoesWithoutTheFocus)
{
    HistoryModel* h = dialog->history();
    for (int i = 5; i < 80; i++)
        h->add(HistoryEvent(HistoryEvent::SearchEvent, words({"more"}), i, nullptr));
    // Each flag starts at the opposite of its expected value, so a step that never ran fails the
    // test.
    bool scrolledFocused = true, closedFocused = true, focused = false;
    std::string focusedLine = "(not scrolled)";
    postAndAct(5, [&] {
        xList* list = dialog->historyList();
        focused = focusRowButton(rowButton(list, "histent0"), &scrolledFocused);
        int page = 0;
        XtVaGetValues(list->verticalScrollBar(), XmNsliderSize, &page, nullptr);
        // Emptying the history before the scroll leaves the buttons with no event to be rebound
        // to, which forces the focused one out.
        h->clear();
        XmScrollBarCallbackStruct cbs = {};
        cbs.reason = XmCR_VALUE_CHANGED;
        cbs.value = page;
        XtCallCallbacks(list->verticalScrollBar(), XmNvalueChangedCallback, &cbs);
        Widget focus = XmGetFocusWidget(list->drawArea());
        // The name is recorded only if the focus is on a direct child of the draw area, that is on
        // a line's button; otherwise the empty string stands for no line.
        focusedLine = focus && XtParent(focus) == list->drawArea() ? XtName(focus) : "";
        // The second posting waits for histent4, so the emptied history needs five events again.
        for (int i = 0; i < 5; i++)
            h->add(HistoryEvent(HistoryEvent::SearchEvent, words({"again"}), i, nullptr));
        dialog->unpost();
    });
    EXPECT_TRUE(focused);
    EXPECT_FALSE(scrolledFocused);
    EXPECT_EQ(focusedLine, "");
    postAndAct(5, [&] {
        focused = focusRowButton(rowButton(dialog->historyList(), "histent2"), &closedFocused);
        dialog->unpost();
    });
    // The dialog is deleted here, not in TearDown, because closedFocused is checked after its
    // line's button has gone. The null pointer then makes TearDown's delete do nothing.
    delete dialog;
    dialog = nullptr;
    EXPECT_TRUE(focused);
    EXPECT_FALSE(closedFocused);
}

TEST_F(HistoryDialogTest, AnEmptyHistoryShowsNoLines)
{
    dialog->history()->clear();
    // postAndAct does not fit an empty list: rowsShown(0) would look for "histent-1" and never be
    // true. Being posted is the only condition here.
    DialogScript script([this] { return dialog->isPosted(); },
                        [this] {
                            EXPECT_EQ(rowButton(dialog->historyList(), "histent0"), nullptr);
                            XtCallCallbacks(dialog->okButton(), XmNactivateCallback, nullptr);
                        },
                        [this] { dialog->unpost(); });
    script.start();
    dialog->myPost();
    EXPECT_TRUE(script.acted());
}

} // namespace
