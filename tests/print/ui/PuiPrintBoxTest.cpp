// The print box as a widget class: creation, converters, children, set-values, get-values,
// geometry and the dialog shell.

#include "PrintUiFixture.h"
#include "support/WindowWithdrawn.h"
#include "support/XTestSupport.h"

#include <X11/keysym.h>
#include <Xm/DialogS.h>
#include <Xm/List.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

namespace {

// Two printers, with the second named as default, so that the default and the first in the list
// can be told apart.
class PuiPrintBox : public PrintBoxTest {
protected:
    void SetUp() override
    {
        PrintBoxTest::SetUp();
        printer("alpha", "First queue");
        printer("beta", "Second queue");
        dir.write("spool/default", "beta\n");
    }
};

// The match is exact: a lower-case spelling and a trailing blank are refused. The first part goes
// through Xt's conversion, the second calls the converter directly to see its handling of the
// target buffer.
TEST_F(PuiPrintBox, ConvertersTakeTheExactWordsOnly)
{
    const struct {
        const char* type;
        const char* word;
        // Serves as the expected value and as the sign of a refusal, which holds only while no
        // accepted word has the value 0.
        int value; // 0: refused
    } cases[] = {
        {PuiRPrintingPolicy, "PuiWIDGET_PRINTING", PuiWIDGET_PRINTING},
        {PuiRPrintingPolicy, "PuiAPPLICATION_PRINTING", PuiAPPLICATION_PRINTING},
        {PuiRPrintingPolicy, "puiwidget_printing", 0},
        {PuiRButtonPlacement, "PuiBUTTONS_LEFT", PuiBUTTONS_LEFT},
        {PuiRButtonPlacement, "PuiBUTTONS_RIGHT", PuiBUTTONS_RIGHT},
        {PuiRButtonPlacement, "PuiBUTTONS_CENTER", PuiBUTTONS_CENTER},
        {PuiRButtonPlacement, "PuiBUTTONS_CENTER ", 0},
    };
    Widget box = makeBox(); // registers the converters
    for (const auto& c : cases) {
        // Empties the warnings gathered so far, so that those found below belong to this word.
        puiTakeWarnings();
        int value = 0;
        // The size counts the terminating null, as Xt expects of string values.
        XrmValue from = {Cardinal(strlen(c.word) + 1), const_cast<XPointer>(c.word)};
        XrmValue to = {sizeof value, reinterpret_cast<XPointer>(&value)};
        Boolean ok = XtConvertAndStore(box, XmRString, &from, c.type, &to);
        EXPECT_EQ(bool(ok), c.value != 0) << c.word;
        if (c.value) {
            EXPECT_EQ(value, c.value) << c.word;
        } else {
            EXPECT_FALSE(puiTakeWarnings().empty()) << c.word;
        }
    }
    // A buffer too small for an int is refused, and told the size it needs.
    char small = 0;
    XrmValue from = {sizeof "PuiBUTTONS_LEFT", const_cast<XPointer>("PuiBUTTONS_LEFT")};
    // One byte for an int. The converter has to answer False and put 4, the size of an int here,
    // into to.size without writing past small.
    XrmValue to = {1, &small};
    Cardinal none = 0;
    EXPECT_FALSE(PuiCvtStringToButtonPlacement(puiDisplay(), nullptr, &none, &from, &to, nullptr));
    EXPECT_EQ(to.size, sizeof(int));
    // Without a buffer the answer is the converter's own.
    XrmValue own = {0, nullptr};
    EXPECT_TRUE(PuiCvtStringToButtonPlacement(puiDisplay(), nullptr, &none, &from, &own, nullptr));
    ASSERT_NE(own.addr, nullptr);
    EXPECT_EQ(*reinterpret_cast<int*>(own.addr), PuiBUTTONS_LEFT);
}

TEST_F(PuiPrintBox, ResourceFileWordsReachTheBox)
{
    // XrmPutLineResource makes a new database only when the pointer is null. Otherwise it adds to
    // the one given, so the lines land in the display's own database.
    XrmDatabase db = XtDatabase(puiDisplay());
    XrmPutLineResource(&db, "*wordBox.printingPolicy: PuiAPPLICATION_PRINTING");
    XrmPutLineResource(&db, "*wordBox.buttonPlacement: PuiBUTTONS_RIGHT");
    // The entries stay in the database after the test. A box name of its own keeps them from
    // reaching the boxes of other tests, and so the dialog is made directly under that name.
    Widget box = PuiCreatePrintDialog(puiTop(), "wordBox", nullptr, 0);
    shells.push_back(XtParent(box));
    EXPECT_EQ(PB(box).printingPolicy, PuiAPPLICATION_PRINTING);
    EXPECT_EQ(PB(box).buttonPlacement, PuiBUTTONS_RIGHT);
}

TEST_F(PuiPrintBox, GetChildAnswersEveryTokenAndWarnsOnOthers)
{
    Widget box = makeBox();
    const struct {
        int token;
        const char* name;
    } cases[] = {
        {PuiDIALOG_PRINT_BUTTON, "Print"},
        {PuiDIALOG_USER1_BUTTON, "User1"},
        {PuiDIALOG_USER2_BUTTON, "User2"},
        {PuiDIALOG_CANCEL_BUTTON, "Cancel"},
        {PuiDIALOG_HELP_BUTTON, "Help"},
        {PuiDIALOG_SEPARATOR, "actionSeparator"},
        {PuiDIALOG_USER3_BUTTON, "User3"},
        {PuiDIALOG_USER4_BUTTON, "User4"},
        {PuiDIALOG_SAVE_BUTTON, "Save Options..."},
        {PuiDIALOG_OPTIONS_BUTTON, "More Options..."},
    };
    for (const auto& c : cases) {
        Widget child = PuiPrintBoxGetChild(box, c.token);
        ASSERT_NE(child, nullptr) << c.token;
        EXPECT_STREQ(XtName(child), c.name);
    }
    EXPECT_TRUE(puiTakeWarnings().empty());
    // A valid token without a child gives null and no warning; the comparison below would find a
    // leftover one.
    EXPECT_EQ(PuiPrintBoxGetChild(box, PuiDIALOG_WORK_AREA), nullptr);
    // Neither number is a token. Each call has to give null and exactly one warning.
    for (int bad : {0, 12}) {
        EXPECT_EQ(PuiPrintBoxGetChild(box, bad), nullptr);
        EXPECT_EQ(puiTakeWarnings(),
                  std::vector<std::string> {"PuiPrintBoxGetChild - invalid child token"});
    }
    // A child the application adds becomes the work area, and the same token now answers it.
    Widget work = XtCreateManagedWidget("work", xmTextFieldWidgetClass, box, nullptr, 0);
    EXPECT_EQ(PuiPrintBoxGetChild(box, PuiDIALOG_WORK_AREA), work);
}

// One resource is set at a time, so that the single warning can be tied to it. The values are then
// read from the box to show that none was taken over.
TEST_F(PuiPrintBox, FixedAndReadOnlyResourcesKeepTheirValuesWithAWarning)
{
    Widget box = makeBox();
    XtManageChild(box);
    XtVaSetValues(box, PuiNprinter, "alpha", nullptr);
    const struct {
        const char* name;
        // Wide enough for numbers and pointers alike; the 0 of the last row is a null printer
        // name.
        XtArgVal value;
        const char* warning;
    } cases[] = {
        {PuiNshowOptions, False, "PuiPrintBox - cannot change showOptions after creation"},
        {PuiNjobType, PuiJOB_FD, "PuiPrintBox - cannot change jobType after creation"},
        {PuiNbuttonSpacing, 30, "PuiPrintBox - cannot change buttonSpacing after creation"},
        {PuiNnumPrinters, 9, "PuiPrintBox - cannot change numPrinters (read-only)"},
        {PuiNshowSaveButton, False, "PuiPrintBox - cannot change showSaveButton after creation"},
        {PuiNprinter, 0, "PuiPrintBox - printer name cannot be NULL"},
    };
    for (const auto& c : cases) {
        puiTakeWarnings();
        Arg arg;
        XtSetArg(arg, const_cast<char*>(c.name), c.value);
        XtSetValues(box, &arg, 1);
        EXPECT_EQ(puiTakeWarnings(), std::vector<std::string> {c.warning}) << c.name;
    }
    // The box's own record, not the resources, so a value changed behind the warning would show.
    PuiPrintBoxPart& p = PB(box);
    EXPECT_TRUE(p.showOptions);
    EXPECT_EQ(p.jobType, PuiJOB_FILENAME);
    EXPECT_EQ(p.numPrinters, 2);
    char* printer = nullptr;
    XtVaGetValues(box, PuiNprinter, &printer, nullptr);
    EXPECT_STREQ(printer, "alpha");
}

TEST_F(PuiPrintBox, OptionResourcesShowInTheControlsAndComeBackFromThem)
{
    Widget box = makeBox();
    PuiPrintBoxPart& p = PB(box);
    // The setting goes two ways: into the controls, which are checked first, and back out of them
    // through the resources. A job title also moves the choice from the default title to the
    // custom one.
    XtVaSetValues(box, PuiNnumCopies, 3, PuiNjobTitle, "Q3 report", PuiNmail, True, PuiNcopy, True,
                  PuiNprinterOptions, "duplex", PuiNfilename, "a.ps", nullptr);
    EXPECT_EQ(fieldText(p.numCopiesText), "3");
    EXPECT_TRUE(XmToggleButtonGetState(p.customTitleToggle));
    EXPECT_FALSE(XmToggleButtonGetState(p.defaultTitleToggle));
    EXPECT_EQ(fieldText(p.bannerText), "Q3 report");
    EXPECT_TRUE(XmToggleButtonGetState(p.copyToggle));
    EXPECT_EQ(fieldText(p.fileText), "a.ps");

    int copies = 0;
    // Each variable starts with a value other than the expected one, message with True, so a
    // resource that was not answered shows up.
    Boolean copy = False, mail = False, message = True;
    char *title = nullptr, *options = nullptr, *file = nullptr;
    XtVaGetValues(box, PuiNnumCopies, &copies, PuiNcopy, &copy, PuiNmail, &mail, PuiNmessage,
                  &message, PuiNjobTitle, &title, PuiNprinterOptions, &options, PuiNfilename, &file,
                  nullptr);
    EXPECT_EQ(copies, 3);
    EXPECT_TRUE(copy);
    EXPECT_TRUE(mail);
    EXPECT_FALSE(message);
    EXPECT_STREQ(title, "Q3 report");
    EXPECT_STREQ(options, "duplex");
    EXPECT_STREQ(file, "a.ps");
    // The strings are copies and are freed by the caller.
    XtFree(title);
    XtFree(options);
    XtFree(file);

    // The first null is the title, the second ends the list. A null title brings the default title
    // back.
    XtVaSetValues(box, PuiNjobTitle, nullptr, nullptr);
    EXPECT_TRUE(XmToggleButtonGetState(p.defaultTitleToggle));
    XtVaGetValues(box, PuiNjobTitle, &title, nullptr);
    EXPECT_EQ(title, nullptr);

    // An emptied copies field reads as 1 and shows it.
    XmTextFieldSetString(p.numCopiesText, const_cast<char*>(""));
    // Reading the resource corrects the field as well, so a get can change what the dialog shows.
    XtVaGetValues(box, PuiNnumCopies, &copies, nullptr);
    EXPECT_EQ(copies, 1);
    EXPECT_EQ(fieldText(p.numCopiesText), "1");
}

// Control keys typed into the dialog's fields (Ctrl+A, Ctrl+E, Escape's Ctrl+[) enter nothing
// into the file names, the copies, the banner title or the printer's options.
TEST_F(PuiPrintBox, ItsFieldsTakeNoControlCharacters)
{
    Widget box = makeBox({{PuiNjobType, PuiJOB_FILENAME}, {PuiNshowFilename, True},
                          {PuiNjobTitle, XtArgVal("")}});
    XtManageChild(box);
    PuiPrintBoxPart& p = PB(box);
    // A plain key goes before and after the control keys, so the expected text proves that the
    // field was taking input all along. The copies field gets digits because it refuses letters.
    const struct {
        const char* name;
        Widget field;
        KeySym first, last;
        const char* typed;
    } fields[] = {
        {"file names", p.fileText, XK_a, XK_b, "ab"},
        {"copies", p.numCopiesText, XK_2, XK_3, "23"},
        {"banner title", p.bannerText, XK_a, XK_b, "ab"},
        {"printer options", p.specOptionsText, XK_a, XK_b, "ab"},
    };
    for (const auto& f : fields) {
        SCOPED_TRACE(f.name);
        XmTextFieldSetString(f.field, const_cast<char*>(""));
        // A field that is not editable would refuse the plain keys too.
        XtVaSetValues(f.field, XmNeditable, True, nullptr);
        // Ctrl+A, Ctrl+E and Ctrl+[ look up as the characters 1, 5 and 27. A field that inserted
        // them would hold five characters, not two.
        EXPECT_EQ(typeInto(f.field,
                           {{f.first, 0},
                            {XK_a, ControlMask},
                            {XK_e, ControlMask},
                            {XK_bracketleft, ControlMask},
                            {f.last, 0}},
                           puiPump),
                  f.typed);
    }
}

// Labels are given at creation or set later, then read back through the box or the child.
TEST_F(PuiPrintBox, LabelsGoToTheirChildrenAndComeBack)
{
    XmString print = XmStringCreateLocalized(const_cast<char*>("Print now"));
    Arg arg;
    XtSetArg(arg, PuiNprintLabelString, print);
    Widget box = makeBox({arg});
    XmString got = nullptr;
    XtVaGetValues(PuiPrintBoxGetChild(box, PuiDIALOG_PRINT_BUTTON), XmNlabelString, &got, nullptr);
    EXPECT_TRUE(XmStringCompare(got, print));
    XmStringFree(got);
    // The box keeps no copy of a label it has handed to its child. The get further down still
    // finds it, so it comes from the child's own label.
    EXPECT_EQ(PB(box).labels[PuiL_PRINT], nullptr);

    XmString files = XmStringCreateLocalized(const_cast<char*>("Datei:"));
    XtVaSetValues(box, PuiNfilenameLabelString, files, nullptr);
    XmString back = nullptr;
    XtVaGetValues(box, PuiNfilenameLabelString, &back, PuiNprintLabelString, &got, nullptr);
    EXPECT_TRUE(XmStringCompare(back, files));
    EXPECT_TRUE(XmStringCompare(got, print));
    XmStringFree(back);
    XmStringFree(got);
    // Unset labels show the children's names.
    XtVaGetValues(box, PuiNmailLabelString, &got, nullptr);
    char* text = nullptr;
    // Returns the text as a new string, freed below apart from the compound string.
    XmStringGetLtoR(got, const_cast<char*>(XmFONTLIST_DEFAULT_TAG), &text);
    EXPECT_STREQ(text, "Send mail");
    XtFree(text);
    XmStringFree(got);
    XmStringFree(files);
    XmStringFree(print);
}

// A size below 5 is answered with Almost and raised to 5, in the dimension it was asked for. 300
// by 2 comes back with a height of 5, a width of 4 alone as 5, and a request for x alone is agreed
// to.
TEST_F(PuiPrintBox, QueryGeometryAsksForAtLeastFiveByFive)
{
    Arg args[2];
    XtSetArg(args[0], XmNwidth, 0);
    XtSetArg(args[1], XmNheight, 0);
    Widget box = makeBox({args[0], args[1]});
    const struct {
        XtGeometryMask mode;
        Dimension w, h;
        XtGeometryResult result;
        // The sizes expected back; 0 leaves that dimension unchecked.
        Dimension pw, ph;
    } cases[] = {
        {CWWidth | CWHeight, 0, 0, XtGeometryAlmost, 5, 5},
        {CWWidth | CWHeight, 300, 2, XtGeometryAlmost, 0, 5},
        {CWWidth, 4, 0, XtGeometryAlmost, 5, 0},
        {CWWidth | CWHeight, 300, 200, XtGeometryYes, 0, 0},
        {CWX, 0, 0, XtGeometryYes, 0, 0},
    };
    for (const auto& c : cases) {
        XtWidgetGeometry proposed = {}, preferred = {};
        proposed.request_mode = c.mode;
        proposed.width = c.w;
        proposed.height = c.h;
        EXPECT_EQ(XtQueryGeometry(box, &proposed, &preferred), c.result);
        if (c.pw) {
            EXPECT_EQ(preferred.width, c.pw);
        }
        if (c.ph) {
            EXPECT_EQ(preferred.height, c.ph);
        }
    }
}

TEST_F(PuiPrintBox, TooLittleHeightHidesTheControlsAndMoreHeightBringsThemBack)
{
    // Made in a plain shell, not a dialog, so the test realizes and resizes the shell itself.
    Widget box = makeBox({}, false);
    Widget work = XtCreateManagedWidget("work", xmTextFieldWidgetClass, box, nullptr, 0);
    XtManageChild(box);
    XtRealizeWidget(XtParent(box));
    PuiPrintBoxPart& p = PB(box);
    auto viewable = [](Widget w) {
        XWindowAttributes a;
        return XGetWindowAttributes(XtDisplay(w), XtWindow(w), &a) && a.map_state == IsViewable;
    };
    // Both forms have to be seen first; otherwise the check for their hiding could pass before
    // they ever appeared.
    ASSERT_TRUE(puiPump([&] { return viewable(p.printerFileForm) && viewable(p.optionForm); }));
    Dimension full = box->core.height;
    // Room for the work area, the buttons and 40 more, which is too little for the two forms. A
    // work area of 30 and buttons of 50 would give 120.
    XtResizeWidget(XtParent(box), box->core.width,
                   Dimension(work->core.height + p.actionForm->core.height + 40), 0);
    ASSERT_TRUE(puiPump([&] { return !viewable(p.printerFileForm) && !viewable(p.optionForm); }));
    EXPECT_TRUE(viewable(work));
    EXPECT_TRUE(viewable(p.actionForm));
    // The height noted before the shrinking has to be enough again, so hiding the forms loses
    // nothing the layout needs.
    XtResizeWidget(XtParent(box), box->core.width, full, 0);
    EXPECT_TRUE(puiPump([&] { return viewable(p.printerFileForm) && viewable(p.optionForm); }));
}

// Xt's error handler must not return (its type says so, in GNU's spelling): this one throws
// what Xt said, for the test to catch.
__attribute__((noreturn)) void throwXtError(String message)
{
    throw std::runtime_error(message);
}

TEST_F(PuiPrintBox, ASecondWorkAreaIsRefused)
{
    Widget box = makeBox();
    // Not managed, yet it takes the place: the refusal below depends on the child's creation, not
    // on its being shown.
    XtCreateWidget("first", xmTextFieldWidgetClass, box, nullptr, 0);
    XtAppSetErrorHandler(puiApp(), throwXtError);
    // Stays empty if no error comes, and the comparison at the end then fails.
    std::string error;
    try {
        XtCreateWidget("second", xmTextFieldWidgetClass, box, nullptr, 0);
    } catch (const std::runtime_error& e) {
        error = e.what();
    }
    // Null puts Xt's default handler back, so that later errors do not throw where no test catches
    // them.
    XtAppSetErrorHandler(puiApp(), nullptr);
    EXPECT_EQ(error, "PuiPrintBox - only one work area child widget allowed");
}

// The shell's name is the box's name with "_popup" added, as Motif's own dialog functions do it.
TEST_F(PuiPrintBox, TheDialogShellIsNamedForTheBoxAndGoesWithIt)
{
    Arg arg;
    XtSetArg(arg, PuiNnumCopies, 2);
    Widget box = PuiCreatePrintDialog(puiTop(), "P", &arg, 1);
    Widget shell = XtParent(box);
    EXPECT_STREQ(XtName(shell), "P_popup");
    EXPECT_TRUE(XmIsDialogShell(shell));
    EXPECT_EQ(PB(box).numCopies, 2);
    // Static because a lambda that captures cannot serve as an Xt callback. It is reset here since
    // the value would outlast a repeated run.
    static bool gone;
    gone = false;
    // The callback sits on the shell while only the box is destroyed, so it proves that the shell
    // goes along.
    XtAddCallback(
        shell, XmNdestroyCallback, [](Widget, XtPointer, XtPointer) { gone = true; }, nullptr);
    XtDestroyWidget(box);
    puiPump([] { return gone; }, 2000);
    EXPECT_TRUE(gone);
}

// Runs the same steps for both kinds. After Cancel and again after Print a dialog is unmanaged,
// while the box in a plain shell stays managed.
TEST_F(PuiPrintBox, PrintAndCancelTakeDownOnlyADialog)
{
    for (bool dialog : {true, false}) {
        Widget box = makeBox({}, dialog);
        XtManageChild(box);
        // The dialog is answered once it is on the screen, and shown again once the window
        // manager has let go of it; the plain box's shell is never realized.
        ASSERT_TRUE(!dialog || puiPump([&] { return shellShown(box); }));
        // Gives Print a file to submit, so that the second half goes through a real submission.
        XmTextFieldSetString(PB(box).fileText, const_cast<char*>("x.ps"));
        press(PuiPrintBoxGetChild(box, PuiDIALOG_CANCEL_BUTTON));
        EXPECT_EQ(bool(XtIsManaged(box)), !dialog);
        ASSERT_TRUE(puiPump([&] { return mayShowAgain(box); }));
        XtManageChild(box);
        ASSERT_TRUE(!dialog || puiPump([&] { return shellShown(box); }));
        PuiPrintBoxDoPrint(box);
        EXPECT_EQ(bool(XtIsManaged(box)), !dialog);
    }
}

} // namespace
