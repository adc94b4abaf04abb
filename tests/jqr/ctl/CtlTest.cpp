// The simple controls: callback pairs, labels and bitmaps, colours, combos and scales.
#include <gtest/gtest.h>

#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/Scale.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "jqr/WidgetTestSupport.h"
#include "jqr/ctl/CtlCombo.h"
#include "jqr/ctl/CtlLabel.h"
#include "jqr/ctl/CtlPushButton.h"
#include "jqr/ctl/CtlScale.h"
#include "jqr/ctl/CtlSeparator.h"
#include "jqr/ctl/CtlToggleButton.h"
#include "jqr/mgr/MgrBulletin.h"
#include "jqr/mgr/MgrForm.h"
#include "jqr/mgr/MgrRowcol.h"

namespace {

// Drives controls with real clicks or directly called Motif callbacks, and checks what they report
// and what their widget resources and pixels then hold. The callbacks append Call records to a
// vector passed as their data pointer, so a test sees how often a control reported as well as
// what. After a click a test pumps events until a condition holds, because the press travels
// through the X server. XtCallCallbacks runs the callback list before it returns, so its results
// are checked at once.
struct Call {
    Ctl* control;
    void* value;
    void* extra;
    std::string text;
};

// The data pointer must be a vector of Call. The value is stored as a bare pointer and never
// followed, so small integers passed in it can be compared as (void*)1.
void record(Ctl* control, void* data, void* value, void* extra)
{
    static_cast<std::vector<Call>*>(data)->push_back({control, value, extra, ""});
}

// Use this only where the value is a C string or null: a push button's value of 1 would be read as
// an address. The text is copied during the call, so the check does not depend on the control's
// buffer later, and null becomes an empty string.
void recordText(Ctl* control, void* data, void* value, void* extra)
{
    static_cast<std::vector<Call>*>(data)->push_back(
        {control, value, extra, value ? static_cast<char*>(value) : ""});
}

// One byte per row of eight pixels, all bits set. With no gaps in the source, any background pixel
// in the greyed picture must come from the stippling.
const char* const CHECK_XBM = "#define c_width 8\n#define c_height 4\n"
                              "static unsigned char c_bits[] = {\n0xff, 0xff, 0xff, 0xff};\n";

class CtlTest : public WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        rows = new MgrRowcol("rows", pg, top, MGR_VERTICAL);
        rows->map();
    }
    MgrRowcol* rows = nullptr;
    std::vector<Call> calls;
};

} // namespace

TEST_F(CtlTest, ASecondCallbackReplacesTheFirstAndCallsOnce)
{
    CtlPushButton* button = new CtlPushButton("go", pg, rows, 1);
    std::vector<Call> first;
    button->addCallback(0, record, &first);
    button->addCallback(0, record, &calls);
    button->addCallback(1, record, &first); // push buttons have kind 0 only
    ASSERT_TRUE(show(button->widget));
    click(button->widget);
    ASSERT_TRUE(pump([&] { return !calls.empty(); }));
    // The wait above ends at the first call. Handling the remaining events gives a second,
    // unwanted call the chance to show up before the count is checked.
    pumpPending();
    EXPECT_TRUE(first.empty());
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].control, button);
    EXPECT_EQ(calls[0].value, (void*)1);
    EXPECT_EQ(calls[0].extra, nullptr);
    // Destroying the container deletes the control; its callbacks go with it.
    delete rows;
    // Cleared so that the fixture does not keep a pointer to the deleted row-column.
    rows = nullptr;
}

TEST_F(CtlTest, LabelsAndToggles)
{
    CtlLabel* label = new CtlLabel("caption", pg, rows, 0);
    label->setLabel("First");
    EXPECT_STREQ(label->getLabel(), "First");
    // The overload for message numbers takes its text from the catalogue, so the expected value is
    // looked up the same way.
    label->setLabel(TK_MSG_CANCEL);
    EXPECT_STREQ(label->getLabel(), pg->lookupString(TK_MSG_CANCEL, 0));
    label->setLabel((const char*)nullptr);
    EXPECT_STREQ(label->getLabel(), "");
    label->setAlignment(CTL_ALIGN_CENTER);
    unsigned char alignment = 0;
    XtVaGetValues(label->widget, XmNalignment, &alignment, nullptr);
    EXPECT_EQ(alignment, XmALIGNMENT_CENTER);
    // An alignment of 17 does not leave the centring from the previous call in place; it sets the
    // alignment to the beginning.
    label->setAlignment(17);
    XtVaGetValues(label->widget, XmNalignment, &alignment, nullptr);
    EXPECT_EQ(alignment, XmALIGNMENT_BEGINNING);

    CtlToggleButton* toggle = new CtlToggleButton("flag", pg, rows);
    toggle->addCallback(0, record, &calls);
    // Switched on first, so the click below turns it off and the callback has to report 0, the
    // state after the click.
    toggle->setState(1);
    EXPECT_EQ(toggle->getState(), 1);
    EXPECT_TRUE(calls.empty()); // setState reports nothing
    ASSERT_TRUE(show(toggle->widget));
    click(toggle->widget);
    ASSERT_TRUE(pump([&] { return !calls.empty(); }));
    EXPECT_EQ(calls[0].value, (void*)0);
    EXPECT_EQ(toggle->getState(), 0);

    std::vector<Call> presses;
    label->addCallback(0, record, &presses);
    click(label->widget); // a gadget: the press lands on the row-column at its place
    ASSERT_TRUE(pump([&] { return !presses.empty(); }));
    EXPECT_EQ(presses[0].value, (void*)1);
    new CtlSeparator("line", pg, rows, 1);
}

TEST_F(CtlTest, SwappingAGadgetsColoursSwapsItsParents)
{
    CtlLabel* gadget = new CtlLabel("g", pg, rows, 0);
    Pixel foreground = 0, background = 0;
    XtVaGetValues(rows->widget, XmNforeground, &foreground, XmNbackground, &background, nullptr);
    // The gadget's swap shows in the row-column's colours, so these are read from the parent
    // before and after.
    gadget->swapColors();
    Pixel newForeground = 0, newBackground = 0;
    XtVaGetValues(rows->widget, XmNforeground, &newForeground, XmNbackground, &newBackground,
                  nullptr);
    EXPECT_EQ(newForeground, background);
    EXPECT_EQ(newBackground, foreground);
    gadget->setUserData((void*)42);
    EXPECT_EQ(gadget->inqUserData(), (void*)42);
}

TEST_F(CtlTest, ABitmapIsStippledOnceForItsInsensitiveLook)
{
    TempDir data;
    // The name "check" is resolved below the data directory as bitmaps/check.bm, so the
    // subdirectory has to exist before the file is written.
    mkdir(data.file("bitmaps").c_str(), 0755);
    data.write("bitmaps/check.bm", CHECK_XBM);
    pg->setDataDir((char*)data.path().c_str());
    CtlLabel* label = new CtlLabel("picture", pg, rows, 1);
    label->setBitmap("check");
    _PgPixmap* picture = nullptr;
    // Asks for the entry the label has already loaded. Its insensitive pixmap is filled in by
    // then, and the label is later found to show the pixmaps of this same entry.
    ASSERT_EQ(pg->cacheBitmap("check", nullptr, &picture, 0, 0), 1);
    Pixmap stippled = picture->insensitivePixmap;
    ASSERT_NE(stippled, 0u);
    // Setting the same bitmap again must reuse the greyed pixmap; making another would change the
    // id kept in the entry.
    label->setBitmap("check");
    EXPECT_EQ(picture->insensitivePixmap, stippled);
    Pixmap shown = 0, greyed = 0;
    unsigned char type = 0;
    XtVaGetValues(label->widget, XmNlabelType, &type, XmNlabelPixmap, &shown,
                  XmNlabelInsensitivePixmap, &greyed, nullptr);
    EXPECT_EQ(type, XmPIXMAP);
    EXPECT_EQ(shown, picture->pixmap);
    EXPECT_EQ(greyed, stippled);
    // The all-set bitmap in the foreground, every other pixel painted in the background.
    Pixel foreground = 0, background = 0;
    XtVaGetValues(rows->widget, XmNforeground, &foreground, XmNbackground, &background, nullptr);
    // ZPixmap yields whole pixel values, which can be compared directly with the colours read from
    // the row-column.
    XImage* image = XGetImage(pg->display, stippled, 0, 0, 8, 4, AllPlanes, ZPixmap);
    ASSERT_NE(image, nullptr);
    // The pattern is a checkerboard: (0,0) has an even sum and is background, (1,0) is foreground,
    // and the next row starts with foreground.
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 8; x++)
            EXPECT_EQ(XGetPixel(image, x, y), (x + y) % 2 == 0 ? background : foreground)
                << x << "," << y;
    XDestroyImage(image);
    ToolkitReports reports;
    label->setBitmap("missing"); // nothing changes
    XtVaGetValues(label->widget, XmNlabelPixmap, &shown, nullptr);
    EXPECT_EQ(shown, picture->pixmap);
}

TEST_F(CtlTest, ComboItemsCarryTheirData)
{
    CtlCombo* combo = new CtlCombo("size", pg, rows);
    int small = 1, large = 2;
    combo->addItem("small", &small);
    combo->addItem("large", &large);
    combo->addItem(TK_MSG_HELP, nullptr);
    combo->addCallback(0, recordText, &calls);
    // Options count from 0, so 1 selects "large". Choosing by program does not call the callback,
    // as the empty call list further down confirms.
    combo->setOption(1);
    EXPECT_STREQ(combo->getCurrentString(), "large");
    combo->setOption(3); // the item count: nothing changes
    EXPECT_STREQ(combo->getCurrentString(), "large");
    combo->setOption(-1);
    EXPECT_STREQ(combo->getItemString(2), pg->lookupString(TK_MSG_HELP, 0));
    EXPECT_EQ(combo->getItemString(3), nullptr);
    EXPECT_TRUE(calls.empty());
    // Activates the first item's button without opening the menu. The callback gets the item's
    // text as its value and the pointer given to addItem as its extra.
    XmPushButtonCallbackStruct activate = {XmCR_ACTIVATE, nullptr, 1};
    XtCallCallbacks(combo->itemWidgets[0], XmNactivateCallback, &activate);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].text, "small");
    EXPECT_EQ(calls[0].extra, &small);
    // After a reset the combo can be filled again, and numbering restarts: "again" becomes option
    // 0.
    combo->reset();
    EXPECT_EQ(combo->itemCount, 0);
    EXPECT_EQ(combo->getItemString(0), nullptr);
    combo->addItem("again", nullptr);
    combo->setOption(0);
    EXPECT_STREQ(combo->getCurrentString(), "again");
    // Deleted combos leave no menu shell behind.
    CtlCombo* second = new CtlCombo("second", pg, rows);
    // Makes sure there are popup shells to count, as otherwise the final check for zero would
    // prove nothing.
    EXPECT_GT(rows->widget->core.num_popups, 0u);
    delete combo;
    delete second;
    EXPECT_EQ(rows->widget->core.num_popups, 0u);
}

TEST_F(CtlTest, ScalesReportTheirValue)
{
    CtlScale* scale = new CtlScale("zoom", pg, rows, 2);
    scale->setMaximum(200);
    scale->setValue(50);
    // Raising the minimum leaves the value alone, since 50 lies within 10 to 200.
    scale->setMinimum(10);
    EXPECT_EQ(scale->getValue(), 50);
    scale->addCallback(0, record, &calls);
    XmScaleCallbackStruct change = {};
    change.reason = XmCR_VALUE_CHANGED;
    change.value = 75;
    // The widget itself still stands at 50, so the 75 received can only come from the callback
    // structure.
    XtCallCallbacks(scale->widget, XmNvalueChangedCallback, &change);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].value, (void*)75);
    // A scale whose parents start from an object made with pg alone reads as -1, and setting it or
    // adding a callback has to be harmless. The three locals are destroyed in reverse order, each
    // child before its parent.
    WinObj orphan(pg);
    MgrRowcol empty("none", pg, &orphan, 1);
    CtlScale lost("lost", pg, &empty, 1);
    EXPECT_EQ(lost.getValue(), -1);
    lost.setValue(3);
    lost.addCallback(0, record, &calls);
}

namespace {

// Whether the widget still had the keyboard focus when it was destroyed.
void noteFocusAtDestroy(Widget w, XtPointer clientData, XtPointer)
{
    *static_cast<bool*>(clientData) = XmGetFocusWidget(w) == w;
}

} // namespace

// A control deleted from a form while it has the keyboard focus and a sibling attached to it:
// the focus has moved on before its widget goes, and the sibling takes over its attachment.
TEST_F(CtlTest, ADeletedControlHandsOnTheFocusAndItsPlace)
{
    MgrForm* form = new MgrForm("form", pg, top);
    CtlPushButton* first = new CtlPushButton("first", pg, form, 1);
    CtlPushButton* second = new CtlPushButton("second", pg, form, 1);
    CtlPushButton* third = new CtlPushButton("third", pg, form, 1);
    form->attachTopToForm(first, 4);
    form->attachTopToSister(second, first, 5);
    form->attachTopToSister(third, second, 6);
    form->map();
    // The button has to be visible before it can be given the focus, so the form is mapped and
    // shown first.
    ASSERT_TRUE(show(third->widget));
    ASSERT_TRUE(XmProcessTraversal(second->widget, XmTRAVERSE_CURRENT));
    ASSERT_TRUE(pump([&] { return XmGetFocusWidget(second->widget) == second->widget; }));
    // Starts as true so that the test also fails if the destroy callback never runs.
    bool focusedAtDestroy = true;
    XtAddCallback(second->widget, XmNdestroyCallback, noteFocusAtDestroy, &focusedAtDestroy);
    // Kept only to compare addresses; the widget must not be used after the delete.
    Widget gone = second->widget;
    delete second;
    pumpPending();
    EXPECT_FALSE(focusedAtDestroy);
    Widget focus = XmGetFocusWidget(first->widget);
    EXPECT_NE(focus, gone);
    Widget to = nullptr;
    int gap = -1;
    XtVaGetValues(third->widget, XmNtopWidget, &to, XmNtopOffset, &gap, nullptr);
    EXPECT_EQ(to, first->widget);
    // The third button was 6 below the second, which was 5 below the first. Attached to the first,
    // it keeps both gaps: 5 + 6 = 11.
    EXPECT_EQ(gap, 11);
}
