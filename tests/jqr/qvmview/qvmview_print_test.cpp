// Print contexts: a section of a compiled sample book printed to a file and read back through
// Ghostscript and the PDF tools, a job sent to a real spooler queue, and a cancel from inside
// the job's event handling.
#include "qvmview_fixture.h"

#include <sstream>

#include <X11/Xatom.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "engine/book/et.h"
#include "engine/annot/ann.h"
#include "jqr/dialog/DialogMessage.h"
#include "jqr/qvm/qvm_print.h"
#include "support/CupsScheduler.h"
#include "support/Eventually.h"
#include "support/ReadFile.h"
#include "support/SaveCases.h"
#include "support/ScopedEnv.h"
#include "support/Spawn.h"

namespace {

class QvmPrintTest : public QvmViewTest {
protected:
    std::string dataDir() override { return dataDirForPrinting(); }
    // The sample book "guide" in a database of the test's with a print sheet "print": the
    // full-text sheet's styles, the date's style given the extra fields.
    QvmBookId guideWithPrintSheet(const std::string& dateFields = "")
    {
        database = guideWithSheet("print-source", "DATE", dateFields);
        std::filesystem::copy_file(database + "/books/guide/styles/print-source.v",
                                   database + "/books/guide/styles/print.pv");
        return openGuide(database);
    }
    std::string database;
    // The first words of the section's first paragraphs, in document order.
    std::vector<std::string> openingWords(QvmBookId book, unsigned long section, size_t count)
    {
        std::vector<std::string> words;
        unsigned long last = ETgetLast(book->tree, (EtElement)section);
        for (unsigned long p = firstOfType(book, "p", section);
             p && p <= last && words.size() < count; p = firstOfType(book, "p", p)) {
            char text[256] = "";
            _QVMgetElementText(book->tree, p, text, sizeof text);
            std::string value = squeezed(text).substr(0, 16);
            if (value.size() >= 8)
                words.push_back(value);
        }
        return words;
    }
    std::string printFile() { return dirs.file("out.ps"); }
};

TEST_F(QvmPrintTest, ASectionPrintedToAFileRendersAndReadsBackInOrder)
{
    QvmBookId book = guideWithPrintSheet();
    ASSERT_NE(book, nullptr);
    unsigned long section = firstOfType(book, "sect");
    ASSERT_NE(section, 0ul);
    QVMsetOption(context, 0, printFile().c_str());
    QvmPrintId print = QVMnewPrintContext(book, "print", nullptr);
    ASSERT_NE(print, nullptr);
    EXPECT_EQ(print->printFlags & (QVM_PRINT_FILE | QVM_PRINT_PIPE | QVM_PRINT_STREAM),
              QVM_PRINT_FILE);
    EXPECT_EQ(QVMprintElement(print, section), 0);
    QVMdestroyPrintContext(print);
    std::string job = readFile(printFile());
    ASSERT_NE(job.find("%%Trailer"), std::string::npos) << job.substr(0, 2000);

    // Every page renders.
    std::string pages = dirs.file("pages");
    std::filesystem::create_directories(pages);
    ASSERT_TRUE(runProgram({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-r30",
                            "-sDEVICE=pnggray", "-o", pages + "/p%03d.png", printFile()}));
    size_t rendered = std::distance(std::filesystem::directory_iterator(pages),
                                    std::filesystem::directory_iterator());
    EXPECT_GE(rendered, 1u);

    // The text comes back in the section's order.
    ASSERT_TRUE(runProgram({"ps2pdf", printFile(), dirs.file("out.pdf")}));
    std::string text;
    ASSERT_TRUE(runProgram({"pdftotext", dirs.file("out.pdf"), "-"}, &text));
    std::string flat = squeezed(text);
    std::vector<std::string> words = openingWords(book, section, 4);
    ASSERT_GE(words.size(), 2u);
    size_t at = 0;
    for (const std::string& word : words) {
        size_t found = flat.find(word, at);
        EXPECT_NE(found, std::string::npos) << word << " after " << at << " in\n" << text;
        if (found != std::string::npos)
            at = found + word.size();
    }
    QVMdestroyBook(book);
}

// The box after a print names every picture it left out, however many, on lines that keep the
// box narrow.
TEST_F(QvmPrintTest, EveryFigureLeftOutIsNamed)
{
    QvmBookId book = guideWithPrintSheet();
    ASSERT_NE(book, nullptr);
    QVMsetOption(context, 0, printFile().c_str());
    QvmPrintId print = QVMnewPrintContext(book, "print", nullptr);
    ASSERT_NE(print, nullptr);
    QVMprintControl(print, 1);
    std::vector<std::string> names;
    for (int i = 1; i <= 13; i++) {
        names.push_back("a-figure-left-out-" + std::to_string(i) + ".ppm");
        QVMprintGraphicImage(print, dirs.file(names.back()).c_str(), 0);
    }
    QVMdestroyPrintContext(print);
    std::string said = shownLines(context->infoDialog);
    for (const std::string& name : names)
        EXPECT_NE(said.find(name + (name == names.back() ? "." : "")), std::string::npos)
            << name << " in " << said;
    EXPECT_EQ(said.find("more"), std::string::npos) << said;
    std::istringstream lines(said);
    for (std::string line; std::getline(lines, line);)
        EXPECT_LE(line.size(), 160u) << line;
    context->infoDialog->popdown();
    QVMdestroyBook(book);
}

TEST_F(QvmPrintTest, ACallersStreamStaysOpenAndControlSetsGraphics)
{
    QvmBookId book = guideWithPrintSheet();
    ASSERT_NE(book, nullptr);
    FILE* stream = fopen(dirs.file("stream.ps").c_str(), "wb");
    ASSERT_NE(stream, nullptr);
    QvmPrintId print = QVMnewPrintContext(book, "print", stream);
    ASSERT_NE(print, nullptr);
    EXPECT_EQ(print->printFlags & QVM_PRINT_GRAPHICS, 0);
    EXPECT_EQ(QVMprintControl(print, 3), 0);
    EXPECT_EQ(print->printFlags & (QVM_PRINT_GRAPHICS | QVM_PRINT_ANNOTS),
              QVM_PRINT_GRAPHICS | QVM_PRINT_ANNOTS);
    EXPECT_EQ(QVMprintElement(print, firstOfType(book, "sect")), 0);
    QVMdestroyPrintContext(print);
    EXPECT_EQ(fputs("% still open\n", stream) >= 0, true);
    EXPECT_EQ(fclose(stream), 0);
    EXPECT_NE(readFile(dirs.file("stream.ps")).find("%!PS"), std::string::npos);

    // A sheet that does not exist: no context, 2259.
    EXPECT_EQ(QVMnewPrintContext(book, "no-such-sheet", nullptr), nullptr);
    EXPECT_EQ(messages.count(2259), 1);
    QVMdestroyBook(book);
}

// What the script and annotation print functions were called with.
struct Printed {
    std::vector<std::string> calls;
    static int script(QvmPrintId, void* self, unsigned long element, const char* attributes)
    {
        static_cast<Printed*>(self)->calls.push_back(std::to_string(element) + " " + attributes);
        return 0;
    }
    static int annot(QvmPrintId, void* self, unsigned long element, const char* title,
                     const char* value)
    {
        static_cast<Printed*>(self)->calls.push_back(std::to_string(element) + " " + title + " " +
                                                     value);
        return 0;
    }
};

TEST_F(QvmPrintTest, ElementScriptsAndAnnotationsPrintTheirObjects)
{
    QvmBookId book = guideWithPrintSheet("<script>test-print size=3</>");
    ASSERT_NE(book, nullptr);
    unsigned long date = firstOfType(book, "date");
    Printed scripts, annots;
    ASSERT_EQ(
        _QVMaddScript(context, "test-print", nullptr, nullptr, nullptr, Printed::script, &scripts),
        0);
    ASSERT_EQ(_QVMaddAnnotScript(context, "test-mark", "Mark", _QVMcreateNoteAnnotation, nullptr,
                                 nullptr, Printed::annot, 0, &annots),
              0);
    ASSERT_EQ(
        ANNOTaddItem(book->annotations, (long)date, "Seen", "me", 0, 0, "test-mark", "note", "v1"),
        0);
    QVMsetOption(context, 0, printFile().c_str());
    // Annotation objects print only once the control word asks for them.
    for (int control : {0, 2}) {
        scripts.calls.clear();
        annots.calls.clear();
        QvmPrintId print = QVMnewPrintContext(book, "print", nullptr);
        ASSERT_NE(print, nullptr);
        QVMprintControl(print, control);
        EXPECT_EQ(QVMprintElement(print, 1), 0);
        QVMdestroyPrintContext(print);
        EXPECT_EQ(scripts.calls, (std::vector<std::string> {std::to_string(date) + " size=3"}));
        std::vector<std::string> expected;
        if (control)
            expected.push_back(std::to_string(date) + " Seen v1");
        EXPECT_EQ(annots.calls, expected) << control;
    }
    QVMdestroyBook(book);
}

// With graphics off, the text that stands for the picture on the screen stands for it on paper;
// with them on, the picture takes its place.
TEST_F(QvmPrintTest, AFigurePrintsItsPictureOnlyWithGraphicsOnInPlaceOfItsText)
{
    QvmBookId book = guideWithPrintSheet(
        "<text-before>[figure rose.gif]</><script>jqr-raster filename=rose.gif</>");
    ASSERT_NE(book, nullptr);
    std::filesystem::create_directories(database + "/books/guide/figures");
    if (!runProgramToFile(
            {"convert", "rose:", "GIF87:" + database + "/books/guide/figures/rose.gif"},
            "/dev/null"))
        GTEST_SKIP() << "ImageMagick's convert is missing";
    QVMsetOption(context, 0, printFile().c_str());
    std::vector<size_t> sizes;
    for (int control : {0, 1}) {
        QvmPrintId print = QVMnewPrintContext(book, "print", nullptr);
        ASSERT_NE(print, nullptr);
        QVMprintControl(print, control);
        EXPECT_EQ(QVMprintElement(print, 1), 0);
        QVMdestroyPrintContext(print);
        std::string job = readFile(printFile());
        sizes.push_back(job.size());
        EXPECT_EQ(job.find(" image") != std::string::npos, control == 1) << control;
        std::string text = ghostscriptText(printFile());
        EXPECT_EQ(text.find("[figure rose.gif]") == std::string::npos, control == 1)
            << control << "\n"
            << text;
    }
    // The picture's samples make the job larger.
    EXPECT_GT(sizes[1], sizes[0] + 70 * 46);
    ASSERT_TRUE(runProgram(
        {"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=nullpage", printFile()}));
    QVMdestroyBook(book);
}

// A figure in the platform's own raster image file kind prints in place of its text, as the
// same picture in a Netpbm file does: the same greys, sample for sample.
TEST_F(QvmPrintTest, AnImageFileFigurePrintsTheGreysOfTheSamePictureAsNetpbm)
{
    QvmBookId book = guideWithPrintSheet(
        "<text-before>[figure rose.pic]</><script>jqr-raster filename=rose.pic</>");
    ASSERT_NE(book, nullptr);
    std::string figure = database + "/books/guide/figures/rose.pic";
    std::filesystem::create_directories(database + "/books/guide/figures");
    QVMsetOption(context, 0, printFile().c_str());
    std::vector<std::string> samples;
    for (const char* kind : {"PPM:", "SGI:"}) {
        SCOPED_TRACE(kind);
        if (!runProgramToFile({"convert", "rose:", kind + figure}, "/dev/null"))
            GTEST_SKIP() << "ImageMagick's convert is missing";
        QvmPrintId print = QVMnewPrintContext(book, "print", nullptr);
        ASSERT_NE(print, nullptr);
        QVMprintControl(print, 1);
        EXPECT_EQ(QVMprintElement(print, 1), 0);
        QVMdestroyPrintContext(print);
        std::string job = readFile(printFile());
        // The rose's 70 x 46 pixels at four bits each, after the image operator's operands.
        size_t from = job.find("\n70 46 4\n"), to = job.find("grestore", from);
        ASSERT_NE(from, std::string::npos);
        ASSERT_NE(to, std::string::npos);
        samples.push_back(job.substr(from, to - from));
        EXPECT_GT(samples.back().size(), 70u * 46 / 2);
        std::string text = ghostscriptText(printFile());
        EXPECT_EQ(text.find("[figure rose.pic]"), std::string::npos) << text;
    }
    EXPECT_EQ(samples[0], samples[1]);
    QVMdestroyBook(book);
}

struct CancelAt {
    QvmPrintId print;
    Atom property;
    int calls = 0;
};

// A property change of a window of the test's arrives while the job handles its events.
void cancelOnChange(Widget, XtPointer data, XEvent* event, Boolean*)
{
    auto* cancel = static_cast<CancelAt*>(data);
    if (event->type != PropertyNotify || event->xproperty.atom != cancel->property)
        return;
    cancel->calls++;
    QVMprintCancel(cancel->print);
}

TEST_F(QvmPrintTest, ACancelWhileTheJobHandlesEventsStopsItCleanly)
{
    QvmBookId book = guideWithPrintSheet();
    ASSERT_NE(book, nullptr);
    QVMsetOption(context, 0, printFile().c_str());
    QvmPrintId print = QVMnewPrintContext(book, "print", nullptr);
    ASSERT_NE(print, nullptr);
    print->printFlags |= QVM_PRINT_PROGRESS;
    Widget form = hostForm(100, 100);
    Atom name = XInternAtom(pg->display, "VORDIX_TEST_CANCEL", False);
    CancelAt cancel {print, name};
    XtAddEventHandler(XtParent(form), PropertyChangeMask, False, cancelOnChange, &cancel);
    unsigned char value = 1;
    XChangeProperty(pg->display, XtWindow(XtParent(form)), name, XA_INTEGER, 8, PropModeReplace,
                    &value, 1);
    // The first element's layout sees the change and stops; the progress dialog is up.
    QVMprintElement(print, 1);
    EXPECT_EQ(cancel.calls, 1);
    EXPECT_TRUE(print->printFlags & QVM_PRINT_CANCELLED);
    ASSERT_NE(print->progressDialog, nullptr);
    EXPECT_TRUE(pumpPg(pg, [&] { return viewable(print->progressDialog->shell); }));
    screenshot("print-progress-dialog", "qvmview");
    // Every later element fails at once; the file is a whole PostScript job.
    EXPECT_EQ(QVMprintElement(print, firstOfType(book, "sect")), -1);
    XtRemoveEventHandler(XtParent(form), PropertyChangeMask, False, cancelOnChange, &cancel);
    QVMdestroyPrintContext(print);
    std::string job = readFile(printFile());
    EXPECT_NE(job.find("%%Trailer"), std::string::npos);
    ASSERT_TRUE(runProgram(
        {"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=nullpage", printFile()}));
    QVMdestroyBook(book);
}

// The message a box shows.
std::string boxText(DialogMessage* dialog)
{
    XmString message = nullptr;
    XtVaGetValues(dialog->box, XmNmessageString, &message, nullptr);
    char* text = nullptr;
    std::string shown;
    if (message && XmStringGetLtoR(message, XmFONTLIST_DEFAULT_TAG, &text))
        shown = text;
    XtFree(text);
    XmStringFree(message);
    return shown;
}

TEST_F(QvmPrintTest, ASpoolerThatRefusesTheJobIsReportedInTheWindow)
{
    // No scheduler listens on the test's socket: lp fails, as on a machine without one.
    QvmBookId book = guideWithPrintSheet();
    ASSERT_NE(book, nullptr);
    QVMsetOption(context, 0, nullptr);
    int result = 0;
    {
        ScopedEnv server("CUPS_SERVER", dirs.file("no-scheduler.sock").c_str());
        result = _QVMprintSections(book, nullptr, firstOfType(book, "sect"), "print", nullptr, 1);
    }
    EXPECT_EQ(result, -1);
    EXPECT_TRUE(XtIsManaged(context->errorDialog->box));
    std::string text = boxText(context->errorDialog);
    EXPECT_EQ(text.rfind("Printing failed: the print command lp ended with status ", 0), 0u)
        << text;
    // The command's own complaint is in the box, not on the terminal.
    EXPECT_NE(text.find("It said: lp: "), std::string::npos) << text;
    QVMdestroyBook(book);
}

// A job the disk cannot hold (a file size limit stands in for a full disk) is a failure the
// window tells, and the file it was to replace is kept as it was.
TEST_F(QvmPrintTest, AFileJobThatCannotBeWrittenWholeFailsAndKeepsTheOldFile)
{
    QvmBookId book = guideWithPrintSheet();
    ASSERT_NE(book, nullptr);
    std::string old = dirs.write("kept/out.ps", "the job printed yesterday\n");
    QVMsetOption(context, 0, old.c_str());
    struct rlimit limit;
    getrlimit(RLIMIT_FSIZE, &limit);
    struct rlimit small = {4096, limit.rlim_max};
    void (*oldHandler)(int) = signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    int result = _QVMprintSections(book, nullptr, firstOfType(book, "sect"), "print", nullptr, 1);
    setrlimit(RLIMIT_FSIZE, &limit);
    signal(SIGXFSZ, oldHandler);
    QVMsetOption(context, 0, nullptr);
    EXPECT_EQ(result, -1);
    EXPECT_EQ(readFile(old), "the job printed yesterday\n");
    auto files = std::filesystem::directory_iterator(dirs.file("kept"));
    EXPECT_EQ(std::distance(begin(files), end(files)), 1) << "no temporary file is left behind";
    EXPECT_TRUE(XtIsManaged(context->errorDialog->box));
    EXPECT_NE(boxText(context->errorDialog).find(old), std::string::npos);
    QVMdestroyBook(book);
}

// A job printed to a file is saved through the save door: the file the user named keeps its old
// text after any failure, a planted link is refused.
TEST_F(QvmPrintTest, AFileJobIsSavedThroughTheSaveDoor)
{
    pid_t test = getpid();
    expectSaveCases([&](const std::string& name) {
        QVMsetOption(context, 0, name.c_str());
        // A save run in a child of the test must not write on the test's display connection:
        // there the job has no display (no fonts, no box), its failure told by the answer.
        Pg* pg = context->pg;
        DialogMessage* box = context->errorDialog;
        if (getpid() != test) {
            context->pg = nullptr;
            context->errorDialog = nullptr;
        }
        _QvmPrint print {};
        int opened = _QVMopenStream(context, nullptr, &print, nullptr, nullptr);
        int closed = opened ? _QVMcloseStream(&print) : -1;
        context->pg = pg;
        context->errorDialog = box;
        QVMsetOption(context, 0, nullptr);
        return opened == 1 && closed == 0;
    });
}

TEST_F(QvmPrintTest, AJobWithoutAFileGoesToTheSpoolerQueue)
{
    if (const char* why = CupsScheduler::unavailable())
        GTEST_SKIP() << why;
    std::unique_ptr<CupsScheduler> scheduler = privateScheduler();
    ASSERT_NE(scheduler, nullptr);
    std::string device = dirs.file("cups/queue.prn");
    std::string output;
    // PostScript goes through unchanged (the pass-through filter copies it to the file).
    ASSERT_TRUE(scheduler->addPostScriptQueue("paper", device, &output)) << output;

    QvmBookId book = guideWithPrintSheet();
    ASSERT_NE(book, nullptr);
    QVMsetOption(context, 0, nullptr);
    QvmPrintId print = QVMnewPrintContext(book, "print", nullptr);
    ASSERT_NE(print, nullptr);
    EXPECT_TRUE(print->printFlags & QVM_PRINT_PIPE);
    EXPECT_EQ(QVMprintElement(print, firstOfType(book, "sect")), 0);
    QVMdestroyPrintContext(print);
    EXPECT_TRUE(
        eventually([&] { return readFile(device).find("%%Trailer") != std::string::npos; }, 20000))
        << readFile(device).size() << " bytes\n"
        << scheduler->errorLog();
    // The job the spooler took is said in the window with its answer, the request id.
    EXPECT_TRUE(XtIsManaged(context->infoDialog->box));
    std::string text = boxText(context->infoDialog);
    EXPECT_EQ(
        text.rfind("The print was sent to the printer; the print scheduler said: request id is "
                   "paper-",
                   0),
        0u)
        << text;
    QVMdestroyBook(book);
}

} // namespace
