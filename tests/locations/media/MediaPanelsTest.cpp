// The player panels of media windows, opened the way a book's custom media element opens
// them: a sound clip made by sox plays whole through the start button, a QuickTime movie made
// by ffmpeg plays under its rewind, stop and play buttons, and a sample scene of the scene
// toolkit shows in its examiner viewer. Movies and scenes that
// cannot be read are reported and the program goes on.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "locations/media/JmAifc.h"
#include "movie/player/MovieController.h"
#include "platform/hdsp/hdsp.h"
#include "platform/wf/WfMessageDialog.h"
#include "platform/wf/WfSharedDialogs.h"
#include "support/CheckedThenSwapped.h"
#include "support/Eventually.h"
#include "support/QtMovies.h"
#include "support/ReadFile.h"
#include "support/SoxStat.h"
#include "MediaLibrary.h"

namespace {

class MediaPanelsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        lib = new MediaLibrary;
        if (!lib->ok())
            return;
        QtMovieRecipe recipe;
        recipe.width = 160;
        recipe.height = 120;
        recipe.frames = 20;
        made =
            makeQtMovie(lib->figure("movie.mov"), recipe) &&
            runProgram({"sox", "-n", "-r", "22050", "-c", "1", "-b", "16", "-e", "signed-integer",
                        lib->figure("clip.aiff"), "synth", "0.6", "sine", "440", "vol", "0.8"}) &&
            runProgram({"cp", kSampleScene, lib->figure("scene.iv")});
        lib->dir.write("lib/KWB_bookshelves/media/books/mbook/figures/broken.mov",
                       std::string("\0\0\0\x10moov junk junk", 16));
        lib->dir.write("lib/KWB_bookshelves/media/books/mbook/figures/bad.iv",
                       "#Inventor V2.1 ascii\n\nSeparator { Cube { width } }\n");
        lib->dir.write("lib/KWB_bookshelves/media/books/mbook/figures/empty.iv",
                       "#Inventor V2.1 ascii\n\n");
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
    }

    void TearDown() override
    {
        if (mgr)
            mgr->closeBook(nullptr);
        pumpPending();
    }

    // A custom media element's window, through the engine's "kwb-custom" script.
    JmImgView* custom(const char* type, const char* file)
    {
        std::string attributes = std::string("type=") + type + " parm1=\"" + file + "\"";
        return static_cast<JmImgView*>(
            JmImgViewMgr::mediaView(lib->view, mgr, nullptr, 2, attributes.c_str()));
    }

    static MediaLibrary* lib;
    static bool made;
    JmImgViewMgr* mgr = nullptr;
};

MediaLibrary* MediaPanelsTest::lib = nullptr;
bool MediaPanelsTest::made = false;

TEST_F(MediaPanelsTest, SoundClipPlaysWholeFromItsPanel)
{
    std::string capture = lib->dir.file("capture");
    ASSERT_TRUE(runProgram({"mkdir", "-p", capture}));
    hdspSetDevice(("capture:" + capture).c_str());
    // A figure reference of unknown type: the audio-file library knows the clip.
    auto* window = static_cast<JmImgView*>(
        JmImgViewMgr::grfxView(lib->view, mgr, nullptr, 2, figureRef("clip.aiff").c_str()));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->itype(), JmImgView::AUDIO);
    ASSERT_NE(window->audio(), nullptr);
    ASSERT_TRUE(waitViewable(window->closeButton()));
    Widget start = XtNameToWidget(window->grfxrc(), "start");
    Widget stop = XtNameToWidget(window->grfxrc(), "stop");
    ASSERT_NE(start, nullptr);
    ASSERT_NE(stop, nullptr);
    pumpPending();
    EXPECT_TRUE(screenshot(shellOf(window->baseWidget()), "sound-panel"));
    clickWidget(start);
    EXPECT_TRUE(pumpUntil([] { return JmAifc::playing() != nullptr; }));
    // A second start while it plays starts nothing more.
    clickWidget(start);
    EXPECT_TRUE(eventually([] { return JmAifc::playing() == nullptr; }));
    SoxStat source(lib->figure("clip.aiff")), out(capture + "/JmAifc.wav");
    ASSERT_TRUE(source.ok() && out.ok()) << out.text();
    EXPECT_NEAR(out.field("Length (seconds)"), source.field("Length (seconds)"), 1e-6);
    EXPECT_NEAR(out.field("RMS     amplitude"), source.field("RMS     amplitude"), 1e-3);
    // Played again, then stopped at once; closing the window while it plays ends it.
    clickWidget(start);
    EXPECT_TRUE(pumpUntil([] { return JmAifc::playing() != nullptr; }));
    clickWidget(stop);
    EXPECT_TRUE(pumpUntil([] { return JmAifc::playing() == nullptr; }));
    clickWidget(start);
    EXPECT_TRUE(pumpUntil([] { return JmAifc::playing() != nullptr; }));
    clickWidget(window->closeButton());
    EXPECT_TRUE(pumpUntil([&] { return mgr->images().length() == 0; }));
    EXPECT_EQ(JmAifc::playing(), nullptr);
    hdspSetDevice(nullptr);
}

// Without a sound device the sound panel says so, naming the device, and start is greyed; the
// clip is still taken for a sound clip.
TEST_F(MediaPanelsTest, SoundPanelSaysWhenThereIsNoSoundDevice)
{
    for (const char* device : {"alsa:no-such-device", "/nonexistent/device"}) {
        SCOPED_TRACE(device);
        hdspSetDevice(device);
        auto* window = static_cast<JmImgView*>(
            JmImgViewMgr::grfxView(lib->view, mgr, nullptr, 2, figureRef("clip.aiff").c_str()));
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->itype(), JmImgView::AUDIO);
        ASSERT_TRUE(waitViewable(window->closeButton()));
        Widget notice = XtNameToWidget(window->grfxrc(), "noSoundDevice");
        ASSERT_NE(notice, nullptr);
        XmString label = nullptr;
        XtVaGetValues(notice, XmNlabelString, &label, nullptr);
        char* text = static_cast<char*>(XmStringUnparse(label, nullptr, XmCHARSET_TEXT,
                                                        XmCHARSET_TEXT, nullptr, 0, XmOUTPUT_ALL));
        XmStringFree(label);
        EXPECT_EQ(std::string(text), std::string("No sound device to play this clip on (") +
                                         device + "); VORDIX_AUDIO_DEVICE names another.");
        XtFree(text);
        EXPECT_FALSE(XtIsSensitive(XtNameToWidget(window->grfxrc(), "start")));
        pumpPending();
        EXPECT_TRUE(screenshot(shellOf(window->baseWidget()), "sound-panel-no-device"));
        clickWidget(window->closeButton());
        EXPECT_TRUE(pumpUntil([&] { return mgr->images().length() == 0; }));
    }
    hdspSetDevice(nullptr);
}

TEST_F(MediaPanelsTest, StartSaysSoWhenTheOutputCannotTakeTheClip)
{
    // Clips the audio-file library knows but the output cannot play: start posts a notice
    // instead of doing nothing.
    const struct {
        const char* file;
        std::vector<std::string> format;
    } clips[] = {{"wide.wav", {"-b", "32", "-e", "signed-integer"}},
                 {"float.wav", {"-b", "32", "-e", "floating-point"}},
                 {"six.wav", {"-c", "6", "-b", "16"}}};
    std::string capture = lib->dir.file("capture-refused");
    ASSERT_TRUE(runProgram({"mkdir", "-p", capture}));
    hdspSetDevice(("capture:" + capture).c_str());
    for (const auto& c : clips) {
        SCOPED_TRACE(c.file);
        std::vector<std::string> args = {"sox", "-n", "-r", "8000"};
        args.insert(args.end(), c.format.begin(), c.format.end());
        args.insert(args.end(), {lib->figure(c.file), "synth", "0.2", "sine", "440"});
        ASSERT_TRUE(runProgram(args));
        auto* window = static_cast<JmImgView*>(
            JmImgViewMgr::grfxView(lib->view, mgr, nullptr, 2, figureRef(c.file).c_str()));
        ASSERT_NE(window, nullptr);
        ASSERT_EQ(window->itype(), JmImgView::AUDIO);
        ASSERT_TRUE(waitViewable(window->closeButton()));
        if (getTheWarningDialog()->isPosted())
            getTheWarningDialog()->unpost();
        clickWidget(XtNameToWidget(window->grfxrc(), "start"));
        EXPECT_TRUE(pumpUntil([] { return getTheWarningDialog()->isPosted(); }));
        EXPECT_STREQ(getTheWarningDialog()->messageText(), "Audio objects cannot be shown here.");
        EXPECT_EQ(JmAifc::playing(), nullptr);
        getTheWarningDialog()->unpost();
        clickWidget(window->closeButton());
        EXPECT_TRUE(pumpUntil([&] { return mgr->images().length() == 0; }));
    }
    hdspSetDevice(nullptr);
}

TEST_F(MediaPanelsTest, MoviePlaysUnderItsButtons)
{
    JmImgView* window = custom("KWBVIDEO", "movie.mov");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->itype(), JmImgView::MOVIE);
    EXPECT_STREQ(window->title(), "movie.mov");
    MovieController* movie = window->movie();
    ASSERT_NE(movie, nullptr);
    ASSERT_TRUE(waitViewable(window->baseWidget()));
    int w = movie->getMvWidth(), h = movie->getMvHeight();
    EXPECT_EQ(w, 160);
    Widget board = XtParent(movie->baseWidget());
    Dimension bw = 0, bh = 0;
    XtVaGetValues(board, XmNwidth, &bw, XmNheight, &bh, nullptr);
    EXPECT_EQ(bw, w);
    EXPECT_EQ(bh, h + 82);
    Position closeY = 0;
    XtVaGetValues(window->closeButton(), XmNy, &closeY, nullptr);
    EXPECT_EQ(closeY, h + 41);
    Widget play = XtNameToWidget(board, "*Play");
    Widget stop = XtNameToWidget(board, "*Stop");
    ASSERT_NE(play, nullptr);
    ASSERT_NE(stop, nullptr);
    // "Stop" takes the middle third of the row at any width.
    Position stopX = 0;
    Dimension stopW = 0;
    XtVaGetValues(stop, XmNx, &stopX, XmNwidth, &stopW, nullptr);
    EXPECT_NEAR(stopX, w * 33 / 100, 1);
    EXPECT_NEAR(stopX + stopW, w * 67 / 100, 1);
    clickWidget(play);
    EXPECT_TRUE(pumpUntil([&] { return movie->currentFrame() > 2; }));
    EXPECT_TRUE(screenshot(shellOf(window->baseWidget()), "movie-playing"));
    clickWidget(stop);
    EXPECT_TRUE(pumpUntil([&] { return !movie->isPlaying(); }));
    clickWidget(window->closeButton());
    EXPECT_TRUE(pumpUntil([&] { return mgr->images().length() == 0; }));
}

// A movie with sound where there is no sound device says that it plays without its sound,
// naming the device; with a device, or without sound, nothing is said.
TEST_F(MediaPanelsTest, AMovieWithSoundSaysWhenThereIsNoSoundDevice)
{
    QtMovieRecipe recipe;
    recipe.audioCodec = "pcm_s16be";
    ASSERT_TRUE(makeQtMovie(lib->figure("talkie.mov"), recipe));
    std::string capture = lib->dir.file("capture-movie");
    ASSERT_TRUE(runProgram({"mkdir", "-p", capture}));
    struct Case {
        const char* file;
        std::string device;
        bool said;
    } cases[] = {
        {"talkie.mov", "/nonexistent/device", true},
        {"talkie.mov", "capture:" + capture, false},
        {"movie.mov", "/nonexistent/device", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.device);
        hdspSetDevice(c.device.c_str());
        JmImgView* window = custom("KWBVIDEO", c.file);
        ASSERT_NE(window, nullptr);
        ASSERT_NE(window->movie(), nullptr);
        ASSERT_TRUE(waitViewable(window->baseWidget()));
        Widget notice = XtNameToWidget(XtParent(window->movie()->baseWidget()), "noSoundDevice");
        EXPECT_EQ(notice != nullptr, c.said);
        if (notice) {
            XmString label = nullptr;
            XtVaGetValues(notice, XmNlabelString, &label, nullptr);
            char* text = static_cast<char*>(XmStringUnparse(
                label, nullptr, XmCHARSET_TEXT, XmCHARSET_TEXT, nullptr, 0, XmOUTPUT_ALL));
            XmStringFree(label);
            EXPECT_EQ(std::string(text),
                      std::string("No sound device (") + c.device +
                          "): the movie plays without its sound; VORDIX_AUDIO_DEVICE names "
                          "another.");
            XtFree(text);
            EXPECT_TRUE(waitViewable(notice));
            pumpPending();
            EXPECT_TRUE(screenshot(shellOf(window->baseWidget()), "movie-no-sound-device"));
        }
        clickWidget(window->closeButton());
        EXPECT_TRUE(pumpUntil([&] { return mgr->images().length() == 0; }));
    }
    hdspSetDevice(nullptr);
}

// The movie window shows the frame whole above the slider: every column and row of the
// window's picture area is the movie's own pixel (a player's border would push the picture
// off the window's right edge).
TEST_F(MediaPanelsTest, MovieWindowShowsTheWholeFrame)
{
    JmImgView* window = custom("KWBVIDEO", "movie.mov");
    ASSERT_NE(window, nullptr);
    MovieController* movie = window->movie();
    ASSERT_NE(movie, nullptr);
    ASSERT_TRUE(waitViewable(window->baseWidget()));
    int w = movie->getMvWidth(), h = movie->getMvHeight();
    MVid track = 0;
    ASSERT_EQ(mvFindTrackByMedium(movie->getMvid(), DM_IMAGE, &track), 0);
    std::vector<uint32_t> frame(static_cast<size_t>(w) * h);
    ASSERT_EQ(mvReadFrames(track, 0, 1, static_cast<int>(frame.size() * 4), frame.data()), 0);
    // The frame's rows go from the bottom up, red in the low byte.
    auto expected = [&](int x, int y) {
        uint32_t p = frame[static_cast<size_t>(h - 1 - y) * w + x];
        return static_cast<long>((p & 255) << 16 | (p >> 8 & 255) << 8 | (p >> 16 & 255));
    };
    Widget board = XtParent(movie->baseWidget());
    ASSERT_TRUE(pumpUntil([&] { return pixelAt(board, w / 2, h / 2) == expected(w / 2, h / 2); }));
    int wrong = 0;
    std::string first;
    for (int y = 0; y < h - MovieController::SLIDER_HEIGHT; y += 7)
        for (int x = 0; x < w; x++)
            if (pixelAt(board, x, y) != expected(x, y) && wrong++ == 0)
                first = std::to_string(x) + "," + std::to_string(y);
    EXPECT_EQ(wrong, 0) << "first at " << first;
    clickWidget(window->closeButton());
    EXPECT_TRUE(pumpUntil([&] { return mgr->images().length() == 0; }));
}

// A movie of a few pixels (ffmpeg's, and the movie library's own of 2 x 2 with sound) shows
// in a view of the player's smallest size, its frame magnified by a whole factor and centred,
// with the three buttons below it a third of the row each.
TEST_F(MediaPanelsTest, TinyMovieShowsMagnifiedAboveItsButtons)
{
    QtMovieRecipe recipe;
    recipe.width = recipe.height = 2;
    recipe.frames = 2;
    ASSERT_TRUE(makeQtMovie(lib->figure("tiny.mov"), recipe));
    ASSERT_TRUE(runProgram({"cp", VORDIX_SOURCE_DIR "/fuzz/corpus/mv3_reader/format1-stereo.mov",
                            lib->figure("tiny-own.mov")}));
    for (const char* file : {"tiny.mov", "tiny-own.mov"}) {
        SCOPED_TRACE(file);
        JmImgView* window = custom("KWBVIDEO", file);
        ASSERT_NE(window, nullptr);
        MovieController* movie = window->movie();
        ASSERT_NE(movie, nullptr);
        ASSERT_TRUE(waitViewable(window->baseWidget()));
        int w = movie->getMvWidth(), h = movie->getMvHeight();
        EXPECT_EQ(w, MovieController::MIN_VIEW);
        EXPECT_EQ(h, MovieController::MIN_VIEW);
        Widget board = XtParent(movie->baseWidget());
        Widget play = XtNameToWidget(board, "*Play");
        ASSERT_NE(play, nullptr);
        Dimension playW = 0;
        XtVaGetValues(play, XmNwidth, &playW, nullptr);
        EXPECT_GE(playW, w / 3 - 1);
        // Each of the frame's pixels covers a square of zoom pixels a side, its top row above the
        // slider.
        MVid track = 0;
        ASSERT_EQ(mvFindTrackByMedium(movie->getMvid(), DM_IMAGE, &track), 0);
        int fw = mvGetImageWidth(track), fh = mvGetImageHeight(track);
        ASSERT_EQ(fw, 2);
        ASSERT_EQ(fh, 2);
        std::vector<uint32_t> frame(4);
        ASSERT_EQ(mvReadFrames(track, 0, 1, 16, frame.data()), 0);
        int zoom = MovieController::MIN_VIEW / 2;
        for (int x = 0; x < 2; x++) {
            uint32_t p = frame[static_cast<size_t>(1) * 2 + x]; // the top row
            long expected =
                static_cast<long>((p & 255) << 16 | (p >> 8 & 255) << 8 | (p >> 16 & 255));
            int px = x * zoom + zoom / 2, py = zoom / 2;
            EXPECT_TRUE(pumpUntil([&] { return pixelAt(board, px, py) == expected; }))
                << "at " << px << "," << py << ": " << std::hex << pixelAt(board, px, py) << " for "
                << expected;
        }
        clickWidget(window->closeButton());
        EXPECT_TRUE(pumpUntil([&] { return mgr->images().length() == 0; }));
    }
}

// A movie window closes cleanly time after time, whether its movie plays or not: its player
// and the player's GL context go with it.
TEST_F(MediaPanelsTest, MovieWindowOpensAndClosesAgain)
{
    for (int i = 0; i < 20; i++) {
        SCOPED_TRACE(i);
        bool play = i % 2 == 1;
        JmImgView* window = custom("KWBVIDEO", "movie.mov");
        ASSERT_NE(window, nullptr);
        MovieController* movie = window->movie();
        ASSERT_NE(movie, nullptr);
        ASSERT_TRUE(waitViewable(window->baseWidget()));
        pumpPending();
        if (play) {
            clickWidget(XtNameToWidget(XtParent(movie->baseWidget()), "*Play"));
            EXPECT_TRUE(pumpUntil([&] { return movie->currentFrame() > 0; }));
        }
        clickWidget(window->closeButton());
        EXPECT_TRUE(pumpUntil([&] { return mgr->images().length() == 0; }));
        EXPECT_EQ(MovieController::playerCount(), 0);
    }
}

TEST_F(MediaPanelsTest, PanelsInPlaceAreLeftToTheBookView)
{
    Widget shell = makeShell("inPlacePanels", 400, 400);
    Widget form = XtVaCreateManagedWidget("form", xmFormWidgetClass, shell, nullptr);
    XtRealizeWidget(shell);
    QvmGui gui = {theApplication->display(), theApplication->appContext(), form};
    // A movie in place: the panel without the close button, 42 pixels below the picture.
    QvmGui out = gui;
    void* data = nullptr;
    ASSERT_EQ(JmImgViewMgr::cr(lib->view, mgr, "type=KWBVIDEO parm1=\"movie.mov\"", &gui, 300, &out,
                               &data),
              0);
    ASSERT_NE(data, nullptr);
    auto* movie = static_cast<JmImgView*>(data);
    ASSERT_NE(movie->movie(), nullptr);
    Dimension w = 0, h = 0;
    XtVaGetValues(out.window, XmNwidth, &w, XmNheight, &h, nullptr);
    EXPECT_EQ(w, movie->movie()->getMvWidth());
    EXPECT_EQ(h, movie->movie()->getMvHeight() + 42);
    EXPECT_EQ(movie->closeButton(), nullptr);
    EXPECT_EQ(mgr->images().length(), 0u);
    JmImgViewMgr::ds(lib->view, mgr, &out, data);
    // A sound clip in place: its row is not managed; the book view manages it.
    out = gui;
    data = nullptr;
    ASSERT_EQ(JmImgViewMgr::cr(lib->view, mgr, "type=KWBAUDIO parm1=\"clip.aiff\"", &gui, 300, &out,
                               &data),
              0);
    ASSERT_NE(data, nullptr);
    EXPECT_STREQ(XtName(out.window), "grfxrc");
    EXPECT_FALSE(XtIsManaged(out.window));
    EXPECT_NE(XtNameToWidget(out.window, "start"), nullptr);
    EXPECT_EQ(XtNameToWidget(out.window, "close"), nullptr);
    JmImgViewMgr::ds(lib->view, mgr, &out, data);
    pumpPending();
    XtDestroyWidget(shell);
}

TEST_F(MediaPanelsTest, SceneShowsInTheExaminerViewer)
{
    JmImgView* window = custom("KWBTESSALY", "scene.iv");
    ASSERT_NE(window, nullptr) << "no scene window";
    EXPECT_EQ(window->itype(), JmImgView::SCENE);
    EXPECT_NE(window->inv(), nullptr);
    ASSERT_TRUE(waitViewable(window->baseWidget()));
    Widget board = XtNameToWidget(window->grfxform(), "bulletin3D");
    ASSERT_NE(board, nullptr);
    for (int i = 0; i < 20; i++)
        pumpPending();
    EXPECT_TRUE(screenshot(shellOf(window->baseWidget()), "scene-shamrock"));
    // A second scene window sets the toolkit up again without harm.
    JmImgView* second = custom("KWBTESSALY", "scene.iv");
    EXPECT_EQ(second, nullptr); // the same file: the open window is raised
    EXPECT_EQ(mgr->images().length(), 1u);
}

// The scene viewer draws with a GL context of its own, left current after it draws: movie
// windows that open, play and close after a scene window went keep working, and so do scenes
// after movies.
TEST_F(MediaPanelsTest, MovieAndSceneWindowsOpenAndCloseInTurn)
{
    for (int i = 0; i < 3; i++) {
        SCOPED_TRACE(i);
        JmImgView* scene = custom("KWBTESSALY", "scene.iv");
        ASSERT_NE(scene, nullptr);
        ASSERT_TRUE(waitViewable(scene->baseWidget()));
        pumpPending();
        sendWindowManagerClose(shellOf(scene->baseWidget()));
        ASSERT_TRUE(pumpUntil([&] { return mgr->images().length() == 0; }));
        JmImgView* window = custom("KWBVIDEO", "movie.mov");
        ASSERT_NE(window, nullptr);
        MovieController* movie = window->movie();
        ASSERT_NE(movie, nullptr);
        ASSERT_TRUE(waitViewable(window->baseWidget()));
        clickWidget(XtNameToWidget(XtParent(movie->baseWidget()), "*Play"));
        EXPECT_TRUE(pumpUntil([&] { return movie->currentFrame() > 0; }));
        clickWidget(window->closeButton());
        ASSERT_TRUE(pumpUntil([&] { return mgr->images().length() == 0; }));
    }
}

// A window given a checked name whose folder is swapped for a link before it opens: the file
// the name now leads to, outside, is not shown, whatever reads it (the movie player, the scene
// toolkit, the picture reader, the audio-file library).
TEST_F(MediaPanelsTest, AWindowRefusesACheckedNameNowLeadingElsewhere)
{
    ASSERT_TRUE(runProgram({"convert", "-size", "8x6", "xc:red", "sgi:" + lib->figure("red.rgb")}));
    const struct {
        int type;
        const char* file;
    } cases[] = {{JmImgView::MOVIE, "movie.mov"},
                 {JmImgView::SCENE, "scene.iv"},
                 {JmImgView::RGB_FILE, "red.rgb"},
                 {JmImgView::AUDIO, "clip.aiff"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        TempDir dir;
        std::string bytes = readFile(lib->figure(c.file));
        std::string path = checkedFigure(dir, c.file, bytes, bytes);
        ASSERT_FALSE(path.empty());
        auto window = std::make_unique<JmImgView>("JmImgView");
        window->init(mgr, lib->view, 2, path.c_str(), c.file, c.type, 0, 0, 0, mgr->hasGlExt(),
                     nullptr);
        swapForLink(dir);
        window->build();
        EXPECT_EQ(window->openView(), 0);
        EXPECT_EQ(window->movie(), nullptr);
        EXPECT_EQ(window->inv(), nullptr);
        window->closeView(0);
        pumpPending();
    }
}

// The files a checked scene names, an included scene (which names one beside it) and a
// texture's picture, are read only from the folder that still holds the scene: one that leads
// outside, through a link, "..", an absolute name, or a folder swapped for a link after the
// check, refuses the scene; so does a name holding a folder, even one inside, and a name given
// by a connection.
TEST_F(MediaPanelsTest, ACheckedSceneReadsWhatItNamesOnlyFromItsFolder)
{
    namespace fs = std::filesystem;
    const std::string part = "#Inventor V2.1 ascii\nSeparator { File { name \"leaf.iv\" } }\n";
    const std::string leaf = "#Inventor V2.1 ascii\nCube {}\n";
    const char* kRed = "filename \"red.rgb\"";
    const struct {
        const char* name;
        const char* include; // the scene's File node; %s is the temporary folder
        const char* texture; // its Texture2 node's fields
        void (*change)(const TempDir& dir); // after the check
        bool shown;
    } cases[] = {
        {"inside", "part.iv", kRed, nullptr, true},
        {"folder swapped after the check", "part.iv", kRed,
         [](const TempDir& dir) {
             // The scene is in secret too (a second name of the same file), so that it opens.
             fs::remove(dir.file("secret/scene.iv"));
             fs::create_hard_link(dir.file("allowed/sub/scene.iv"), dir.file("secret/scene.iv"));
             swapForLink(dir);
         },
         false},
        {"a name holding a folder inside", "parts/part.iv", kRed, nullptr, false},
        {"link out", "out.iv", kRed,
         [](const TempDir& dir) {
             fs::create_symlink("../../secret/leaf.iv", dir.file("allowed/sub/out.iv"));
         },
         false},
        {"dot-dot", "../../secret/part.iv", kRed, nullptr, false},
        {"absolute", "%s/secret/part.iv", kRed, nullptr, false},
        {"texture outside", "part.iv", "filename \"%s/secret/red.rgb\"", nullptr, false},
        // A name that could be changed after the read.
        {"texture named by a connection", "part.iv", "filename \"\" = USE Outside.string", nullptr,
         false},
    };
    TempDir pictures;
    ASSERT_TRUE(
        runProgram({"convert", "-size", "8x6", "xc:red", "sgi:" + pictures.file("red.rgb")}));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        for (const char* folder : {"allowed/sub/", "secret/"}) {
            for (const char* parts : {"", "parts/"}) {
                dir.write(std::string(folder) + parts + "part.iv", part);
                dir.write(std::string(folder) + parts + "leaf.iv", leaf);
            }
            fs::copy_file(pictures.file("red.rgb"), dir.file(std::string(folder) + "red.rgb"));
        }
        auto named = [&](const char* format) {
            std::string name = format;
            size_t at = name.find("%s");
            return at == std::string::npos ? name : name.replace(at, 2, dir.path());
        };
        std::string scene = "#Inventor V2.1 ascii\nSeparator { DEF Outside Info { string \"" +
                            named("%s/secret/red.rgb") + "\" } Texture2 { " + named(c.texture) +
                            " } File { name \"" + named(c.include) + "\" } }\n";
        std::string path = checkedFigure(dir, "scene.iv", scene, scene);
        ASSERT_FALSE(path.empty());
        if (c.change)
            c.change(dir);
        auto window = std::make_unique<JmImgView>("JmImgView");
        window->init(mgr, lib->view, 2, path.c_str(), "scene.iv", JmImgView::SCENE, 0, 0, 0,
                     mgr->hasGlExt(), nullptr);
        window->build();
        EXPECT_EQ(window->openView() != 0, c.shown);
        EXPECT_EQ(window->inv() != nullptr, c.shown);
        window->closeView(0);
        pumpPending();
    }
}

// Scenes that would crash the viewer, hold it or load a library into it, opened as a book opens
// them: each is refused with a box naming the scene and the reason, no library is loaded, and
// the viewer goes on and shows a good scene after.
TEST_F(MediaPanelsTest, AHostileSceneIsRefusedWithABoxGivingTheReason)
{
    const std::string header = "#Inventor V2.1 ascii\n";
    const struct {
        const char* file;
        std::string text;
        const char* reason;
    } cases[] = {
        {"self.iv", header + "Separator { File { name \"self.iv\" } }\n",
         "It includes \"self.iv\", a file already being read."},
        {"unknown.iv", header + "Separator { libmemusage { } }\n",
         "It holds a node of type \"libmemusage\", which the viewer does not know."},
        {"index.iv",
         header + "Separator { Coordinate3 { point [ 0 0 0, 1 0 0, 0 1 0 ] } "
                  "IndexedFaceSet { coordIndex [ 0, 1, 200000000, -1 ] } }\n",
         "A shape's coordinate index 200000000 is past the 3 given."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        lib->dir.write(std::string("lib/KWB_bookshelves/media/books/mbook/figures/") + c.file,
                       c.text);
        if (getTheWarningDialog()->isPosted())
            getTheWarningDialog()->unpost();
        EXPECT_EQ(custom("KWBTESSALY", c.file), nullptr);
        ASSERT_TRUE(pumpUntil([] { return getTheWarningDialog()->isPosted(); }));
        std::string said = getTheWarningDialog()->messageText();
        EXPECT_NE(said.find(std::string(c.file) + "."), std::string::npos) << said;
        EXPECT_NE(said.find(std::string("\n") + c.reason), std::string::npos) << said;
        getTheWarningDialog()->unpost();
    }
    EXPECT_EQ(readFile("/proc/self/maps").find("libmemusage"), std::string::npos);
    EXPECT_NE(custom("KWBTESSALY", "scene.iv"), nullptr);
}

TEST_F(MediaPanelsTest, UnreadableMoviesAndScenesAreReported)
{
    const struct {
        const char* type;
        const char* file;
    } cases[] = {{"KWBVIDEO", "broken.mov"}, {"KWBTESSALY", "bad.iv"}, {"KWBTESSALY", "empty.iv"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(custom(c.type, c.file), nullptr);
        EXPECT_EQ(mgr->images().length(), 0u);
        pumpPending();
    }
    // A movie behind a file-type atom: the window names that.
    lib->dir.write("lib/KWB_bookshelves/media/books/mbook/figures/typed.mov",
                   std::string("\0\0\0\x14"
                               "ftypqt  \0\0\0\0qt  ",
                               20) +
                       readFile(lib->figure("movie.mov")));
    if (getTheWarningDialog()->isPosted())
        getTheWarningDialog()->unpost();
    EXPECT_EQ(custom("KWBVIDEO", "typed.mov"), nullptr);
    ASSERT_TRUE(pumpUntil([] { return getTheWarningDialog()->isPosted(); }));
    EXPECT_STREQ(getTheWarningDialog()->messageText(),
                 "This movie cannot be shown: it begins with an \"ftyp\" atom, a later "
                 "QuickTime layout.");
    getTheWarningDialog()->unpost();
    // A movie of sound alone: the window gives the library's reason.
    std::string soundOnly = lib->figure("sound-only.mov");
    ASSERT_TRUE(runProgram({"ffmpeg", "-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi",
                            "-i", "sine=frequency=440:sample_rate=11025:duration=1", "-c:a",
                            "pcm_s16be", "-movflags", "faststart", "-f", "mov", soundOnly}));
    ASSERT_TRUE(patchQtFtypToMdat(soundOnly));
    EXPECT_EQ(custom("KWBVIDEO", "sound-only.mov"), nullptr);
    ASSERT_TRUE(pumpUntil([] { return getTheWarningDialog()->isPosted(); }));
    EXPECT_STREQ(getTheWarningDialog()->messageText(),
                 "This movie cannot be shown: Movie without an image track.");
    getTheWarningDialog()->unpost();
    // In the text, the notice in its place gives the same reason.
    Widget shell = makeShell("soundOnlyInPlace", 300, 200);
    Widget form = XtVaCreateManagedWidget("form", xmFormWidgetClass, shell, nullptr);
    XtRealizeWidget(shell);
    QvmGui gui = {theApplication->display(), theApplication->appContext(), form}, out = gui;
    void* data = nullptr;
    ASSERT_EQ(JmImgViewMgr::cr(lib->view, mgr, "type=KWBVIDEO parm1=\"sound-only.mov\"", &gui, 300,
                               &out, &data),
              0);
    ASSERT_NE(out.window, nullptr);
    EXPECT_STREQ(XtName(out.window), "This movie cannot be shown: Movie without an image track.");
    JmImgViewMgr::ds(lib->view, mgr, &out, data);
    XtDestroyWidget(shell);
    // The process is still here, and a good movie still opens.
    EXPECT_NE(custom("KWBVIDEO", "movie.mov"), nullptr);
}

// The movie window after the last player there can be says so, and opens once one goes.
TEST_F(MediaPanelsTest, AMovieWindowPastThePlayersThereCanBeSaysWhy)
{
    mvInitQuickTime();
    Widget shell = makeShell("otherPlayers", 200, 200);
    Widget form = XtVaCreateManagedWidget("form", xmFormWidgetClass, shell, nullptr);
    std::vector<std::unique_ptr<MovieController>> players;
    for (int i = 0; i < MovieController::MAX_PLAYERS; i++) {
        players.push_back(std::make_unique<MovieController>(
            form, "movie", lib->figure("movie.mov").c_str(), 1, 0));
        ASSERT_TRUE(players.back()->valid()) << i << ": " << players.back()->failure();
    }
    if (getTheWarningDialog()->isPosted())
        getTheWarningDialog()->unpost();
    EXPECT_EQ(custom("KWBVIDEO", "movie.mov"), nullptr);
    ASSERT_TRUE(pumpUntil([] { return getTheWarningDialog()->isPosted(); }));
    EXPECT_STREQ(getTheWarningDialog()->messageText(),
                 "This movie cannot be shown: 25 movies are open already, the most at once. "
                 "Close one to show this one.");
    getTheWarningDialog()->unpost();
    players.pop_back();
    EXPECT_NE(custom("KWBVIDEO", "movie.mov"), nullptr);
    players.clear();
    XtDestroyWidget(shell);
}

} // namespace
