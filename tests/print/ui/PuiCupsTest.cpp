// The print dialog against a real scheduler: a private CUPS scheduler (test support) with two
// queues printing into files of the test and a class, reached through Debian's own lp and
// lpstat. What the user does is what the test does: a file named, copies and a title set,
// Print pressed; the job then arrives in the queue's device file.

#include "PrintUiFixture.h"
#include "support/CupsScheduler.h"
#include "support/WindowWithdrawn.h"

#include <Xm/SelectioB.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <memory>
#include <pwd.h>
#include <sys/stat.h>

namespace {

// The queue takes text/plain as it is, so the printed words can be searched for in the device
// file. cupsManualCopies leaves making the copies to the filters.
const char* const textPrinter =
    "*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"1.0\"\n"
    "*LanguageVersion: English\n*LanguageEncoding: ISOLatin1\n*PCFileName: \"TEXT.PPD\"\n"
    "*Manufacturer: \"Test\"\n*Product: \"(Text)\"\n*ModelName: \"Text printer\"\n"
    "*ShortNickName: \"Text printer\"\n*NickName: \"Text printer\"\n"
    "*PSVersion: \"(3010.000) 0\"\n*LanguageLevel: \"3\"\n*ColorDevice: False\n"
    "*DefaultColorSpace: Gray\n*FileSystem: False\n*Throughput: \"1\"\n"
    "*LandscapeOrientation: Plus90\n*TTRasterizer: Type42\n"
    "*cupsManualCopies: True\n*cupsFilter: \"text/plain 0 gziptoany\"\n"
    "*OpenUI *PageSize: PickOne\n*DefaultPageSize: A4\n*PageSize A4: \"\"\n"
    "*CloseUI: *PageSize\n";

class PuiCups : public SpoolTest {
protected:
    void SetUp() override
    {
        SpoolTest::SetUp();
        // The skip returns from SetUp, but TearDown still runs; it copes because there are no
        // shells and the scheduler pointer is null.
        if (const char* why = CupsScheduler::unavailable())
            GTEST_SKIP() << why;
        root = dir.file("spool-lp");
        for (const char* d : {"", "/settings", "/settings/alpha", "/settings/beta"})
            mkdir((root + d).c_str(), 0755);
        // Has to follow SpoolTest::SetUp, which points the library's paths at a file named none.
        CupsScheduler::pointSpooler(dir.path(), root);
        scheduler.reset(new CupsScheduler(dir.path()));
        ASSERT_TRUE(scheduler->ready()) << scheduler->errorLog();
        for (const char* queue : {"alpha", "beta"}) {
            std::string device = dir.write(std::string(queue) + ".prn", "");
            // Writable by everyone whatever the umask, since scheduler processes may run under
            // another account.
            chmod(device.c_str(), 0666);
        }
        // Plain text goes through CUPS's own pass-through filter into the file, a copy each.
        std::string ppd = dir.write("text.ppd", textPrinter);
        // After -p, -E enables the queue and makes it accept jobs; placed before, lpadmin would
        // read it as a request for encryption.
        admin({"-p", "alpha", "-v", "file:" + dir.file("alpha.prn"), "-D", "First queue", "-P", ppd,
               "-E"});
        admin({"-p", "beta", "-v", "file:" + dir.file("beta.prn"), "-D", "Second queue", "-P", ppd,
               "-E"});
        // The class comes after the queue it contains. The default is beta, not the first queue,
        // so a test can tell the default from the first line.
        admin({"-p", "beta", "-c", "team"});
        admin({"-d", "beta"});
        puiTakeWarnings();
    }
    void TearDown() override
    {
        // Dialogs go first, then the scheduler, and last the base class resets the library's
        // paths.
        for (Widget shell : shells)
            XtDestroyWidget(shell);
        shells.clear();
        scheduler.reset();
        SpoolTest::TearDown();
    }
    // A failed assertion leaves just this helper, so SetUp goes on with its next step, but the
    // test body is then not run.
    void admin(const std::vector<std::string>& words)
    {
        std::string output;
        ASSERT_TRUE(scheduler->admin(words, &output)) << output;
    }
    Widget dialog(int x, int y)
    {
        Arg arg;
        // Otherwise the dialog would place itself when managed and override the x and y set below.
        XtSetArg(arg, XmNdefaultPosition, False);
        Widget box = PuiCreatePrintDialog(puiTop(), "printBox", &arg, 1);
        shells.push_back(XtParent(box));
        XtVaSetValues(XtParent(box), XmNx, x, XmNy, y, nullptr);
        // Attached before managing, so that an error reported while the dialog opens is recorded.
        log.attach(box);
        XtManageChild(box);
        // twm maps the window in its own time. A timeout is recorded as a failure, yet the box is
        // still returned.
        EXPECT_TRUE(puiPump([&] { return XtIsRealized(box) && viewable(XtWindow(box)); }));
        return box;
    }
    static bool viewable(Window w)
    {
        XWindowAttributes a;
        // IsViewable requires every ancestor to be mapped as well, including the frame twm puts
        // around the shell.
        return XGetWindowAttributes(puiDisplay(), w, &a) && a.map_state == IsViewable;
    }
    std::vector<std::string> lines(Widget box)
    {
        std::vector<std::string> out;
        XmString* items = nullptr;
        int count = 0;
        XtVaGetValues(PB(box).printerSelectionList, XmNitems, &items, XmNitemCount, &count,
                      nullptr);
        for (int i = 0; i < count; i++) {
            char* text = nullptr;
            // Fetches the text under one tag. The line at index 1 is expected to be beta, the
            // default, which carries a tag of its own; a line with the wrong tag yields an empty
            // string and fails the comparison.
            XmStringGetLtoR(items[i],
                            const_cast<char*>(i == 1 ? "defPrinterCharset" : "printerCharset"),
                            &text);
            out.push_back(text ? text : "");
            XtFree(text);
        }
        return out;
    }

    std::string root;
    std::unique_ptr<CupsScheduler> scheduler;
    std::vector<Widget> shells;
    CallbackLog log;
};

TEST_F(PuiCups, TheDialogListsTheQueuesAndTheClassWithTheDefaultSelected)
{
    Widget box = dialog(40, 40);
    // Each queue with the description the scheduler keeps for it.
    EXPECT_EQ(lines(box), (std::vector<std::string> {"alpha             First queue",
                                                     "beta              Second queue",
                                                     "team              Printer Class"}));
    EXPECT_STREQ(PB(box).defPrinter, "beta");
    char* printer = nullptr;
    XtVaGetValues(box, PuiNprinter, &printer, nullptr);
    EXPECT_STREQ(printer, "beta");
    // Selecting the default while opening must not look like a user's choice: no callback is
    // recorded.
    EXPECT_TRUE(log.reasons.empty());
    puiScreenshot("cups-dialog");
}

TEST_F(PuiCups, AFilePrintedWithTwoCopiesAndATitleArrivesInTheDeviceFile)
{
    std::string report = dir.write("report.txt", "Quarterly figures: 42\n");
    Widget box = dialog(40, 40);
    PuiPrintBoxPart& p = PB(box);
    // Picks the queue that is not the default, so the job id below shows that the choice was
    // followed.
    XtVaSetValues(box, PuiNprinter, "alpha", nullptr);
    XmTextFieldInsert(p.fileText, 0, const_cast<char*>(report.c_str()));
    XmTextFieldSetString(p.numCopiesText, const_cast<char*>("2"));
    XmTextFieldSetString(p.bannerText, const_cast<char*>("Q3 report"));
    puiScreenshot("cups-before-print");
    // Drops whatever the setup above recorded, so the exact list expected below covers the
    // printing alone.
    log.reasons.clear();
    // Held first, to read the job in the queue as the scheduler keeps it.
    ASSERT_EQ(SLSetSpoolerState("alpha", SL_PRINTING, 0), 0);
    PuiPrintBoxDoPrint(box);
    ASSERT_EQ(log.reasons, (std::vector<int> {PuiCR_PRINT, PuiCR_JOB_INFO}))
        << SLErrorString(log.value);
    // rfind from position 0 tests for a prefix: "alpha-7" gives 0, anything else npos.
    EXPECT_EQ(log.jobId.rfind("alpha-", 0), 0u) << log.jobId;
    EXPECT_FALSE(XtIsManaged(box));
    // The library's own runner leaves the output lines in _SLspooler_out_buf, with their number in
    // _SLspooler_nout.
    ASSERT_EQ(_SLExec(nullptr, {"/usr/bin/lpq", "-l", "-Palpha"}, 0, nullptr), 0);
    std::string queue;
    for (int i = 0; i < _SLspooler_nout; i++)
        queue += std::string(_SLspooler_out_buf[i]) + "\n";
    EXPECT_NE(queue.find("2 copies of Q3 report"), std::string::npos) << queue;
    ASSERT_EQ(SLSetSpoolerState("alpha", SL_PRINTING, 1), 0);
    std::string device = dir.file("alpha.prn");
    // The scheduler prints in the background, so the file is polled. Finding the text once is
    // enough, as the number of copies was read from the queue.
    EXPECT_TRUE(puiPump([&] {
        return slurp(device).find("Quarterly figures: 42") != std::string::npos;
    })) << slurp(device)
        << scheduler->errorLog();
}

TEST_F(PuiCups, SavedOptionsAreReadBackByANewDialog)
{
    Widget box = dialog(40, 40);
    PuiPrintBoxPart& p = PB(box);
    // The last argument makes the toggle run its value-changed callbacks, as a click would.
    XmToggleButtonSetState(p.mailToggle, True, True);
    XmToggleButtonSetState(p.copyToggle, True, True);
    XmTextFieldSetString(p.bannerText, const_cast<char*>("Weekly - draft"));
    XmTextFieldSetString(p.specOptionsText, const_cast<char*>("-o\"media=A4\""));
    puiPress(PuiPrintBoxGetChild(box, PuiDIALOG_SAVE_BUTTON));
    ASSERT_TRUE(puiPump([&] { return viewable(XtWindow(p.saveDialog)); }));
    puiScreenshot("cups-save-dialog");
    XmSelectionBoxCallbackStruct ok = {};
    ok.reason = XmCR_OK;
    XtCallCallbacks(p.saveDialog, XmNokCallback, &ok);
    EXPECT_EQ(log.reasons, std::vector<int> {PuiCR_SAVE});
    struct passwd* pw = getpwuid(getuid());
    ASSERT_TRUE(pw);
    // The options are split: copy, mail and title go to the file in the home directory, while the
    // special options go to a file for this printer and user. That printer is beta, because the
    // test selects none.
    EXPECT_EQ(slurp(dir.file(".vqprc")), "-c -m -t\"Weekly - draft\" \n");
    EXPECT_EQ(slurp(root + "/settings/beta/" + pw->pw_name), "-o\"media=A4\"\n");

    // Clears the library's state in memory, so the second dialog has to get its values from the
    // files.
    _SLReset(); // a new program
    Widget again = dialog(60, 60);
    PuiPrintBoxPart& q = PB(again);
    EXPECT_TRUE(XmToggleButtonGetState(q.mailToggle));
    EXPECT_TRUE(XmToggleButtonGetState(q.copyToggle));
    // The toggle left alone must stay off, which shows that the options are not all simply
    // switched on.
    EXPECT_FALSE(XmToggleButtonGetState(q.messageToggle));
    EXPECT_EQ(puiFieldText(q.bannerText), "Weekly - draft");
    EXPECT_EQ(puiFieldText(q.specOptionsText), "-o\"media=A4\"");
    puiScreenshot("cups-dialog-read-back");
}

TEST_F(PuiCups, AStoppedSchedulerLeavesAnEmptyListAndSaysSoOnce)
{
    // Stopped before the dialog exists, so its first query for printers already fails.
    scheduler->stop();
    Widget box = dialog(40, 40);
    EXPECT_EQ(log.reasons, std::vector<int> {PuiCR_ERROR});
    EXPECT_NE(log.value, 0);
    EXPECT_TRUE(lines(box).empty());
    EXPECT_FALSE(XtIsSensitive(PuiPrintBoxGetChild(box, PuiDIALOG_PRINT_BUTTON)));
    XtUnmanageChild(box);
    // Waits until the window is really withdrawn, so that managing the box again is a true second
    // opening.
    ASSERT_TRUE(puiPump([&] { return withdrawn(puiDisplay(), XtWindow(XtParent(box))); }));
    XtManageChild(box);
    // Still the single error from the first opening: the second one adds no callback.
    EXPECT_EQ(log.reasons.size(), 1u);
    puiScreenshot("cups-scheduler-down");
}

} // namespace
