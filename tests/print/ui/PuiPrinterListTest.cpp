// The print box's printer list, selection, Print's sensitivity and the submission of jobs,
// over a spool tree and a stand-in lp that records what it was asked.

#include "PrintUiFixture.h"

#include <Xm/Form.h>
#include <Xm/List.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <fcntl.h>
#include <fstream>

namespace {

// Adds to the common fixture a record of the printers selected, which includes the selection the
// box makes by itself while it is created.
class PuiPrinterList : public PrintBoxTest {
protected:
    // Callbacks given at creation, so that those called while the box is made are seen too.
    Widget makeLoggedBox(std::vector<Arg> args = {})
    {
        // An Xt callback list ends with a null entry. The list is static, so its closure has to be
        // set anew on each call; otherwise it would still point to the vector of an earlier test.
        static XtCallbackRec select[] = {{logSelect, nullptr}, {nullptr, nullptr}};
        select[0].closure = reinterpret_cast<XtPointer>(&created);
        Arg a;
        XtSetArg(a, PuiNprinterSelectCallback, select);
        args.push_back(a);
        return makeBox(args);
    }
    static void logSelect(Widget, XtPointer names, XtPointer call)
    {
        auto* cbs = static_cast<PuiPrintBoxCallbackStruct*>(call);
        // Stored as a string, so the record does not depend on the call's data after the callback
        // returns.
        static_cast<std::vector<std::string>*>(names)->push_back(cbs->printer);
    }
    std::vector<std::string> created;
};

// The lines are sorted by name and not in the order the printers were made. A class shows "Printer
// Class" in place of a description.
TEST_F(PuiPrinterList, LinesShowNamesDescriptionsClassesAndTheDefault)
{
    printer("alpha", "First queue");
    printer("abcdefghijklmnopqrst", "Twenty characters long");
    printer("beta", "Second queue");
    makeClass("team", "alpha");
    dir.write("spool/default", "beta\n");
    Widget box = makeLoggedBox();
    PuiPrintBoxPart& p = PB(box);
    std::string pad18(18, ' ');
    // The name takes 18 columns: "alpha" is 5 letters and 13 blanks, while the name of 20 letters
    // is cut to 14 and followed by 4 blanks, so the descriptions line up.
    EXPECT_EQ(listLines(box), (std::vector<std::string> {"abcdefghijklmn    Twenty characters long",
                                                         "alpha             First queue",
                                                         "beta              Second queue",
                                                         "team              Printer Class"}));
    EXPECT_STREQ(p.defPrinter, "beta");
    // The box counts from 0 and the Motif list from 1, so "beta", third in the list, is 2 here and
    // 3 below.
    EXPECT_EQ(p.selected, 2);
    // One selection at creation, for the default printer and not for the first one.
    EXPECT_EQ(created, std::vector<std::string> {"beta"});
    int count = 0, *positions = nullptr;
    ASSERT_TRUE(XmListGetSelectedPos(p.printerSelectionList, &positions, &count));
    EXPECT_EQ(count, 1);
    EXPECT_EQ(positions[0], 3);
    XtFree(reinterpret_cast<char*>(positions));
    // Only the default printer's line is drawn in the bold font.
    XmString* items = nullptr;
    // Motif hands out the list's own array here, so neither it nor its strings are freed.
    XtVaGetValues(p.printerSelectionList, XmNitems, &items, nullptr);
    for (int i = 0; i < 4; i++) {
        XmStringContext ctx;
        ASSERT_TRUE(XmStringInitContext(&ctx, items[i]));
        char* text;
        XmStringCharSet tag;
        XmStringDirection d;
        Boolean sep;
        // The font is chosen by the tag of the line's first segment. The text and the tag are
        // copies, freed on each round.
        ASSERT_TRUE(XmStringGetNextSegment(ctx, &text, &tag, &d, &sep));
        EXPECT_STREQ(tag, i == 2 ? "defPrinterCharset" : "printerCharset") << i;
        XtFree(text);
        XtFree(tag);
        XmStringFreeContext(ctx);
    }
    // The read-only resources hand out the box's copy.
    int numPrinters = 0;
    SLPentry* list = nullptr;
    char* def = nullptr;
    XtVaGetValues(box, PuiNnumPrinters, &numPrinters, PuiNprinterList, &list, PuiNdefPrinter, &def,
                  nullptr);
    EXPECT_EQ(numPrinters, 4);
    ASSERT_TRUE(list);
    EXPECT_STREQ(list[3].name, "team");
    EXPECT_TRUE(list[3].isClass);
    EXPECT_STREQ(def, "beta");
}

// No default is written, so the choice falls to the first printer. "beta" is taken because it
// exists; "gamma" does not, and falls back like a box that asked for none.
TEST_F(PuiPrinterList, TheRequestedPrinterElseTheDefaultElseTheFirstIsSelected)
{
    printer("alpha", "First queue");
    printer("beta", "Second queue");
    Widget box = makeLoggedBox();
    EXPECT_EQ(PB(box).defPrinter, nullptr);
    EXPECT_EQ(created, std::vector<std::string> {"alpha"});
    // Emptied before the next box, so each comparison sees the selections of one creation.
    created.clear();
    Arg a;
    XtSetArg(a, PuiNprinter, "beta");
    makeLoggedBox({a});
    EXPECT_EQ(created, std::vector<std::string> {"beta"});
    created.clear();
    XtSetArg(a, PuiNprinter, "gamma");
    makeLoggedBox({a});
    EXPECT_EQ(created, std::vector<std::string> {"alpha"});
}

TEST_F(PuiPrinterList, WithoutPrintersNothingCanBePrintedOrSelected)
{
    Widget box = makeLoggedBox();
    EXPECT_TRUE(listLines(box).empty());
    EXPECT_TRUE(created.empty());
    // With a file name in place, the missing printer alone keeps Print insensitive.
    XmTextFieldSetString(PB(box).fileText, const_cast<char*>("a.ps"));
    EXPECT_FALSE(XtIsSensitive(PuiPrintBoxGetChild(box, PuiDIALOG_PRINT_BUTTON)));
    EXPECT_FALSE(XtIsSensitive(PuiPrintBoxGetChild(box, PuiDIALOG_OPTIONS_BUTTON)));
    // Print reached all the same submits nothing and says why.
    PuiPrintBoxDoPrint(box);
    // The print callback still comes first and the error after it, within the same call.
    EXPECT_EQ(log.reasons, (std::vector<int> {PuiCR_PRINT, PuiCR_ERROR}));
    EXPECT_EQ(log.value, 20);
    EXPECT_TRUE(args("lp").empty());
}

TEST_F(PuiPrinterList, ASpoolerThatIsDownIsReportedWhenTheBoxIsFirstManaged)
{
    printer("alpha", "First queue");
    fake(SL_PATH_LPSTAT, "lpstat", "lpstat: Scheduler is not running.\n", 1);
    Widget box = makeBox();
    // Creation stays silent about the failure. The error comes inside the first XtManageChild,
    // when the application has had the chance to add its callbacks.
    EXPECT_TRUE(log.reasons.empty());
    XtManageChild(box);
    ASSERT_EQ(log.reasons, std::vector<int> {PuiCR_ERROR});
    EXPECT_NE(log.value, 0);
    // The list is empty although "alpha" is in the spool tree: nothing is listed from a spooler
    // that is down.
    EXPECT_TRUE(listLines(box).empty());
    EXPECT_FALSE(XtIsSensitive(PuiPrintBoxGetChild(box, PuiDIALOG_PRINT_BUTTON)));
}

// For file names, text made of blanks alone counts as nothing. For a descriptor or a buffer the
// field does not matter, and Print is sensitive with any of the texts tried.
TEST_F(PuiPrinterList, PrintIsSensitiveOnlyWithSomethingToPrint)
{
    printer("alpha", "First queue");
    const struct {
        int jobType;
        const char* text;
        bool sensitive;
    } cases[] = {
        {PuiJOB_FILENAME, "", false},     {PuiJOB_FILENAME, " \t ", false},
        {PuiJOB_FILENAME, " a.ps", true}, {PuiJOB_FD, "", true},
        {PuiJOB_FD, " \t ", true},        {PuiJOB_BUFFER, "", true},
    };
    for (const auto& c : cases) {
        Arg a;
        XtSetArg(a, PuiNjobType, c.jobType);
        // A new box for each row, because the job type cannot be changed after creation.
        Widget box = makeBox({a});
        XmTextFieldSetString(PB(box).fileText, const_cast<char*>(c.text));
        EXPECT_EQ(bool(XtIsSensitive(PuiPrintBoxGetChild(box, PuiDIALOG_PRINT_BUTTON))),
                  c.sensitive)
            << c.jobType << " '" << c.text << "'";
    }
}

TEST_F(PuiPrinterList, PrintSubmitsTheFilesWithTheOptionsOfTheControls)
{
    printer("alpha", "First queue");
    // Gives the "~" in the first name a folder of the test's own to stand for.
    setenv("HOME", dir.path().c_str(), 1);
    Widget box = makeBox();
    PuiPrintBoxPart& p = PB(box);
    // Several blanks between names count as one separator, so this is two files and not more.
    type(p.fileText, "~/a.ps   b.ps");
    XmTextFieldSetString(p.numCopiesText, const_cast<char*>("2"));
    XmTextFieldSetString(p.bannerText, const_cast<char*>("Q3 - draft"));
    // The last True has Motif call the toggle's callbacks, as a click would.
    XmToggleButtonSetState(p.messageToggle, True, True);
    XmToggleButtonSetState(p.mailToggle, True, True);
    XmToggleButtonSetState(p.copyToggle, True, True);
    XmTextFieldSetString(p.specOptionsText, const_cast<char*>("duplex"));
    PuiPrintBoxDoPrint(box);
    // One print callback for the whole request and one job info for each of the two files.
    EXPECT_EQ(log.reasons, (std::vector<int> {PuiCR_PRINT, PuiCR_JOB_INFO, PuiCR_JOB_INFO}));
    // One job a file; the last is the one lp recorded.
    EXPECT_EQ(args("lp"), (std::vector<std::string> {"-dalpha", "-n2", "-c", "-m", "-tQ3 - draft",
                                                     "-w", "-oduplex", "b.ps"}));
    // The box keeps the options as one line with quotes. The words lp got above show it split up,
    // with the quotes removed: -o"duplex" arrives as -oduplex.
    EXPECT_STREQ(p.jobOptions, "-w -o\"duplex\"");
}

// Runs the collecting step by itself, without submitting, once for each mix of the message toggle
// and the options field.
TEST_F(PuiPrinterList, JobOptionsGatherOnlyWhatIsSet)
{
    printer("alpha", "First queue");
    Widget box = makeBox();
    PuiPrintBoxPart& p = PB(box);
    const struct {
        bool message;
        const char* spec;
        const char* options; // null: none
    } cases[] = {
        {false, "", nullptr},
        {true, "", "-w"},
        {false, "a=b", "-o\"a=b\""},
        {true, "t", "-w -o\"t\""},
    };
    for (const auto& c : cases) {
        XmToggleButtonSetState(p.messageToggle, c.message, True);
        XmTextFieldSetString(p.specOptionsText, const_cast<char*>(c.spec));
        // Drops what the previous row gathered, so that a row with nothing set has to come out as
        // null and not as the old line.
        _PuiClearPrinterOptions(box);
        _PuiGetAllOptions(box);
        if (c.options) {
            EXPECT_STREQ(p.jobOptions, c.options);
        } else {
            EXPECT_EQ(p.jobOptions, nullptr);
        }
        // Title and copy keep their untouched values in each row: no title of the user's and no
        // copying.
        EXPECT_EQ(p.jobBannerTitle, nullptr);
        EXPECT_EQ(p.jobCopyFiles, 0);
    }
}

TEST_F(PuiPrinterList, ARefusedJobGoesToErrorCallbackAndTheBoxStays)
{
    printer("alpha", "First queue");
    fake(SL_PATH_LP, "lp", "lp: Error - unable to access \"gone.ps\"\n", 1);
    Widget box = makeBox();
    XtManageChild(box);
    type(PB(box).fileText, "gone.ps");
    PuiPrintBoxDoPrint(box);
    EXPECT_EQ(log.reasons, (std::vector<int> {PuiCR_PRINT, PuiCR_ERROR}));
    EXPECT_EQ(log.value, 9);
}

TEST_F(PuiPrinterList, DescriptorsAndBuffersAreFedToTheSpooler)
{
    printer("alpha", "First queue");
    std::string file = dir.write("data.txt", "from a descriptor\n");
    int fd = open(file.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    Arg a[2];
    XtSetArg(a[0], PuiNjobType, PuiJOB_FD);
    XtSetArg(a[1], PuiNfd, fd);
    // The data is read during this call, as the descriptor is closed straight after it.
    PuiPrintBoxDoPrint(makeBox({a[0], a[1]}));
    close(fd);
    EXPECT_EQ(input("lp"), "from a descriptor\n");
    static char buffer[] = "from memory\n";
    Arg b[3];
    XtSetArg(b[0], PuiNjobType, PuiJOB_BUFFER);
    XtSetArg(b[1], PuiNbuffer, buffer);
    // "from memory" and its newline are 12 bytes. The array has 13, and its terminating null must
    // not reach the spooler.
    XtSetArg(b[2], PuiNbufferSize, 12);
    PuiPrintBoxDoPrint(makeBox({b[0], b[1], b[2]}));
    EXPECT_EQ(input("lp"), "from memory\n");
    // Both boxes report to the same log, so the two jobs follow one another in it.
    EXPECT_EQ(log.reasons,
              (std::vector<int> {PuiCR_PRINT, PuiCR_JOB_INFO, PuiCR_PRINT, PuiCR_JOB_INFO}));
}

// The box leaves the job to the application: the print callback comes, but no job info follows and
// lp is not run, though a file name is there.
TEST_F(PuiPrinterList, ApplicationPrintingOnlyCallsPrintCallback)
{
    printer("alpha", "First queue");
    Arg a;
    XtSetArg(a, PuiNprintingPolicy, PuiAPPLICATION_PRINTING);
    Widget box = makeBox({a});
    type(PB(box).fileText, "a.ps");
    PuiPrintBoxDoPrint(box);
    EXPECT_EQ(log.reasons, std::vector<int> {PuiCR_PRINT});
    EXPECT_TRUE(args("lp").empty());
}

TEST_F(PuiPrinterList, CopiesFieldTakesDigitsAndTheArrowsStayAboveZero)
{
    printer("alpha", "First queue");
    Widget box = makeBox();
    PuiPrintBoxPart& p = PB(box);
    // The asterisk finds the button at whatever depth it lies in the box.
    Widget inc = XtNameToWidget(box, "*incButton");
    Widget dec = XtNameToWidget(box, "*decButton");
    ASSERT_TRUE(inc && dec);
    XmTextFieldSetString(p.numCopiesText, const_cast<char*>(""));
    {
        // Motif drops its own copy of a text that a callback refused: not ours to find.
        LeaksIgnored motifDropsRefusedText;
        type(p.numCopiesText, "x");
    }
    EXPECT_EQ(fieldText(p.numCopiesText), "");
    type(p.numCopiesText, "12");
    EXPECT_EQ(fieldText(p.numCopiesText), "12");
    // Decreasing stops at 1, an empty field counts as 0 and so goes up to 1, and otherwise the
    // arrows move by one: 3 becomes 4 or 2.
    const struct {
        const char* before;
        Widget arrow;
        const char* after;
    } cases[] = {{"1", dec, "1"}, {"", inc, "1"}, {"3", inc, "4"}, {"3", dec, "2"}};
    for (const auto& c : cases) {
        XmTextFieldSetString(p.numCopiesText, const_cast<char*>(c.before));
        // Calls the arrow's callbacks without a click. Their call data is null, so a handler has
        // to manage without it.
        XtCallCallbacks(c.arrow, XmNactivateCallback, nullptr);
        EXPECT_EQ(fieldText(p.numCopiesText), c.after) << c.before;
    }
}

TEST_F(PuiPrinterList, ActionButtonsCallTheirListsInOrder)
{
    printer("alpha", "First queue");
    // Not a dialog, because Cancel would take a dialog down in the middle of the loop.
    Widget box = makeBox({}, false);
    XmTextFieldSetString(PB(box).fileText, const_cast<char*>("a.ps"));
    const struct {
        int token, reason;
    } cases[] = {{PuiDIALOG_USER1_BUTTON, PuiCR_USER1},   {PuiDIALOG_USER2_BUTTON, PuiCR_USER2},
                 {PuiDIALOG_USER3_BUTTON, PuiCR_USER3},   {PuiDIALOG_USER4_BUTTON, PuiCR_USER4},
                 {PuiDIALOG_CANCEL_BUTTON, PuiCR_CANCEL}, {PuiDIALOG_HELP_BUTTON, PuiCR_HELP}};
    for (const auto& c : cases) {
        // Each button is then held to exactly one reason, its own.
        log.reasons.clear();
        press(PuiPrintBoxGetChild(box, c.token));
        EXPECT_EQ(log.reasons, std::vector<int> {c.reason}) << c.token;
    }
}

} // namespace

namespace {

// A window that prints a temporary file of its own: the dialog made by resource names, a work
// area of the window's, the file named once it exists, written from printCallback, submitted
// as a copy and removed when the spooler took it.
struct TempFilePrinter {
    std::string file;
    // Holds the order of the two steps: the file must be written before it is submitted and
    // removed after.
    std::vector<std::string> events;
    // Static, as Xt calls plain functions; the object comes in as the client data given to
    // XtAddCallback and has to outlive the box's last callback.
    static void print(Widget, XtPointer self, XtPointer)
    {
        auto* t = static_cast<TempFilePrinter*>(self);
        // The stream is closed at the end of the statement, so the file is complete when the box
        // submits it after this callback.
        std::ofstream(t->file) << "%!PS\nshowpage\n";
        t->events.push_back("written");
    }
    // Runs once the job was accepted. Removing the file at this point relies on the copy option,
    // with which the spooler keeps its own copy.
    static void jobInfo(Widget, XtPointer self, XtPointer)
    {
        auto* t = static_cast<TempFilePrinter*>(self);
        t->events.push_back(unlink(t->file.c_str()) == 0 ? "removed" : "not removed");
    }
};

TEST_F(PuiPrinterList, AWindowPrintsATemporaryFileOfItsOwn)
{
    printer("alpha", "First queue");
    TempFilePrinter window;
    window.file = dir.file("glossvuXXXXXX");
    // mkstemp replaces the six X's in the string itself and creates the file, so window.file is
    // the real name from here on. Its descriptor is not needed, as the print callback opens the
    // file by name.
    int fd = mkstemp(&window.file[0]);
    ASSERT_GE(fd, 0);
    close(fd);
    XmString label = XmStringCreateLocalized(const_cast<char*>("Temporary file:"));
    std::vector<Arg> dialogArgs(10);
    XtSetArg(dialogArgs[0], XmNautoUnmanage, True);
    XtSetArg(dialogArgs[1], PuiNjobType, PuiJOB_FILENAME);
    // The name is left empty at creation and set later, before the dialog is shown.
    XtSetArg(dialogArgs[2], PuiNfilename, "");
    XtSetArg(dialogArgs[3], PuiNfilenameLabelString, label);
    XtSetArg(dialogArgs[4], PuiNshowFilename, False);
    XtSetArg(dialogArgs[5], PuiNshowOptionsButton, False);
    XtSetArg(dialogArgs[6], PuiNshowSaveButton, False);
    XtSetArg(dialogArgs[7], PuiNfilenameSensitive, False);
    XtSetArg(dialogArgs[8], PuiNprintingPolicy, PuiWIDGET_PRINTING);
    XtSetArg(dialogArgs[9], PuiNcopy, True);
    Widget box = makeBox(dialogArgs);
    XmStringFree(label);
    // Added beside the fixture's own callbacks, so log and window.events both see the job.
    XtAddCallback(box, PuiNprintCallback, TempFilePrinter::print, &window);
    XtAddCallback(box, PuiNjobInfoCallback, TempFilePrinter::jobInfo, &window);
    Widget extra = XtVaCreateManagedWidget("extra", xmFormWidgetClass, box, XmNtopAttachment,
                                           XmATTACH_FORM, nullptr);
    Widget a4 = XtVaCreateManagedWidget("A4 paper", xmToggleButtonWidgetClass, extra, XmNset, False,
                                        nullptr);
    EXPECT_EQ(PuiPrintBoxGetChild(box, PuiDIALOG_WORK_AREA), extra);
    // Sets a field the user cannot see. It still counts as something to print, which is why Print
    // is sensitive below.
    XtVaSetValues(box, PuiNfilename, window.file.c_str(), nullptr);
    XtManageChild(box);
    // The toggle lies two levels down, so its being realized shows that the work area was built
    // along with the dialog.
    ASSERT_TRUE(puiPump([&] { return XtIsRealized(a4) && XtIsManaged(box); }));
    EXPECT_FALSE(XtIsManaged(PB(box).fileText));
    EXPECT_FALSE(XtIsManaged(PuiPrintBoxGetChild(box, PuiDIALOG_SAVE_BUTTON)));
    Widget print = PuiPrintBoxGetChild(box, PuiDIALOG_PRINT_BUTTON);
    ASSERT_TRUE(XtIsSensitive(print));
    puiScreenshot("temporary-file-dialog");
    press(print);
    // Both steps are done when press() returns, as nothing is pumped in between.
    EXPECT_EQ(window.events, (std::vector<std::string> {"written", "removed"}));
    // A single copy, no title and no options add no words. "-c" comes from the copy resource set
    // at creation.
    EXPECT_EQ(args("lp"), (std::vector<std::string> {"-dalpha", "-c", window.file}));
    EXPECT_EQ(log.reasons, (std::vector<int> {PuiCR_PRINT, PuiCR_JOB_INFO}));
    // The dialog was made with autoUnmanage, so a successful Print takes it down.
    EXPECT_FALSE(XtIsManaged(box));
}

} // namespace
