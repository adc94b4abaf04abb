// Printing from media windows: an engine-drawn figure goes through the print dialog to a
// private CUPS queue whose device is a file of the test, as PostScript that Ghostscript reads
// back with the text of the figure's element; a raster image file goes to a command typed in
// the dialog byte for byte. Empty and failing commands and pictures that cannot be formatted
// are reported and submit nothing, and no request leaves its temporary file behind.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/wf/WfGetResource.h"
#include "platform/wf/WfSharedDialogs.h"
#include "print/ui/PuiPrintBox.h"
#include "support/PrintSpool.h"
#include "support/ReadFile.h"
#include "MediaLibrary.h"

namespace {

class MediaPrintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const char* why = CupsScheduler::unavailable())
            GTEST_SKIP() << why;
        ASSERT_TRUE(dir.ok());
        // The book's own folder before the print run's temporary folder is set; the build's
        // engine data folder, with the font metrics that PostScript needs.
        lib.reset(new MediaLibrary(VORDIX_BINARY_DIR "/data/jqr"));
        ASSERT_TRUE(lib->ok());
        spool.reset(new PrintSpool(dir));
        ASSERT_EQ(spool->failure(), "");

        ASSERT_TRUE(
            runProgram({"convert", "-size", "80x60", "xc:navy", "ppm:" + lib->figure("pic.ppm")}));
        ASSERT_TRUE(
            runProgram({"convert", "-size", "30x20", "xc:red", "sgi:" + lib->figure("pic.rgb")}));
        mgr = lib->mgr.imgMgr();
    }

    void TearDown() override
    {
        if (mgr)
            mgr->closeBook(nullptr);
        lib.reset();
        spool.reset();
    }

    JmImgView* open(const char* file)
    {
        JmImgView* window =
            mgr->showGraphic(lib->view, nullptr, lib->firstOf("p"), figureRef(file).c_str(), -1);
        EXPECT_NE(window, nullptr);
        if (window) {
            EXPECT_TRUE(waitViewable(window->printButton()));
        }
        return window;
    }

    // Presses the window's print button and waits for its dialog.
    Widget pressPrint(JmImgView* window)
    {
        clickWidget(window->printButton());
        EXPECT_TRUE(pumpUntil([&] {
            Widget box = window->printRun().box();
            return box && XtIsManaged(box) && waitViewable(box, 100);
        }));
        return window->printRun().box();
    }

    // Prints through the command line with the text typed as command.
    void printToCommand(JmImgView* window, const std::string& command)
    {
        Widget box = pressPrint(window);
        JmPrintRun& run = window->printRun();
        ASSERT_NE(run.pipeToggle(), nullptr);
        EXPECT_FALSE(XtIsSensitive(run.pipeText()));
        XmToggleButtonSetState(run.pipeToggle(), True, True);
        EXPECT_TRUE(XtIsSensitive(run.pipeText()));
        XmTextFieldSetString(run.pipeText(), const_cast<char*>(command.c_str()));
        clickWidget(PuiPrintBoxGetChild(box, PuiDIALOG_PRINT_BUTTON));
        ASSERT_TRUE(pumpUntil([&] { return run.started() == 0; }));
    }

    TempDir dir;
    std::unique_ptr<PrintSpool> spool;
    std::unique_ptr<MediaLibrary> lib;
    JmImgViewMgr* mgr = nullptr;
};

TEST_F(MediaPrintTest, EngineFigureArrivesAtTheQueueAsPostScript)
{
    JmImgView* window = open("pic.ppm");
    ASSERT_NE(window, nullptr);
    Widget box = pressPrint(window);
    JmPrintRun& run = window->printRun();
    // The file waits, private, in the temporary folder.
    ASSERT_EQ(spool->temporaryFiles().size(), 1u)
        << spool->temporaryFiles()[0] << " " << spool->temporaryFiles()[1];
    EXPECT_EQ(spool->temporaryFiles()[0].rfind("Brevia", 0), 0u);
    struct stat st;
    ASSERT_EQ(stat(run.fileName().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // A second press while the dialog is up changes nothing.
    clickWidget(window->printButton());
    pumpPending();
    EXPECT_EQ(run.box(), box);
    pumpPending();
    EXPECT_TRUE(screenshot(shellOf(box), "print-dialog"));

    clickWidget(PuiPrintBoxGetChild(box, PuiDIALOG_PRINT_BUTTON));
    ASSERT_TRUE(pumpUntil([&] { return run.started() == 0; }));
    EXPECT_FALSE(run.failed()) << static_cast<const char*>(run.error());
    getTheInfoDialog()->unpost();
    EXPECT_EQ(spool->temporaryFiles(), std::vector<std::string>());
    ASSERT_TRUE(spool->jobArrived()) << readFile(spool->device()).size() << " bytes\n"
                                     << spool->scheduler().errorLog();
    std::string text = spool->printedText();
    EXPECT_NE(text.find("figure one"), std::string::npos) << text;
}

TEST_F(MediaPrintTest, RasterFileGoesToTheCommandByteForByte)
{
    JmImgView* window = open("pic.rgb");
    ASSERT_NE(window, nullptr);
    std::string out = dir.file("received.rgb");
    // One leading '|' is dropped; the rest is the user's own shell command line.
    printToCommand(window, "|cat > '" + out + "'");
    JmPrintRun& run = window->printRun();
    EXPECT_FALSE(run.failed()) << static_cast<const char*>(run.error());
    EXPECT_TRUE(getTheInfoDialog()->isPosted());
    getTheInfoDialog()->unpost();
    EXPECT_EQ(readFile(out), readFile(lib->figure("pic.rgb")));
    EXPECT_EQ(spool->temporaryFiles(), std::vector<std::string>());
    EXPECT_EQ(spool->jobs(), "");
    EXPECT_EQ(readFile(spool->device()), "");
}

TEST_F(MediaPrintTest, FailuresAreReportedAndSubmitNothing)
{
    JmImgView* window = open("pic.rgb");
    ASSERT_NE(window, nullptr);
    JmPrintRun& run = window->printRun();
    const struct {
        const char* command;
        const char* error;
    } cases[] = {{"", "printNoPipeErr"},
                 {" \t", "printNoPipeErr"},
                 {"||cat", "printCmdErr"}, // a second '|' stays: the shell refuses the line
                 {"cat >/dev/null; exit 3", "printCmdErr"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        printToCommand(window, c.command);
        EXPECT_TRUE(getTheErrorDialog()->isPosted());
        getTheErrorDialog()->unpost();
        EXPECT_EQ(spool->temporaryFiles(), std::vector<std::string>());
    }
    EXPECT_STREQ(static_cast<const char*>(run.error()), WfResolveMessage("printCmdErr"));
    // Switching the command line off clears it to one blank.
    pressPrint(window);
    XmToggleButtonSetState(run.pipeToggle(), True, True);
    XmToggleButtonSetState(run.pipeToggle(), False, True);
    char* text = XmTextFieldGetString(run.pipeText());
    EXPECT_STREQ(text, " ");
    XtFree(text);
    // Closing the window while its dialog is up ends the request and takes its file away.
    ASSERT_EQ(spool->temporaryFiles().size(), 1u);
    window->closeView(1);
    EXPECT_EQ(spool->temporaryFiles(), std::vector<std::string>());
    EXPECT_EQ(spool->jobs(), "");
    EXPECT_EQ(readFile(spool->device()), "");
}

TEST_F(MediaPrintTest, FigureThatCannotBeFormattedIsNotSubmitted)
{
    ASSERT_TRUE(std::filesystem::remove(lib->figures + "/../styles/fulltext.pv"));
    JmImgView* window = open("pic.ppm");
    ASSERT_NE(window, nullptr);
    Widget box = pressPrint(window);
    JmPrintRun& run = window->printRun();
    clickWidget(PuiPrintBoxGetChild(box, PuiDIALOG_PRINT_BUTTON));
    ASSERT_TRUE(pumpUntil([&] { return run.started() == 0; }));
    EXPECT_TRUE(run.failed());
    EXPECT_STREQ(static_cast<const char*>(run.error()), WfResolveMessage("printGrfxErr"));
    EXPECT_TRUE(getTheErrorDialog()->isPosted());
    getTheErrorDialog()->unpost();
    EXPECT_EQ(spool->temporaryFiles(), std::vector<std::string>());
    EXPECT_EQ(spool->jobs(), "");
    EXPECT_EQ(readFile(spool->device()), "");
}

} // namespace
