#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <Xm/MessageB.h>
#include <Xm/ScrollBar.h>
#include <Xm/Xm.h>

#include <string>
#include <vector>

#include "vordix/models/HistoryEvent.h"
#include "TabTestSupport.h"
#include "ViewsTestSupport.h"
#include "platform/wf/WfApp.h"
#include "platform/wf/WfTabPanel.h"
#include "vordix/dialogs/XrefDialog.h"
#include "vordix/dialogs/XrefFrame.h"
#include "vordix/models/XrefModel.h"
#include "vordix/widgets/xList.h"

namespace {

// The first string of a tree or index entry is not displayed: {"t2", "disks", "setup"} gives the
// row disks/setup. A how-to entry shows both of its strings, as in print/a file.
HistoryEvent event(HistoryEvent::EventType kind, std::initializer_list<const char*> list)
{
    JmStrArray a;
    for (const char* w : list)
        a.append(JmStr(w));
    return HistoryEvent(kind, a, 0, nullptr);
}

// Stands in for the controller: fills the model before each posting, as the echo does, and
// records what the frame announces.
class Controller : public WfCallbackObject {
public:
    // Only the dialog can be registered with here, because its frame is still null before the
    // first posting; prepost hooks up the frame's callbacks.
    explicit Controller(XrefDialog* d) : dialog(d)
    {
        dialog->addCallback(WfDialogManager::prepostCallback, this, &Controller::prepost);
    }
    void prepost(WfCallbackObject*, void*, void*)
    {
        XrefFrame* frame = dialog->frame();
        // This runs at each posting, so the old registrations go first. Left in place they would
        // double up, and the second close would bring the count from 1 to 3 instead of 2.
        frame->removeCallback(XrefFrame::xrefEventCallback, this, &Controller::clicked);
        frame->removeCallback(XrefFrame::closeCallback, this, &Controller::closed);
        frame->addCallback(XrefFrame::xrefEventCallback, this, &Controller::clicked);
        frame->addCallback(XrefFrame::closeCallback, this, &Controller::closed);
        // Without this a second posting would append to the entries of the one before.
        dialog->model()->clear();
        for (const HistoryEvent& e : howTo)
            dialog->model()->howTo().append(e);
        for (const HistoryEvent& e : index)
            dialog->model()->index().append(e);
        for (const HistoryEvent& e : tree)
            dialog->model()->tree().append(e);
        dialog->refresh();
    }
    void clicked(WfCallbackObject*, void*, void* callData)
    {
        HistoryEvent* e = static_cast<HistoryEvent*>(callData);
        this->clicks.push_back(std::to_string(e->kind()) + ":" + std::string(e->description(0)));
    }
    void closed(WfCallbackObject*, void*, void* callData)
    {
        EXPECT_EQ(callData, nullptr);
        ++closes;
    }

    // Not owned. A test that replaces the dialog must update this pointer and register prepost
    // with the new one.
    XrefDialog* dialog;
    // Read only in prepost, so a change made while the dialog is up waits for the next posting.
    std::vector<HistoryEvent> howTo, index, tree;
    std::vector<std::string> clicks;
    int closes = 0;
};

class XrefDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dialog = new XrefDialog("xrefDialog");
        controller = new Controller(dialog);
    }
    void TearDown() override
    {
        delete controller;
        // Null after a test that deleted the dialog itself; delete then does nothing.
        delete dialog;
    }
    // Posts as the controller's echo request does and waits for the dialog.
    void post()
    {
        dialog->setButtonLabels("Close", nullptr, nullptr);
        dialog->setTitle("Cross-Reference");
        dialog->post();
        // A failed assertion here ends only this helper; the calling test goes on with its next
        // statement.
        ASSERT_TRUE(waitViewable(XtParent(dialog->baseWidget())));
    }
    XrefFrame* frame() const { return dialog->frame(); }
    // Whether w is laid out and on the screen.
    static bool shown(Widget w)
    {
        // Being managed is not enough: Xt keeps a managed widget whose mappedWhenManaged is False
        // in the layout but does not put it on the screen.
        Boolean mapped = False;
        XtVaGetValues(w, XmNmappedWhenManaged, &mapped, nullptr);
        return XtIsManaged(w) && mapped;
    }
    std::vector<std::string> tabLabels() const
    {
        std::vector<std::string> out;
        for (int i = 0; i < frame()->tabs()->size(); i++)
            out.push_back(frame()->tabs()->tab(i)->label);
        return out;
    }
    std::vector<std::string> rowLabels(int n) const
    {
        std::vector<std::string> out;
        for (int i = 0; i < n; i++) {
            Widget row = rowButton(frame()->list(), ("row" + std::to_string(i)).c_str());
            // A missing row becomes a placeholder, so the result still has n entries and the
            // comparison shows which row is absent.
            out.push_back(row ? labelOf(row) : "(none)");
        }
        return out;
    }
    bool rowsUp(int n) const
    {
        // Looks for the last row only, row2 when n is 3, so n must be at least 1 and further rows
        // go unnoticed.
        return pumpUntil([&] {
            return rowButton(frame()->list(), ("row" + std::to_string(n - 1)).c_str()) != nullptr;
        });
    }

    XrefDialog* dialog = nullptr;
    Controller* controller = nullptr;
};

TEST_F(XrefDialogTest, OneTabPerStructureInOrderAndTheFirstIsShownSorted)
{
    controller->tree = {event(HistoryEvent::TreeEvent, {"t2", "disks", "setup"}),
                        event(HistoryEvent::TreeEvent, {"t1", "disks"}),
                        event(HistoryEvent::TreeEvent, {"t3", "printers"})};
    controller->index = {event(HistoryEvent::IndexEvent, {"i1", "toner"})};
    // Print comes before add here and after it in the expected rows, so insertion order cannot
    // pass for sorting.
    controller->howTo = {event(HistoryEvent::HowToEvent, {"print", "a file"}),
                         event(HistoryEvent::HowToEvent, {"add", "a printer"})};
    EXPECT_EQ(dialog->frame(), nullptr);
    EXPECT_EQ(dialog->model(), nullptr);
    post();

    EXPECT_EQ(tabLabels(), (std::vector<std::string> {"How Do I?", "Index", "Tree"}));
    EXPECT_EQ(frame()->tabs()->selectedIndex(), 0);
    ASSERT_TRUE(rowsUp(2));
    EXPECT_EQ(rowLabels(2), (std::vector<std::string> {"add/a printer", "print/a file"}));
    EXPECT_FALSE(XtIsManaged(frame()->noItemsLabel()));
    EXPECT_TRUE(XtIsManaged(dialog->okButton()));
    EXPECT_FALSE(XtIsManaged(dialog->cancelButton()));
    EXPECT_FALSE(XtIsManaged(dialog->applyButton()));
    EXPECT_EQ(labelOf(dialog->okButton()), "Close");

    // The third row of the tree tab is the third of the sorted tree list.
    frame()->tabs()->selectTab("Tree");
    ASSERT_TRUE(rowsUp(3));
    EXPECT_EQ(rowLabels(3), (std::vector<std::string> {"disks", "disks/setup", "printers"}));
    XtCallCallbacks(rowButton(frame()->list(), "row2"), XmNactivateCallback, nullptr);
    EXPECT_EQ(controller->clicks, (std::vector<std::string> {"3:printers"}));
    EXPECT_EQ(controller->closes, 0);
    EXPECT_TRUE(dialog->isPosted());
}

// A focused row goes without the focus, whichever way it goes: scrolled off after the model
// was refilled with fewer entries (its button cannot show the row scrolled on), refreshed
// away, or with the dialog.
TEST_F(XrefDialogTest, AFocusedRowGoesWithoutTheFocus)
{
    enum Way { Scroll, Refresh, Destroy };
    for (Way way : {Scroll, Refresh, Destroy}) {
        SCOPED_TRACE(way);
        if (!dialog) {
            dialog = new XrefDialog("xrefDialog");
            controller->dialog = dialog;
            dialog->addCallback(WfDialogManager::prepostCallback, controller,
                                &Controller::prepost);
        }
        controller->howTo.clear();
        for (int i = 0; i < 60; i++) {
            // Counting from 100 keeps every number at three digits, so text order equals numeric
            // order; with plain numbers verb10 would sort before verb2.
            std::string verb = "verb" + std::to_string(100 + i);
            controller->howTo.push_back(event(HistoryEvent::HowToEvent, {verb.c_str(), "x"}));
        }
        post();
        ASSERT_TRUE(rowsUp(3));
        // Starts as true so that the expectation below fails unless the flag has really been
        // cleared.
        bool focusedAtDestroy = true;
        ASSERT_TRUE(focusRowButton(rowButton(frame()->list(), "row0"), &focusedAtDestroy));
        if (way == Scroll) {
            // The model shrinks from sixty entries to one without a refresh, so the list is not
            // told. Scrolling by a page then asks for rows past the only entry left.
            HistoryArray& entries = dialog->model()->howTo();
            entries.remove(0, entries.length());
            entries.append(event(HistoryEvent::HowToEvent, {"only", "x"}));
            Widget vsb = frame()->list()->verticalScrollBar();
            int page = 0;
            XtVaGetValues(vsb, XmNsliderSize, &page, nullptr);
            XmScrollBarCallbackStruct cbs = {};
            cbs.reason = XmCR_VALUE_CHANGED;
            // XtCallCallbacks only runs the callbacks and does not move the slider, so the new
            // position has to be passed in the structure.
            cbs.value = page;
            XtCallCallbacks(vsb, XmNvalueChangedCallback, &cbs);
        } else if (way == Refresh) {
            dialog->refresh();
        } else {
            delete dialog;
            // Cleared so that the unpost below is skipped and TearDown does not delete the dialog
            // twice.
            dialog = nullptr;
        }
        pumpPending();
        EXPECT_FALSE(focusedAtDestroy);
        if (dialog)
            dialog->unpost();
    }
}

TEST_F(XrefDialogTest, OnlyIndexEntriesGiveOneIndexTab)
{
    controller->index = {event(HistoryEvent::IndexEvent, {"i2", "zip"}),
                         event(HistoryEvent::IndexEvent, {"i1", "archive"})};
    post();
    EXPECT_EQ(tabLabels(), (std::vector<std::string> {"Index"}));
    ASSERT_TRUE(rowsUp(2));
    EXPECT_EQ(rowLabels(2), (std::vector<std::string> {"archive", "zip"}));
    // Row 0 is archive, which was inserted second; a lookup by insertion order would report 2:zip.
    XtCallCallbacks(rowButton(frame()->list(), "row0"), XmNactivateCallback, nullptr);
    EXPECT_EQ(controller->clicks, (std::vector<std::string> {"2:archive"}));
}

TEST_F(XrefDialogTest, NoEntriesShowTheNoItemsLabelUntilARefreshBringsSome)
{
    post();
    EXPECT_EQ(frame()->tabs()->size(), 0);
    EXPECT_TRUE(XtIsManaged(frame()->noItemsLabel()));
    EXPECT_FALSE(shown(frame()->list()->baseWidget()));
    EXPECT_FALSE(shown(frame()->tabs()->baseWidget()));

    // Recomputed in place while the dialog is up, as a second echo request does.
    dialog->model()->tree().append(event(HistoryEvent::TreeEvent, {"t1", "disks"}));
    // Nothing is posted here, so prepost does not run and the controller's lists are not read; the
    // entry goes straight into the model and the refresh brings it to the frame.
    dialog->refresh();
    EXPECT_EQ(tabLabels(), (std::vector<std::string> {"Tree"}));
    EXPECT_FALSE(XtIsManaged(frame()->noItemsLabel()));
    EXPECT_TRUE(shown(frame()->list()->baseWidget()));
    EXPECT_TRUE(shown(frame()->tabs()->baseWidget()));
    ASSERT_TRUE(rowsUp(1));
}

// A dialog opened first for results without entries keeps its size: opened again with
// entries it is as large as one that had them from the first, its buttons whole.
TEST_F(XrefDialogTest, OpenedFirstWithoutEntriesItKeepsItsSize)
{
    Dimension fullHeight = 0, fullButton = 0;
    {
        // The reference dialog has the same widget name as the fixture's, so resources looked up
        // by name apply equally to both and their sizes can be compared.
        XrefDialog full("xrefDialog");
        Controller filler(&full);
        filler.index = {event(HistoryEvent::IndexEvent, {"i1", "toner"})};
        full.setButtonLabels("Close", nullptr, nullptr);
        full.post();
        ASSERT_TRUE(waitViewable(XtParent(full.baseWidget())));
        XtVaGetValues(XtParent(full.baseWidget()), XmNheight, &fullHeight, nullptr);
        // The button is measured as well, since a shell of the right height could still hold a
        // squeezed button.
        XtVaGetValues(full.okButton(), XmNheight, &fullButton, nullptr);
        XtCallCallbacks(full.okButton(), XmNactivateCallback, nullptr);
    }
    post();
    ASSERT_TRUE(XtIsManaged(frame()->noItemsLabel()));
    XtCallCallbacks(dialog->okButton(), XmNactivateCallback, nullptr);
    controller->index = {event(HistoryEvent::IndexEvent, {"i1", "toner"})};
    post();
    ASSERT_TRUE(rowsUp(1));
    Dimension height = 0, button = 0;
    XtVaGetValues(XtParent(dialog->baseWidget()), XmNheight, &height, nullptr);
    XtVaGetValues(dialog->okButton(), XmNheight, &button, nullptr);
    EXPECT_EQ(height, fullHeight);
    EXPECT_EQ(button, fullButton);
}

TEST_F(XrefDialogTest, CloseAnnouncesTheEndAndTakesTheDialogDown)
{
    controller->index = {event(HistoryEvent::IndexEvent, {"i1", "toner"})};
    post();
    XtCallCallbacks(dialog->okButton(), XmNactivateCallback, nullptr);
    EXPECT_EQ(controller->closes, 1);
    EXPECT_FALSE(dialog->isPosted());

    // Posting again registers afresh: one announcement per close, not two.
    post();
    XtCallCallbacks(dialog->okButton(), XmNactivateCallback, nullptr);
    EXPECT_EQ(controller->closes, 2);
}

TEST_F(XrefDialogTest, ClosingTheWindowEndsTheDisplayAsCloseDoes)
{
    controller->index = {event(HistoryEvent::IndexEvent, {"i1", "toner"})};
    post();
    Widget shell = XtParent(dialog->baseWidget());
    sendWindowManagerClose(shell);
    // The close request is handled in the event loop, so the count has to be waited for, unlike
    // after the direct button callbacks.
    ASSERT_TRUE(pumpUntil([&] { return controller->closes == 1; }));
    EXPECT_FALSE(dialog->isPosted());
}

} // namespace
