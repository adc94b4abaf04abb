// Window objects: lifetime bound to the widget, placement and geometry, cursors and the
// message dialogs.
#include <gtest/gtest.h>

#include <Xm/Form.h>
#include <Xm/MessageB.h>
#include <Xm/RowColumn.h>

#include <string>
#include <vector>

#include "jqr/WidgetTestSupport.h"
#include "jqr/ctl/CtlPushButton.h"
#include "jqr/mgr/MgrBulletin.h"
#include "jqr/mgr/MgrForm.h"
#include "jqr/mgr/MgrRowcol.h"
#include "jqr/win/WinString.h"

namespace {

// Exercises widget-backed objects on a live display: who deletes them, where their geometry comes
// from, when a cursor can be set, and what the message dialogs contain. Objects are mostly created
// with new and not deleted, because destroying a widget also deletes the object bound to it. This
// counter is shared by the counted classes' destructors, so a test sets it to zero just before the
// destruction it measures. Dialogs are checked by walking the widget tree and reading resources
// back.
int deleted = 0;

struct CountedRowcol : MgrRowcol {
    using MgrRowcol::MgrRowcol;
    ~CountedRowcol() override { deleted++; }
};

struct CountedButton : CtlPushButton {
    using CtlPushButton::CtlPushButton;
    ~CountedButton() override { deleted++; }
};

// The message dialogs made under w: each is a dialog shell holding a message box.
std::vector<Widget> messageBoxes(Widget w)
{
    // Dialog shells are popup children, which Xt keeps apart from the ordinary children. New
    // popups are appended, so the boxes come out in the order the messages were shown. Only direct
    // popups of w are searched.
    std::vector<Widget> boxes;
    for (Cardinal i = 0; i < w->core.num_popups; i++) {
        Widget popup = w->core.popup_list[i];
        CompositeWidget shell = (CompositeWidget)popup;
        for (Cardinal c = 0; c < shell->composite.num_children; c++)
            if (XmIsMessageBox(shell->composite.children[c]))
                boxes.push_back(shell->composite.children[c]);
    }
    return boxes;
}

std::string messageOf(Widget box)
{
    // The text is copied into the returned std::string before this local object is destroyed.
    WinString text;
    return text.fromResource(box, XmNmessageString);
}

} // namespace

TEST_F(WidgetTest, DestroyingATreeDeletesEveryObjectInIt)
{
    MgrForm* form = new MgrForm("form", pg, top);
    CountedRowcol* rows = new CountedRowcol("rows", pg, form, 2);
    new CountedButton("one", pg, rows, 1);
    new CountedButton("two", pg, rows, 0);
    // Nested one level deeper, to show that deletion reaches below the form's direct children.
    new CountedRowcol("inner", pg, rows, 1);
    ASSERT_NE(form->widget, nullptr);
    deleted = 0;
    delete form; // destroys the form's widget and, with it, every child widget
    // The four are rows, one, two and inner; the form is a plain MgrForm and does not count.
    EXPECT_EQ(deleted, 4);
}

TEST_F(WidgetTest, AnObjectWithoutParentWidgetStaysEmpty)
{
    WinObj orphan(pg);
    // Lives on the stack, unlike the other forms here: without a widget, no widget destruction can
    // delete it.
    MgrForm form("form", pg, &orphan);
    EXPECT_EQ(form.widget, nullptr);
    EXPECT_EQ(form.map(), 0);
    EXPECT_EQ(form.unmap(), 0);
    EXPECT_EQ(form.setCursor("watch"), 0);
    // Starting at 7 shows that getGeometry writes zeros when there is no widget, rather than
    // leaving the values alone. Null pointers are skipped.
    int x = 7, w = 7;
    form.getGeometry(&x, nullptr, &w, nullptr);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(w, 0);
}

TEST_F(WidgetTest, ResizeLeavesDimensionsBelowOneAlone)
{
    MgrForm* form = new MgrForm("form", pg, top);
    form->resize(120, 80);
    // Each dimension is judged separately: 0 keeps the width at 120 while 300 replaces the height
    // of 80.
    form->resize(0, 300);
    int width = 0, height = 0;
    form->getGeometry(nullptr, nullptr, &width, &height);
    EXPECT_EQ(width, 120);
    EXPECT_EQ(height, 300);
    form->resize(-1, -1);
    form->getGeometry(nullptr, nullptr, &width, &height);
    EXPECT_EQ(width, 120);
    EXPECT_EQ(height, 300);
}

TEST_F(WidgetTest, GeometryComesFromTheServerOnceThereIsAWindow)
{
    MgrBulletin* board = new MgrBulletin("board", pg, top);
    board->map();
    MgrForm* form = new MgrForm("form", pg, board);
    form->map();
    form->move(11, 13);
    int x = 0, y = 0;
    form->getGeometry(&x, &y, nullptr, nullptr);
    EXPECT_EQ(x, 11); // the widget's resources, before realization
    EXPECT_EQ(y, 13);
    ASSERT_TRUE(show(form->widget));
    // Moved behind Xt's back: only the server knows.
    XMoveWindow(pg->display, XtWindow(form->widget), 21, 23);
    XSync(pg->display, False);
    // The widget's own resources would still give 11 and 13, so 21 and 23 prove that the source
    // changed with realization.
    form->getGeometry(&x, &y, nullptr, nullptr);
    EXPECT_EQ(x, 21);
    EXPECT_EQ(y, 23);
}

TEST_F(WidgetTest, CursorsNeedAWindowAndAKnownName)
{
    ToolkitReports reports;
    MgrForm* form = new MgrForm("form", pg, top);
    form->map();
    EXPECT_EQ(form->setCursor("watch"), 0); // no window yet
    ASSERT_TRUE(show(form->widget));
    EXPECT_EQ(form->setCursor("watch"), 1);
    EXPECT_EQ(form->setCursor("no-such-cursor-anywhere"), 0);
    // A null name counts as a valid request, not as an unknown cursor.
    EXPECT_EQ(form->setCursor(nullptr), 1);
}

TEST_F(WidgetTest, ShowErrorMakesASentenceInAnErrorBoxWithOneButton)
{
    MgrForm* form = new MgrForm("form", pg, top);
    // showError capitalizes the first letter and adds a full stop, while showText with a plain
    // string leaves the text as given.
    form->showError("the book is gone");
    form->showText("left as it is");
    std::vector<Widget> boxes = messageBoxes(form->widget);
    // Must be an ASSERT, since the boxes are indexed below.
    ASSERT_EQ(boxes.size(), 2u);
    unsigned char type = 0;
    XtVaGetValues(boxes[0], XmNdialogType, &type, nullptr);
    EXPECT_EQ(type, XmDIALOG_ERROR);
    EXPECT_EQ(messageOf(boxes[0]), "The book is gone.");
    EXPECT_TRUE(XtIsManaged(XmMessageBoxGetChild(boxes[0], XmDIALOG_OK_BUTTON)));
    EXPECT_FALSE(XtIsManaged(XmMessageBoxGetChild(boxes[0], XmDIALOG_CANCEL_BUTTON)));
    EXPECT_FALSE(XtIsManaged(XmMessageBoxGetChild(boxes[0], XmDIALOG_HELP_BUTTON)));
    XtVaGetValues(boxes[1], XmNdialogType, &type, nullptr);
    EXPECT_EQ(type, XmDIALOG_MESSAGE);
    EXPECT_EQ(messageOf(boxes[1]), "left as it is");
    // Titled by their kind, not by the widget's name.
    auto title = [](Widget box) {
        char* t = nullptr;
        // The title belongs to the dialog shell, which is the box's parent. The string stays the
        // shell's property, so it is copied and not freed.
        XtVaGetValues(XtParent(box), XmNtitle, &t, nullptr);
        return std::string(t ? t : "");
    };
    EXPECT_EQ(title(boxes[0]), "Error");
    EXPECT_EQ(title(boxes[1]), "Message");
    // Dismissing a dialog destroys it.
    XtUnmanageChild(boxes[0]);
    // The destruction needs the event loop to run; after it only the second dialog is left.
    pumpPending();
    EXPECT_EQ(messageBoxes(form->widget).size(), 1u);
}

TEST_F(WidgetTest, NumberedMessagesAreCutToTheirBuffer)
{
    MgrForm* form = new MgrForm("form", pg, top);
    // The OK label has no conversion; a long argument must not overrun anything either.
    std::string path(600, 'p');
    form->showText(TK_MSG_OK, path.c_str());
    form->showError(999999, path.c_str());
    std::vector<Widget> boxes = messageBoxes(form->widget);
    ASSERT_EQ(boxes.size(), 2u);
    // The label is looked up rather than spelled out, so the test holds for any wording. A
    // numbered message gets its full stop even through showText.
    EXPECT_EQ(messageOf(boxes[0]), std::string(pg->lookupString(TK_MSG_OK, 0)) + ".");
    std::string error = messageOf(boxes[1]);
    // The 600-character argument would exceed this limit. The final full stop counts within the
    // 255, so cutting the text must leave room for it.
    EXPECT_LE(error.size(), 255u);
    EXPECT_EQ(error.back(), '.');
}
