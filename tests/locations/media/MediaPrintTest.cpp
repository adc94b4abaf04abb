// Printing from media windows: an engine-drawn figure goes through the print dialog to a
// private CUPS queue whose device is a file of the test, as PostScript that Ghostscript reads
// back with the text of the figure's element; a raster image file goes to a command typed in
// the dialog as a PostScript page. Empty and failing commands and pictures that cannot be formatted
// are reported and submit nothing, and no request leaves its temporary file behind.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <X11/keysym.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/wf/WfGetResource.h"
#include "platform/wf/WfSharedDialogs.h"
#include "print/ui/PuiPrintBox.h"
#include "../../engine/print/print_support.h"
#include "support/NetpbmHeader.h"
#include "support/PrintSpool.h"
#include "support/ReadFile.h"
#include "support/XTestSupport.h"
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

    // The resource's line of the shipped app-defaults file, put in the display's database.
    static void useShippedResource(const std::string& name)
    {
        std::ifstream in(VORDIX_SOURCE_DIR "/data/app-defaults/Vordix");
        XrmDatabase resources = XtDatabase(theApplication->display());
        for (std::string line; std::getline(in, line);)
            if (line.rfind("*" + name + ":", 0) == 0)
                XrmPutLineResource(&resources, line.c_str());
    }

    TempDir dir;
    std::unique_ptr<PrintSpool> spool;
    std::unique_ptr<MediaLibrary> lib;
    JmImgViewMgr* mgr = nullptr;
};

TEST_F(MediaPrintTest, EngineFigureArrivesAtTheQueueAsPostScript)
{
    useShippedResource("printOkMsg");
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
    // The window says which request the scheduler made of the job.
    std::string said = getTheInfoDialog()->messageText();
    EXPECT_NE(said.find("sent to the printer as request paper-"), std::string::npos) << said;
    getTheInfoDialog()->unpost();
    EXPECT_EQ(spool->temporaryFiles(), std::vector<std::string>());
    ASSERT_TRUE(spool->jobArrived()) << readFile(spool->device()).size() << " bytes\n"
                                     << spool->scheduler().errorLog();
    std::string text = spool->printedText();
    EXPECT_NE(text.find("figure one"), std::string::npos) << text;
}

// A photograph's window prints it through the scheduler's queue in its own greys: each pixel
// within one grey step of its file's luminance, not in the greys of the 256 colours its window
// shows. So does a picture of as many colours as pixels.
TEST_F(MediaPrintTest, APhotographsWindowPrintsItsOwnGreys)
{
    if (access("/usr/bin/gs", X_OK) != 0)
        GTEST_SKIP() << "Ghostscript is not installed";
    const std::vector<std::string> pictures[] = {
        {"convert", "-seed", "3", "-size", "240x160", "plasma:", "-depth", "8",
         "ppm:" + lib->figure("photo.ppm")},
        {"cp", VORDIX_SOURCE_DIR "/tests/fixtures/image/many-colours.ppm", lib->figure("many.ppm")},
    };
    for (const auto& make : pictures) {
        std::string path = make.back().substr(make.back().find(':') + 1);
        std::string name = path.substr(path.rfind('/') + 1);
        SCOPED_TRACE(name);
        ASSERT_TRUE(runProgram(make));
        int width = 0, height = 0;
        std::vector<unsigned char> greys = fileGreys(path, &width, &height);
        ASSERT_FALSE(greys.empty());
        // The picture behind a hotspot: its window prints the picture itself.
        JmImgView* window = mgr->showGraphic(lib->view, nullptr, 0, figureRef(name).c_str(),
                                             JmImgView::UNKNOWN);
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(waitViewable(window->printButton()));
        Widget box = pressPrint(window);
        JmPrintRun& run = window->printRun();
        std::ofstream(spool->device(), std::ios::trunc).close();
        clickWidget(PuiPrintBoxGetChild(box, PuiDIALOG_PRINT_BUTTON));
        ASSERT_TRUE(pumpUntil([&] { return run.started() == 0; }));
        EXPECT_FALSE(run.failed()) << static_cast<const char*>(run.error());
        getTheInfoDialog()->unpost();
        ASSERT_TRUE(spool->jobArrived()) << spool->scheduler().errorLog();
        PrintedGreys printed = printedGreys(readFile(spool->device()), width, height, greys);
        ASSERT_TRUE(printed.found);
        printf("%s: %.2f grey steps off on average, %.1f%% within one step\n", name.c_str(),
               printed.meanSteps, 100 * printed.withinOneStep);
        EXPECT_LE(printed.meanSteps, 1.0);
        EXPECT_GE(printed.withinOneStep, 0.95);
    }
}

// With "Send message to console" on, the scheduler's lp prints no request id: the job prints,
// and the window says that no id was given.
TEST_F(MediaPrintTest, AJobWithoutARequestIdSaysSo)
{
    useShippedResource("printOkNoIdMsg");
    JmImgView* window = open("pic.ppm");
    ASSERT_NE(window, nullptr);
    Widget box = pressPrint(window);
    JmPrintRun& run = window->printRun();
    XtVaSetValues(box, PuiNmessage, True, nullptr);
    Boolean console = False;
    XtVaGetValues(box, PuiNmessage, &console, nullptr);
    ASSERT_TRUE(console);
    clickWidget(PuiPrintBoxGetChild(box, PuiDIALOG_PRINT_BUTTON));
    ASSERT_TRUE(pumpUntil([&] { return run.started() == 0; }));
    EXPECT_FALSE(run.failed()) << static_cast<const char*>(run.error());
    ASSERT_TRUE(getTheInfoDialog()->isPosted());
    std::string said = getTheInfoDialog()->messageText();
    EXPECT_NE(said.find("gave no request id"), std::string::npos) << said;
    getTheInfoDialog()->unpost();
    ASSERT_TRUE(spool->jobArrived()) << spool->scheduler().errorLog();
}

// A raster image file goes to the command as a PostScript page of its pixels, at the top left
// inside the margins of the paper chosen, in its colours: never as the file's own bytes,
// which a printer does not read.
TEST_F(MediaPrintTest, RasterFileGoesToTheCommandAsPostScript)
{
    if (access("/usr/bin/gs", X_OK) != 0)
        GTEST_SKIP() << "Ghostscript is not installed";
    JmImgView* window = open("pic.rgb");
    ASSERT_NE(window, nullptr);
    const struct {
        bool a4;
        int width, height;
    } papers[] = {{false, 612, 792}, {true, 595, 842}};
    for (const auto& paper : papers) {
        SCOPED_TRACE(paper.a4 ? "A4" : "Letter");
        std::string out = dir.file(paper.a4 ? "a4.ps" : "letter.ps");
        pressPrint(window);
        XmToggleButtonSetState(window->printRun().a4Toggle(), paper.a4, True);
        // One leading '|' is dropped; the rest is the user's own shell command line.
        printToCommand(window, "|cat > '" + out + "'");
        JmPrintRun& run = window->printRun();
        EXPECT_FALSE(run.failed()) << static_cast<const char*>(run.error());
        EXPECT_TRUE(getTheInfoDialog()->isPosted());
        getTheInfoDialog()->unpost();
        std::string ps = readFile(out);
        EXPECT_EQ(ps.rfind("%!PS-Adobe-3.0\n", 0), 0u);
        GrayPage page = renderGray(ps, paper.width, paper.height);
        ASSERT_EQ(page.width, paper.width);
        // The red 30 x 20 picture, a point a pixel, below the top margin at the left one: red
        // is a middle grey on the page, white paper all around it.
        int left = page.width, right = -1, top = page.height, bottom = -1;
        for (int y = 0; y < page.height; y++)
            for (int x = 0; x < page.width; x++)
                if (page.at(x, y) < 250) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        EXPECT_NEAR(left, 40, 1);
        EXPECT_NEAR(top, 72, 1);
        EXPECT_NEAR(right - left + 1, 30, 1);
        EXPECT_NEAR(bottom - top + 1, 20, 1);
        EXPECT_NEAR(page.at(55, 82), 128, 60);
    }
    EXPECT_EQ(spool->temporaryFiles(), std::vector<std::string>());
    EXPECT_EQ(spool->jobs(), "");
    EXPECT_EQ(readFile(spool->device()), "");
}

// The command typed into the print dialog's command field takes no control characters.
TEST_F(MediaPrintTest, TheCommandFieldTakesNoControlCharacters)
{
    JmImgView* window = open("pic.rgb");
    ASSERT_NE(window, nullptr);
    pressPrint(window);
    JmPrintRun& run = window->printRun();
    ASSERT_NE(run.pipeToggle(), nullptr);
    XmToggleButtonSetState(run.pipeToggle(), True, True);
    XmTextFieldSetString(run.pipeText(), const_cast<char*>(""));
    EXPECT_EQ(typeInto(run.pipeText(), {{XK_l, 0},
                                        {XK_a, ControlMask},
                                        {XK_e, ControlMask},
                                        {XK_bracketleft, ControlMask},
                                        {XK_p, 0}}),
              "lp");
    clickWidget(PuiPrintBoxGetChild(window->printRun().box(), PuiDIALOG_CANCEL_BUTTON));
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

// A metafile of the given VDC extent with a black rectangle from its corner (0, 0).
std::string boxMetafile(int extentWidth, int extentHeight, int boxWidth, int boxHeight)
{
    auto be16 = [](int v) { return std::string {char((v >> 8) & 0xff), char(v & 0xff)}; };
    auto el = [&](int cls, int id, std::string params) {
        std::string e = be16((cls << 12) | (id << 5) | int(params.size())) + params;
        return params.size() % 2 ? e + '\0' : e;
    };
    return el(0, 1, "\1m") + el(0, 3, "\1p") +
           el(2, 6, be16(0) + be16(0) + be16(extentWidth) + be16(extentHeight)) + el(0, 4, "") +
           el(5, 22, be16(1)) + el(5, 23, "\1") +
           el(4, 11, be16(0) + be16(0) + be16(boxWidth) + be16(boxHeight)) + el(0, 5, "") +
           el(0, 2, "");
}

// A black square filling the left half of a picture twice as wide as high.
std::string squareMetafile()
{
    return boxMetafile(1000, 500, 500, 500);
}

// Ghostscript's grey page (36 dpi) of a PostScript file: where it has ink.
struct InkPage {
    int width = 0, height = 0;
    std::vector<bool> ink;
    long count = 0;
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
};

InkPage inkOf(const std::string& ps, const TempDir& dir)
{
    InkPage page;
    std::string pgm = dir.file("page.pgm");
    if (!runProgram({"gs", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-q", "-r36", "-sDEVICE=pgmraw", "-o",
                     pgm, ps}))
        return page;
    std::string data = readFile(pgm);
    std::istringstream header(data);
    NetpbmHeader head = readNetpbmHeader(header);
    const std::string& magic = head.magic;
    page.width = head.width;
    page.height = head.height;
    size_t at = size_t(header.tellg());
    if (magic != "P5" || page.width <= 0 || page.height <= 0 ||
        data.size() < at + size_t(page.width) * size_t(page.height))
        return InkPage();
    const char* grey = data.c_str() + at;
    for (int y = 0; y < page.height; y++)
        for (int x = 0; x < page.width; x++) {
            bool inked = uint8_t(grey[y * page.width + x]) < 128;
            page.ink.push_back(inked);
            if (!inked)
                continue;
            page.count++;
            page.left = std::min(page.left, x);
            page.right = std::max(page.right, x);
            page.top = std::min(page.top, y);
            page.bottom = std::max(page.bottom, y);
        }
    return page;
}

// The plot behind a hotspot (a window of no element) printed to a command: a page whose ink
// is the figure's square, at the top of the page.
TEST_F(MediaPrintTest, CgmPictureOfAHotspotPrintsToACommand)
{
    if (access("/usr/bin/gs", X_OK) != 0)
        GTEST_SKIP() << "Ghostscript is not installed";
    std::ofstream(lib->figure("square.cgm"), std::ios::binary) << squareMetafile();
    JmImgView* window = mgr->showGraphic(lib->view, nullptr, 0, figureRef("square.cgm").c_str(),
                                         JmImgView::UNKNOWN);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(waitViewable(window->printButton()));
    EXPECT_EQ(window->itype(), JmImgView::VECTOR);
    std::string out = dir.file("square.ps");
    printToCommand(window, "cat > '" + out + "'");
    JmPrintRun& run = window->printRun();
    EXPECT_FALSE(run.failed()) << static_cast<const char*>(run.error());
    getTheInfoDialog()->unpost();
    std::string ps = readFile(out);
    EXPECT_EQ(ps.find("%%Pages: 0"), std::string::npos);
    EXPECT_NE(ps.find("showpage"), std::string::npos);
    InkPage page = inkOf(out, dir);
    ASSERT_GT(page.count, 100) << ps.size() << " bytes of PostScript";
    // The picture's document (550 points across, the square its left 275) placed on the page.
    size_t figure = ps.find("%%BeginDocument: CGM File");
    ASSERT_NE(figure, std::string::npos);
    int tx = 0, ty = 0;
    double sx = 0, sy = 0;
    size_t at = ps.find(" translate", figure);
    ASSERT_NE(at, std::string::npos);
    ASSERT_EQ(sscanf(ps.c_str() + ps.rfind('\n', at) + 1, "%d %d translate\n%lf %lf scale", &tx,
                     &ty, &sx, &sy),
              4);
    const double px = 0.5; // pixels per point at 36 dpi
    double left = tx * px, right = (tx + 275 * sx) * px;
    double top = page.height - (ty + 275 * sy) * px, bottom = page.height - ty * px;
    EXPECT_NEAR(page.left, left, 2);
    EXPECT_NEAR(page.right, right, 2);
    EXPECT_NEAR(page.top, top, 2);
    EXPECT_NEAR(page.bottom, bottom, 2);
    // Solid: the ink fills the square.
    double square = (page.right - page.left + 1.0) * (page.bottom - page.top + 1.0);
    EXPECT_GT(page.count / square, 0.95);
    EXPECT_EQ(spool->jobs(), "");
}

// The window of a CGM figure that a book's element holds prints the picture alone, fitted
// inside the page's margins: a square picture inked to its edges on Letter and on A4 (the
// window's toggle).
TEST_F(MediaPrintTest, CgmFigureOfAnElementPrintsInsideTheMargins)
{
    if (access("/usr/bin/gs", X_OK) != 0)
        GTEST_SKIP() << "Ghostscript is not installed";
    std::ofstream(lib->figure("full.cgm"), std::ios::binary) << boxMetafile(1000, 1000, 1000, 1000);
    JmImgView* window = mgr->showGraphic(lib->view, nullptr, lib->firstOf("p"),
                                         figureRef("full.cgm").c_str(), JmImgView::UNKNOWN);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(waitViewable(window->printButton()));
    EXPECT_EQ(window->itype(), JmImgView::VECTOR);
    const struct {
        bool a4;
        int width, height;
    } papers[] = {{false, 612, 792}, {true, 595, 842}};
    const int side = 40, topBottom = 72;
    for (const auto& paper : papers) {
        SCOPED_TRACE(paper.a4 ? "A4" : "Letter");
        std::string out = dir.file(paper.a4 ? "a4.ps" : "letter.ps");
        pressPrint(window);
        XmToggleButtonSetState(window->printRun().a4Toggle(), paper.a4, True);
        printToCommand(window, "cat > '" + out + "'");
        EXPECT_FALSE(window->printRun().failed())
            << static_cast<const char*>(window->printRun().error());
        getTheInfoDialog()->unpost();
        std::string ps = readFile(out);
        EXPECT_NE(ps.find("%%BeginDocument: CGM File"), std::string::npos);
        GrayPage page = renderGray(ps, paper.width, paper.height);
        ASSERT_EQ(page.width, paper.width);
        GrayPage::Box ink = page.inkBox();
        EXPECT_TRUE(inkInsideMargins(page, side, topBottom));
        // The picture takes the page's width, and stays square.
        EXPECT_GE(ink.right - ink.left, paper.width - 2 * side - 4);
        EXPECT_NEAR(ink.bottom - ink.top, ink.right - ink.left, 3);
    }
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
