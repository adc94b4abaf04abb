// Inline figures: a book's figure reference shown in a raster window of its own, a picked
// region spawning a zoomed window with the new-window option, closing that takes the spawned
// windows along; a vector figure titled by its picture; the picture path.
#include "qvmview_fixture.h"

#include <X11/Shell.h>

#include <filesystem>
#include <fstream>

#include "engine/base/hsh.h"
#include "jqr/dialog/DialogMessage.h"
#include "jqr/qvm/qvm_builtin.h"
#include "jqr/qvm/qvm_graphic.h"
#include "jqr/raster/Raster.h"
#include "jqr/rwin/Rwin.h"
#include "jqr/win/WinObj.h"
#include "support/ScopedEnv.h"
#include "support/Spawn.h"
#include "support/StandIn.h"

namespace {

std::string titleOf(Rwin* window)
{
    char* title = nullptr;
    XtVaGetValues(window->shell, XtNtitle, &title, nullptr);
    return title ? title : "";
}

class QvmFigureTest : public QvmViewTest {
protected:
    // The guide with a sheet whose dates are figures of that script, and its view.
    QvmViewId figureView(const std::string& script)
    {
        std::string database;
        QvmViewId view = dateScriptView("figures", script, &book, &database);
        figures = database + "/books/guide/figures";
        std::filesystem::create_directories(figures);
        return view;
    }
    // The figure object the element's launch made, and its graphic; null when none was made.
    QvmGraphicId launchedFigure(QvmViewId view, unsigned long element, QvmExrefId* exref)
    {
        if (QVMlaunchScript(view, element) != 0 || !(*exref = objectOf(view, element)))
            return nullptr;
        return _QVMfigureGraphic((*exref)->clientData, 0);
    }
    QvmBookId book = nullptr;
    std::string figures;
};

TEST_F(QvmFigureTest, ARasterFigureOpensAWindowAndSpawnsZoomedOnes)
{
    QvmViewId view = figureView("jqr-raster filename=rose.gif title=Rose");
    ASSERT_NE(view, nullptr);
    if (!runProgramToFile({"convert", "rose:", "GIF87:" + figures + "/rose.gif"}, "/dev/null"))
        GTEST_SKIP() << "ImageMagick's convert is missing";
    unsigned long date = firstOfType(book, "date");
    QvmHistoryId history = QVMnewHistory(context, 50);
    ASSERT_EQ(QVMtoggleHistory(history, 1), 0);
    int recorded = QVMinqHistorySize(history);
    QvmExrefId exref = nullptr;
    QvmGraphicId graphic = launchedFigure(view, date, &exref);
    ASSERT_NE(graphic, nullptr);
    ASSERT_NE(graphic->raster, nullptr);
    EXPECT_EQ(graphic->raster->width, 70);
    // The opened figure is a script event of the view's history, as a launch is.
    ASSERT_EQ(QVMinqHistorySize(history), recorded + 1);
    EXPECT_EQ(QVMinqHistoryElement(history, recorded + 1), date);
    // It is listed by the figure's title, as its window is.
    std::string title = QVMinqHistoryTitle(history, recorded + 1);
    EXPECT_EQ(title.substr(title.rfind(':')), ": Rose") << title;
    QVMdestroyHistory(history);
    Rwin* window = graphic->graphicWindow;
    EXPECT_EQ(titleOf(window), "Rose");
    Widget area = graphic->raster->drawingArea->widget;
    ASSERT_TRUE(pumpPg(pg, [&] { return viewable(area); }));

    // Without the option a region zooms the window itself.
    ASSERT_TRUE(drag(XtWindow(area), 5, 5, 35, 25));
    EXPECT_TRUE(pumpPg(pg, [&] { return graphic->raster->zoomFactor > 1.0; }));
    EXPECT_EQ(window->performMenuAction("reset"), 0);
    EXPECT_DOUBLE_EQ(graphic->raster->zoomFactor, 1.0);

    // With it, a second window shows the region; the first keeps its zoom.
    // The "options" menu's new-window choice, as the window reports it.
    window->callback(window, RWIN_VIEW, reinterpret_cast<void*>(1));
    ASSERT_TRUE(drag(XtWindow(area), 5, 5, 35, 25));
    ASSERT_TRUE(pumpPg(pg, [&] { return _QVMfigureGraphic(exref->clientData, 1) != nullptr; }));
    QvmGraphicId spawned = _QVMfigureGraphic(exref->clientData, 1);
    EXPECT_GT(spawned->raster->zoomFactor, 1.0);
    EXPECT_DOUBLE_EQ(graphic->raster->zoomFactor, 1.0);
    ASSERT_TRUE(pumpPg(pg, [&] { return viewable(spawned->raster->drawingArea->widget); }));
    screenshot("figure-and-spawned-window", "qvmview");

    // Hiding the view's children hides both windows.
    exref->showHide(context, exref->clientData, 0);
    EXPECT_TRUE(pumpPg(pg, [&] { return !viewable(area); }));
    exref->showHide(context, exref->clientData, 1);

    // Closing the window removes the object and the spawned window; a launch makes a new one.
    EXPECT_EQ(window->performMenuAction("close"), 0);
    EXPECT_EQ(objectOf(view, date), nullptr);
    EXPECT_EQ(QVMlaunchScript(view, date), 0);
    EXPECT_NE(objectOf(view, date), nullptr);
    QVMdestroyBook(book);
}

// Its window's print dialog names a printer: the spooler command gets that queue and the
// picture, and no file of that name is written.
TEST_F(QvmFigureTest, AFiguresWindowPrintsToThePrinterNamedInItsDialog)
{
    QvmViewId view = figureView("jqr-raster filename=rose.gif title=Rose");
    ASSERT_NE(view, nullptr);
    if (!runProgramToFile({"convert", "rose:", "GIF87:" + figures + "/rose.gif"}, "/dev/null"))
        GTEST_SKIP() << "ImageMagick's convert is missing";
    QvmExrefId exref = nullptr;
    QvmGraphicId graphic = launchedFigure(view, firstOfType(book, "date"), &exref);
    ASSERT_NE(graphic, nullptr);
    std::string bin = dirs.file("bin");
    std::filesystem::create_directories(bin);
    ScopedEnv path("PATH", (bin + ":" + getenv("PATH")).c_str());
    StandIn lp(bin, "lp", {}, true);
    Rwin* window = graphic->graphicWindow;
    window->callback(window, RWIN_PRINT, const_cast<char*>("roseq"));
    EXPECT_EQ(lp.args(), std::vector<std::string> {"-droseq"});
    std::string job = lp.input();
    EXPECT_NE(job.find(" image"), std::string::npos);
    EXPECT_NE(job.find("%%Trailer"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists("roseq"));
    QVMdestroyBook(book);
}

TEST_F(QvmFigureTest, AVectorFigureIsTitledByItsPicture)
{
    std::string plot = plotCgm();
    if (plot.empty())
        GTEST_SKIP() << "plotutils' graph is missing";
    // An absolute name is read in the book's library.
    std::string placed = dirs.file("db/plot.cgm");
    QvmViewId view = figureView("jqr-vector filename=" + placed + " title=Wiring");
    ASSERT_NE(view, nullptr);
    std::filesystem::rename(plot, placed);
    QvmExrefId exref = nullptr;
    QvmGraphicId graphic = launchedFigure(view, firstOfType(book, "date"), &exref);
    ASSERT_NE(graphic, nullptr);
    ASSERT_NE(graphic->cgm, nullptr);
    EXPECT_TRUE(pumpPg(pg, [&] { return titleOf(graphic->graphicWindow) == "Wiring (1/1)"; }))
        << titleOf(graphic->graphicWindow);
    screenshot("vector-figure-window", "qvmview");
    // The view's destruction takes the object and its window.
    QVMdestroyBook(book);
}

// Each refusal names what is missing: the attribute of the element, the picture's file.
TEST_F(QvmFigureTest, ElementsThatCannotRunTheirScriptSayWhy)
{
    struct Case {
        std::string script, file, box;
    } cases[] = {
        {"jqr-raster title=Rose", "", "The element has no filename attribute."},
        {"jqr-launch", "", "The element has no cmd attribute."},
        {"jqr-raster filename=notes.gif", "notes.gif", "Cannot load the picture @."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        QvmViewId view = figureView(c.script);
        ASSERT_NE(view, nullptr);
        std::string box = c.box;
        if (!c.file.empty()) {
            std::ofstream(figures + "/" + c.file) << "words, no picture\n";
            box.replace(box.find('@'), 1, figures + "/" + c.file);
        }
        unsigned long date = firstOfType(book, "date");
        EXPECT_EQ(QVMlaunchScript(view, date), 0);
        EXPECT_EQ(objectOf(view, date), nullptr);
        EXPECT_EQ(errorBoxText(), box);
        context->errorDialog->popdown();
        // The next case shows the same box again.
        ASSERT_TRUE(letGo(context->errorDialog->shell));
        QVMdestroyBook(book);
        std::filesystem::remove_all(dirs.file("db"));
    }
}

TEST_F(QvmFigureTest, AFigureWithoutAPictureMakesNoObject)
{
    QvmViewId view = figureView("jqr-raster filename=missing.gif");
    ASSERT_NE(view, nullptr);
    unsigned long date = firstOfType(book, "date");
    EXPECT_EQ(QVMlaunchScript(view, date), 0);
    EXPECT_EQ(objectOf(view, date), nullptr);
    EXPECT_TRUE(pumpPg(pg, [&] { return viewable(context->errorDialog->shell); }));

    // The picture path, as for every inline file of a book: a relative name under the book's
    // figures folder and nothing expanded in it, a link there only to a file of the book; an
    // absolute one only under the data directory or the book's library, links resolved;
    // nothing that climbs.
    std::string library = dirs.file("db");
    std::string own = library + "/books/guide/own.cgm";
    std::ofstream(own) << "x";
    std::string outside = dirs.file("outside.cgm");
    std::ofstream(outside) << "x";
    std::filesystem::create_symlink(outside, library + "/link.cgm");
    // Links among the figures: one leading out of the book, one to a file of the book.
    std::filesystem::create_symlink(outside, figures + "/escape.cgm");
    std::filesystem::create_symlink(own, figures + "/inbook.cgm");
    std::string data = dataDir() + "/config/C/errors.txt";
    struct Case {
        std::string name;
        std::string path;
    } cases[] = {
        {"fig1.rgb", figures + "/fig1.rgb"},
        {"sub/fig1.rgb", figures + "/sub/fig1.rgb"},
        {"~/x.rgb", figures + "/~/x.rgb"},
        {"$HOME/x.rgb", figures + "/$HOME/x.rgb"},
        {own, own},
        {data, data},
        {outside, ""},
        {library + "/link.cgm", ""},
        {library + "/../outside.cgm", ""},
        {"../../../outside.cgm", ""},
        {"escape.cgm", ""},
        {"inbook.cgm", own},
        {"/tmp/x.cgm", ""},
    };
    for (const Case& c : cases) {
        char out[256];
        std::string attributes = "filename=\"" + c.name + "\"";
        EXPECT_EQ(std::string(_QVMderiveRasterFilename(book, date, attributes.c_str(), out)),
                  c.path)
            << c.name;
        char path[256];
        EXPECT_EQ(QVMfigureFile(book, date, c.name.c_str(), path, sizeof path), !c.path.empty())
            << c.name;
    }
    QVMdestroyBook(book);
}

} // namespace
