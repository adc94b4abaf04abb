// Printing from the glossary window: an entry of the sample library's glossary, shown as a
// reveal, goes through the print dialog to a private CUPS queue whose device is a file of the
// test; the job is PostScript that Ghostscript reads back with the entry's text. A print that
// cannot be formatted submits nothing, and no request leaves its temporary file behind.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <Xm/Form.h>
#include <Xm/ToggleB.h>
#include <Xm/Xm.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "GlossaryEntry.h"
#include "locations/books/JmBook.h"
#include "locations/books/JmLibrary.h"
#include "locations/brevia/BreviaLocMgr.h"
#include "locations/brevia/BzGlossView.h"
#include "platform/wf/WfApp.h"
#include "platform/wf/WfGetResource.h"
#include "platform/wf/WfSharedDialogs.h"
#include "print/ui/PuiPrintBox.h"
#include "support/PrintSpool.h"
#include "support/ReadFile.h"
#include "support/Screenshot.h"
#include "support/Spawn.h"
#include "support/TempDir.h"
#include "support/XTestSupport.h"
#include "vordix_build_paths.h"

namespace {

namespace fs = std::filesystem;

const char kSampleLibrary[] = VORDIX_BINARY_DIR "/samples/brevia";

class GlossaryPrintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const char* why = CupsScheduler::unavailable())
            GTEST_SKIP() << why;
        ASSERT_TRUE(dir.ok());
        // The print run's temporary files go to a folder of the test's.
        spool.reset(new PrintSpool(dir));
        ASSERT_EQ(spool->failure(), "");
    }

    void TearDown() override
    {
        if (view)
            QVMdestroyView(view);
        if (shell)
            XtDestroyWidget(shell);
        if (mgr)
            mgr->shutdown();
        spool.reset();
    }

    // The online-book manager on library, with the glossary book open.
    void openLibrary(const std::string& library)
    {
        mgr.reset(new BreviaLocMgr);
        JmStr config(("defaultLib=" + library + "|dataDir=" VORDIX_BINARY_DIR "/data/jqr" +
                      "|privDir=" + dir.file("private") + "|publicDir=" + dir.file("public") +
                      "|viewer=/bin/true")
                         .c_str());
        ASSERT_TRUE(mgr->init(nullptr, config));
        glossary = mgr->lib()->find("glossary", nullptr);
        ASSERT_NE(glossary, nullptr);
        ASSERT_TRUE(glossary->bId() || glossary->open(1));
    }

    // The entry of term (the parent of its GLOSSARYENTRY).
    unsigned long entryOf(const char* term) { return glossaryEntryOf(glossary->bId(), term); }

    // The glossary window revealing the entry of term, as a reveal link of the glossary does.
    BzGlossView* reveal(const char* term)
    {
        shell = makeShell("glossaryPrintTest", 300, 200);
        Widget form = XtVaCreateManagedWidget("form", xmFormWidgetClass, shell, NULL);
        XtRealizeWidget(shell);
        EXPECT_TRUE(waitViewable(shell));
        QvmGui gui = {theApplication->display(), theApplication->appContext(), form};
        view = QVMnewViewFromGUI(glossary->bId(), &gui, "fulltext", 1, nullptr, nullptr, 0);
        unsigned long entry = entryOf(term);
        EXPECT_NE(entry, 0u);
        BreviaLocMgr::revealView(view, mgr.get(), nullptr, entry, "title=\"Glossary entry\"");
        BzGlossView* window = mgr->glossView();
        EXPECT_TRUE(pumpUntil([&] { return window->isMapped() != 0; }));
        EXPECT_EQ(window->root(), entry);
        return window;
    }

    // Presses the window's Print and waits for its print dialog.
    Widget pressPrint(BzGlossView* window)
    {
        EXPECT_TRUE(XtIsManaged(window->printB()));
        clickWidget(window->printB());
        EXPECT_TRUE(pumpUntil([&] {
            Widget box = window->printRun().box();
            return box && XtIsManaged(box) && waitViewable(box, 100);
        }));
        return window->printRun().box();
    }

    void screenshot(const std::string& name)
    {
        pumpPending();
        Display* dpy = theApplication->display();
        XWindowAttributes attrs;
        XGetWindowAttributes(dpy, DefaultRootWindow(dpy), &attrs);
        XImage* img = XGetImage(dpy, DefaultRootWindow(dpy), 0, 0, unsigned(attrs.width),
                                unsigned(attrs.height), AllPlanes, ZPixmap);
        ASSERT_NE(img, nullptr);
        EXPECT_TRUE(saveScreenshot(img, "locations_brevia", name));
        XDestroyImage(img);
    }

    TempDir dir;
    std::unique_ptr<PrintSpool> spool;
    std::unique_ptr<BreviaLocMgr> mgr;
    JmBook* glossary = nullptr;
    Widget shell = nullptr;
    QvmViewId view = nullptr;
};

TEST_F(GlossaryPrintTest, AnEntryPrintedThroughTheDialogArrivesAsPostScriptWithItsText)
{
    openLibrary(kSampleLibrary);
    BzGlossView* window = reveal("half");
    Widget box = pressPrint(window);
    JmPrintRun& run = window->printRun();
    EXPECT_EQ(run.started(), 1);
    // The file waits, private, in the temporary folder; the dialog does not offer to link it.
    ASSERT_EQ(spool->temporaryFiles().size(), 1u);
    EXPECT_EQ(spool->temporaryFiles()[0].rfind("glossvu", 0), 0u);
    struct stat st;
    ASSERT_EQ(stat(run.fileName().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    Widget handling = XtNameToWidget(box, "*handlingRowC");
    ASSERT_NE(handling, nullptr);
    EXPECT_FALSE(XtIsManaged(handling));
    // A second press while the dialog is up changes nothing.
    clickWidget(window->printB());
    pumpPending();
    EXPECT_EQ(window->printRun().box(), box);
    EXPECT_EQ(spool->temporaryFiles().size(), 1u);

    XmToggleButtonSetState(run.a4Toggle(), True, True);
    screenshot("glossary-print-dialog");
    clickWidget(PuiPrintBoxGetChild(box, PuiDIALOG_PRINT_BUTTON));
    ASSERT_TRUE(pumpUntil([&] { return run.started() == 0; }));
    EXPECT_FALSE(run.failed()) << static_cast<const char*>(run.error());
    EXPECT_TRUE(getTheInfoDialog()->isPosted());
    getTheInfoDialog()->unpost();
    EXPECT_TRUE(spool->temporaryFiles().empty());
    EXPECT_STREQ(static_cast<const char*>(QVMgetOption(QVMinqContext(glossary->bId()), 5)), "A4");

    ASSERT_TRUE(spool->jobArrived()) << readFile(spool->device()).size() << " bytes\n"
                                     << spool->scheduler().errorLog();
    std::string text = spool->printedText();
    // The term, then its definition (whose hyphen comes back as a minus sign).
    size_t term = text.find("half");
    EXPECT_NE(term, std::string::npos) << text;
    EXPECT_NE(text.find("fraction one", term), std::string::npos) << text;

    // A new request has a dialog of its own; with its toggle clear the paper option is
    // cleared again.
    Widget next = pressPrint(window);
    EXPECT_NE(next, box);
    EXPECT_FALSE(XmToggleButtonGetState(run.a4Toggle()));
    clickWidget(PuiPrintBoxGetChild(next, PuiDIALOG_PRINT_BUTTON));
    ASSERT_TRUE(pumpUntil([&] { return run.started() == 0; }));
    getTheInfoDialog()->unpost();
    EXPECT_EQ(QVMgetOption(QVMinqContext(glossary->bId()), 5), nullptr);

    // Taking the dialog down (as the window manager's close does) ends the request and its file.
    Widget last = pressPrint(window);
    ASSERT_EQ(spool->temporaryFiles().size(), 1u);
    XtUnmanageChild(last);
    ASSERT_TRUE(pumpUntil([&] { return run.started() == 0; }));
    EXPECT_TRUE(spool->temporaryFiles().empty());
}

TEST_F(GlossaryPrintTest, AnEntryThatCannotBeFormattedIsNeitherSubmittedNorLeftBehind)
{
    // The sample glossary without its print sheet.
    std::string library = dir.file("library");
    fs::create_directories(library + "/KWB_bookshelves");
    fs::copy_file(std::string(kSampleLibrary) + "/kwbidx.config", library + "/kwbidx.config");
    fs::copy(std::string(kSampleLibrary) + "/KWB_bookshelves/glossary",
             library + "/KWB_bookshelves/glossary", fs::copy_options::recursive);
    ASSERT_TRUE(
        fs::remove(library + "/KWB_bookshelves/glossary/books/glossary/styles/fulltext.pv"));
    openLibrary(library);

    BzGlossView* window = reveal("frac12");
    Widget box = pressPrint(window);
    JmPrintRun& run = window->printRun();
    clickWidget(PuiPrintBoxGetChild(box, PuiDIALOG_PRINT_BUTTON));
    ASSERT_TRUE(pumpUntil([&] { return run.started() == 0; }));
    EXPECT_TRUE(run.failed());
    EXPECT_STREQ(static_cast<const char*>(run.error()), WfResolveMessage("printStyleErr"));
    EXPECT_TRUE(getTheErrorDialog()->isPosted());
    screenshot("glossary-print-failed");
    getTheErrorDialog()->unpost();
    EXPECT_TRUE(spool->temporaryFiles().empty());
    // Nothing reached the queue.
    EXPECT_EQ(spool->jobs(), "");
    EXPECT_EQ(readFile(spool->device()), "");

    // A window that goes while its dialog is up takes the dialog and the file with it.
    pressPrint(window);
    ASSERT_EQ(spool->temporaryFiles().size(), 1u);
    window->doDelete();
    EXPECT_TRUE(spool->temporaryFiles().empty());
}

TEST_F(GlossaryPrintTest, AJobTheSpoolerRefusesIsReportedAndLeavesNoFile)
{
    ASSERT_TRUE(runProgram({"/usr/sbin/cupsreject", "-r", "closed for the test", "paper"}));
    XrmDatabase resources = XtDatabase(theApplication->display());
    XrmPutLineResource(&resources, "*printErr: Printing %s failed.");
    openLibrary(kSampleLibrary);
    BzGlossView* window = reveal("frac14");
    Widget box = pressPrint(window);
    JmPrintRun& run = window->printRun();
    std::string file = run.fileName();
    clickWidget(PuiPrintBoxGetChild(box, PuiDIALOG_PRINT_BUTTON));
    ASSERT_TRUE(pumpUntil([&] { return run.started() == 0; }));
    EXPECT_TRUE(run.failed());
    EXPECT_EQ(std::string(run.error()), "Printing " + file + " failed.");
    EXPECT_TRUE(getTheErrorDialog()->isPosted());
    getTheErrorDialog()->unpost();
    EXPECT_TRUE(spool->temporaryFiles().empty());
}

} // namespace
