// Media windows and the book views that opened them close in any order: each media kind a book
// element's script opens (picture, metafile, sound clip, movie, scene) is closed by its button
// or by the window manager, before or after its book's view goes, or with every view at once as
// the viewer does when asked to close its books. Nothing is freed twice, no window is left
// naming a dead view, and the next request on the book opens its window anew.
#include <gtest/gtest.h>

#include <strings.h>

#include <string>
#include <vector>

#include "support/QtMovies.h"
#include "MediaLibrary.h"

namespace {

// A media kind: the sheet that gives the book's paragraphs its script.
struct Kind {
    const char* sheet;
    const char* script;
};

const Kind kinds[] = {
    {"picture", "jqr-raster filename=\"pic.ppm\""},
    {"metafile", "jqr-vector filename=\"plot.cgm\""},
    {"sound", "kwb-audio filename=\"clip.aiff\""},
    {"movie", "kwb-custom type=KWBVIDEO parm1=\"movie.mov\""},
    {"scene", "kwb-custom type=KWBTESSALY parm1=\"scene.iv\""},
};

enum class Order {
    ButtonFirst, // the window's Close button, then the book's view
    WindowManagerFirst, // the window manager closes the window, then the view goes
    ViewThenButton, // the view goes (Close or Ctrl+W in the book), then the window's button
    ViewThenWindowManager,
    BookThenButton, // the book closes with its views, as when the viewer quits; then the button
};

const Order orders[] = {Order::ButtonFirst, Order::WindowManagerFirst, Order::ViewThenButton,
                        Order::ViewThenWindowManager, Order::BookThenButton};

const char* orderName(Order order)
{
    switch (order) {
    case Order::ButtonFirst:
        return "button first";
    case Order::WindowManagerFirst:
        return "window manager first";
    case Order::ViewThenButton:
        return "view, then button";
    case Order::ViewThenWindowManager:
        return "view, then window manager";
    case Order::BookThenButton:
        return "book, then button";
    }
    return "";
}

class MediaCloseOrderTest : public ::testing::TestWithParam<Kind> {
protected:
    static void SetUpTestSuite()
    {
        lib = new MediaLibrary;
        if (!lib->ok())
            return;
        // A book of the test's own beside the library's, so that closing it leaves the
        // library's view alone.
        std::string shelf = lib->dir.file("lib/KWB_bookshelves/media");
        std::string book = shelf + "/books/cbook";
        SpawnStreams quiet;
        quiet.quietErrors = true;
        QtMovieRecipe recipe;
        recipe.width = 64;
        recipe.height = 48;
        recipe.frames = 4;
        made = runProgramStatus({VORDIX_BINARY_DIR "/bookc", "compile", shelf, "cbook",
                                 lib->dir.file("media.sgml")},
                                quiet) == 0 &&
               runProgram({"mkdir", "-p", book + "/figures", book + "/styles"}) &&
               runProgram(
                   {"convert", "-size", "40x30", "xc:navy", "ppm:" + book + "/figures/pic.ppm"}) &&
               runProgramToFile({"sh", "-c", "printf '0 0\\n1 1\\n2 0\\n' | graph -T cgm"},
                                book + "/figures/plot.cgm") &&
               runProgram({"sox", "-n", "-r", "8000", "-c", "1", "-b", "16", "-e", "signed-integer",
                           book + "/figures/clip.aiff", "synth", "0.1", "sine", "440"}) &&
               makeQtMovie(book + "/figures/movie.mov", recipe) &&
               runProgram({"cp", kSampleScene, book + "/figures/scene.iv"});
        for (const Kind& kind : kinds)
            lib->dir.write(std::string("lib/KWB_bookshelves/media/books/cbook/styles/") +
                               kind.sheet + ".v",
                           std::string("<sheet>\n<style name=\"#DEFAULT\">\n<font-family>\ttimes"
                                       "\t</>\n<font-size>\t12\t</>\n</style>\n<style name=\"P\">"
                                       "\n<script>") +
                               kind.script + "</>\n</style>\n</sheet>\n");
    }

    static void TearDownTestSuite()
    {
        delete lib;
        lib = nullptr;
    }

    void SetUp() override
    {
        ASSERT_TRUE(lib && lib->ok());
        ASSERT_TRUE(made);
        mgr = lib->mgr.imgMgr();
        ASSERT_NE(mgr, nullptr);
    }

    void TearDown() override
    {
        if (book)
            QVMdestroyBook(book);
        for (Widget shell : shells)
            XtDestroyWidget(shell);
        pumpPending();
    }

    // A view of the test's book with the kind's sheet, in a shell of its own; the book is
    // opened when it is not.
    QvmViewId newView(const Kind& kind)
    {
        if (!book)
            book = QVMnewBook(lib->context(), QVMinqBookDbase(QVMinqBook(lib->view)), "cbook",
                              nullptr, nullptr, 0);
        if (!book)
            return nullptr;
        Widget shell = makeShell("closeOrderView", 300, 200);
        shells.push_back(shell);
        Widget form = XtVaCreateManagedWidget("form", xmFormWidgetClass, shell, nullptr);
        XtRealizeWidget(shell);
        QvmGui gui = {theApplication->display(), theApplication->appContext(), form};
        return QVMnewViewFromGUI(book, &gui, kind.sheet, 1, nullptr, nullptr, 0);
    }

    // The first paragraph's script launched as a reader's click launches it: its window.
    JmImgView* launch(QvmViewId view)
    {
        unsigned long para = view ? firstParagraph() : 0;
        if (!para || QVMlaunchScript(view, para) != 0 || mgr->images().length() != 1)
            return nullptr;
        JmImgView* window = mgr->images()[0];
        return window->vId() == view && window->xId() ? window : nullptr;
    }

    unsigned long firstParagraph()
    {
        char name[64];
        for (unsigned long eid = 1; eid <= static_cast<unsigned long>(QVMgetNumElements(book, 1));
             eid++)
            if (QVMgetTag(book, eid, name, sizeof name) && strcasecmp(name, "p") == 0)
                return eid;
        return 0;
    }

    bool windowsGone()
    {
        return pumpUntil([&] { return mgr->images().length() == 0; });
    }

    static MediaLibrary* lib;
    static bool made;
    JmImgViewMgr* mgr = nullptr;
    QvmBookId book = nullptr;
    std::vector<Widget> shells;
};

MediaLibrary* MediaCloseOrderTest::lib = nullptr;
bool MediaCloseOrderTest::made = false;

TEST_P(MediaCloseOrderTest, ClosesInEveryOrderAndOpensAgain)
{
    const Kind& kind = GetParam();
    {
        for (Order order : orders) {
            SCOPED_TRACE(orderName(order));
            QvmViewId view = newView(kind);
            JmImgView* window = launch(view);
            ASSERT_NE(window, nullptr);
            ASSERT_TRUE(waitViewable(window->baseWidget()));
            // A scene's window has no Close button: only its window manager closes it.
            Widget closeButton = window->closeButton();
            Widget shell = shellOf(window->baseWidget());
            bool byButton =
                closeButton && (order == Order::ButtonFirst || order == Order::ViewThenButton ||
                                order == Order::BookThenButton);
            if (order == Order::ButtonFirst || order == Order::WindowManagerFirst) {
                if (byButton)
                    clickWidget(closeButton);
                else
                    sendWindowManagerClose(shell);
                ASSERT_TRUE(windowsGone());
                QVMdestroyView(view);
            } else {
                if (order == Order::BookThenButton) {
                    QVMdestroyBook(book);
                    book = nullptr;
                } else {
                    QVMdestroyView(view);
                }
                // The window goes with its view. Were it left, closing it must still be safe:
                // that is what a reader would do next.
                if (mgr->images().length() > 0) {
                    ADD_FAILURE() << "the window outlived its view";
                    if (byButton)
                        clickWidget(closeButton);
                    else
                        sendWindowManagerClose(shell);
                }
                ASSERT_TRUE(windowsGone());
            }
            pumpPending();
            // The next request on the book opens the figure anew, and its view takes it along.
            QvmViewId again = newView(kind);
            ASSERT_NE(launch(again), nullptr);
            QVMdestroyView(again);
            EXPECT_TRUE(windowsGone());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, MediaCloseOrderTest, ::testing::ValuesIn(kinds),
                         [](const ::testing::TestParamInfo<Kind>& info) {
                             return std::string(info.param.sheet);
                         });

} // namespace
