// The movie player in a plain Motif window on an X server of the test's own with a window
// manager: it plays, its slider follows, a pointer drag on the slider and the arrow keys move
// it, and what it exports through CLIPBOARD is read by xclip and checked by ImageMagick and
// sox. Players it cannot build are refused while the host runs on.

// GoogleTest before the X headers, whose macros (None, Status) it would trip over.
#include <gtest/gtest.h>

#include "movie/player/GLwMDrawAP.h"
#include "movie/player/MovieController.h"
#include "movie/playback/mvpb.h"
#include "platform/hdsp/hdsp.h"

#include "support/CheckedThenSwapped.h"
#include "support/GlRenderer.h"
#include "support/QtMovies.h"
#include "support/ReadFile.h"
#include "support/Screenshot.h"
#include "support/SoxStat.h"
#include "support/TempDir.h"
#include "support/XvfbServer.h"

#include <X11/Shell.h>
#include <Xm/Form.h>
#include <Xm/Xm.h>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>

#if defined(__SANITIZE_ADDRESS__)
// Motif and Xt keep some records for the whole process; Mesa's driver keeps what it makes on
// a context's first drawing and is unloaded by exit, so only the engine's drawing functions
// name those.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:XmFontListAppendEntry\nleak:XtOpenDisplay\nleak:XtAllocateGC\n"
           "leak:XtOwnSelection\nleak:XtDisownSelection\nleak:__mvPBmain_Paint\n"
           "leak:__mvPBmain_ResizeWindow\nleak:libXm.so\nleak:_XtCreateWidget\n";
}
#endif

namespace {

const Status threadsReady = XInitThreads();

struct Host {
    XvfbServer server {24, std::string(), 1024, 768};
    TempDir wmDir;
    std::unique_ptr<DisplayProgram> wm;
    XtAppContext app = nullptr;
    Display* dpy = nullptr;
    Widget shell = nullptr;

    Host()
    {
        chooseGlRenderer();
        if (!threadsReady || !server.ok())
            return;
        // Placed at once: twm would otherwise wait, the server grabbed, for a click that places
        // each new window.
        std::string rc = wmDir.write("twmrc", "RandomPlacement\n");
        wm = std::make_unique<DisplayProgram>(server.display(),
                                              std::vector<std::string> {"twm", "-f", rc});
        XtToolkitInitialize();
        app = XtCreateApplicationContext();
        int argc = 0;
        dpy = XtOpenDisplay(app, server.display().c_str(), "playerTest", "PlayerTest", nullptr, 0,
                            &argc, nullptr);
    }
    bool ok() const { return dpy != nullptr; }

    // Runs the event loop until cond holds or about ms milliseconds have passed.
    bool pump(const std::function<bool()>& cond, int ms = 20000)
    {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        XFlush(dpy);
        while (!cond()) {
            if (std::chrono::steady_clock::now() > end)
                return cond();
            if (XtAppPending(app))
                XtAppProcessEvent(app, XtIMAll);
            else
                poll(nullptr, 0, 5);
        }
        return true;
    }

    // Runs a program on the display while serving our own events (selections it asks for).
    std::string run(const std::vector<std::string>& argv, int* status = nullptr)
    {
        DisplayProgram program(server.display(), argv);
        pump([&program] { return program.finished(); }, 30000);
        if (status)
            *status = program.status();
        return program.output();
    }

    // A top-level shell that takes its child's size.
    Widget newShell()
    {
        return XtVaAppCreateShell("player", "PlayerTest", topLevelShellWidgetClass, dpy, nullptr);
    }
};

Host* host = nullptr;

struct Player : ::testing::Test {
    TempDir dir;
    Widget shell = nullptr;
    std::unique_ptr<MovieController> player;
    static std::vector<long> reported;

    static void SetUpTestSuite()
    {
        host = new Host;
        mvInitQuickTime();
        hdspSetDevice("null");
    }
    static void TearDownTestSuite()
    {
        __mvPB_ExitHandler();
        delete host;
        host = nullptr;
    }
    void SetUp() override
    {
        if (!haveFfmpegPeer())
            GTEST_SKIP() << "ffmpeg is not installed";
        ASSERT_TRUE(host->ok());
        reported.clear();
    }
    void TearDown() override
    {
        player.reset();
        if (shell)
            XtDestroyWidget(shell);
        host->pump([] { return false; }, 50);
    }

    std::string movie(const std::string& name, const QtMovieRecipe& recipe)
    {
        std::string path = dir.file(name);
        EXPECT_TRUE(makeQtMovie(path, recipe));
        return path;
    }
    // A player of the movie at zoom 4 in a window of its own, shown and bound.
    void showPlayer(const std::string& path)
    {
        shell = host->newShell();
        Widget form = XtVaCreateManagedWidget("host", xmFormWidgetClass, shell, nullptr);
        player = std::make_unique<MovieController>(form, "movie", path.c_str(), 4, 0);
        ASSERT_TRUE(player->valid()) << player->failure();
        player->setFrameCB([](long f) { reported.push_back(f); });
        player->show();
        XtRealizeWidget(shell);
        ASSERT_TRUE(host->pump([this] {
            XWindowAttributes a;
            return XGetWindowAttributes(host->dpy, XtWindow(player->drawingArea()), &a) &&
                   a.map_state == IsViewable && mvGetCurrentFrame(player->getMvid()) >= 0;
        }));
    }
    std::string window() const { return std::to_string(XtWindow(player->drawingArea())); }
    // xdotool on the drawing area: a key, or pointer steps.
    void xdotool(std::vector<std::string> args)
    {
        args.insert(args.begin(), "xdotool");
        int status = -1;
        host->run(args, &status);
        EXPECT_EQ(status, 0);
    }
};

std::vector<long> Player::reported;

QtMovieRecipe smallMovie(int frames, const std::string& audio = "")
{
    QtMovieRecipe recipe;
    recipe.frames = frames;
    recipe.rate = 15;
    recipe.audioCodec = audio;
    return recipe;
}

TEST_F(Player, PlaysWithTheSliderFollowing)
{
    showPlayer(movie("play.mov", smallMovie(30)));
    EXPECT_EQ(player->getMvWidth(), 256);
    // The play may be over before xdotool is (the events are served while it runs): what is
    // waited for is its end at the last frame, not the moment it plays.
    xdotool({"mousemove", "--window", window(), "128", "60", "key", "--window", window(), "P"});
    ASSERT_TRUE(host->pump([this] { return !player->isPlaying() && player->currentFrame() == 29; }))
        << "frame " << player->currentFrame();
    EXPECT_EQ(player->thumbPosition(), player->frameToPixel(29));
    // The slider was told the frames as they came: rising, ending at the last.
    ASSERT_FALSE(reported.empty());
    EXPECT_EQ(reported.back(), 29);
    EXPECT_TRUE(std::is_sorted(reported.begin(), reported.end()));
}

int openDescriptors()
{
    int n = 0;
    if (DIR* d = opendir("/proc/self/fd")) {
        while (readdir(d))
            n++;
        closedir(d);
    }
    return n;
}

TEST_F(Player, TwoPlayersPlayingAtOnceBothFollowTheirMovies)
{
    std::string path = movie("two.mov", smallMovie(20));
    showPlayer(path);
    Widget secondShell = host->newShell();
    Widget form = XtVaCreateManagedWidget("host", xmFormWidgetClass, secondShell, nullptr);
    auto second = std::make_unique<MovieController>(form, "movie", path.c_str(), 2, 0);
    ASSERT_TRUE(second->valid());
    second->show();
    XtRealizeWidget(secondShell);
    ASSERT_TRUE(host->pump([&] { return mvGetCurrentFrame(second->getMvid()) >= 0; }));
    player->play();
    second->play();
    ASSERT_TRUE(host->pump([&] { return !player->isPlaying() && !second->isPlaying(); }));
    EXPECT_EQ(player->thumbPosition(), player->frameToPixel(19));
    EXPECT_EQ(second->thumbPosition(), second->frameToPixel(19))
        << "frame " << second->currentFrame();
    EXPECT_GT(second->thumbPosition(), 0);
    second.reset();
    XtDestroyWidget(secondShell);
}

TEST_F(Player, APlayerGivesBackItsDescriptors)
{
    std::string path = movie("fds.mov", smallMovie(5));
    shell = host->newShell();
    Widget form = XtVaCreateManagedWidget("host", xmFormWidgetClass, shell, nullptr);
    // The engine's event queue stays; the player's own movie descriptor goes with it.
    delete new MovieController(form, "movie", path.c_str(), 1, 0);
    int before = openDescriptors();
    for (int i = 0; i < 3; i++)
        delete new MovieController(form, "movie", path.c_str(), 1, 0);
    EXPECT_EQ(openDescriptors(), before);
}

TEST_F(Player, DragOnTheSliderAndArrowKeysMoveTheFrame)
{
    showPlayer(movie("drag.mov", smallMovie(30)));
    int y = player->getMvHeight() - 10;
    // Onto the thumb at frame 0, then pressed, dragged and let go at x 115.
    xdotool({"mousemove", "--window", window(), "5", std::to_string(y), "mousedown", "1",
             "mousemove", "--window", window(), "60", std::to_string(y), "mousemove", "--window",
             window(), "115", std::to_string(y), "mouseup", "1"});
    long expected = player->pixelToFrame(115);
    ASSERT_TRUE(host->pump([&] { return player->currentFrame() == expected; }))
        << player->currentFrame() << " not " << expected;
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(player->thumbPosition(), player->frameToPixel(expected));

    struct Step {
        const char* key;
        long from, to;
    } steps[] = {{"Right", expected, expected + 1},
                 {"Left", expected + 1, expected},
                 {"Left", 0, 29},
                 {"Right", 29, 0}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.key);
        player->gotoFrame(s.from);
        xdotool({"key", "--window", window(), s.key});
        EXPECT_TRUE(host->pump([&] { return player->currentFrame() == s.to; }))
            << player->currentFrame();
    }
}

// The drawing area's colour at (x, y), y counted from the top, as 0xRRGGBB.
long inkAt(Widget w, int x, int y)
{
    XImage* img = XGetImage(XtDisplay(w), XtWindow(w), x, y, 1, 1, AllPlanes, ZPixmap);
    if (!img)
        return -1;
    unsigned long p = XGetPixel(img, 0, 0);
    XDestroyImage(img);
    return static_cast<long>(p & 0xFFFFFF);
}

// The slider is drawn over the picture's bottom rows: the groove across the width, the thumb
// at the current frame's place, moving with it.
TEST_F(Player, TheSliderIsDrawnWithItsThumbAtTheFrame)
{
    showPlayer(movie("slider.mov", smallMovie(30)));
    Widget area = player->drawingArea();
    int h = player->getMvHeight(), w = player->getMvWidth();
    const long groove = 0x404040, thumb = 0xFFD000;
    // Rows from the top of the GL rows 12 (groove) and 6 (thumb, where it is wide).
    int grooveRow = h - 1 - 12, thumbRow = h - 1 - 6;
    auto thumbAt = [&](long frame) { return static_cast<int>(player->frameToPixel(frame)) + 12; };
    ASSERT_TRUE(host->pump([&] { return inkAt(area, w / 2, grooveRow) == groove; }))
        << std::hex << inkAt(area, w / 2, grooveRow);
    EXPECT_EQ(inkAt(area, thumbAt(0), thumbRow), thumb);
    EXPECT_EQ(inkAt(area, w - 5, grooveRow), groove);
    // Above the slider, the picture.
    EXPECT_NE(inkAt(area, w / 2, h - 1 - 40), groove);
    player->gotoFrame(29);
    ASSERT_TRUE(host->pump([&] { return inkAt(area, thumbAt(29), thumbRow) == thumb; }))
        << std::hex << inkAt(area, thumbAt(29), thumbRow);
    EXPECT_NE(inkAt(area, thumbAt(0), thumbRow), thumb);
    XImage* img = XGetImage(host->dpy, XtWindow(area), 0, 0, static_cast<unsigned>(w),
                            static_cast<unsigned>(h), AllPlanes, ZPixmap);
    ASSERT_NE(img, nullptr);
    EXPECT_TRUE(saveScreenshot(img, "movie_player", "slider"));
    XDestroyImage(img);
}

TEST_F(Player, SliderPixelsAndFramesMapBothWays)
{
    QtMovieRecipe recipe = smallMovie(101);
    recipe.width = 345;
    recipe.rate = 25;
    shell = host->newShell();
    Widget form = XtVaCreateManagedWidget("host", xmFormWidgetClass, shell, nullptr);
    MovieController wide(form, "movie", movie("wide.mov", recipe).c_str(), 1, 0);
    ASSERT_TRUE(wide.valid());
    EXPECT_EQ(wide.frameToPixel(50), 160);
    struct Case {
        int x;
        long frame;
    } cases[] = {{160, 50}, {317, 99}, {-10, 0}, {1000, 100}, {0, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(wide.pixelToFrame(c.x), c.frame) << c.x;

    // A movie without frames: frame 0 everywhere.
    DMparams* params = nullptr;
    ASSERT_EQ(dmParamsCreate(&params), 0);
    ASSERT_EQ(mvSetMovieDefaults(params, MV_FORMAT_KWB3), 0);
    std::string empty = dir.file("empty.mv");
    MVid created = 0, track = 0;
    ASSERT_EQ(mvCreateFile(empty.c_str(), params, nullptr, &created), 0);
    dmParamsDestroy(params);
    ASSERT_EQ(dmParamsCreate(&params), 0);
    ASSERT_EQ(dmSetImageDefaults(params, 64, 48, DM_PACKING_RGBX), 0);
    ASSERT_EQ(mvAddTrack(created, DM_IMAGE, params, nullptr, &track), 0);
    dmParamsDestroy(params);
    ASSERT_EQ(mvClose(created), 0);
    MovieController none(form, "movie", empty.c_str(), 4, 0);
    ASSERT_TRUE(none.valid()) << none.failure();
    for (int x : {0, 50, 231, 500})
        EXPECT_EQ(none.pixelToFrame(x), 0) << x;
    EXPECT_EQ(none.frameToPixel(0), 0);
}

TEST_F(Player, ClipboardExportsTheFrameAndTheSound)
{
    std::string path = movie("export.mov", smallMovie(15, "pcm_s16be"));
    std::vector<unsigned char> ref = decodeQtFrames(path);
    ASSERT_EQ(ref.size(), static_cast<size_t>(64 * 48 * 3 * 15));
    showPlayer(path);
    player->gotoFrame(6);
    xdotool({"key", "--window", window(), "ctrl+c"});
    // The frame current at Ctrl-c is the one exported, wherever the player goes after.
    ASSERT_TRUE(host->pump([] {
        Display* d = host->dpy;
        return XGetSelectionOwner(d, XInternAtom(d, "CLIPBOARD", False)) != None;
    }));
    player->gotoFrame(9);

    std::string targets = host->run({"xclip", "-selection", "clipboard", "-t", "TARGETS", "-o"});
    EXPECT_EQ(
        targets.rfind("_KWB_RGB_IMAGE_FILENAME\n_KWB_AUDIO_FILENAME\n_KWB_MOVIE_FILENAME\n", 0), 0u)
        << targets;

    std::string image =
        host->run({"xclip", "-selection", "clipboard", "-t", "_KWB_RGB_IMAGE_FILENAME", "-o"});
    ASSERT_FALSE(image.empty());
    ASSERT_EQ(image.back(), '\0');
    image.pop_back();
    struct stat st;
    ASSERT_EQ(stat(image.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    std::string identify;
    ASSERT_TRUE(runProgram({"identify", image}, &identify));
    EXPECT_NE(identify.find("SGI 64x48"), std::string::npos) << identify;
    std::string rgb = dir.file("exported.rgb");
    ASSERT_TRUE(runProgram({"convert", image, "-depth", "8", "rgb:" + rgb}));
    std::vector<unsigned char> exported = slurpFile(rgb);
    ASSERT_EQ(exported.size(), static_cast<size_t>(64 * 48 * 3));
    EXPECT_TRUE(std::equal(exported.begin(), exported.end(), ref.begin() + 6 * 64 * 48 * 3));

    // Asked again: the same file, written again.
    std::string again =
        host->run({"xclip", "-selection", "clipboard", "-t", "_KWB_RGB_IMAGE_FILENAME", "-o"});
    EXPECT_EQ(again, image + std::string(1, '\0'));

    std::string sound =
        host->run({"xclip", "-selection", "clipboard", "-t", "_KWB_AUDIO_FILENAME", "-o"});
    ASSERT_FALSE(sound.empty());
    sound.pop_back();
    std::string info;
    ASSERT_TRUE(runProgram({"soxi", sound}, &info));
    EXPECT_NE(info.find("Channels       : 1"), std::string::npos) << info;
    EXPECT_NE(info.find("Sample Rate    : 11025"), std::string::npos) << info;
    EXPECT_NE(info.find("= 11025 samples"), std::string::npos) << info;
    SoxStat stat(sound);
    ASSERT_TRUE(stat.ok());
    EXPECT_NEAR(stat.field("Rough   frequency"), 440, 30) << stat.text();
    EXPECT_NEAR(stat.field("RMS     amplitude"), 0.088, 0.02) << stat.text();

    // Without a region the whole movie goes, as a movie of the same format.
    std::string copy =
        host->run({"xclip", "-selection", "clipboard", "-t", "_KWB_MOVIE_FILENAME", "-o"});
    ASSERT_FALSE(copy.empty());
    copy.pop_back();
    MVid copied = 0, copiedImage = 0, copiedAudio = 0;
    ASSERT_EQ(mvOpenFile(copy.c_str(), O_RDONLY, &copied), 0) << mvGetErrno();
    EXPECT_EQ(mvGetFileFormat(copied), mvGetFileFormat(player->getMvid()));
    ASSERT_EQ(mvFindTrackByMedium(copied, DM_IMAGE, &copiedImage), 0);
    ASSERT_EQ(mvFindTrackByMedium(copied, DM_AUDIO, &copiedAudio), 0);
    EXPECT_EQ(mvGetTrackLength(copiedImage), 15);
    EXPECT_EQ(mvGetTrackLength(copiedAudio), 11025);
    EXPECT_EQ(mvClose(copied), 0);
}

// The files handed out through a selection go when nobody can ask the player for them any
// more: when another client takes the selection, and when the player goes.
TEST_F(Player, ExportFilesGoWithTheSelectionAndWithThePlayer)
{
    showPlayer(movie("gone.mov", smallMovie(6, "pcm_s16be")));
    Display* d = host->dpy;
    Atom clipboard = XInternAtom(d, "CLIPBOARD", False);
    auto copyAndExport = [&](const std::vector<std::string>& targets) {
        xdotool({"key", "--window", window(), "ctrl+c"});
        EXPECT_TRUE(host->pump(
            [&] { return XGetSelectionOwner(d, clipboard) == XtWindow(player->baseWidget()); }));
        std::vector<std::string> files;
        for (const std::string& target : targets) {
            std::string name = host->run({"xclip", "-selection", "clipboard", "-t", target, "-o"});
            EXPECT_FALSE(name.empty()) << target;
            if (!name.empty())
                files.push_back(name.substr(0, name.size() - 1));
        }
        return files;
    };
    auto allGone = [](const std::vector<std::string>& files) {
        return std::all_of(files.begin(), files.end(),
                           [](const std::string& f) { return access(f.c_str(), F_OK) != 0; });
    };
    std::vector<std::string> taken = copyAndExport({"_KWB_RGB_IMAGE_FILENAME"});
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(access(taken[0].c_str(), F_OK), 0);
    // Another client copies: xclip takes the clipboard and keeps it in the background.
    host->run({"sh", "-c", "echo other | xclip -selection clipboard -i >/dev/null 2>&1"});
    EXPECT_TRUE(host->pump([&] { return allGone(taken); })) << taken[0];

    std::vector<std::string> closed =
        copyAndExport({"_KWB_RGB_IMAGE_FILENAME", "_KWB_AUDIO_FILENAME", "_KWB_MOVIE_FILENAME"});
    ASSERT_EQ(closed.size(), 3u);
    EXPECT_FALSE(allGone(closed));
    player.reset();
    EXPECT_TRUE(allGone(closed));
}

TEST_F(Player, BrokenMoviesAndA26thPlayerAreRefusedWhileTheHostRuns)
{
    shell = host->newShell();
    Widget form = XtVaCreateManagedWidget("host", xmFormWidgetClass, shell, nullptr);
    std::string broken = dir.write("broken.mov", std::string("\0\0\0\x10mdat garbage here!", 20));
    // A name checked as the media window checks it, its folder swapped for a link afterwards.
    std::string good = readFile(movie("good.mov", smallMovie(5)));
    struct Case {
        std::string path;
        const char* failure;
    } cases[] = {
        {broken, "could not open movie\n"},
        {dir.file("missing.mov"), "could not open movie file\n"},
        {checkedThenSwapped(dir, "swapped.mov", good, good), "could not open movie file\n"}};
    for (const Case& c : cases) {
        MovieController refused(form, "movie", c.path.c_str(), 1, 0);
        EXPECT_FALSE(refused.valid());
        EXPECT_EQ(refused.failure(), c.failure);
    }
    std::string path = movie("many.mov", smallMovie(5));
    for (int zoom : {0, 5}) {
        MovieController refused(form, "movie", path.c_str(), zoom, 0);
        EXPECT_FALSE(refused.valid());
        EXPECT_EQ(refused.failure(), "zoom must be <=4 and >=1");
    }
    EXPECT_EQ(MovieController::playerCount(), 0);

    std::vector<std::unique_ptr<MovieController>> players;
    for (int i = 0; i < MovieController::MAX_PLAYERS; i++) {
        players.push_back(std::make_unique<MovieController>(form, "movie", path.c_str(), 1, 0));
        ASSERT_TRUE(players.back()->valid()) << players.back()->failure();
    }
    MovieController extra(form, "movie", path.c_str(), 1, 0);
    EXPECT_FALSE(extra.valid());
    EXPECT_EQ(extra.failure(), "MovieController: maximum movies open, cannot open another.\n");
    // Destroying the first and then the second leaves the third first in the table.
    MovieController* third = players[2].get();
    players.erase(players.begin());
    players.erase(players.begin());
    EXPECT_EQ(MovieController::playerCount(), MovieController::MAX_PLAYERS - 2);
    EXPECT_EQ(third->tableSlot(), 0);
    for (size_t i = 0; i < players.size(); i++)
        EXPECT_EQ(players[i]->tableSlot(), int(i));
    players.clear();
    EXPECT_EQ(MovieController::playerCount(), 0);
}

TEST_F(Player, DrawingAreaAttributesFollowItsResources)
{
    shell = host->newShell();
    struct Case {
        bool rgba, doublebuffer;
        int depth;
        std::vector<int> want;
    } cases[] = {{false, false, 0, {8, 1, 9, 1, 10, 1, 0}},
                 {true, true, 16, {4, 5, 8, 1, 9, 1, 10, 1, 12, 16, 0}}};
    for (const Case& c : cases) {
        Widget w =
            XtVaCreateWidget("gl", glwMDrawingAreaWidgetClass, shell, GLwNrgba, True, nullptr);
        GLwMDrawingAreaWidget g = reinterpret_cast<GLwMDrawingAreaWidget>(w);
        g->glwDrawingArea.rgba = c.rgba;
        g->glwDrawingArea.doublebuffer = c.doublebuffer;
        g->glwDrawingArea.depthSize = c.depth;
        int* list = GLwCreateAttribList(g);
        std::vector<int> got;
        for (int* a = list;; a++) {
            got.push_back(*a);
            if (*a == 0)
                break;
        }
        free(list);
        EXPECT_EQ(got, c.want);
        EXPECT_EQ(w->core.width, 100);
        XtDestroyWidget(w);
    }
    // One visual, one colormap.
    Widget a = XtVaCreateWidget("a", glwMDrawingAreaWidgetClass, shell, GLwNrgba, True, nullptr);
    Widget b = XtVaCreateWidget("b", glwMDrawingAreaWidgetClass, shell, GLwNrgba, True, nullptr);
    EXPECT_EQ(a->core.colormap, b->core.colormap);
    XtDestroyWidget(a);
    XtDestroyWidget(b);
}

} // namespace
