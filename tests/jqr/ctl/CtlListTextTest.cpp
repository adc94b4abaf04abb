// Lists and texts: positions, engine lists, selections, files, code sets and bracket matching.
#include <gtest/gtest.h>

#include <X11/keysym.h>
#include <Xm/List.h>
#include <Xm/ScrolledW.h>
#include <Xm/Text.h>
#include <Xm/TextF.h>

#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "engine/base/ili.h"
#include "jqr/WidgetTestSupport.h"
#include "jqr/ctl/CtlList.h"
#include "jqr/ctl/CtlScrolledText.h"
#include "jqr/ctl/CtlText.h"
#include "jqr/ctl/CtlTextField.h"
#include "jqr/ctl/CtlTextForm.h"
#include "jqr/mgr/MgrRowcol.h"

namespace {

// One recorded report, filled by both recorders below. The text is a std::string of its own, so a
// test can check it after the widget's buffer has gone.
struct ListCall {
    long position;
    std::string text;
};

// The data pointer must be the vector handed to addCallback, since the cast is unchecked. The
// value carries the row number in the pointer itself, and extra is the row's text, which may not
// be null because a std::string is built from it.
void recordListCall(Ctl*, void* data, void* value, void* extra)
{
    static_cast<std::vector<ListCall>*>(data)->push_back({(long)value, (const char*)extra});
}

// A field has no rows, so the position is stored as 0 and the text comes from value, where a list
// report has its row number.
void recordActivate(Ctl*, void* data, void* value, void*)
{
    static_cast<std::vector<ListCall>*>(data)->push_back({0, (const char*)value});
}

// Where the cursor went while a bracket was matched.
void recordMotion(Widget, XtPointer data, XtPointer call)
{
    // Motif calls a motion verify callback before the cursor moves, so newInsert is where it is
    // about to go, not where it stands.
    static_cast<std::vector<long>*>(data)->push_back(
        (long)static_cast<XmTextVerifyCallbackStruct*>(call)->newInsert);
}

// Builds an engine list in the order given. The caller owns it and must end it with ILISTdestroy.
_Ilist* names(std::initializer_list<const char*> items)
{
    _Ilist* list = ILISTnew(0, 1, nullptr, nullptr);
    for (const char* item : items)
        ILISTaddL(list, item, nullptr);
    return list;
}

// Takes ownership of a malloc'd text: it is copied first and then freed. Null turns into "(null)",
// so a check can tell a missing text from an empty one, and free accepts the null.
std::string taken(char* text)
{
    std::string copy = text ? text : "(null)";
    free(text);
    return copy;
}

// Gives each test a mapped vertical row column to use as the parent of its widgets. The base SetUp
// has to run first because pg and top are used to build it.
class ListTextTest : public WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        rows = new MgrRowcol("rows", pg, top, MGR_VERTICAL);
        rows->map();
    }
    MgrRowcol* rows = nullptr;
};

} // namespace

TEST_F(ListTextTest, ListPositionsCountFromOneAndZeroMeansTheLast)
{
    CtlList* list = new CtlList("books", pg, rows);
    _Ilist* three = names({"one", "two", "three"});
    list->setItems(three);
    EXPECT_EQ(list->getNumItems(), 3);
    EXPECT_STREQ(list->getItem(0), "three");
    EXPECT_STREQ(list->getItem(1), "one");
    // getItem gives null for a position past the end, while getPositionString below falls back to
    // the last item: 9 in a list of three yields "three". Both give null for a negative position.
    EXPECT_EQ(list->getItem(4), nullptr);
    EXPECT_EQ(list->getItem(-1), nullptr);
    EXPECT_EQ(taken(list->getPositionString(9)), "three");
    EXPECT_EQ(taken(list->getPositionString(-1)), "(null)");
    // Position 1 inserts before the first row and 0 appends. The null text becomes an empty row,
    // so the list is now zero, one, two, three and "".
    list->addItem("zero", 1);
    list->addItem(nullptr, 0);
    EXPECT_EQ(list->getNumItems(), 5);
    EXPECT_STREQ(list->getItem(1), "zero");
    EXPECT_STREQ(list->getItem(5), "");
    list->setItem(5, "four");
    list->deleteItem(1);
    list->deleteItem(99); // outside the list: ignored
    _Ilist* back = ILISTnew(0, 1, nullptr, nullptr);
    // Without a list to fill, getItems returns 0.
    EXPECT_EQ(list->getItems(nullptr), 0);
    EXPECT_EQ(list->getItems(back), 1);
    char buffer[64];
    EXPECT_STREQ(ILISTcollect(back, buffer, sizeof buffer, ","), "one,two,three,four");
    EXPECT_EQ(list->getMatchPosition("two"), 2);
    EXPECT_EQ(list->getMatchPosition("none"), -1);
    _Ilist* empty = ILISTnew(0, 1, nullptr, nullptr);
    list->setItems(empty);
    EXPECT_EQ(list->getNumItems(), 0);
    // In an empty list 0 has no last row to stand for, so both lookups return null.
    EXPECT_EQ(list->getItem(0), nullptr);
    EXPECT_EQ(list->getPositionString(0), nullptr);
    for (_Ilist* l : {three, back, empty})
        ILISTdestroy(l);
}

TEST_F(ListTextTest, SelectionsAndTheirReports)
{
    CtlList* list = new CtlList("books", pg, rows);
    _Ilist* items = names({"a", "b", "c", "b"});
    list->setItems(items);
    std::vector<ListCall> picks, defaults;
    list->addCallback(1, recordListCall, &picks);
    list->addCallback(0, recordListCall, &defaults);
    // Registered on the same vector as kind 1: if kind 2 were accepted as a selection report, the
    // single pick at the end would be counted twice.
    list->addCallback(2, recordListCall, &picks); // no such kind
    EXPECT_EQ(list->getSelectedPosition(), -1);
    EXPECT_EQ(list->getSelectedItem(), nullptr);
    list->selectItem(2); // no report
    EXPECT_TRUE(picks.empty());
    EXPECT_EQ(list->getSelectedPosition(), 2);
    EXPECT_EQ(taken(list->getSelectedItem()), "b");
    list->setMode(1);
    // Selected as c before a, against the row order, to show that the results are sorted by
    // position. XmList copies the strings, so they can be freed right after the call.
    XmString chosen[] = {XmStringCreateLocalized((char*)"c"), XmStringCreateLocalized((char*)"a")};
    XtVaSetValues(list->list, XmNselectedItems, chosen, XmNselectedItemCount, 2, nullptr);
    for (XmString s : chosen)
        XmStringFree(s);
    int* positions = nullptr;
    int count = 0;
    // The array is allocated for the caller, who frees it. The same pointer is used again for the
    // matches below, so it must be freed before that call.
    ASSERT_EQ(list->getSelectedPositions(&positions, &count), 1);
    ASSERT_EQ(count, 2); // in position order, whatever the order of selection
    EXPECT_EQ(positions[0], 1);
    EXPECT_EQ(positions[1], 3);
    free(positions);
    _Ilist* selected = ILISTnew(0, 1, nullptr, nullptr);
    ASSERT_EQ(list->getSelectedItems(selected), 1);
    char buffer[16];
    EXPECT_STREQ(ILISTcollect(selected, buffer, sizeof buffer, ","), "a,c");
    ILISTdestroy(selected);
    // The text b stands in rows 2 and 4, and both are found although neither is selected.
    ASSERT_EQ(list->getMatchPositions("b", &positions, &count), 1);
    EXPECT_EQ(count, 2);
    free(positions);
    list->unselectAll();
    list->setMode(0);
    ASSERT_TRUE(show(list->list));
    // True makes the list call its selection callback, which selectItem above does not do.
    XmListSelectPos(list->list, 3, True); // as the user's selection
    ASSERT_EQ(picks.size(), 1u);
    EXPECT_EQ(picks[0].position, 3);
    EXPECT_EQ(picks[0].text, "c");
    ILISTdestroy(items);
}

TEST_F(ListTextTest, TheClosingBracketsPartner)
{
    // Offsets count from 0. In "a(b[c])" the ] at 5 pairs with the [ at 3 and the ) at 6 with the
    // ( at 1. Only brackets of the same kind are counted, so in "{a(b}" the open parenthesis is
    // passed over. The result 0 means either a partner at the very start, as in "((x))", or none
    // at all, as in "ab)"; -1 means the character at close is no closing bracket.
    struct Case {
        const char* text;
        long close;
        long partner;
    };
    const Case cases[] = {
        {"a(b[c])", 5, 3}, {"a(b[c])", 6, 1}, {"ab)", 2, 0},     {"((x))", 4, 0},
        {"{a(b}", 4, 0},   {"x]", 1, 0},      {"abc", 2, -1},    {")", 0, 0},
        {"(a(b)c)", 6, 0}, {"[(])", 2, 0},    {"f(a)(b)", 6, 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(_CTLmatchingBracket(c.text, c.close), c.partner) << c.text << " " << c.close;
}

TEST_F(ListTextTest, TypingAClosingBracketShowsItsPartner)
{
    CtlText* text = new CtlText("editor", pg, rows);
    text->setParenMode(1);
    ASSERT_TRUE(show(text->text));
    std::vector<long> cursor;
    XtAddCallback(text->text, XmNmotionVerifyCallback, recordMotion, &cursor);
    XtSetKeyboardFocus(shell, text->text);
    for (KeySym key : {XK_a, XK_parenleft, XK_b, XK_bracketleft, XK_c, XK_bracketright})
        sendKey(text->text, key, key == XK_parenleft ? ShiftMask : 0);
    // Keys arrive as X events, so the text is complete only after the loop has run. The further
    // pump lets the cursor finish its visit.
    ASSERT_TRUE(pump([&] { return taken(text->getText()) == "a(b[c]"; }));
    pumpPending();
    // The cursor visits the opening bracket (before it) and comes back.
    ASSERT_GE(cursor.size(), 2u);
    // In "a(b[c]" the opening bracket is at 3, and the cursor belongs at 6, after the typed one.
    EXPECT_EQ(cursor[cursor.size() - 2], 3);
    EXPECT_EQ(cursor.back(), 6);
    EXPECT_EQ(XmTextGetInsertionPosition(text->text), 6);
    // With matching off, the parenthesis typed at 6 may move the cursor only to 7, never to its
    // partner at 1.
    text->setParenMode(0);
    cursor.clear();
    sendKey(text->text, XK_parenright, ShiftMask);
    ASSERT_TRUE(pump([&] { return taken(text->getText()) == "a(b[c])"; }));
    pumpPending();
    for (long at : cursor)
        EXPECT_EQ(at, 7);
}

TEST_F(ListTextTest, TextsLoadSaveAndReportWriteFailures)
{
    CtlScrolledText* text = new CtlScrolledText("notes", pg, rows);
    EXPECT_TRUE(XmIsScrolledWindow(text->widget));
    TempDir dir;
    dir.write("in.txt", "first line\nsecond line\n");
    // load reads from an open stream and leaves closing it to the caller.
    FILE* in = fopen(dir.file("in.txt").c_str(), "r");
    ASSERT_EQ(text->load(in), 1);
    fclose(in);
    text->appendText("third");
    EXPECT_EQ(taken(text->getText()), "first line\nsecond line\nthird");
    FILE* out = fopen(dir.file("out.txt").c_str(), "w");
    ASSERT_EQ(text->save(out), 1);
    fclose(out);
    FILE* back = fopen(dir.file("out.txt").c_str(), "r");
    // Zero filled and read one byte short, so the buffer always ends in a null for the comparison.
    char buffer[64] = {};
    fread(buffer, 1, sizeof buffer - 1, back);
    fclose(back);
    EXPECT_STREQ(buffer, "first line\nsecond line\nthird");
    // Writes to this device fail with a full disk error, but the 28 bytes of text fit in stdio's
    // buffer, where the error stays hidden until a flush. save must find it before it returns, not
    // leave it to fclose.
    FILE* full = fopen("/dev/full", "w");
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(text->save(full), 0); // the disk is full: no success
    fclose(full);
    text->setText(nullptr);
    EXPECT_EQ(taken(text->getText()), "");
    // 400 lines of 50 bytes make 20000 bytes, which must come back unchanged across the joins
    // between reads.
    std::string big; // more than one read
    for (int line = 0; line < 400; line++)
        big += std::string(49, 'z') + "\n";
    dir.write("big.txt", big);
    FILE* bigFile = fopen(dir.file("big.txt").c_str(), "r");
    ASSERT_EQ(text->load(bigFile), 1);
    fclose(bigFile);
    EXPECT_EQ(taken(text->getText()), big);
    // Made without a name or a parent. getText returns null here, unlike the empty string of a
    // cleared text.
    CtlText bare(pg);
    EXPECT_EQ(bare.load(nullptr), 0);
    EXPECT_EQ(bare.getText(), nullptr);
    EXPECT_EQ(bare.copySelection(), 0);
}

// Both kinds of field take no control characters: Ctrl+A typed into a query enters nothing.
TEST_F(ListTextTest, FieldsTakeNoControlCharacters)
{
    CtlTextField* field = new CtlTextField("name", pg, rows);
    field->map();
    CtlTextForm* form = new CtlTextForm("printer", pg, rows);
    for (Widget text : {field->text, form->text}) {
        SCOPED_TRACE(XtName(text));
        ASSERT_TRUE(show(text));
        XtSetKeyboardFocus(shell, text);
        EXPECT_EQ(typeAroundControlA(text), "ab");
    }
}

TEST_F(ListTextTest, FieldsAndLabelledFields)
{
    CtlTextField* field = new CtlTextField("name", pg, rows);
    std::vector<ListCall> activations;
    field->addCallback(0, recordActivate, &activations);
    field->setText("plain");
    EXPECT_EQ(taken(field->getText()), "plain");
    // The locale's code set is the engine's here: the text comes back as it is.
    EXPECT_EQ(taken(field->getTextICS()), "plain");
    // The callbacks are run directly, without a key press, so the handler gets a null event.
    XmAnyCallbackStruct call = {XmCR_ACTIVATE, nullptr};
    XtCallCallbacks(field->text, XmNactivateCallback, &call);
    ASSERT_EQ(activations.size(), 1u);
    EXPECT_EQ(activations[0].text, "plain");
    field->setMaxStringLength(3);
    int maximum = 0;
    XtVaGetValues(field->text, XmNmaxLength, &maximum, nullptr);
    EXPECT_EQ(maximum, 3);

    CtlTextForm* form = new CtlTextForm("printer", pg, rows);
    EXPECT_STREQ(XtName(form->text), "textedit");
    // The label stays unmanaged until it is given a text.
    EXPECT_FALSE(XtIsManaged(form->label));
    form->setLabel("Printer:");
    EXPECT_TRUE(XtIsManaged(form->label));
    form->setText("lp0");
    EXPECT_EQ(taken(form->getText()), "lp0");
    ASSERT_TRUE(show(form->text));
    // Checked after the form is shown, when the layout has settled: the field starts at least 4
    // pixels right of the label's edge.
    EXPECT_GE(form->text->core.x, form->label->core.x + form->label->core.width + 4);
}

// The keys that move through a list: End and Home to the last and the first row, Page Down and
// Page Up by what it shows, or to the last and the first row when less than a page is left (in a
// list of more rows than it shows and in one that shows them all).
TEST_F(ListTextTest, EndHomeAndPageKeysMoveTheSelection)
{
    // A key and the row selected after it. Steps build on each other, each starting from the row
    // the previous one left.
    struct Step {
        KeySym key;
        int position;
    };
    const struct {
        // With 5 rows showing, a page moves 4 rows, so one row stays in view: 1, 5, 9 and back to
        // 5. In the list of 3, less than a page is left, so the same keys stop at 3 and 1.
        int rows;
        std::vector<Step> steps;
    } cases[] = {
        {30, {{XK_End, 30}, {XK_Home, 1}, {XK_Next, 5}, {XK_Next, 9}, {XK_Prior, 5}}},
        {3, {{XK_Next, 3}, {XK_Prior, 1}, {XK_End, 3}, {XK_Home, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.rows) + " rows");
        CtlList* list = new CtlList("books", pg, rows);
        _Ilist* rowsOfList = ILISTnew(0, 1, nullptr, nullptr);
        // All texts are made before any c_str is taken, because a growing vector moves its strings
        // and would leave earlier pointers dangling.
        std::vector<std::string> texts;
        for (int i = 1; i <= c.rows; i++)
            texts.push_back("book " + std::to_string(i));
        for (const std::string& text : texts)
            ILISTaddL(rowsOfList, text.c_str(), nullptr);
        list->setVisibleItemCount(5);
        list->setItems(rowsOfList);
        // Destroyed while the widget is still in use: setItems must not keep pointing into the
        // engine list.
        ILISTdestroy(rowsOfList);
        ASSERT_TRUE(show(list->list));
        XmListSelectPos(list->list, 1, False);
        XtSetKeyboardFocus(shell, list->list);
        for (const Step& step : c.steps) {
            sendKey(list->list, step.key, 0);
            EXPECT_TRUE(pump([&] { return list->getSelectedPosition() == step.position; }))
                << XKeysymToString(step.key) << " left row " << list->getSelectedPosition();
        }
    }
}
