// Media windows on a book compiled at test time: figures made by outside tools open in their
// windows (a raster image file drawn with GL, a metafile from plotutils and a picture the
// engine draws), a second request raises the open window, names that leave the figures folder
// and missing files are refused, in-place objects fall back to the notice, and closeBook
// closes what is open.
#include <gtest/gtest.h>

#include <algorithm>

#include <unistd.h>

#include <fstream>

#include <Xm/Label.h>

#include "engine/image/picture_headers.h"
#include "locations/media/JmDocDisplayArea.h"
#include "locations/media/JmImage.h"
#include "MediaLibrary.h"
#include "platform/wf/WfMessageDialog.h"
#include "platform/wf/WfSharedDialogs.h"
#include "support/GlRenderer.h"
#include "support/QtMovies.h"
#include "support/ReadFile.h"


namespace {

// Xlib requires this call before any other Xlib call in a program that uses it from several
// threads. Initializers of one source file run from top to bottom, so it runs ahead of the
// environment registered below. Its result is zero when threads cannot be used; it is kept here
// because an initializer cannot fail a test, and SetUp asserts it.
const Status threadsReady = XInitThreads();

// The count and the argument array have static storage, so the pointers handed to WfApp stay valid
// after the lambda below has returned. The count covers the program name alone, and the array ends
// in a null pointer as argv does.
int testArgc = 1;
// A writable array and not a string literal, since an argv entry is a plain char pointer through
// which the name could be changed.
char testProgram[] = "mediatest";
char* testArgv[] = {testProgram, nullptr};

// Registered while the program's globals are initialized, so before any test runs. GoogleTest owns
// the environment and deletes it; the returned pointer serves to make the registration an
// initializer and is not used again.
const ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new XTestApplication([] {
        // The renderer is chosen before the application object exists, so the choice is already
        // made when the application starts to work with the display.
        chooseGlRenderer();
        new WfApp("Vordix", &testArgc, testArgv);
    }));

// One library and its standard figures serve the whole suite, while each test gets a new fixture
// object with its own mgr pointer. Files that a test adds to the figures folder stay there for the
// tests after it. A test that uses a name again must therefore write the file itself first, as two
// tests do with big.rgb.
class MediaWindowTest : public ::testing::Test {
protected:
    // Runs once, before the first test of the suite. It asserts nothing: the outcome goes into
    // made, and SetUp checks it, so that each test fails at its start when the tools or the
    // library were not there. The early return leaves made as it was, and SetUp then stops at
    // lib->ok().
    static void SetUpTestSuite()
    {
        lib = new MediaLibrary;
        if (!lib->ok())
            return;
        // Left half red, right half green: 80 x 60.
        made = runProgram({"convert", "-size", "40x60", "xc:red", "-size", "40x60", "xc:lime",
                           "+append", "sgi:" + lib->figure("pic.rgb")}) &&
               runProgram({"convert", "-size", "80x60", "xc:navy", "-fill", "yellow", "-draw",
                           "rectangle 10,10 30,30", "ppm:" + lib->figure("pic.ppm")}) &&
               runProgramToFile({"sh", "-c", "printf '0 0\\n1 1\\n2 0\\n' | graph -T cgm"},
                                lib->figure("plot.cgm"));
        // The hotspot file lies beside the picture and has its name with .hot added. The first
        // four numbers of a line are the corners of a box within the 80 x 60 picture: 0 0 25 59
        // covers columns 0 to 25 over the full height. The three boxes leave gaps between them.
        // The test of the stepping help depends on pic.ppm having this file and plot.cgm having
        // none.
        lib->dir.write("lib/KWB_bookshelves/media/books/mbook/figures/pic.ppm.hot",
                       "# three hotspots over the picture\n"
                       "0 0 25 59 :plot.cgm\n"
                       "30 0 50 59 SECTION =intro\n"
                       "55 0 79 59 PARA /power supply\n");
    }

    static void TearDownTestSuite()
    {
        // The library goes here and not with a fixture object, because the tests share it.
        // Deleting is harmless when the pointer is still null, and clearing it afterwards lets
        // SetUp notice a library that is gone.
        delete lib;
        lib = nullptr;
    }

    void SetUp() override
    {
        // A failed assertion here skips the body of the test, but GoogleTest still calls TearDown.
        // The order matters: lib is checked before made and before it is dereferenced for the
        // manager.
        ASSERT_TRUE(threadsReady);
        ASSERT_TRUE(lib && lib->ok());
        ASSERT_TRUE(made);
        mgr = lib->mgr.imgMgr();
        ASSERT_NE(mgr, nullptr);
    }

    void TearDown() override
    {
        // The manager is null when SetUp stopped early. A null book closes the windows of every
        // book, which gives the next test the empty window list that its counts start from.
        if (mgr)
            mgr->closeBook(nullptr);
        // Handles the events still queued for the closed windows now, and not in the middle of the
        // next test.
        pumpPending();
    }

    // Opens a figure by its file name for element 2, with no engine object. A null result has two
    // meanings: the figure was refused, or its window was open already and no new one was made.
    // Tests tell these apart by the warning box and by the length of the window list.
    JmImgView* show(const std::string& file, int type = JmImgView::UNKNOWN)
    {
        return mgr->showGraphic(lib->view, nullptr, 2, figureRef(file).c_str(), type);
    }

    // Opening the figure shows no window, and the warning box says why, after the file's name.
    void expectRefused(const std::string& file, const std::string& reason)
    {
        // A box still posted from an earlier step would end the wait below at once, and its old
        // text would be compared with the new reason.
        if (getTheWarningDialog()->isPosted())
            getTheWarningDialog()->unpost();
        EXPECT_EQ(show(file), nullptr);
        // The box may come up only when events are handled, hence the wait. A failed assertion in
        // this helper leaves the helper alone; the calling test goes on with its next case.
        ASSERT_TRUE(pumpUntil([] { return getTheWarningDialog()->isPosted(); }));
        EXPECT_EQ(std::string(getTheWarningDialog()->messageText()),
                  "Cannot display " + lib->figure(file) + ".\n" + reason);
        getTheWarningDialog()->unpost();
        // Counts every open window and not just this figure's, so the caller must have closed its
        // own before it calls.
        EXPECT_EQ(mgr->images().length(), 0u);
    }

    // Static because GoogleTest creates a new fixture object for each test, and the figures are
    // costly to make again.
    static MediaLibrary* lib;
    static bool made;
    // Borrowed from the library, which owns it: valid as long as lib is, and not to be deleted
    // here.
    JmImgViewMgr* mgr = nullptr;
};

MediaLibrary* MediaWindowTest::lib = nullptr;
bool MediaWindowTest::made = false;

// The text of the label, or of the warning box when the window was refused.
std::string labelText(Widget label)
{
    // Motif hands out a copy of the label's compound string, so this function must free it, as
    // well as the text made from it. A label without a string gives an empty result.
    XmString text = nullptr;
    XtVaGetValues(label, XmNlabelString, &text, nullptr);
    // Every line of it: a note may have two.
    char* said = text
                     ? static_cast<char*>(XmStringUnparse(text, nullptr, XmCHARSET_TEXT,
                                                          XmCHARSET_TEXT, nullptr, 0, XmOUTPUT_ALL))
                     : nullptr;
    std::string out = said ? said : "";
    XtFree(said);
    XmStringFree(text);
    return out;
}

// Takes out blanks but leaves line breaks and tabs. Notes are broken into lines at spaces, and the
// text read back has lost those spaces, so both sides of a comparison go through here: "is
// damaged" and "isdamaged" count as equal. The comparison therefore says nothing about the spacing
// of a message.
std::string spaceless(std::string text)
{
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    return text;
}

// The lines of the label.
int labelLines(Widget label)
{
    // The same rule of ownership as in labelText: the string read is a copy and is freed after
    // counting. Without a string the count is 0, so that a test asking for more than one line
    // fails and does not crash.
    XmString text = nullptr;
    XtVaGetValues(label, XmNlabelString, &text, nullptr);
    int lines = text ? XmStringLineCount(text) : 0;
    XmStringFree(text);
    return lines;
}

TEST_F(MediaWindowTest, ManagerFindsGlAndReplacesTheFigureScripts)
{
    EXPECT_EQ(mgr->hasGlExt(), 1);
    QvmScriptConstructProc construct = nullptr;
    QvmScriptRefreshProc refresh = nullptr;
    QvmScriptDestructProc destroy = nullptr;
    void* data = nullptr;
    // Each script name must lead to the manager's own static function. The refresh and destroy
    // functions are asked for because the call returns them too, but they are not compared.
    const struct {
        const char* name;
        QvmScriptConstructProc construct;
    } scripts[] = {{"jqr-raster", JmImgViewMgr::grfxView},
                   {"jqr-vector", JmImgViewMgr::vectorView},
                   {"kwb-audio", JmImgViewMgr::audioView},
                   {"kwb-custom", JmImgViewMgr::mediaView}};
    for (const auto& s : scripts) {
        SCOPED_TRACE(s.name);
        ASSERT_EQ(
            QVMgetScriptFunctions(lib->context(), s.name, &construct, &refresh, &destroy, &data),
            0);
        EXPECT_EQ(construct, s.construct);
        // The static functions get the manager back through this pointer, as the direct calls of
        // grfxView and mediaView in this file pass it. Another value here would make a launched
        // script work on the wrong object.
        EXPECT_EQ(data, mgr);
    }
}

TEST_F(MediaWindowTest, FiguresOpenInTheirWindows)
{
    // One figure for each way of drawing: an SGI file drawn with GL, a metafile, and a picture
    // that the engine draws. The type column is what the window must find out by itself, since the
    // reference passed below names the file and a title but no type.
    const struct {
        const char* file;
        int type;
        bool gl;
    } figures[] = {{"pic.rgb", JmImgView::RGB_FILE, true},
                   {"plot.cgm", JmImgView::VECTOR, false},
                   {"pic.ppm", JmImgView::ENGINE_RASTER, false}};
    for (const auto& f : figures) {
        SCOPED_TRACE(f.file);
        // Opened the way the engine opens a figure reference.
        auto* window = static_cast<JmImgView*>(JmImgViewMgr::grfxView(
            lib->view, mgr, nullptr, 2, (figureRef(f.file) + " title=\"Figure\"").c_str()));
        ASSERT_NE(window, nullptr) << mgr->images().length();
        EXPECT_EQ(window->itype(), f.type);
        EXPECT_STREQ(window->fname(), lib->figure(f.file).c_str());
        EXPECT_STREQ(window->title(), "Figure");
        ASSERT_TRUE(waitViewable(window->baseWidget()));
        ASSERT_NE(window->image(), nullptr);
        // A picture has an engine graphic id exactly when it is not drawn with GL. The raster
        // image file is shown through the GL widget and has none.
        EXPECT_EQ(window->image()->gId() != nullptr, !f.gl);
        if (f.gl) {
            Widget gl = window->docArea()->glDoc();
            ASSERT_NE(gl, nullptr);
            EXPECT_EQ(window->image()->width(), 80);
            // Drawn bottom row first: the left half red, the right half green.
            EXPECT_TRUE(pumpUntil([&] { return pixelAt(gl, 5, 30) == 0xFF0000; }))
                << std::hex << pixelAt(gl, 5, 30);
            // Column 70 lies in the right half, which starts at column 40. It is read without
            // waiting because the wait above has already seen the picture drawn.
            EXPECT_EQ(pixelAt(gl, 70, 30), 0x00FF00);
            EXPECT_NE(window->docArea()->glContext(), nullptr);
        }
        EXPECT_NE(window->printButton(), nullptr);
        EXPECT_NE(window->closeButton(), nullptr);
        pumpPending();
        EXPECT_TRUE(screenshot(shellOf(window->baseWidget()), std::string("figure-") + f.file));
        EXPECT_EQ(mgr->findImg(window->fname()), window);
        clickWidget(window->closeButton());
        // The click is handled by the event loop, so the window leaves the list only while events
        // are pumped. The pointer must not be used after this, and the next figure starts from an
        // empty list.
        EXPECT_TRUE(pumpUntil([&] { return mgr->images().length() == 0; }));
    }
}

TEST_F(MediaWindowTest, BookElementsScriptOpensItsFigure)
{
    // The element's figure script, launched the way a reader's click launches it.
    unsigned long para = lib->firstOf("p");
    // Zero means that the book has no such element. The test stops here, since launching element 0
    // would check nothing about the figure's script.
    ASSERT_NE(para, 0ul);
    ASSERT_EQ(QVMlaunchScript(lib->view, para), 0);
    ASSERT_EQ(mgr->images().length(), 1u);
    JmImgView* window = mgr->images()[0];
    // A window opened by the engine carries the engine's object id, unlike those that show() opens
    // with a null one.
    EXPECT_NE(window->xId(), nullptr);
    EXPECT_EQ(window->vId(), lib->view);
    EXPECT_EQ(window->eid(), para);
    EXPECT_STREQ(window->title(), "Engine figure");
    EXPECT_EQ(window->itype(), JmImgView::RGB_FILE);
    // Launched again: the same window.
    ASSERT_EQ(QVMlaunchScript(lib->view, para), 0);
    EXPECT_EQ(mgr->images().length(), 1u);
    // Closed by its button: the engine forgets the object, and a new launch opens it anew.
    ASSERT_TRUE(waitViewable(window->closeButton()));
    clickWidget(window->closeButton());
    EXPECT_TRUE(pumpUntil([&] { return mgr->images().length() == 0; }));
    ASSERT_EQ(QVMlaunchScript(lib->view, para), 0);
    ASSERT_EQ(mgr->images().length(), 1u);
    // The book's view closing takes its figure window with it.
    Widget shell = nullptr;
    // A second view of the same book in a shell of its own. The windows of the first view are
    // closed next, so that the single window counted after the launch belongs to this view.
    QvmViewId other = lib->otherView(&shell);
    ASSERT_NE(other, nullptr);
    mgr->closeBook(nullptr);
    ASSERT_EQ(QVMlaunchScript(other, para), 0);
    ASSERT_EQ(mgr->images().length(), 1u);
    QVMdestroyView(other);
    // Checked without pumping events: destroying the view must take its figure window away before
    // the call returns.
    EXPECT_EQ(mgr->images().length(), 0u);
    // The shell belongs to the test, which destroys it after the view shown in it.
    XtDestroyWidget(shell);
}

// A figure opened from the book is recorded in the history, and replaying the event opens it
// again.
TEST_F(MediaWindowTest, AnOpenedFigureIsRecordedAndReopensFromTheHistory)
{
    unsigned long para = lib->firstOf("p");
    ASSERT_NE(para, 0ul);
    QvmHistoryId history = QVMnewHistory(lib->context(), 50);
    ASSERT_EQ(QVMtoggleHistory(history, 1), 0);
    // The size before the launch is read and not taken to be zero. History items are numbered from
    // 1, so the new one is recorded + 1: with 0 items before, the figure is item 1.
    int recorded = QVMinqHistorySize(history);
    ASSERT_EQ(QVMlaunchScript(lib->view, para), 0);
    ASSERT_EQ(mgr->images().length(), 1u);
    ASSERT_EQ(QVMinqHistorySize(history), recorded + 1);
    EXPECT_EQ(QVMinqHistoryElement(history, recorded + 1), para);
    EXPECT_NE(std::string(QVMinqHistoryTitle(history, recorded + 1)).find("Engine figure"),
              std::string::npos)
        << QVMinqHistoryTitle(history, recorded + 1);
    mgr->closeBook(nullptr);
    // The window must be gone before the replay. With it still open, the request would raise that
    // window, and the count of 1 below would prove nothing.
    ASSERT_EQ(mgr->images().length(), 0u);
    EXPECT_EQ(QVMplayHistoryItem(history, recorded + 1), 0);
    ASSERT_EQ(mgr->images().length(), 1u);
    EXPECT_EQ(mgr->images()[0]->eid(), para);
    QVMdestroyHistory(history);
}

TEST_F(MediaWindowTest, SecondRequestRaisesTheOpenWindow)
{
    JmImgView* first = show("pic.rgb");
    ASSERT_NE(first, nullptr);
    // Null here is no refusal: it says that no new window was made, which the unchanged count
    // confirms. Callers must not take a null result as a failure without looking further.
    EXPECT_EQ(show("pic.rgb"), nullptr);
    EXPECT_EQ(mgr->images().length(), 1u);
    JmImgView* other = show("plot.cgm", JmImgView::VECTOR);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(mgr->images().length(), 2u);
    // The other way to look up a window: by the engine's graphic id and not by file name. It needs
    // a picture that the engine draws, which is why plot.cgm is used and not pic.rgb, whose id is
    // null.
    EXPECT_EQ(mgr->findImg(other->image()->gId()), other);
    // A book without windows closes nothing; a null book closes all.
    mgr->closeBook(reinterpret_cast<QvmBookId>(&other));
    // The id passed above is the address of a local variable, which is no book's id, so it matches
    // neither window and both must stay open.
    EXPECT_EQ(mgr->images().length(), 2u);
    mgr->closeBook(nullptr);
    EXPECT_EQ(mgr->images().length(), 0u);
}

TEST_F(MediaWindowTest, RefusedReferencesOpenNothing)
{
    // A figure outside the book's figures folder, by name or through a link, is never opened.
    ASSERT_TRUE(runProgram({"cp", lib->figure("pic.rgb"), lib->dir.file("outside.rgb")}));
    // The references cover an empty string, one with no file name, a file that does not exist, a
    // path that climbs out of the folder, one that goes down into a subfolder, and the parent
    // folder itself. Each must be refused without leaving a window in the list.
    const char* refs[] = {"",
                          "title=\"no file\"",
                          "filename=\"missing.rgb\"",
                          "filename=\"../../../../../outside.rgb\"",
                          "filename=\"sub/pic.rgb\"",
                          "filename=\"..\""};
    for (const char* ref : refs) {
        SCOPED_TRACE(ref);
        EXPECT_EQ(mgr->showGraphic(lib->view, nullptr, 2, ref, -1), nullptr);
        EXPECT_EQ(mgr->images().length(), 0u);
    }
    // Named absolutely, a file is read only in the book's library or the data directory.
    EXPECT_EQ(mgr->showGraphic(lib->view, nullptr, 2,
                               ("filename=\"" + lib->dir.file("outside.rgb") + "\"").c_str(), -1),
              nullptr);
    // The copy exists and is a picture that opens from the figures folder, so its place outside
    // the library is what makes the difference. AFigureNamedAbsolutelyInTheLibraryOpens checks the
    // other side of the same rule.
    EXPECT_EQ(mgr->images().length(), 0u);
}

TEST_F(MediaWindowTest, OnlyPicturesWithHotspotsTellHowToStepThroughThem)
{
    const struct {
        const char* file;
        int type;
        bool told;
    } cases[] = {{"pic.ppm", JmImgView::ENGINE_RASTER, true},
                 {"plot.cgm", JmImgView::VECTOR, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        JmImgView* window = show(c.file, c.type);
        ASSERT_NE(window, nullptr);
        // The pattern finds a widget named help at any depth below the shell. Its presence is
        // compared with the table, so help that turns up for a picture without hotspots fails the
        // test just as missing help does.
        EXPECT_EQ(XtNameToWidget(shellOf(window->baseWidget()), "*help") != nullptr, c.told);
        mgr->closeBook(nullptr);
    }
}

TEST_F(MediaWindowTest, AMissingFigureIsSaidToBeMissing)
{
    // A figure reference, and a custom object drawn in a window, naming a file not there.
    std::string expected = "The figure file " + lib->figure("frobpic.gif") +
                           " is missing: the book's figures go in its figures folder.";
    // Both ways of naming a file must give the same sentence, though the custom object takes its
    // file from parm1 and the figure reference from filename. The text has no "Cannot display"
    // line before it, so expectRefused does not fit here.
    for (bool custom : {false, true}) {
        SCOPED_TRACE(custom ? "custom object" : "figure reference");
        if (getTheWarningDialog()->isPosted())
            getTheWarningDialog()->unpost();
        if (custom)
            EXPECT_EQ(JmImgViewMgr::mediaView(lib->view, mgr, nullptr, 2,
                                              "type=KWBVIDEO parm1=\"frobpic.gif\""),
                      nullptr);
        else
            EXPECT_EQ(show("frobpic.gif"), nullptr);
        ASSERT_TRUE(pumpUntil([] { return getTheWarningDialog()->isPosted(); }));
        EXPECT_EQ(std::string(getTheWarningDialog()->messageText()), expected);
        getTheWarningDialog()->unpost();
    }
    EXPECT_EQ(mgr->images().length(), 0u);
}

TEST_F(MediaWindowTest, AFigureNamedAbsolutelyInTheLibraryOpens)
{
    std::string ref = "filename=\"" + lib->figure("pic.rgb") + "\"";
    ASSERT_NE(mgr->showGraphic(lib->view, nullptr, 2, ref.c_str(), -1), nullptr);
    EXPECT_EQ(mgr->images().length(), 1u);
    mgr->closeBook(nullptr);
}

TEST_F(MediaWindowTest, TallPicturesKeepTheirButtonsOnTheScreen)
{
    // Pictures taller than the screen scroll inside a window that fits it; a GL picture partly
    // off the screen is drawn without the server's refusal to read it back ending the program.
    const struct {
        const char* file;
        const char* size;
        const char* format;
    } pictures[] = {{"tall.rgb", "300x2000", "sgi"},
                    {"big.rgb", "2000x1500", "sgi"},
                    {"tall.ppm", "300x2000", "ppm"}};
    for (const auto& p : pictures) {
        SCOPED_TRACE(p.file);
        ASSERT_TRUE(runProgram({"convert", "-size", p.size, "gradient:red-blue",
                                std::string(p.format) + ":" + lib->figure(p.file)}));
        JmImgView* window = show(p.file);
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(waitViewable(window->closeButton()));
        // Laying out the window can raise further events, such as a resize that leads to an
        // exposure. Several rounds let the sizes settle before they are measured.
        for (int i = 0; i < 5; i++)
            pumpPending();
        Widget shell = shellOf(window->baseWidget());
        int screenH = HeightOfScreen(XtScreen(shell));
        // The variable types must match those of the resources, because XtVaGetValues writes
        // through untyped pointers: a width or height is a Dimension and a coordinate is a
        // Position. An int would be filled only in part.
        Dimension shellH = 0, closeH = 0;
        XtVaGetValues(shell, XmNheight, &shellH, nullptr);
        XtVaGetValues(window->closeButton(), XmNheight, &closeH, nullptr);
        Position x = 0, y = 0;
        // Turns the button's own corner (0, 0) into screen coordinates, so y + closeH is its
        // bottom edge on the screen. With y at 700 and a button 30 high, the edge is at 730, which
        // must not exceed the screen's height.
        XtTranslateCoords(window->closeButton(), 0, 0, &x, &y);
        EXPECT_LE(shellH, screenH);
        EXPECT_LE(y + closeH, screenH);
        clickWidget(window->closeButton());
        EXPECT_TRUE(pumpUntil([&] { return mgr->images().length() == 0; }));
    }
}

TEST_F(MediaWindowTest, TypeComesFromTheFirstBytes)
{
    // The bytes 01 da are 474, the magic number of an SGI file. A metafile's first word holds
    // class << 12, id << 5 and the length: 0x003a is class 0, element 1, length 26; 0x0020 has
    // length 0; and 0x003f has 31, which says that the length follows in the next word. 0x0040 is
    // element 2 and so no beginning. The strings are given their lengths because a zero byte would
    // end them.
    const struct {
        const char* name;
        std::string bytes;
        int type;
    } files[] = {
        {"magic474", std::string("\x01\xda\x00\x01", 4), JmImgView::RGB_FILE},
        {"begin58", std::string("\x00\x3a\x00\x00", 4), JmImgView::VECTOR},
        {"beginNoName", std::string("\x00\x20\x00\x00", 4), JmImgView::VECTOR},
        {"beginLong", std::string("\x00\x3f\x00\x10", 4), JmImgView::VECTOR},
        {"otherCommand", std::string("\x00\x40\x00\x00", 4), JmImgView::ENGINE_RASTER},
        {"short474", std::string("\x01\xda\x00", 3), JmImgView::ENGINE_RASTER},
        {"text", "GIF89a....", JmImgView::ENGINE_RASTER},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        JmImgView view("JmImgView");
        // The object is set up without a manager or a view and is not opened: finding the type
        // needs the file alone. With no title given, the file name serves as title, as checked
        // below.
        view.init(nullptr, nullptr, 0, lib->dir.write(f.name, f.bytes).c_str(), nullptr, -1, 0, 0,
                  0, 1, nullptr);
        EXPECT_EQ(view.determineType(), f.type);
        EXPECT_STREQ(view.title(), view.fname());
    }
    JmImgView missing("JmImgView");
    missing.init(nullptr, nullptr, 0, lib->dir.file("none").c_str(), "t", -1, 0, 0, 0, 1, nullptr);
    // A file that cannot be opened gives -1 and an error naming its path, unlike a file of unknown
    // bytes, which is left to the engine as a raster picture.
    EXPECT_EQ(missing.determineType(), -1);
    EXPECT_NE(std::string(missing.err()).find(lib->dir.file("none")), std::string::npos);
}

TEST_F(MediaWindowTest, ADamagedRgbFileShowsTheRowsReadAndSaysWhy)
{
    // 80 x 138 red, run-length coded by ImageMagick (which codes only 8-bit samples so).
    std::string made = lib->figure("red.rgb");
    ASSERT_TRUE(runProgram({"convert", "-size", "80x138", "xc:red", "-depth", "8", "-compress",
                            "RLE", "sgi:" + made}));
    const std::string whole = readFile(made);
    // The file starts with a header of 512 bytes, then a table of row offsets and a table of row
    // lengths, 4 bytes an entry for each row of each channel: 8 * 138 * 3 = 3312 bytes, so pixel
    // data starts at 3824. A shorter file would make the replacement below write in the wrong
    // place.
    ASSERT_GT(whole.size(), 512u + 8 * 138 * 3);
    // Byte 2 of the header tells the storage: 1 is run-length coded. The row tables exist in that
    // form alone, so the edit below would damage pixels in a verbatim file.
    ASSERT_EQ(whole[2], 1) << "not run-length coded";
    // The green of row 57 (from the bottom) points past the end of the file.
    std::string oneRow = whole;
    // Offsets are stored channel after channel, each from the bottom row up. Green is the second
    // channel, so its row 57 is entry 57 + 138 = 195, at byte 512 + 4 * 195 = 1292. The new offset
    // is a big-endian number far beyond the file's size.
    oneRow.replace(512 + 4 * (57 + 138), 4, std::string("\x7f\xff\xff\x00", 4));
    std::ofstream(lib->figure("onerow.rgb"), std::ios::binary) << oneRow;
    // Nothing after the row tables.
    std::ofstream(lib->figure("hollow.rgb"), std::ios::binary)
        << whole.substr(0, 512 + 8 * 138 * 3);

    JmImgView* window = show("onerow.rgb");
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(waitViewable(window->closeButton()));
    ASSERT_NE(window->helpLabelW(), nullptr);
    EXPECT_EQ(spaceless(labelText(window->helpLabelW())),
              spaceless("The RGB image file onerow.rgb is damaged: rows that could not be read "
                        "are shown black."));
    // One bad channel makes one bad row: rows are counted here, not entries of the table.
    EXPECT_EQ(window->image()->badRows(), 1u);
    // Rows are drawn bottom first: row 57 is the 81st from the top.
    Widget gl = window->docArea()->glDoc();
    EXPECT_TRUE(pumpUntil([&] { return pixelAt(gl, 5, 79) == 0xFF0000; }))
        << std::hex << pixelAt(gl, 5, 79);
    // Row 57 from the bottom is y = 138 - 1 - 57 = 80. It is wholly black although its red data is
    // intact, while the rows on both sides, 79 and 81, stay red.
    EXPECT_EQ(pixelAt(gl, 5, 80), 0x000000);
    EXPECT_EQ(pixelAt(gl, 70, 81), 0xFF0000);
    EXPECT_TRUE(screenshot(shellOf(window->baseWidget()), "figure-damaged-rgb"));
    clickWidget(window->closeButton());
    EXPECT_TRUE(pumpUntil([&] { return mgr->images().length() == 0; }));

    // With no row to show, the window is refused for the file, not for the display.
    JmImgView hollow("JmImgView");
    std::string path = lib->figure("hollow.rgb");
    // The window is made directly and not through show(), because its error text is read after the
    // refusal. It must be built before it is opened, and closed before the local object goes out
    // of scope.
    hollow.init(mgr, lib->view, 2, path.c_str(), "hollow", -1, 0, 0, 0, 1, nullptr);
    hollow.build();
    EXPECT_EQ(hollow.openView(), 0);
    EXPECT_EQ(std::string(hollow.err()),
              "The RGB image file " + path + " cannot be read: it is damaged or of another kind.");
    hollow.closeView(0);
}

// The header of an SGI image file of one channel of bytes, stored verbatim, and no pixels.
std::string rgbHeader(int width, int height)
{
    // The high byte comes first: 474 gives 01 da and 20000 gives 4e 20. The braces make a string
    // of two characters even when one of them is zero.
    auto be16 = [](int v) { return std::string {(char)(v >> 8 & 0xff), (char)(v & 0xff)}; };
    // The fields are the magic number, storage 0 (verbatim), 1 byte a sample, 2 dimensions, width,
    // height and 1 channel. They take 12 bytes, and zeros fill the header up to 512.
    std::string header = be16(474) + std::string(1, '\0') + std::string(1, '\1') + be16(2) +
                         be16(width) + be16(height) + be16(1);
    return header + std::string(512 - header.size(), '\0');
}


TEST_F(MediaWindowTest, ARefusedPictureSaysWhyWithItsSize)
{
    // Sizes are rounded up to whole MB: 20000 x 20000 grey bytes are 381.5 MB, reported as 382.
    // The SGI picture counts 4 bytes a pixel though its file has one channel, hence 1526. These
    // sides stay below 32767, so the memory limit decides; 40000 x 100 needs little memory and
    // fails by its side. The greymaps and pixmaps differ in the sample maximum: letters, zero, too
    // large, left out and negative.
    const struct {
        const char* file;
        std::string bytes;
        const char* reason; // the line after "Cannot display <path>.": the reader's message
    } cases[] = {
        {"big.tif", cutGreyTiff(20000, 20000),
         "Warning: The TIFF file cannot be shown: 20000 by 20000 pixels take 382 MB, more than the "
         "256 MB "
         "a picture may take."},
        {"huge.tif", cutGreyTiff(30000, 30000),
         "Warning: The TIFF file cannot be shown: 30000 by 30000 pixels take 859 MB, more than the "
         "256 MB "
         "a picture may take."},
        {"big.gif", cutInterlacedGif(20000, 20000),
         "Warning: The Gif file cannot be shown: 20000 by 20000 pixels take 382 MB, more than the "
         "256 MB "
         "a picture may take."},
        {"wide.cal", calsHeader("040000,000100"),
         "Warning: The CALS file cannot be shown: 40000 by 100 pixels is more than 32767 a side."},
        {"big.rgb", rgbHeader(20000, 20000),
         "20000 by 20000 pixels take 1526 MB, more than the 256 MB a picture may take."},
        {"new.gif", "GIF89a" + std::string(20, '\0'),
         "Warning: The GIF file cannot be shown: it is a GIF89a picture, and only GIF87a pictures "
         "are "
         "read."},
        {"letters.pgm", "P5\n16000 1\nxx\n0123456789abcdef",
         "Warning: The greymap file cannot be shown: its maximum sample value is not a whole "
         "number from "
         "1 to 65535."},
        {"zero.pgm", "P5\n16000 1\n0\n0123456789abcdef",
         "Warning: The greymap file cannot be shown: its maximum sample value is not a whole "
         "number from "
         "1 to 65535."},
        {"large.pgm", "P5\n16000 1\n70000\n0123456789abcdef",
         "Warning: The greymap file cannot be shown: its maximum sample value is not a whole "
         "number from "
         "1 to 65535."},
        {"empty.ppm", "P6\n16000 1\n\n0123456789abcdef",
         "Warning: The pixmap file cannot be shown: its maximum sample value is not a whole number "
         "from "
         "1 to 65535."},
        {"negative.ppm", "P6\n16000 1\n-255\n0123456789abcdef",
         "Warning: The pixmap file cannot be shown: its maximum sample value is not a whole number "
         "from "
         "1 to 65535."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // Written into the folder that lib->figure() names, so that show() finds the file by its
        // bare name.
        lib->dir.write("lib/KWB_bookshelves/media/books/mbook/figures/" + std::string(c.file),
                       c.bytes);
        expectRefused(c.file, c.reason);
    }
}

// A movie named by a figure reference opens in the movie window, which names why it cannot
// show one of sound alone.
TEST_F(MediaWindowTest, ASoundOnlyMovieAsAFigureSaysWhy)
{
    if (!haveFfmpegPeer())
        GTEST_SKIP() << "ffmpeg is not installed";
    std::string soundOnly = lib->figure("sound-only.mov");
    ASSERT_TRUE(runProgram({"ffmpeg", "-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi",
                            "-i", "sine=frequency=440:sample_rate=11025:duration=1", "-c:a",
                            "pcm_s16be", "-movflags", "faststart", "-f", "mov", soundOnly}));
    ASSERT_TRUE(patchQtFtypToMdat(soundOnly));
    if (getTheWarningDialog()->isPosted())
        getTheWarningDialog()->unpost();
    // The refusal comes from the movie window, whose message starts in its own way, so the box is
    // checked here and not with expectRefused.
    EXPECT_EQ(show("sound-only.mov"), nullptr);
    ASSERT_TRUE(pumpUntil([] { return getTheWarningDialog()->isPosted(); }));
    EXPECT_STREQ(getTheWarningDialog()->messageText(),
                 "This movie cannot be shown: Movie without an image track.");
    getTheWarningDialog()->unpost();
}

// Pictures cut short show what could be read and say that they are damaged.
TEST_F(MediaWindowTest, ACutPictureSaysItIsDamaged)
{
    // The whole pictures are kept outside the figures folder, and only their cut copies go into
    // it. The 200 colours fit the 256 of a GIF, and the gif87 format is asked for because GIF89a
    // pictures are refused.
    ASSERT_TRUE(runProgram({"convert", "-size", "80x60", "plasma:", "-colors", "200",
                            "gif87:" + lib->dir.file("whole.gif")}));
    ASSERT_TRUE(runProgram({"convert", "-size", "80x60", "gradient:", "-depth", "8",
                            "pgm:" + lib->dir.file("whole.pgm")}));
    const struct {
        const char* whole;
        const char* cut;
    } cases[] = {{"whole.gif", "cut.gif"}, {"whole.pgm", "cut.pgm"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cut);
        std::string whole = readFile(lib->dir.file(c.whole));
        // Half of the file keeps the header at its front, so the size is known and the window can
        // open; what is lost is the later part of the pixels.
        lib->dir.write("lib/KWB_bookshelves/media/books/mbook/figures/" + std::string(c.cut),
                       whole.substr(0, whole.size() / 2));
        JmImgView* window = show(c.cut);
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(waitViewable(window->closeButton()));
        EXPECT_TRUE(window->image()->damaged());
        ASSERT_NE(window->helpLabelW(), nullptr);
        EXPECT_STREQ(XtName(window->helpLabelW()), "damaged");
        EXPECT_EQ(
            spaceless(labelText(window->helpLabelW())),
            spaceless("The picture " + std::string(c.cut) +
                      " is damaged or cut short: only the part that could be read is shown."));
        EXPECT_TRUE(screenshot(shellOf(window->baseWidget()), std::string("figure-") + c.cut));
        clickWidget(window->closeButton());
        EXPECT_TRUE(pumpUntil([&] { return mgr->images().length() == 0; }));
    }
    // The whole picture says nothing.
    ASSERT_TRUE(runProgram({"cp", lib->dir.file("whole.gif"), lib->figure("whole.gif")}));
    JmImgView* window = show("whole.gif");
    ASSERT_NE(window, nullptr);
    // The check against the cut copy: the same picture uncut has neither the damage mark nor a
    // note, so the note comes from the cut and not from the kind of file.
    EXPECT_FALSE(window->image()->damaged());
    EXPECT_EQ(window->helpLabelW(), nullptr);
}

// Pictures of more colours than the engine's table holds show each pixel in the nearest of 256
// colours chosen to cover the picture, and say so; a cut colour pixmap says both that it is
// damaged and that its colours are reduced.
TEST_F(MediaWindowTest, PicturesOfMoreColoursSayWhatIsNotShown)
{
    // Exactly one colour more than the table holds. Columns 0 to 255 give 256 colours (x, 0, 255 -
    // x), the same in both rows. Column 256 repeats the colour of column 0 in the first row, since
    // 256 & 255 is 0, and is (255, 1, 0) in the second, the 257th colour.
    std::string c257 = "P6\n257 2\n255\n";
    for (int row = 0; row < 2; row++)
        for (int x = 0; x < 257; x++)
            c257 += x == 256 && row == 1
                        ? std::string {'\xff', '\x01', '\0'}
                        : std::string {(char)(x & 255), '\0', (char)(255 - (x & 255))};
    std::ofstream(lib->figure("c257.ppm"), std::ios::binary) << c257;
    // Some 65,000 colours, as a photograph has.
    ASSERT_TRUE(runProgram({"convert", "-seed", "3", "-size", "300x220", "plasma:", "-depth", "8",
                            "ppm:" + lib->figure("photo.ppm")}));
    for (const char* name : {"c257", "photo"})
        ASSERT_TRUE(runProgramToFile(
            {"pnmtotiff", "-truecolor", "-lzw", lib->figure(std::string(name) + ".ppm")},
            lib->figure(std::string(name) + ".tif")));
    ASSERT_TRUE(runProgram({"cp", VORDIX_SOURCE_DIR "/tests/fixtures/image/many-colours.ppm",
                            lib->figure("many.ppm")}));
    std::string photo = readFile(lib->figure("photo.ppm"));
    std::ofstream(lib->figure("cut.ppm"), std::ios::binary) << photo.substr(0, photo.size() / 2);
    const std::string fewer = "Not all of the picture's colours are shown. The ";
    const std::string holds = " image has more colours than the 256 its colour table holds: ";
    const std::string nearest =
        "each pixel is shown in the nearest of 256 colours chosen to cover the picture.";
    // A picture both cut and of too many colours has one note that holds both texts, damage first,
    // and the widget is named for the damage. The texts are joined without a blank, which does not
    // matter as both sides are compared without blanks.
    const struct {
        const char* file;
        const char* note; // the note's name
        std::string text; // its lines, one after the other
        int lines;
    } cases[] = {
        {"c257.ppm", "reduced", fewer + "pixmap" + holds + nearest, 1},
        {"many.ppm", "reduced", fewer + "pixmap" + holds + nearest, 1},
        {"c257.tif", "reduced", fewer + "TIFF" + holds + nearest, 1},
        {"photo.ppm", "reduced", fewer + "pixmap" + holds + nearest, 1},
        {"photo.tif", "reduced", fewer + "TIFF" + holds + nearest, 1},
        {"cut.ppm", "damaged",
         "The picture cut.ppm is damaged or cut short: only the part that could be read is "
         "shown." +
             fewer + "pixmap" + holds + nearest,
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        JmImgView* window = show(c.file);
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(waitViewable(window->closeButton()));
        ASSERT_NE(window->helpLabelW(), nullptr);
        EXPECT_STREQ(XtName(window->helpLabelW()), c.note);
        // The note's lines break at spaces, which the lines read back leave out.
        EXPECT_EQ(spaceless(labelText(window->helpLabelW())), spaceless(c.text));
        // The last column is the number of sentences' paragraphs before wrapping, so the label
        // must have more lines than that: at least 2 for the colour note alone and at least 3 when
        // the damage is told too.
        EXPECT_GT(labelLines(window->helpLabelW()), c.lines);
        // Broken into lines, it keeps the window of a small picture narrow.
        Dimension width = 0;
        XtVaGetValues(shellOf(window->baseWidget()), XmNwidth, &width, nullptr);
        EXPECT_LT(width, 700) << width;
        EXPECT_TRUE(screenshot(shellOf(window->baseWidget()), std::string("colours-") + c.file));
        clickWidget(window->closeButton());
        EXPECT_TRUE(pumpUntil([&] { return mgr->images().length() == 0; }));
    }
}

// TIFF files of kinds the engine does not read, as tools write them, say why in the box.
TEST_F(MediaWindowTest, RefusedTiffKindsSayWhy)
{
    ASSERT_TRUE(runProgram({"convert", "-size", "40x30", "gradient:", "-depth", "8",
                            "pgm:" + lib->dir.file("grey.pgm")}));
    ASSERT_TRUE(runProgram({"convert", "-size", "40x30", "plasma:", "-depth", "8",
                            "ppm:" + lib->dir.file("rgb.ppm")}));
    ASSERT_TRUE(runProgram({"convert", lib->dir.file("grey.pgm"), "-threshold", "50%",
                            "pbm:" + lib->dir.file("bw.pbm")}));
    ASSERT_TRUE(runProgram({"convert", lib->dir.file("grey.pgm"), "-depth", "16",
                            "pgm:" + lib->dir.file("grey16.pgm")}));
    // The sources are stored without compression, so that each feature the engine refuses comes
    // from the tiffcp step below. The program writes to its standard output, which is sent to the
    // file.
    for (const char* name : {"grey.pgm", "rgb.ppm", "bw.pbm", "grey16.pgm"}) {
        std::string from = lib->dir.file(name);
        ASSERT_TRUE(runProgramToFile({"pnmtotiff", "-none", from}, from + ".tif"));
    }
    const std::string refused = "Warning: The TIFF file cannot be shown: ";
    // Each case brings in one unsupported feature on a source that can carry it: Group 3 needs a
    // black and white picture, and separate planes need a colour one. For lzw:2 the predictor must
    // be named and not the compression, since LZW files without a predictor do open, as photo.tif
    // shows.
    const struct {
        const char* file;
        std::vector<std::string> tiffcp;
        const char* source;
        std::string reason;
    } cases[] = {
        {"g3.tif",
         {"-c", "g3"},
         "bw.pbm",
         refused + "its compression 3 (CCITT Group 3) is not supported."},
        {"jpeg.tif",
         {"-c", "jpeg"},
         "rgb.ppm",
         refused + "its compression 7 (JPEG) is not supported."},
        {"zip.tif",
         {"-c", "zip"},
         "grey.pgm",
         refused + "its compression 8 (Deflate) is not supported."},
        {"deep.tif",
         {"-c", "none"},
         "grey16.pgm",
         refused + "its samples of 16 bits are not supported."},
        {"predictor.tif",
         {"-c", "lzw:2"},
         "grey.pgm",
         refused + "its samples are stored with predictor 2, and predictors are not supported."},
        {"planes.tif",
         {"-c", "none", "-p", "separate"},
         "rgb.ppm",
         refused + "its samples in separate planes are not supported."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // The options come before the source and the target. For predictor.tif the command is
        // tiffcp -c lzw:2, then grey.pgm.tif in the library's folder, then predictor.tif in the
        // figures folder.
        std::vector<std::string> argv = {"tiffcp"};
        argv.insert(argv.end(), c.tiffcp.begin(), c.tiffcp.end());
        argv.push_back(lib->dir.file(c.source) + ".tif");
        argv.push_back(lib->figure(c.file));
        ASSERT_TRUE(runProgram(argv));
        expectRefused(c.file, c.reason);
    }
}

// A movie cut short, used as a figure, says that it is damaged or unreadable.
TEST_F(MediaWindowTest, ACutMovieAsAFigureSaysItIsDamaged)
{
    if (!haveFfmpegPeer())
        GTEST_SKIP() << "ffmpeg is not installed";
    QtMovieRecipe recipe;
    recipe.frames = 20;
    ASSERT_TRUE(makeQtMovie(lib->dir.file("whole.mov"), recipe));
    // The same with its index at the end, as the movie library writes its own: one data atom
    // over all that comes before the index.
    std::string atEnd = lib->dir.file("end.mov");
    ASSERT_TRUE(runProgram({"ffmpeg", "-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi",
                            "-i", "testsrc=size=64x48:rate=10", "-t", "2", "-c:v", "qtrle",
                            "-pix_fmt", "rgb24", "-use_editlist", "0", atEnd}));
    std::string whole = readFile(lib->dir.file("whole.mov")), end = readFile(atEnd);
    // Searched from the end, where this file has its index: the same four letters could also occur
    // by chance in the picture data before it.
    size_t index = end.rfind("moov");
    ASSERT_NE(index, std::string::npos);
    // An atom starts with its 4-byte size, and the letters of its type follow, so the index begins
    // 4 bytes before the place found.
    index -= 4;
    // The first atom's size and type are overwritten with a big-endian size equal to the index's
    // position and the type mdat, so one atom reaches from byte 0 to the index. An index at 0x1234
    // gives 00 00 12 34. Eight bytes replace eight, so the offsets stored in the index still hold.
    end.replace(0, 8,
                std::string {char(index >> 24), char(index >> 16), char(index >> 8), char(index)} +
                    "mdat");
    // Three places to cut: in the middle, soon after the start, and in the last 300 bytes, where
    // the second movie has its index.
    const struct {
        const char* file;
        std::string bytes;
    } cases[] = {
        {"half.mov", whole.substr(0, whole.size() / 2)},
        {"short.mov", whole.substr(0, 200)},
        {"endcut.mov", end.substr(0, end.size() - 300)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        std::ofstream(lib->figure(c.file), std::ios::binary) << c.bytes;
        if (getTheWarningDialog()->isPosted())
            getTheWarningDialog()->unpost();
        EXPECT_EQ(show(c.file), nullptr);
        ASSERT_TRUE(pumpUntil([] { return getTheWarningDialog()->isPosted(); }));
        std::string said = getTheWarningDialog()->messageText();
        // Looking for the text at position 0 alone tests that the message begins with it. The rest
        // may differ from one cut to another, so just the word "damaged" is asked of it.
        EXPECT_EQ(said.rfind("This movie cannot be shown: ", 0), 0u) << said;
        EXPECT_NE(said.find("damaged"), std::string::npos) << said;
        getTheWarningDialog()->unpost();
    }
}

TEST_F(MediaWindowTest, InPlaceObjectsAndTheirNotices)
{
    Widget shell = makeShell("inPlace", 300, 200);
    Widget form = XtVaCreateManagedWidget("form", xmFormWidgetClass, shell, nullptr);
    // Realized before any object is made, so that the form passed as parent has its X window.
    XtRealizeWidget(shell);
    QvmGui gui = {theApplication->display(), theApplication->appContext(), form};
    // An unknown type still gives an object, whose widget is a notice, while a file that cannot be
    // opened gives a notice without an object. Where object is false and label is null, the test
    // checks the return value of cr and nothing about the notice.
    const struct {
        const char* attributes;
        bool object;
        const char* label; // the notice's text (its name), or null for an object
    } cases[] = {
        {"type=KWBRGB parm1=\"pic.rgb\"", true, nullptr},
        {"type=KWBSOMETHING parm1=\"pic.rgb\"", true, "Unsupported media object"},
        {"type=KWBRGB parm1=\"\"", false, "Cannot open ."},
        {"type=KWBRGB parm1=\"missing.rgb\"", false, nullptr},
        {"type=KWBVIDEO parm1=\"../x\"", false, "Cannot open ../x."},
        {"type=KWBERRMSG", false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attributes);
        QvmGui out = gui;
        out.window = nullptr;
        // Starts as a value that is neither null nor an object, so a call that leaves the pointer
        // untouched is noticed when null is expected.
        void* data = reinterpret_cast<void*>(1);
        // The result is 0 in each case, also for the refused ones: whether there is an object
        // shows in data, not in the return value.
        EXPECT_EQ(JmImgViewMgr::cr(lib->view, mgr, c.attributes, &gui, 250, &out, &data), 0);
        if (c.object) {
            ASSERT_NE(data, nullptr);
            ASSERT_NE(out.window, nullptr);
            auto* object = static_cast<JmImgView*>(data);
            EXPECT_EQ(object->bInline(), 1);
            if (c.label)
                EXPECT_STREQ(XtName(out.window), c.label);
            else
                EXPECT_NE(object->docArea()->glDoc(), nullptr);
            XtManageChild(out.window);
            // An object in the page is not in the manager's list of windows, so closeBook does not
            // find it there. It has to be ended by ds, the counterpart of cr, after which the
            // pointer must not be used.
            EXPECT_EQ(mgr->images().length(), 0u);
            JmImgViewMgr::ds(lib->view, mgr, &out, data);
        } else if (c.label) {
            EXPECT_EQ(data, nullptr);
            ASSERT_NE(out.window, nullptr);
            EXPECT_STREQ(XtName(out.window), c.label);
            // With no object there is nothing to pass to ds, so the notice's widget is destroyed
            // directly.
            XtDestroyWidget(out.window);
        }
        pumpPending();
    }
    XtDestroyWidget(shell);
}

} // namespace
