// What the view tests share: an engine context on the menu tests' screen under twm, with the
// compiled sample books, a copy of one of them that the test may give style sheets of its own,
// and screenshots kept beside the frame tests' ones.
#ifndef VORDIX_TESTS_JQR_QVMVIEW_FIXTURE_H
#define VORDIX_TESTS_JQR_QVMVIEW_FIXTURE_H

#include <gtest/gtest.h>

#include <X11/Shell.h>
#include <Xm/Form.h>

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "engine/base/hsh.h"
#include "engine/book/et.h"
#include "jqr/browser/Browser.h"
#include "jqr/dialog/DialogMessage.h"
#include "jqr/ftwin/FtwinTestSupport.h"
#include "engine/styles/styles.h"
#include "jqr/pg/Pg.h"
#include "jqr/qvm/qvm_private.h"
#include "jqr/toc/Toc.h"
#include "jqr/qvm/qvm_fixture.h"
#include "support/CupsScheduler.h"
#include "support/Spawn.h"

// The first element of the book whose short type is tag, after after; 0 for none.
// Another local user: the tests, run as root, hand that user what they made as if it were theirs.
const char kOtherUser[] = "nobody";
const uid_t kOtherUid = 65534;

// Gives a folder and everything in it to the other user; false when the test may not.
inline bool handToOtherUser(const std::string& path)
{
    if (geteuid() != 0 || chown(path.c_str(), kOtherUid, kOtherUid) != 0)
        return false;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path))
        if (lchown(entry.path().c_str(), kOtherUid, kOtherUid) != 0)
            return false;
    return true;
}

inline unsigned long firstOfType(QvmBookId book, const char* tag, unsigned long after = 0)
{
    unsigned long last = QVMgetLastElement(book, 1);
    for (unsigned long e = after + 1; e <= last; e++) {
        const char* type = ETgetShortType(book->tree, (EtElement)e);
        if (type && !strcasecmp(type, tag))
            return e;
    }
    return 0;
}

// Letters and digits only: line breaks, spaces and typographic quotes or dashes that the text
// tools put in do not count.
inline std::string squeezed(const std::string& text)
{
    std::string out;
    for (char c : text)
        if (isalnum((unsigned char)c))
            out += c;
    return out;
}

// The text Ghostscript reads from a PostScript job, a line for each line of the pages.
inline std::string ghostscriptText(const std::string& job)
{
    std::string text;
    runProgram(
        {"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=txtwrite", "-sOutputFile=-", job},
        &text);
    return text;
}

class QvmViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        pg = menuPg();
        if (!pg || !windowManager())
            GTEST_SKIP() << "no X server or window manager";
        ASSERT_TRUE(dirs.ok());
        setenv("HOME", dirs.path().c_str(), 1);
        context = QVMnewContextFromX("vordix", "Vordix", dataDir().c_str(), dirs.file("p").c_str(),
                                     dirs.file("q").c_str(), 0, pg->display, pg->appContext);
        ASSERT_NE(context, nullptr);
        QVMsetErrCallback(context, QvmMessages::record, &messages);
        context->pg->setResource("hideSearchPanel", "FALSE");
        context->pg->setResource("opt_orientation", "0");
    }
    void TearDown() override
    {
        if (context)
            QVMdestroyContext(context);
        QVMsetErrCallback(nullptr, nullptr, nullptr);
        if (shell)
            XtDestroyWidget(shell);
        if (pg)
            pumpPg(
                pg, [] { return false; }, 5);
    }
    // The engine's data directory; a test may give one of its own.
    virtual std::string dataDir() { return qvmDataDir(); }
    // A private print scheduler (one that can run here: CupsScheduler::unavailable) in the
    // test's folder "cups", where the scheduler's own user reaches it and the queues' files;
    // null, with the failure added, when it does not answer.
    std::unique_ptr<CupsScheduler> privateScheduler()
    {
        std::filesystem::create_directories(dirs.file("cups"));
        chmod(dirs.path().c_str(), 0711);
        auto scheduler = std::make_unique<CupsScheduler>(dirs.file("cups"));
        if (!scheduler->ready()) {
            ADD_FAILURE() << scheduler->errorLog();
            return nullptr;
        }
        return scheduler;
    }
    // The source data directory with the build's PostScript folder, where the font metrics and
    // printers are staged: the data directory of the tests that print.
    std::string dataDirForPrinting()
    {
        namespace fs = std::filesystem;
        std::string data = dirs.file("data");
        fs::create_directories(data);
        for (const auto& entry : fs::directory_iterator(qvmDataDir()))
            if (entry.path().filename() != "ps")
                fs::create_directory_symlink(entry.path(),
                                             data + "/" + entry.path().filename().string());
        fs::create_directory_symlink(VORDIX_BINARY_DIR "/data/jqr/ps", data + "/ps");
        return data;
    }
    QvmBookId openGuide(const std::string& database = qvmSamples())
    {
        return QVMnewBook(context, database.c_str(), "guide", nullptr, nullptr, 0);
    }
    // A copy of the sample book "guide" in a database of the test's own; the sheet of that
    // name is made from the full-text sheet with the element's style given the extra fields.
    std::string guideWithSheet(const std::string& sheet, const std::string& element,
                               const std::string& fields)
    {
        namespace fs = std::filesystem;
        std::string database = dirs.file("db");
        fs::create_directories(database + "/books");
        fs::copy(std::string(qvmSamples()) + "/books/guide", database + "/books/guide",
                 fs::copy_options::recursive);
        std::ifstream in(database + "/books/guide/styles/fulltext.v");
        std::stringstream text;
        text << in.rdbuf();
        std::string content = text.str();
        std::string head = "<style name=\"" + element + "\">";
        size_t at = content.find(head);
        if (at == std::string::npos)
            content.insert(content.rfind("</sheet>"), head + fields + "</style>\n");
        else
            content.insert(at + head.size(), fields);
        std::ofstream(database + "/books/guide/styles/" + sheet + ".v") << content;
        return database;
    }
    // A plain Motif form in a shell of the test, as a host application holds its views.
    Widget hostForm(int width, int height)
    {
        shell = XtVaAppCreateShell("host", "Host", topLevelShellWidgetClass, pg->display, XmNwidth,
                                   width, XmNheight, height, nullptr);
        Widget form = XtVaCreateManagedWidget("form", xmFormWidgetClass, shell, nullptr);
        XtRealizeWidget(shell);
        XtMapWidget(shell);
        return form;
    }
    // Attaches the view's browser to every side of its form.
    static void fill(QvmViewId view)
    {
        XtVaSetValues(QVMinqViewWidget(view), XmNtopAttachment, XmATTACH_FORM, XmNbottomAttachment,
                      XmATTACH_FORM, XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment,
                      XmATTACH_FORM, nullptr);
    }
    // A view of the book's root with that sheet, in a host form of that size, shown and laid
    // out; null when it could not be made or shown.
    QvmViewId viewInForm(QvmBookId book, const char* sheet, int width, int height,
                         QvmViewCallback callback = nullptr, void* data = nullptr)
    {
        form = hostForm(width, height);
        QvmViewId view = QVMnewViewFromX(book, form, sheet, 1, callback, data, 0);
        if (!view)
            return nullptr;
        fill(view);
        QVMmapView(view);
        return laidOut(view) ? view : nullptr;
    }
    // The outline's node of the element, once its title is drawn; null when there is none.
    _TocNode* drawnTocNode(Toc* toc, unsigned long element)
    {
        _TocNode* node = toc->topNode;
        while (node && node->eid != element)
            node = node->firstChild    ? node->firstChild
                   : node->nextSibling ? node->nextSibling
                   : node->parent      ? node->parent->nextSibling
                                       : nullptr;
        return node && pumpPg(pg, [&] { return node->textTop >= 0; }) ? node : nullptr;
    }
    // Clicks the title of the outline's entry of the element with the pointer.
    bool clickTocEntry(Toc* toc, unsigned long element)
    {
        _TocNode* node = drawnTocNode(toc, element);
        if (!node)
            return false;
        Window child;
        int x = 0, y = 0;
        XTranslateCoordinates(pg->display, XtWindow(toc->drawingArea->widget), pg->rootWindow,
                              node->titleX + 8, (node->textTop + node->textBottom) / 2, &x, &y,
                              &child);
        return xdo({"mousemove", "--sync", std::to_string(x), std::to_string(y), "click", "1"});
    }
    // A view in a host form of a copy of the guide whose sheet of that name gives its dates
    // the script; null when it could not be made.
    QvmViewId dateScriptView(const std::string& sheet, const std::string& script, QvmBookId* book,
                             std::string* database = nullptr)
    {
        std::string copy = guideWithSheet(sheet, "DATE", "<script>" + script + "</>");
        if (database)
            *database = copy;
        *book = openGuide(copy);
        return *book ? viewInForm(*book, sheet.c_str(), 400, 300) : nullptr;
    }
    // The live object of the element in the view; null for none.
    static QvmExrefId objectOf(QvmViewId view, unsigned long element)
    {
        return static_cast<QvmExrefId>(HASHfind(view->exrefs, (long)element));
    }
    // Drags with the pointer in the window from (x, y) to (x2, y2), by way of the middle.
    bool drag(Window window, int x, int y, int x2, int y2)
    {
        std::string id = std::to_string(window);
        return xdo({"mousemove", "--window", id, std::to_string(x), std::to_string(y), "mousedown",
                    "1", "mousemove", "--window", id, std::to_string((x + x2) / 2),
                    std::to_string((y + y2) / 2), "mousemove", "--window", id, std::to_string(x2),
                    std::to_string(y2), "mouseup", "1"});
    }
    // A small plot drawn by plotutils as a binary CGM file; empty when graph is missing.
    std::string plotCgm()
    {
        std::string data = dirs.file("d.txt");
        std::ofstream(data) << "0 0\n1 1\n2 4\n3 9\n";
        setenv("CGM_ENCODING", "binary", 1);
        setenv("CGM_MAX_VERSION", "1", 1);
        SpawnStreams streams;
        streams.inputFile = "/dev/null";
        streams.outputFile = dirs.file("plot.cgm");
        streams.quietErrors = true;
        if (runProgramStatus({"graph", "-T", "cgm", "-C", data}, streams) != 0)
            return "";
        return streams.outputFile;
    }
    // The context goes and a server context over the same directories takes its place, as a
    // later run of the program would see the files.
    void restartAsServer()
    {
        QVMdestroyContext(context);
        context =
            QVMnewContextServer(qvmDataDir(), dirs.file("p").c_str(), dirs.file("q").c_str(), 0);
        ASSERT_NE(context, nullptr);
    }
    static std::string fileText(const std::string& path)
    {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    bool laidOut(QvmViewId view)
    {
        return pumpPg(pg, [&] {
            return view->browser && viewable(view->browser->widget) &&
                   (view->browser->flags & BROWSER_LAID_OUT);
        });
    }
    unsigned long top(QvmViewId view) const { return view->browser->top.eid; }
    // What the context's error box says, once it is shown; empty when it never shows.
    std::string errorBoxText() { return shownText(context->errorDialog); }
    // The same of its information box.
    std::string infoBoxText() { return shownText(context->infoDialog); }
    std::string shownText(DialogMessage* box)
    {
        if (!pumpPg(pg, [&] { return viewable(box->shell); }))
            return "";
        XmString message = nullptr;
        XtVaGetValues(box->box, XmNmessageString, &message, nullptr);
        char* text = nullptr;
        std::string shown =
            message && XmStringGetLtoR(message, XmFONTLIST_DEFAULT_TAG, &text) ? text : "";
        XtFree(text);
        XmStringFree(message);
        return shown;
    }

    // All the lines of the box's text, one after the other with a line break between.
    std::string shownLines(DialogMessage* box)
    {
        if (!pumpPg(pg, [&] { return viewable(box->shell); }))
            return "";
        XmString message = nullptr;
        XtVaGetValues(box->box, XmNmessageString, &message, nullptr);
        // A line break is written for each separator of the string.
        XmString separator = XmStringSeparatorCreate();
        Arg args[4];
        int n = 0;
        XtSetArg(args[n], XmNincludeStatus, XmINSERT), n++;
        XtSetArg(args[n], XmNpattern, (XtPointer) "\n"), n++;
        XtSetArg(args[n], XmNpatternType, XmCHARSET_TEXT), n++;
        XtSetArg(args[n], XmNsubstitute, separator), n++;
        XmParseMapping breaks = XmParseMappingCreate(args, n);
        char* text = message ? (char*)XmStringUnparse(message, nullptr, XmCHARSET_TEXT,
                                                      XmCHARSET_TEXT, &breaks, 1, XmOUTPUT_ALL)
                             : nullptr;
        std::string shown = text ? text : "";
        XtFree(text);
        XmParseMappingFree(breaks);
        XmStringFree(separator);
        XmStringFree(message);
        return shown;
    }

    Pg* pg = nullptr;
    TempDir dirs;
    QvmContextId context = nullptr;
    QvmMessages messages;
    Widget shell = nullptr;
    Widget form = nullptr;
};

#endif
