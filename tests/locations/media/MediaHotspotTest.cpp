// Hotspots of an engine-drawn figure: a click inside one runs its action (another figure of
// the book opens in its own window, or an element id or text query reaches the manager's
// hook), "next" and "prev" step through them, and the window sizes itself to the picture.
#include <gtest/gtest.h>

#include <X11/IntrinsicP.h>
#include <Xm/DrawingA.h>

#include <string>
#include <vector>

#include "locations/media/JmDocDisplayArea.h"
#include "locations/media/JmImage.h"
#include "MediaLibrary.h"
#include "support/ReadFile.h"

namespace {

// A manager that keeps the engine texts its hotspots name.
class RecordingMgr : public JmImgViewMgr {
public:
    explicit RecordingMgr(QvmContextId context) : JmImgViewMgr(context) { }
    void processHotElement(QvmViewId, char* text) override { texts.push_back(text); }
    std::vector<std::string> texts;
};

// The widget under w that takes the pointer: the deepest child covering (x, y) of w.
Widget pointerTarget(Widget w)
{
    Widget found = w;
    for (bool deeper = true; deeper;) {
        deeper = false;
        if (!XtIsComposite(found))
            break;
        CompositeWidget parent = reinterpret_cast<CompositeWidget>(found);
        for (Cardinal i = 0; i < parent->composite.num_children; i++) {
            Widget child = parent->composite.children[i];
            if (XtIsManaged(child) && XtIsWidget(child) &&
                XtClass(child) == xmDrawingAreaWidgetClass) {
                found = child;
                deeper = true;
                break;
            }
            if (XtIsManaged(child) && XtIsComposite(child) && !deeper) {
                Widget inner = pointerTarget(child);
                if (inner != child && XtClass(inner) == xmDrawingAreaWidgetClass) {
                    found = inner;
                    deeper = true;
                    break;
                }
            }
        }
    }
    return found;
}

class MediaHotspotTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        lib = new MediaLibrary;
        if (!lib->ok())
            return;
        made =
            runProgram({"convert", "-size", "80x60", "xc:navy", "ppm:" + lib->figure("pic.ppm")}) &&
            runProgram(
                {"convert", "-size", "900x50", "xc:gray", "ppm:" + lib->figure("wide.ppm")}) &&
            runProgramToFile({"sh", "-c", "printf '0 0\\n1 1\\n' | graph -T cgm"},
                             lib->figure("plot.cgm"));
        lib->dir.write("lib/KWB_bookshelves/media/books/mbook/figures/pic.ppm.hot",
                       "0 0 25 59 :plot.cgm\n"
                       "30 0 50 59 SECTION =intro\n"
                       "55 0 79 59 PARA /power supply\n");
        recorder = new RecordingMgr(lib->context());
    }

    static void TearDownTestSuite()
    {
        if (recorder)
            recorder->closeBook(nullptr);
        delete recorder;
        recorder = nullptr;
        delete lib;
        lib = nullptr;
    }

    void SetUp() override
    {
        ASSERT_TRUE(lib && lib->ok());
        ASSERT_TRUE(made);
        recorder->texts.clear();
    }

    void TearDown() override
    {
        recorder->closeBook(nullptr);
        pumpPending();
    }

    JmImgView* show(const std::string& file)
    {
        // The engine's figure script, now the recording manager's.
        QvmScriptConstructProc construct = nullptr;
        void* data = nullptr;
        QVMgetScriptFunctions(lib->context(), "jqr-raster", &construct, nullptr, nullptr, &data);
        return static_cast<JmImgView*>(
            construct(lib->view, data, nullptr, 2, figureRef(file).c_str()));
    }

    // Clicks the picture at the widget point whose picture x lies in [from, to].
    static bool clickPictureColumn(JmImgView* window, int from, int to)
    {
        QvmGraphicId graphic = window->image()->gId();
        Widget target = pointerTarget(QVMinqGraphicWidget(graphic));
        for (int x = 0; x < 400; x++) {
            double px = -1, py = -1;
            QVMnormalizeGraphicCoords(graphic, x, 20, &px, &py);
            if (px >= from && px <= to && py >= 0 && py < 60) {
                sendButton(target, ButtonPress, 1, x, 20);
                sendButton(target, ButtonRelease, 1, x, 20);
                return true;
            }
        }
        return false;
    }

    static MediaLibrary* lib;
    static RecordingMgr* recorder;
    static bool made;
};

MediaLibrary* MediaHotspotTest::lib = nullptr;
RecordingMgr* MediaHotspotTest::recorder = nullptr;
bool MediaHotspotTest::made = false;

TEST_F(MediaHotspotTest, ClickRunsTheHotspotsAction)
{
    JmImgView* window = show("pic.ppm");
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(waitViewable(window->baseWidget()));
    ASSERT_EQ(window->hotSpots().length(), 3u);
    ASSERT_NE(window->highlightNext(), nullptr);
    pumpPending();
    // An element id, then a text to find.
    ASSERT_TRUE(clickPictureColumn(window, 35, 45));
    EXPECT_TRUE(pumpUntil([] { return recorder->texts.size() == 1; }));
    ASSERT_TRUE(clickPictureColumn(window, 60, 70));
    EXPECT_TRUE(pumpUntil([] { return recorder->texts.size() == 2; }));
    ASSERT_EQ(recorder->texts.size(), 2u);
    EXPECT_EQ(recorder->texts[0], "idmatch(SECTION,intro)");
    EXPECT_EQ(recorder->texts[1], "query(<PARA> containing (power supply))");
    pumpPending();
    EXPECT_TRUE(screenshot(shellOf(window->baseWidget()), "hotspot-clicked"));
    // Another figure of the book in a window of its own.
    ASSERT_TRUE(clickPictureColumn(window, 5, 20));
    EXPECT_TRUE(pumpUntil([] { return recorder->images().length() == 2; }));
    ASSERT_EQ(recorder->images().length(), 2u);
    JmImgView* opened = recorder->images()[1];
    EXPECT_STREQ(opened->fname(), lib->figure("plot.cgm").c_str());
    EXPECT_EQ(opened->itype(), JmImgView::VECTOR);
    EXPECT_EQ(opened->xId(), nullptr);
    ASSERT_TRUE(waitViewable(opened->baseWidget()));
    pumpPending();
    EXPECT_TRUE(screenshot(shellOf(opened->baseWidget()), "hotspot-opened"));
    // Outside every hotspot nothing happens.
    ASSERT_TRUE(clickPictureColumn(window, 26, 29));
    pumpPending();
    EXPECT_EQ(recorder->texts.size(), 2u);
    EXPECT_EQ(recorder->images().length(), 2u);
}

// A hotspots file beside a figure is the book's only when it lies in the figure's folder: one
// there that links to a file outside gives no hotspots (the figure itself still shows), and one
// that links to a file of the same folder gives its hotspots.
TEST_F(MediaHotspotTest, AHotspotsFileLinkedOutOfTheFiguresFolderIsNotRead)
{
    const std::string figures = lib->figure("");
    std::string outside = lib->dir.write("outside.hot", readFile(figures + "pic.ppm.hot"));
    const struct {
        const char* figure;
        std::string target;
        unsigned hotspots;
    } cases[] = {{"linked-out.ppm", outside, 0}, {"linked-in.ppm", figures + "pic.ppm.hot", 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.figure);
        ASSERT_TRUE(runProgram({"cp", lib->figure("pic.ppm"), lib->figure(c.figure)}));
        ASSERT_TRUE(runProgram({"ln", "-sf", c.target, lib->figure(c.figure) + ".hot"}));
        JmImgView* window = show(c.figure);
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(waitViewable(window->baseWidget()));
        EXPECT_EQ(window->hotSpots().length(), c.hotspots);
        EXPECT_EQ(window->highlightNext() != nullptr, c.hotspots > 0);
        EXPECT_EQ(window->helpLabelW() != nullptr, c.hotspots > 0);
        recorder->closeBook(nullptr);
        pumpPending();
    }
}

TEST_F(MediaHotspotTest, WindowsFollowTheViewThatOpenedThem)
{
    Widget shell = nullptr;
    QvmViewId view = lib->otherView(&shell);
    ASSERT_NE(view, nullptr);
    JmImgView* window = recorder->showGraphic(view, nullptr, 2, figureRef("pic.ppm").c_str(), -1);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(waitViewable(window->baseWidget()));
    pumpPending();
    ASSERT_TRUE(clickPictureColumn(window, 5, 20));
    ASSERT_TRUE(pumpUntil([] { return recorder->images().length() == 2; }));
    JmImgView* kept = show("plot.cgm");
    EXPECT_EQ(kept, nullptr); // open already, from the other view
    // The view goes: so do the figure and the figure its hotspot opened.
    QVMdestroyView(view);
    EXPECT_EQ(recorder->images().length(), 0u);
    XtDestroyWidget(shell);
}

TEST_F(MediaHotspotTest, NextAndPrevCycleThroughTheHotspots)
{
    JmImgView* window = show("pic.ppm");
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(waitViewable(window->baseWidget()));
    // "next": 0, 1, 2, none (with the message once), 0 ...; "prev" from the start: the last.
    std::vector<int> seen;
    for (int i = 0; i < 9; i++) {
        window->doHighlight(1);
        seen.push_back(window->hsCntr());
    }
    EXPECT_EQ(seen, (std::vector<int> {0, 1, 2, -1, 0, 1, 2, -1, 0}));
    EXPECT_FALSE(std::string(window->err()).empty());
    JmImgView* other = nullptr;
    recorder->closeBook(nullptr);
    other = show("pic.ppm");
    ASSERT_NE(other, nullptr);
    seen.clear();
    for (int i = 0; i < 4; i++) {
        clickWidget(other->highlightPrev());
        pumpPending();
        seen.push_back(other->hsCntr());
    }
    EXPECT_EQ(seen, (std::vector<int> {2, 1, 0, 2}));
    EXPECT_TRUE(std::string(other->err()).empty());
}

TEST_F(MediaHotspotTest, PictureAreaFollowsThePictureAndTheScreen)
{
    int screenW = WidthOfScreen(DefaultScreenOfDisplay(theApplication->display()));
    const struct {
        const char* file;
        int width;
    } cases[] = {
        // At most half the screen, and at least the control row's minimum: 530 with hotspots.
        {"wide.ppm", screenW / 2 + 27},
        {"pic.ppm", 530 + 27},
        // A metafile reports no size: 500 x 400.
        {"plot.cgm", 500 + 27},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        JmImgView* window = show(c.file);
        ASSERT_NE(window, nullptr);
        Dimension w = 0;
        XtVaGetValues(window->docArea()->baseWidget(), XmNwidth, &w, nullptr);
        EXPECT_EQ(w, c.width);
        recorder->closeBook(nullptr);
    }
}

} // namespace
