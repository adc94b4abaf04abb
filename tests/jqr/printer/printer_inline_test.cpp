// Inline objects on paper: which files a book may name, text files and raster images placed
// at the print position, graphics switched off, vector pictures printed through the view's
// interface.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "cgmlib/cgmi/cgm_fixture.h"
#include "engine/image/img.h"
#include "printer_fixture.h"
#include "support/ReadFile.h"
#include "support/Spawn.h"
// After the fixture's test headers: the view brings X's headers and their macros.
#include "jqr/cgm/Cgm.h"

namespace {

const char* kInlineBook =
    "<!DOCTYPE doc [\n"
    "<!ELEMENT doc - - (p|fig|txt|bad)*>\n"
    "<!ELEMENT p - - (#PCDATA)>\n"
    "<!ELEMENT (fig|txt|bad) - O EMPTY>\n"
    "]>\n"
    "<doc><p>above the picture</p><fig><p>between</p><txt><bad><p>below everything</p></doc>\n";

const char* kInlineSheet =
    "<sheet>\n"
    "<style name=\"#DEFAULT\"><font-family>times</><font-size>12</><line-spacing>14</></style>\n"
    "<style name=\"P\"><break-before>line</><break-after>line</></style>\n"
    "<style name=\"FIG\"><inline>raster filename='black.pgm'</><break-before>line</>"
    "<break-after>line</></style>\n"
    "<style name=\"TXT\"><inline>text filename='notes.txt'</><break-before>line</>"
    "<break-after>line</></style>\n"
    "<style name=\"BAD\"><inline>text filename='../own.src'</><break-before>line</></style>\n"
    "</sheet>\n";

class PrinterInlineTest : public PrinterTest {
protected:
    void SetUp() override
    {
        PrinterTest::SetUp();
        startOwn(kInlineBook, kInlineSheet);
        figures = dir + "/books/own/figures";
        mkdir(figures.c_str(), 0755);
        std::string pgm = "P5\n40 30\n255\n" + std::string(40 * 30, '\0');
        write("books/own/figures/black.pgm", pgm);
        write("books/own/figures/notes.txt", "notewordone notewordtwo\n");
    }
    // The darkness of the rectangle between the pen positions of two texts.
    int darkBetween(const char* above, const char* below)
    {
        int y0 = -1, y1 = -1;
        for (const PlacedText& t : placedText(ps)) {
            if (t.text.find(above) == 0)
                y0 = t.y;
            if (t.text.find(below) == 0)
                y1 = t.y;
        }
        EXPECT_GT(y0, 0);
        EXPECT_GT(y1, y0);
        GrayPage page = renderGray(ps);
        if (page.width == 0 || y0 < 0 || y1 <= y0)
            return -1;
        return page.dark(0, y0 + 4, page.width, y1 - 12);
    }
    std::string figures;
};

// Relative names stay in the book's figures folder; absolute names only under the data
// directory, the book's library or an added folder; no name that climbs with "..".
TEST_F(PrinterInlineTest, InlineFileNames)
{
    std::string outside = std::string(VORDIX_SOURCE_DIR) + "/README.md";
    printer->addInlineRoot(VORDIX_SOURCE_DIR);
    std::string own = dir + "/own.src";
    struct Case {
        std::string name, expected; // expected "" = refused
    } cases[] = {
        {"black.pgm", figures + "/black.pgm"},
        {"sub/pic.pgm", figures + "/sub/pic.pgm"},
        {"../own.src", ""},
        {"sub/../../own.src", ""},
        {"..", ""},
        {own, own}, // the book's library
        {"/etc/hostname", ""},
        {figures + "/../../../own.src", ""}, // a name that climbs is refused, wherever it ends
        {outside, outside}, // an added folder
        {dir + "/missing/file", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        std::string path = "unchanged";
        bool ok = printer->inlineFile(first("FIG"), c.name.c_str(), &path);
        EXPECT_EQ(ok, !c.expected.empty()) << c.name;
        EXPECT_EQ(path, c.expected.empty() ? "unchanged" : c.expected) << c.name;
    }
}

// A text file is printed whole in the element's style; a name that leaves the figures folder
// prints nothing and reports the file.
TEST_F(PrinterInlineTest, TextFilesPrintAndEscapesAreRefused)
{
    printer->printElement(ETgetRoot(bk));
    finish();
    ASSERT_TRUE(rendersCleanly(ps));
    std::string text = allText();
    EXPECT_EQ(occurrences(text, "notewordone"), 1);
    EXPECT_EQ(occurrences(text, "notewordtwo"), 1);
    EXPECT_EQ(occurrences(text, "DOCTYPE"), 0);
    std::vector<std::string> refused = texts(2000);
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_NE(refused[0].find("../own.src"), std::string::npos);
}

// A raster figure is drawn between the texts around it, and pushes the text below it down;
// with graphics off it is skipped.
TEST_F(PrinterInlineTest, RasterFiguresAndGraphicsOff)
{
    printer->printElement(ETgetRoot(bk));
    finish();
    ASSERT_TRUE(rendersCleanly(ps));
    int withFigure = darkBetween("above", "between");
    EXPECT_GE(withFigure, 40 * 30 * 8 / 10);

    start(bk, sh);
    printer->toggleGraphics(0);
    printer->printElement(ETgetRoot(bk));
    finish();
    EXPECT_EQ(darkBetween("above", "between"), 0);
}

// A picture that measures 100 points high, recording how it is asked to print.
class FixedPicture : public Cgm {
public:
    FixedPicture() : Cgm(nullptr, nullptr, nullptr) { }
    int print(_Print* job, int x, int y, int width, int* height) override
    {
        calls.push_back({job != nullptr, x, y, width, *height});
        *height = 100;
        if (job) {
            FILE* eps = nullptr;
            PRINTstartEPS(job, &eps, x, y);
            fputs("%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 100 100\n0 0 moveto 100 100 lineto "
                  "stroke\n",
                  eps);
            PRINTendEPS(job);
        }
        return 0;
    }
    struct Call {
        bool job;
        int x, y, width, height;
    };
    std::vector<Call> calls;
};

// A vector picture is measured, then printed at the pen across the printable width, and the
// pen moves below it; graphics off leaves vector pictures printed. A picture that no longer
// fits goes to a new page.
TEST_F(PrinterInlineTest, VectorPicturesPrintThroughTheView)
{
    printer->toggleGraphics(0);
    FixedPicture picture;
    int y0 = printer->y, width = printer->right - printer->left;
    EXPECT_NE(printer->printObject(nullptr, nullptr, &picture, PRINTER_VECTOR), 0);
    ASSERT_EQ(picture.calls.size(), 2u);
    EXPECT_FALSE(picture.calls[0].job);
    EXPECT_TRUE(picture.calls[1].job);
    EXPECT_EQ(picture.calls[1].y, y0);
    EXPECT_EQ(picture.calls[1].width, width);
    EXPECT_EQ(printer->y, y0 + 100);

    printer->y = printer->maxY = printer->bottom - 50;
    EXPECT_NE(printer->printObject(nullptr, nullptr, &picture, PRINTER_VECTOR), 0);
    EXPECT_EQ(picture.calls.back().y, printer->top);
    EXPECT_EQ(printer->y, printer->top + 100);
    finish();
    EXPECT_EQ(pages(), 2);
    ASSERT_TRUE(rendersCleanly(ps));
}

// A CGM picture that plotutils wrote prints in the page as embedded EPS: Ghostscript renders
// the page with the picture's ink where the pen moved over it.
TEST_F(PrinterInlineTest, CgmFigurePrintsAsEmbeddedEps)
{
    if (access("/usr/bin/graph", X_OK) != 0)
        GTEST_SKIP() << "plotutils is not installed";
    setenv("CGM_ENCODING", "binary", 1);
    setenv("CGM_MAX_VERSION", "1", 1);
    write("books/own/figures/d.txt", "0 0\n1 1\n2 4\n3 9\n4 16\n");
    SpawnStreams streams;
    streams.inputFile = "/dev/null";
    streams.outputFile = figures + "/plot.cgm";
    streams.quietErrors = true;
    ASSERT_EQ(runProgramStatus({"graph", "-T", "cgm", figures + "/d.txt"}, streams), 0);
    int y0 = printer->y;
    EXPECT_NE(printer->printObject((char*)"plot.cgm", nullptr, nullptr, PRINTER_VECTOR), 0);
    int y1 = printer->y;
    EXPECT_GT(y1 - y0, 100);
    EXPECT_TRUE(texts(2000).empty());
    finish();
    ASSERT_TRUE(rendersCleanly(ps));
    EXPECT_NE(ps.find("%%BeginDocument: CGM File"), std::string::npos);
    EXPECT_NE(ps.find("%!PS-Adobe-2.0 EPSF-1.2"), std::string::npos);
    GrayPage page = renderGray(ps);
    ASSERT_GT(page.width, 0);
    EXPECT_GT(page.dark(0, y0, page.width, y1), 500);
}

// A CGM picture printed alone (as a picture's window prints it) fits both sides inside the
// margins, keeping its shape: square, wide and tall pictures on Letter and A4, upright and
// turned. A turned page is drawn across the paper, so its margins lie the other way.
TEST_F(PrinterInlineTest, CgmPictureFitsInsideTheMarginsOfEveryPage)
{
    // The build's printers, and a turned A4 page beside them.
    std::string psDir = dir + "/ps";
    mkdir(psDir.c_str(), 0755);
    for (const auto& entry : std::filesystem::directory_iterator(builtPsDir()))
        if (entry.path().filename() != "config.dat")
            std::filesystem::create_symlink(entry.path(),
                                            psDir + "/" + entry.path().filename().string());
    write("ps/config.dat", readFile(builtPsDir() + "/config.dat") + "a4turned 842 595 lp\n");
    const struct {
        const char* printer;
        int width, height; // the page as the job lays it out
    } papers[] = {{"letter", 612, 792}, {"a4", 595, 842}, {"landscape", 792, 612},
                  {"a4turned", 842, 595}};
    const struct {
        int width, height;
    } pictures[] = {{1000, 1000}, {1000, 400}, {400, 1000}};
    const int side = 40, topBottom = 72;
    for (const auto& picture : pictures) {
        std::string file =
            write("books/own/figures/inked.cgm",
                  cgmtest::inkedMetafile(picture.width, picture.height));
        for (const auto& paper : papers) {
            SCOPED_TRACE(std::string(paper.printer) + " " + std::to_string(picture.width) + "x" +
                         std::to_string(picture.height));
            finish();
            stream = open_memstream(&psText, &psSize);
            printer.reset(new Printer(pg, stream, psDir.c_str(), paper.printer));
            ASSERT_EQ(printer->startJob(), 1);
            ASSERT_EQ(printer->right - printer->left, paper.width - 2 * side);
            EXPECT_NE(printer->printObject(&file[0], nullptr, nullptr, PRINTER_VECTOR), 0);
            finish();
            bool turned = paper.width > paper.height;
            int paperWidth = std::min(paper.width, paper.height);
            int paperHeight = std::max(paper.width, paper.height);
            GrayPage page = renderGray(ps, paperWidth, paperHeight);
            ASSERT_EQ(page.width, paperWidth);
            GrayPage::Box ink = page.inkBox();
            int marginX = turned ? topBottom : side, marginY = turned ? side : topBottom;
            EXPECT_GE(ink.left, marginX);
            EXPECT_LT(ink.right, paperWidth - marginX);
            EXPECT_GE(ink.top, marginY);
            EXPECT_LT(ink.bottom, paperHeight - marginY);
            // The picture's own shape, as large as the room allows on one side.
            int across = ink.right - ink.left + 1, down = ink.bottom - ink.top + 1;
            int wide = turned ? down : across, high = turned ? across : down;
            EXPECT_NEAR(double(wide) / high, double(picture.width) / picture.height, 0.02);
            EXPECT_TRUE(wide >= paper.width - 2 * side - 3 ||
                        high >= paper.height - 2 * topBottom - 3)
                << wide << " x " << high;
        }
    }
}

// Without a vector interpreter a picture file is reported and skipped; unknown kinds print
// nothing.
TEST_F(PrinterInlineTest, UnreadablePicturesAreReportedAndSkipped)
{
    int y0 = printer->y;
    EXPECT_EQ(printer->printObject((char*)"black.pgm", nullptr, nullptr, PRINTER_VECTOR), 0);
    EXPECT_EQ(printer->printObject((char*)"missing.pgm", nullptr, nullptr, PRINTER_RASTER), 0);
    EXPECT_EQ(printer->printObject((char*)"black.pgm", nullptr, nullptr, 7), 0);
    EXPECT_EQ(printer->y, y0);
    EXPECT_EQ(texts(2000).size(), 2u);
    EXPECT_NE(printer->printObject((char*)"black.pgm", nullptr, nullptr, PRINTER_RASTER), 0);
    EXPECT_GT(printer->y, y0);
}

} // namespace
