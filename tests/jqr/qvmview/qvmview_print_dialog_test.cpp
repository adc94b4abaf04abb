// Printing from a book's frame as a reader does: the print dialog's section list, its
// "Print the subsections too" toggle and its "Printer named below" field, with the job taken
// by a stand-in spooler command that keeps what it was given (or by a private scheduler's
// queue), and read back through Ghostscript. Export's "Section text" takes the same sections.
#include "qvmview_fixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>

#include "cgmlib/cgmi/cgm_fixture.h"
#include "jqr/ctl/CtlTextForm.h"
#include "jqr/ctl/CtlToggleButton.h"
#include "jqr/ftwin/Ftwin.h"
#include "jqr/mgr/MgrDialog.h"
#include "../../engine/print/print_support.h"
#include "support/CupsScheduler.h"
#include "support/Eventually.h"
#include "support/ReadFile.h"
#include "support/ScopedEnv.h"
#include "support/Spawn.h"
#include "support/StandIn.h"
#include "support/XvfbServer.h"

namespace print_dialog_test {

size_t occurrences(const std::string& text, const std::string& word)
{
    size_t count = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
        count++;
    return count;
}

class QvmPrintDialogTest : public QvmViewTest {
protected:
    std::string dataDir() override { return dataDirForPrinting(); }
    void SetUp() override
    {
        QvmViewTest::SetUp();
        if (IsSkipped())
            return;
        std::filesystem::create_directories(dirs.file("bin"));
        path = std::make_unique<ScopedEnv>(
            "PATH",
            (dirs.file("bin") + ":" + std::string(getenv("PATH") ? getenv("PATH") : "")).c_str());
        // The viewer's working folder, where a name typed as a printer must not become a file.
        std::filesystem::create_directories(cwd());
        ASSERT_NE(getcwd(oldCwd, sizeof oldCwd), nullptr);
        ASSERT_EQ(chdir(cwd().c_str()), 0);
    }
    void TearDown() override
    {
        if (view)
            QVMdestroyView(view);
        if (book)
            QVMdestroyBook(book);
        if (*oldCwd) {
            EXPECT_EQ(chdir(oldCwd), 0);
        }
        QvmViewTest::TearDown();
        path.reset();
    }
    std::string cwd() { return dirs.file("cwd"); }
    // The guide in a frame with its contents; its print dialog shown with the section list.
    Toc* printDialogOfGuide(int exportForm = 0) { return printDialogOf(openGuide(), exportForm); }
    // The sample library's book of figures, sounds and movies, likewise.
    Toc* printDialogOfMediaBook()
    {
        return printDialogOf(QVMnewBook(context,
                                        VORDIX_BINARY_DIR "/samples/brevia/KWB_bookshelves/manuals",
                                        "media", nullptr, nullptr, 0),
                             0);
    }
    // The same book in a library of the test's own, whose figures a test may replace.
    Toc* printDialogOfMediaBookCopy()
    {
        std::string library = dirs.file("manuals");
        std::filesystem::copy(VORDIX_BINARY_DIR "/samples/brevia/KWB_bookshelves/manuals", library,
                              std::filesystem::copy_options::recursive);
        return printDialogOf(QVMnewBook(context, library.c_str(), "media", nullptr, nullptr, 0), 0);
    }
    std::string mediaFigure(const std::string& name)
    {
        return dirs.file("manuals/books/media/figures/" + name);
    }
    Toc* printDialogOf(QvmBookId opened, int exportForm)
    {
        book = opened;
        view = book ? QVMnewView(book, "fulltext", nullptr, "fulltext", 1, nullptr, nullptr, 0x61)
                    : nullptr;
        if (!view)
            return nullptr;
        QVMsuggestViewGeometry(view, 700, 500);
        QVMmapView(view);
        return laidOut(view) ? showDialog(exportForm) : nullptr;
    }
    // The frame's print (or export) dialog shown anew, its section list made again with no
    // entry chosen (or with the dialog's own choice); null when it does not show.
    Toc* showDialog(int exportForm, bool cleared = true)
    {
        if (view->frame->_printDialog && !letGo(view->frame->_printDialog->widget))
            return nullptr;
        view->frame->showPrintDialog(exportForm);
        Toc* list = view->sectionList;
        if (!list || !pumpPg(pg, [&] { return viewable(list->widget); }))
            return nullptr;
        for (long line = 0; cleared && line < list->getSize(); line++)
            list->selectIdx(line, 0);
        return list;
    }
    // The line of the first section whose own paragraphs come before subsections of its own,
    // expanded so that they are listed; -1 for none.
    long expandedChapter(Toc* list)
    {
        for (long line = 0; line < list->getSize(); line++) {
            unsigned long chapter = list->getElement(line);
            unsigned long first = ETgetFChild(book->tree, (EtElement)chapter);
            unsigned long para = firstOfType(book, "p", chapter);
            unsigned long sub = firstOfType(book, "sect1", chapter);
            if (!first || !para || !sub || sub > ETgetLast(book->tree, (EtElement)chapter) ||
                para > sub)
                continue;
            list->expand(line);
            if (list->getLevel(line + 1) > list->getLevel(line))
                return line;
        }
        return -1;
    }
    // The line of the section whose title starts with these letters and digits; -1 for none.
    long lineTitled(Toc* list, const std::string& title)
    {
        for (long line = 0; line < list->getSize(); line++)
            if (wordsOf(list->getTitleElement(list->getElement(line))).rfind(title, 0) == 0)
                return line;
        return -1;
    }
    // The first words of an element's text, letters and digits only.
    std::string wordsOf(unsigned long element)
    {
        char text[256] = "";
        _QVMgetElementText(book->tree, element, text, sizeof text);
        return squeezed(text).substr(0, 24);
    }
    // Continue in the print dialog: to the default printer, or to the printer named.
    void printFromDialog(bool subsections, const char* printer = nullptr)
    {
        Ftwin* frame = view->frame;
        frame->_printOption->setState(subsections);
        frame->_chooseTarget(printer ? 0 : 1);
        if (printer)
            frame->_fileField->setText(printer);
        frame->_dismissPrint(1);
    }

    std::unique_ptr<ScopedEnv> path;
    char oldCwd[4096] = "";
    QvmBookId book = nullptr;
    QvmViewId view = nullptr;
};

TEST_F(QvmPrintDialogTest, APrinterNamedInTheFieldTakesTheJobAndNoFileIsWritten)
{
    Toc* list = printDialogOfGuide();
    ASSERT_NE(list, nullptr);
    list->selectIdx(0, 1);
    // Files of the names typed in the viewer's working folder stay as they are.
    std::ofstream(cwd() + "/victim.txt") << "keep me\n";
    for (const char* printer : {"nullq", "victim.txt"}) {
        SCOPED_TRACE(printer);
        ASSERT_NE(list = showDialog(0), nullptr);
        list->selectIdx(0, 1);
        StandIn lp(dirs.file("bin"), "lp", {}, true);
        printFromDialog(false, printer);
        EXPECT_EQ(lp.args(), (std::vector<std::string> {std::string("-d") + printer}));
        EXPECT_NE(lp.input().find("%%Trailer"), std::string::npos);
        std::filesystem::remove(lp.path() + ".record");
    }
    // A name that would read as an option or split into words is refused before anything
    // starts.
    ASSERT_NE(list = showDialog(0), nullptr);
    list->selectIdx(0, 1);
    StandIn lp(dirs.file("bin"), "lp", {}, true);
    printFromDialog(false, "-o x");
    EXPECT_NE(errorBoxText().find("\"-o x\" cannot be the name of a printer"), std::string::npos);
    EXPECT_FALSE(lp.ran());
    EXPECT_FALSE(std::filesystem::exists(cwd() + "/nullq"));
    EXPECT_EQ(fileText(cwd() + "/victim.txt"), "keep me\n");
    EXPECT_EQ(context->options[0], nullptr);
}

TEST_F(QvmPrintDialogTest, ThePrinterNamedInTheFieldIsTheSchedulersQueueOfThatName)
{
    if (const char* why = CupsScheduler::unavailable())
        GTEST_SKIP() << why;
    std::unique_ptr<CupsScheduler> scheduler = privateScheduler();
    ASSERT_NE(scheduler, nullptr);
    std::string named = dirs.file("cups/nullq.prn"), standard = dirs.file("cups/paper.prn");
    std::string output;
    ASSERT_TRUE(scheduler->addPostScriptQueue("nullq", named, &output)) << output;
    ASSERT_TRUE(scheduler->addPostScriptQueue("paper", standard, &output)) << output;

    Toc* list = printDialogOfGuide();
    ASSERT_NE(list, nullptr);
    list->selectIdx(0, 1);
    printFromDialog(false, "nullq");
    EXPECT_TRUE(
        eventually([&] { return readFile(named).find("%%Trailer") != std::string::npos; }, 20000))
        << scheduler->errorLog();
    EXPECT_EQ(readFile(standard), "");
    EXPECT_FALSE(std::filesystem::exists(cwd() + "/nullq"));
}

TEST_F(QvmPrintDialogTest, TheToggleChoosesSubsectionsAndAChapterKeepsItsOwnParagraphs)
{
    Toc* list = printDialogOfGuide();
    ASSERT_NE(list, nullptr);
    long line = expandedChapter(list);
    ASSERT_GE(line, 0);
    unsigned long chapter = list->getElement(line);
    unsigned long sub = list->getElement(line + 1);
    std::string own = wordsOf(firstOfType(book, "p", chapter));
    std::string subsection = wordsOf(firstOfType(book, "p", sub));
    ASSERT_GE(own.size(), 12u);
    ASSERT_GE(subsection.size(), 12u);
    struct Case {
        bool subsectionSelected, toggle;
        size_t ownCount, subsectionCount;
    } cases[] = {
        {false, false, 1, 0}, // the chapter alone: its own paragraphs, no subsection
        {false, true, 1, 1}, // the chapter with its subsections
        {true, false, 1, 1}, // the subsection chosen as well: after the chapter's own text
        {true, true, 1, 1}, // the subsection chosen and inside the chapter: once
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.subsectionSelected) + " " + std::to_string(c.toggle));
        if (!view->sectionList) {
            ASSERT_NE(list = showDialog(0), nullptr);
            ASSERT_EQ(expandedChapter(list), line);
        }
        list->selectIdx(line, 1);
        list->selectIdx(line + 1, c.subsectionSelected);
        view->frame->_printOption->setState(c.toggle);
        pumpPg(
            pg, [] { return false; }, 300);
        screenshot("print-dialog-" + std::to_string(c.subsectionSelected) +
                       std::to_string(c.toggle),
                   "qvmview");
        StandIn lp(dirs.file("bin"), "lp", {}, true);
        printFromDialog(c.toggle);
        std::string job = dirs.file("job.ps");
        std::ofstream(job) << lp.input();
        std::string text = squeezed(ghostscriptText(job));
        EXPECT_EQ(occurrences(text, own), c.ownCount) << text;
        EXPECT_EQ(occurrences(text, subsection), c.subsectionCount) << text;
        if (c.subsectionCount) {
            EXPECT_LT(text.find(own), text.find(subsection));
        }
        std::filesystem::remove(lp.path() + ".record");
    }
}

TEST_F(QvmPrintDialogTest, ExportedSectionTextHoldsTheChaptersOwnParagraphs)
{
    Toc* list = printDialogOfGuide(1);
    ASSERT_NE(list, nullptr);
    long line = expandedChapter(list);
    ASSERT_GE(line, 0);
    unsigned long chapter = list->getElement(line);
    unsigned long sub = list->getElement(line + 1);
    list->selectIdx(line, 1);
    list->selectIdx(line + 1, 1);
    std::string heading = wordsOf(list->getTitleElement(chapter));
    Ftwin* frame = view->frame;
    frame->_exportFormat = FTWIN_EXPORT_CONTENT;
    std::string file = dirs.file("sections.txt");
    frame->_chooseTarget(0);
    frame->_fileField->setText(file.c_str());
    frame->_dismissPrint(2);
    std::string text = squeezed(fileText(file));
    std::string own = wordsOf(firstOfType(book, "p", chapter));
    std::string subsection = wordsOf(firstOfType(book, "p", sub));
    ASSERT_FALSE(heading.empty());
    EXPECT_EQ(occurrences(text, heading), 1u) << text;
    EXPECT_EQ(occurrences(text, own), 1u) << text;
    EXPECT_EQ(occurrences(text, subsection), 1u) << text;
    EXPECT_LT(text.find(own), text.find(subsection));
}

// Left as the dialog chooses it (the section shown and the sections it holds), the choice
// prints the same paragraphs with the subsections toggle off whether the outline shows that
// section's sub-entries or not: a collapsed entry stands for the entries it holds.
TEST_F(QvmPrintDialogTest, TheDialogsOwnChoicePrintsTheSameWhateverTheOutlineShows)
{
    ASSERT_NE(printDialogOfGuide(), nullptr);
    view->frame->_dismissPrint(0);
    Toc* outline = view->toc;
    long line = -1;
    unsigned long chapter = 0;
    for (long l = 0; l + 1 < outline->getSize() && !chapter; l++)
        if (outline->getLevel(l + 1) > outline->getLevel(l) && outline->getLevel(l) > 0)
            line = l, chapter = outline->getElement(l);
    ASSERT_NE(chapter, 0u) << "no section that holds subsections";
    std::vector<std::string> paragraphs;
    for (unsigned long p = firstOfType(book, "p", chapter);
         p && p <= ETgetLast(book->tree, (EtElement)chapter); p = firstOfType(book, "p", p))
        if (wordsOf(p).size() >= 12)
            paragraphs.push_back(wordsOf(p));
    ASSERT_GE(paragraphs.size(), 2u);
    outline->activeRecord = chapter;
    for (bool expanded : {false, true}) {
        SCOPED_TRACE(expanded ? "expanded" : "collapsed");
        ASSERT_EQ(expanded ? outline->expand(line) : outline->collapse(line), 1);
        ASSERT_NE(showDialog(0, false), nullptr);
        ASSERT_TRUE(view->sectionList->isSelected());
        StandIn lp(dirs.file("bin"), "lp", {}, true);
        printFromDialog(false);
        std::string job = dirs.file("job.ps");
        std::ofstream(job) << lp.input();
        std::string text = squeezed(ghostscriptText(job));
        for (const std::string& words : paragraphs)
            EXPECT_EQ(occurrences(text, words), 1u) << words << " in " << text;
        std::filesystem::remove(lp.path() + ".record");
    }
}
// Export's "Copy to the clipboard" puts the chosen sections on CLIPBOARD, where a program that
// pastes finds them once the dialog is gone, as well as in cut buffer 0.
TEST_F(QvmPrintDialogTest, ExportToTheClipboardReachesAProgramThatPastes)
{
    Toc* list = printDialogOfGuide(1);
    ASSERT_NE(list, nullptr);
    list->selectIdx(0, 1);
    std::string title = wordsOf(list->getTitleElement(list->getElement(0)));
    ASSERT_FALSE(title.empty());
    Ftwin* frame = view->frame;
    frame->_exportFormat = FTWIN_EXPORT_TITLES;
    frame->_chooseTarget(1);
    frame->_dismissPrint(2);
    EXPECT_EQ(view->sectionList, nullptr);
    DisplayProgram xclip(DisplayString(pg->display), {"xclip", "-o", "-selection", "clipboard"});
    ASSERT_TRUE(pumpPg(pg, [&] { return xclip.finished(); }));
    EXPECT_EQ(xclip.status(), 0);
    EXPECT_EQ(squeezed(xclip.output()).rfind(title, 0), 0u) << xclip.output();
    unsigned char* data = nullptr;
    long length = 0;
    ASSERT_EQ(pg->getClipboard(&data, &length), 1);
    EXPECT_EQ(std::string((char*)data, (size_t)length), xclip.output());
    XFree(data);
}

TEST_F(QvmPrintDialogTest, NothingChosenSendsNothingAndSaysSo)
{
    Toc* list = printDialogOfGuide();
    ASSERT_NE(list, nullptr);
    StandIn lp(dirs.file("bin"), "lp", {}, true);
    printFromDialog(false);
    EXPECT_NE(errorBoxText().find("Nothing to print"), std::string::npos);
    pumpPg(
        pg, [] { return false; }, 300);
    screenshot("print-nothing-chosen", "qvmview");
    pumpPg(
        pg, [] { return false; }, 50);
    EXPECT_FALSE(lp.ran());

    // Export the same: a file of that name keeps what it holds.
    ASSERT_NE(showDialog(1), nullptr);
    std::string file = dirs.file("kept.txt");
    std::ofstream(file) << "kept\n";
    view->frame->_chooseTarget(0);
    view->frame->_fileField->setText(file.c_str());
    view->frame->_closePrint(true);
    EXPECT_EQ(fileText(file), "kept\n");
}

// The section that holds the book's plot, chosen alone and printed with Continue, gives a page
// with the plot drawn, not the text that stands for it on the screen, and all its ink inside
// the margins, from the paragraph's indent to the right margin: the book's plot and pictures
// inked to the edges of their extent, square, wide and tall, on Letter (the default printer)
// and on A4 (the paper size set, and the printer of that name).
TEST_F(QvmPrintDialogTest, APlotsSectionPrintsThePlotInsideTheMargins)
{
    if (access("/usr/bin/gs", X_OK) != 0)
        GTEST_SKIP() << "Ghostscript is not installed";
    Toc* list = printDialogOfMediaBookCopy();
    ASSERT_NE(list, nullptr);
    const struct {
        const char* paper; // the paper size setting
        const char* printer;
        int width, height;
    } papers[] = {{"letter", nullptr, 612, 792}, {"a4", "a4", 595, 842}};
    const struct {
        const char* name;
        std::string metafile; // empty: the book's own plot
    } pictures[] = {{"plot", ""},
                    {"square", cgmtest::inkedMetafile(1000, 1000)},
                    {"wide", cgmtest::inkedMetafile(1000, 300)},
                    {"tall", cgmtest::inkedMetafile(300, 1000)}};
    const int side = 40, topBottom = 72;
    for (const auto& picture : pictures) {
        if (!picture.metafile.empty())
            std::ofstream(mediaFigure("squares.cgm"), std::ios::binary) << picture.metafile;
        for (const auto& paper : papers) {
            SCOPED_TRACE(std::string(picture.name) + " on " + paper.paper);
            context->pg->setResource("opt_spooler", paper.paper);
            ASSERT_NE(list = showDialog(0), nullptr);
            long line = lineTitled(list, "AVectorPlot");
            ASSERT_GE(line, 0);
            list->selectIdx(line, 1);
            StandIn lp(dirs.file("bin"), "lp", {}, true);
            printFromDialog(false, paper.printer);
            std::string job = lp.input();
            std::vector<std::string> args = lp.args();
            EXPECT_EQ(std::find(args.begin(), args.end(), "media=a4") != args.end(),
                      paper.paper == std::string("a4"));
            std::string saved = dirs.file("plot.ps");
            std::ofstream(saved) << job;
            std::string text = ghostscriptText(saved);
            EXPECT_NE(job.find("%%BeginDocument: CGM File"), std::string::npos) << text;
            EXPECT_EQ(text.find("[figure"), std::string::npos) << text;
            // A tall picture may begin a page of its own: every page keeps its margins, and one
            // holds the picture, which an inked one fills to the right margin or the bottom one.
            int pages = (int)occurrences(job, "%%Page: ");
            ASSERT_GE(pages, 1);
            int mostInk = 0;
            bool reached = false;
            for (int number = 1; number <= pages; number++) {
                SCOPED_TRACE("page " + std::to_string(number));
                GrayPage page = renderGray(job, paper.width, paper.height, number);
                ASSERT_EQ(page.width, paper.width);
                GrayPage::Box ink = page.inkBox();
                EXPECT_TRUE(inkInsideMargins(page, side, topBottom));
                mostInk = std::max(mostInk, page.dark(0, 0, page.width, page.height));
                reached = reached || ink.right >= paper.width - side - 4 ||
                          ink.bottom >= paper.height - topBottom - 4;
            }
            EXPECT_GT(mostInk, 2000);
            EXPECT_TRUE(reached || picture.metafile.empty());
            std::filesystem::remove(lp.path() + ".record");
        }
    }
    context->pg->setResource("opt_spooler", "");
    QVMsetOption(context, 5, nullptr);
}

// A section whose figure cannot be read prints the text that stands for it, and the box after
// Print names the figure left out: a JPEG, a PNG and a GIF89a picture in place of the GIF. A
// pixmap of some 65,000 colours, and the same picture as an RGB image file, print as a picture
// of its greys, not as one flat block, and the box names nothing.
TEST_F(QvmPrintDialogTest, AFigureThatCannotBeReadIsNamedAsLeftOut)
{
    if (access("/usr/bin/gs", X_OK) != 0)
        GTEST_SKIP() << "Ghostscript is not installed";
    Toc* list = printDialogOfMediaBookCopy();
    ASSERT_NE(list, nullptr);
    const struct {
        const char* kind; // ImageMagick's name of the format written
        bool leftOut;
    } figures[] = {{"jpeg", true}, {"png", true}, {"gif", true}, {"sgi", false}, {"ppm", false}};
    for (const auto& figure : figures) {
        SCOPED_TRACE(figure.kind);
        ASSERT_TRUE(runProgram({"convert", "-seed", "5", "-size", "300x220", "plasma:", "-depth",
                                "8", std::string(figure.kind) + ":" + mediaFigure("penguin.gif")}));
        ASSERT_NE(list = showDialog(0), nullptr);
        long line = lineTitled(list, "APicturewithHotspots");
        ASSERT_GE(line, 0);
        list->selectIdx(line, 1);
        StandIn lp(dirs.file("bin"), "lp", {}, true);
        printFromDialog(false);
        std::string job = lp.input(), saved = dirs.file("picture.ps");
        std::ofstream(saved) << job;
        std::string text = squeezed(ghostscriptText(saved));
        EXPECT_EQ(text.find("figurepenguingif") != std::string::npos, figure.leftOut) << text;
        EXPECT_EQ(infoBoxText(), figure.leftOut
                                     ? "The print was sent to the printer. Left out, as they could "
                                       "not be read: penguin.gif."
                                     : "The print was sent to the printer.");
        context->infoDialog->popdown();
        if (!figure.leftOut) {
            GrayPage page = renderGray(job);
            // Text is black on white: the picture is the greys between, not mostly one.
            std::map<int, size_t> greys;
            size_t picture = 0, most = 0;
            for (unsigned char v : page.pixels)
                if (v > 0 && v < 255) {
                    picture++;
                    most = std::max(most, ++greys[v]);
                }
            EXPECT_GT(picture, 10000u);
            EXPECT_LT(most, picture * 3 / 4) << most << " of " << picture;
        }
        std::filesystem::remove(lp.path() + ".record");
    }
}

// A section's photograph prints in its own greys through the scheduler's queue: each pixel
// within one grey step of its file's luminance, not in the greys of 256 colours chosen from
// its first rows. So do pictures of as many colours as pixels.
TEST_F(QvmPrintDialogTest, APhotographPrintsInItsOwnGreys)
{
    if (access("/usr/bin/gs", X_OK) != 0)
        GTEST_SKIP() << "Ghostscript is not installed";
    if (const char* why = CupsScheduler::unavailable())
        GTEST_SKIP() << why;
    std::unique_ptr<CupsScheduler> scheduler = privateScheduler();
    ASSERT_NE(scheduler, nullptr);
    std::string queue = dirs.file("cups/paper.prn"), output;
    ASSERT_TRUE(scheduler->addPostScriptQueue("paper", queue, &output)) << output;
    Toc* list = printDialogOfMediaBookCopy();
    ASSERT_NE(list, nullptr);
    std::string figure = mediaFigure("penguin.gif");
    const std::vector<std::string> pictures[] = {
        {"convert", "-seed", "3", "-size", "240x160", "plasma:", "-depth", "8", "ppm:" + figure},
        {"cp", VORDIX_SOURCE_DIR "/tests/fixtures/image/many-colours.ppm", figure},
    };
    for (const auto& make : pictures) {
        SCOPED_TRACE(make.back());
        ASSERT_TRUE(runProgram(make));
        int width = 0, height = 0;
        std::vector<unsigned char> greys = fileGreys(figure, &width, &height);
        ASSERT_FALSE(greys.empty());
        ASSERT_NE(list = showDialog(0), nullptr);
        long line = lineTitled(list, "APicturewithHotspots");
        ASSERT_GE(line, 0);
        list->selectIdx(line, 1);
        std::ofstream(queue, std::ios::trunc).close();
        printFromDialog(false, "paper");
        ASSERT_TRUE(eventually(
            [&] { return readFile(queue).find("%%Orientation: ") != std::string::npos; }, 20000))
            << scheduler->errorLog();
        EXPECT_EQ(infoBoxText().find("Left out"), std::string::npos);
        context->infoDialog->popdown();
        PrintedGreys printed = printedGreys(readFile(queue), width, height, greys);
        ASSERT_TRUE(printed.found);
        printf("%s: %.2f grey steps off on average, %.1f%% within one step\n", make.back().c_str(),
               printed.meanSteps, 100 * printed.withinOneStep);
        EXPECT_LE(printed.meanSteps, 1.0);
        EXPECT_GE(printed.withinOneStep, 0.95);
    }
}

} // namespace print_dialog_test
