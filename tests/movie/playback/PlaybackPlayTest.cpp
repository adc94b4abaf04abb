// QuickTime movies made by ffmpeg, bound to GL windows on an X server of the test's own (Mesa)
// and played: the frame events, the pixels read back from the windows against ffmpeg's
// decoding, the sound that reaches a capture sink, the transport, and many movies at once.

// GoogleTest before the X headers, whose macros (None, Status) it would trip over.
#include <gtest/gtest.h>

#include "PlaybackHarness.h"

#include "movie/playback/mvpb.h"
#include "platform/hdsp/hdsp.h"

#include "support/QtMovies.h"
#include "support/SoxStat.h"
#include "support/TempDir.h"

#include <dirent.h>
#include <fcntl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <atomic>
#include <memory>
#include <thread>

namespace {

struct Playback : ::testing::Test {
    static std::unique_ptr<PlaybackDisplay> x;
    TempDir dir;
    std::vector<MVid> movies;

    static void SetUpTestSuite()
    {
        x = std::make_unique<PlaybackDisplay>();
        mvInitQuickTime();
    }
    static void TearDownTestSuite()
    {
        __mvPB_ExitHandler();
        x.reset();
    }
    void SetUp() override
    {
        if (!haveFfmpegPeer())
            GTEST_SKIP() << "ffmpeg is not installed";
        ASSERT_TRUE(x->ok()) << "no X server with GLX";
        hdspSetDevice("null");
        mvSetSelectEvents(MV_EVENT_MASK_FRAME | MV_EVENT_MASK_STOP | MV_EVENT_MASK_ERROR);
    }
    void TearDown() override
    {
        for (MVid m : movies)
            EXPECT_EQ(mvClose(m), 0);
    }

    MVid open(const std::string& name, const QtMovieRecipe& recipe)
    {
        std::string path = dir.file(name);
        EXPECT_TRUE(makeQtMovie(path, recipe));
        MVid movie = 0;
        EXPECT_EQ(mvOpenFile(path.c_str(), O_RDONLY, &movie), 0) << mvGetErrno();
        if (movie)
            movies.push_back(movie);
        return movie;
    }
    // Binds the movie to a window of its size, the view filling the window.
    bool bind(MVid movie, const GlWindow& w)
    {
        return mvBindOpenGLWindow(movie, w.display, w.window, w.context) == 0 &&
               mvResizeOpenGLWindow(w.display, w.window, w.context) == 0 &&
               mvSetViewSize(movie, w.width, w.height) == 0;
    }
    void close(MVid movie)
    {
        EXPECT_EQ(mvClose(movie), 0);
        movies.erase(std::remove(movies.begin(), movies.end(), movie), movies.end());
    }
};

std::unique_ptr<PlaybackDisplay> Playback::x;

// The plays whose checks hold at any pace: Playback keeps its movies' rate only with the
// processors to itself and runs alone; these run beside the other tests.
struct PlaybackAnyPace : Playback { };

// Frames per second of the process clock between the first and the last frame event, counted
// by frame numbers: a loaded machine may drop frames, but the clock goes on at the movie's rate.
double measuredRate(const std::vector<MVevent>& frames)
{
    if (frames.size() < 2 || frames.back().time == frames.front().time)
        return 0;
    return std::abs(frames.back().frame - frames.front().frame) * 1000.0 /
           (frames.back().time - frames.front().time);
}

bool increasing(const std::vector<MVevent>& frames)
{
    for (size_t i = 1; i < frames.size(); i++)
        if (frames[i].frame <= frames[i - 1].frame)
            return false;
    return true;
}

TEST_F(Playback, CodecsPlayAtTheirRateAndShowFfmpegsFrames)
{
    struct Case {
        const char* codec;
        const char* pixfmt;
        const char* audio;
        int worst; // worst channel difference allowed
        double psnr;
    } cases[] = {
        {"qtrle", "rgb24", "", 0, 99},
        {"qtrle", "rgb24", "pcm_s16be", 0, 99},
        {"rpza", "", "", 255, 30},
        {"rawvideo", "argb", "", 0, 99},
        {"rawvideo", "rgb555be", "pcm_s8", 7, 30},
        // the decoders upsample chroma differently at the picture's hard colour edges
        {"mjpeg", "yuvj420p", "", 255, 20},
    };
    const int frames = 20, rate = 20, w = 64, h = 48;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.codec) + " " + c.pixfmt + " " + c.audio);
        QtMovieRecipe recipe;
        recipe.codec = c.codec;
        recipe.pixfmt = c.pixfmt;
        recipe.audioCodec = c.audio;
        recipe.frames = frames;
        recipe.rate = rate;
        MVid movie = open(std::string(c.codec) + c.pixfmt + c.audio + ".mov", recipe);
        ASSERT_NE(movie, 0);
        std::vector<unsigned char> ref =
            decodeQtFrames(dir.file(std::string(c.codec) + c.pixfmt + c.audio + ".mov"));
        ASSERT_EQ(ref.size(), static_cast<size_t>(w * h * 3 * frames));
        GlWindow win = x->window(w, h);
        ASSERT_TRUE(bind(movie, win)) << mvGetErrno();

        EventLog log;
        ASSERT_EQ(mvPlay(movie), 0);
        ASSERT_TRUE(log.untilStop(movie));
        std::vector<MVevent> shown = log.of(movie, MV_EVENT_FRAME);
        EXPECT_TRUE(increasing(shown));
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.back().frame, frames - 1);
        EXPECT_EQ(log.of(movie, MV_EVENT_STOP).size(), 1u);
        EXPECT_EQ(mvGetCurrentFrame(movie), frames - 1);
        // The rate over the whole run; the process clock counts in hundredths of a second.
        double measured = measuredRate(shown);
        RecordProperty(std::string("rate_") + c.codec + c.audio, std::to_string(measured));
        EXPECT_NEAR(measured, rate, rate * 0.25) << shown.size() << " frames shown";

        for (int f : {0, 7, frames - 1}) {
            log.clear();
            bool shownAlready = mvGetCurrentFrame(movie) == f;
            ASSERT_EQ(mvSetCurrentFrame(movie, f), 0);
            ASSERT_TRUE(shownAlready || log.untilFrame(movie, f)) << "frame " << f;
            ASSERT_EQ(mvShowCurrentFrame(movie), 0);
            FrameDiff d = compareRgb(x->read(win), &ref[static_cast<size_t>(f * w * h * 3)], w, h);
            EXPECT_LE(d.worst, c.worst) << "frame " << f;
            EXPECT_GE(d.psnr, c.psnr) << "frame " << f;
        }
        close(movie);
    }
}

// Milliseconds of the clock the engine stamps its events with.
uint32_t nowMs()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<uint32_t>(static_cast<unsigned long long>(t.tv_sec) * 1000 +
                                 static_cast<unsigned long long>(t.tv_nsec) / 1000000);
}

// The frames shown more than slack milliseconds off their place on the movie's clock: frame f's
// place is f frame times after the clock's start, taken as the median of what the frames show
// of it. Each held-up frame counts once (counting uneven steps between frames would count it
// twice, and a frame a little late beside one a little early as off).
int framesOffTheClock(const std::vector<MVevent>& shown, int frameTime, int slack)
{
    std::vector<long long> start;
    for (const MVevent& e : shown)
        start.push_back(static_cast<long long>(e.time - shown[0].time) - 1LL * e.frame * frameTime);
    std::vector<long long> sorted = start;
    std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
    long long median = sorted[sorted.size() / 2];
    return static_cast<int>(std::count_if(
        start.begin(), start.end(), [&](long long s) { return std::llabs(s - median) > slack; }));
}

// The longest a thread of this process waited past the end of a 1 ms sleep while it lived: what
// the machine held back from the process's threads, which a play's frames may be late by
// without a fault of the clock. Idle it is about a millisecond; beside busy loops on every core,
// tens.
class SchedulingLag {
public:
    SchedulingLag()
        : probe_([this] {
              while (!done_) {
                  uint32_t before = nowMs();
                  timespec ms = {0, 1000000};
                  nanosleep(&ms, nullptr);
                  uint32_t late = nowMs() - before;
                  if (late > 1 && late - 1 > worst_)
                      worst_ = late - 1;
              }
          })
    {
    }
    ~SchedulingLag()
    {
        done_ = true;
        probe_.join();
    }
    int worst() const { return worst_; }

private:
    std::atomic<bool> done_ {false};
    std::atomic<int> worst_ {0};
    std::thread probe_;
};

// Frames come one frame time apart from the first on, at the movie's own rate: paced by the
// sound when the movie has some (the null device plays at the sound's rate) and by the timer
// when not, and never faster than the rate when the device takes sound faster than it plays it
// (the capture sink writes a file), with the sound on or off. The first comes a frame time
// after the play (and the little it takes to read and draw it), each later one at its place on
// the movie's clock. A busy machine may hold up a frame or two, which the clock does not wait
// for; a clock that starts early, runs fast or slow, or alternates long and short steps moves
// many of them off their places. A frame is never early; how late one may be is the checks'
// slack and what the machine held back from the process meanwhile (SchedulingLag), so that the
// checks hold on a loaded machine and are exact on an idle one.
TEST_F(Playback, FramesComeAtTheRateFromTheFirstWithSoundOrWithout)
{
    const struct {
        const char* audio;
        bool capture, soundOn;
    } cases[] = {{"", false, true},
                 {"pcm_s16be", false, true},
                 {"pcm_s16be", true, true},
                 {"pcm_s16be", true, false}};
    for (const auto& c : cases) {
        std::string name = std::string(*c.audio ? c.audio : "no sound") +
                           (c.capture ? " into the capture sink" : "") +
                           (c.soundOn ? "" : ", sound off");
        SCOPED_TRACE(name);
        std::string sink = "capture:" + dir.path();
        hdspSetDevice(c.capture ? sink.c_str() : "null");
        QtMovieRecipe recipe;
        recipe.audioCodec = c.audio;
        recipe.frames = 10;
        recipe.rate = 10;
        const int frameTime = 1000 / recipe.rate;
        MVid movie = open(std::string("even") + c.audio + ".mov", recipe);
        ASSERT_NE(movie, 0);
        GlWindow win = x->window(64, 48);
        ASSERT_TRUE(bind(movie, win)) << mvGetErrno();
        if (!c.soundOn) {
            ASSERT_EQ(mvSetEnableAudio(movie, 0), 0);
        }
        EventLog log;
        int lag = 0;
        uint32_t t0 = nowMs();
        {
            SchedulingLag held;
            ASSERT_EQ(mvPlay(movie), 0);
            ASSERT_TRUE(log.untilStop(movie));
            lag = held.worst();
        }
        std::vector<MVevent> shown = log.of(movie, MV_EVENT_FRAME);
        ASSERT_GE(shown.size(), 2u);
        EXPECT_EQ(shown.back().frame, recipe.frames - 1);
        std::string times = ", held back up to " + std::to_string(lag) + " ms:";
        for (const MVevent& e : shown)
            times += " " + std::to_string(e.frame) + "@" + std::to_string(e.time - t0);
        ASSERT_EQ(shown[0].frame, 1) << times;
        int first = static_cast<int>(shown[0].time - t0);
        EXPECT_GE(first, frameTime - 10) << "the first frame came early" << times;
        EXPECT_LE(first, frameTime + 40 + lag) << times;
        EXPECT_LE(framesOffTheClock(shown, frameTime, 10 + lag), 3) << "frames" << times;
        // Over the whole play, the movie's rate within a frame.
        int span = static_cast<int>(shown.back().time - shown[0].time);
        int frames = shown.back().frame - shown[0].frame;
        EXPECT_GE(span, frames * frameTime - frameTime) << "frames came fast" << times;
        EXPECT_LE(span, frames * frameTime + frameTime + lag) << "frames" << times;
        close(movie);
    }
    hdspSetDevice("null");
}

TEST_F(Playback, SoundReachesTheCaptureSink)
{
    std::string sink = "capture:" + dir.path();
    hdspSetDevice(sink.c_str());
    QtMovieRecipe recipe;
    recipe.audioCodec = "pcm_s16be";
    recipe.frames = 10;
    recipe.rate = 10;
    MVid movie = open("tone.mov", recipe);
    ASSERT_NE(movie, 0);
    GlWindow win = x->window(64, 48);
    ASSERT_TRUE(bind(movie, win)) << mvGetErrno();
    EventLog log;
    ASSERT_EQ(mvPlay(movie), 0);
    ASSERT_TRUE(log.untilStop(movie));
    close(movie); // the port closes and the sink finishes its file

    std::string wav;
    if (DIR* d = opendir(dir.path().c_str())) {
        while (dirent* e = readdir(d))
            if (std::string(e->d_name).find(".wav") != std::string::npos)
                wav = dir.file(e->d_name);
        closedir(d);
    }
    ASSERT_FALSE(wav.empty());
    // The device is stereo: the movie's one channel is on both.
    SoxStat stat(wav, true);
    ASSERT_TRUE(stat.ok());
    // The 440 Hz tone at ffmpeg's amplitude of 1/8 (RMS 0.088) for the movie's second, after
    // the 20 ms of silence a play starts with, less what was still queued for the device when
    // the port closed (at most two frames).
    EXPECT_GE(stat.field("Length (seconds)"), 0.79) << stat.text();
    EXPECT_LE(stat.field("Length (seconds)"), 1.03) << stat.text();
    EXPECT_NEAR(stat.field("Rough   frequency"), 440, 30) << stat.text();
    EXPECT_NEAR(stat.field("RMS     amplitude"), 0.088, 0.02) << stat.text();
}

TEST_F(Playback, StopScrubLoopAndSpeedBehave)
{
    QtMovieRecipe recipe;
    recipe.frames = 40;
    recipe.rate = 20;
    recipe.keyInterval = 10;
    MVid movie = open("transport.mov", recipe);
    ASSERT_NE(movie, 0);
    GlWindow win = x->window(64, 48);
    ASSERT_TRUE(bind(movie, win)) << mvGetErrno();
    EventLog log;

    // Stop while playing: the stop follows the last frame shown, which stays current.
    ASSERT_EQ(mvPlay(movie), 0);
    ASSERT_TRUE(log.untilFrame(movie, 5));
    ASSERT_EQ(mvStop(movie), 0);
    ASSERT_TRUE(log.untilStop(movie));
    std::vector<MVevent> shown = log.of(movie, MV_EVENT_FRAME);
    EXPECT_EQ(log.all().back().frame, shown.back().frame);
    EXPECT_EQ(mvGetCurrentFrame(movie), shown.back().frame);
    EXPECT_LT(shown.back().frame, 39);

    // Scrubbing lands on the nearest key frame (every tenth), the later one on a tie.
    struct Scrub {
        int to, lands;
    } scrubs[] = {{13, 10}, {17, 20}, {15, 20}, {30, 30}, {99, 30}, {-5, 0}};
    for (const Scrub& s : scrubs) {
        SCOPED_TRACE(s.to);
        ASSERT_EQ(mvScrubCurrentFrame(movie, s.to), 0);
        EXPECT_EQ(mvGetCurrentFrame(movie), s.lands);
    }

    // Looping twice through frames 30 to 39: two wraps, then the stop. (The last scrub's frame
    // event is awaited first: events come in order, so the next frame 30 is the move's own. A
    // scrub's frame 30 still on its way would pass for it, and the move's would come after the
    // clear, as the loop's first frame.)
    ASSERT_TRUE(log.untilFrame(movie, 0));
    ASSERT_EQ(mvSetCurrentFrame(movie, 30), 0);
    ASSERT_EQ(mvSetPlayLoopMode(movie, MV_LOOP_CONTINUOUSLY), 0);
    ASSERT_EQ(mvSetPlayLoopLimit(movie, 2), 0);
    ASSERT_EQ(mvSetStartFrame(movie, 30), 0);
    ASSERT_EQ(mvSetPlayEveryFrame(movie, 1), 0);
    ASSERT_TRUE(log.untilFrame(movie, 30));
    log.clear();
    ASSERT_EQ(mvPlay(movie), 0);
    ASSERT_TRUE(log.untilStop(movie));
    shown = log.of(movie, MV_EVENT_FRAME);
    int wraps = 0;
    for (size_t i = 1; i < shown.size(); i++)
        wraps += shown[i].frame < shown[i - 1].frame;
    std::string seen;
    for (const MVevent& e : shown)
        seen += std::to_string(e.frame) + " ";
    EXPECT_EQ(wraps, 1) << seen;
    EXPECT_EQ(shown.size(), 20u) << seen;
    EXPECT_EQ(mvGetPlayLoopCount(movie), 0);
    EXPECT_EQ(log.of(movie, MV_EVENT_STOP).size(), 1u);

    // Swinging: up to the end, back down to the start, stopping there at the second bound.
    ASSERT_EQ(mvSetPlayLoopMode(movie, MV_LOOP_SWINGING), 0);
    ASSERT_EQ(mvSetCurrentFrame(movie, 35), 0);
    ASSERT_TRUE(log.untilFrame(movie, 35));
    log.clear();
    ASSERT_EQ(mvPlay(movie), 0);
    ASSERT_TRUE(log.untilStop(movie));
    shown = log.of(movie, MV_EVENT_FRAME);
    ASSERT_FALSE(shown.empty());
    int highest = 0;
    for (const MVevent& e : shown)
        highest = std::max(highest, static_cast<int>(e.frame));
    EXPECT_EQ(highest, 39);
    EXPECT_EQ(shown.back().frame, 30);
    // Turned at each bound: backwards at the end, forwards again at the start.
    EXPECT_DOUBLE_EQ(mvGetPlaySpeed(movie), 1.0);

    // Speed 2, clock-paced: twice the frames per second of the movie's rate.
    ASSERT_EQ(mvSetPlayEveryFrame(movie, 0), 0);
    ASSERT_EQ(mvSetPlayLoopMode(movie, MV_LOOP_NONE), 0);
    ASSERT_EQ(mvSetPlayLoopLimit(movie, 0), 0);
    ASSERT_EQ(mvSetStartFrame(movie, 0), 0);
    ASSERT_EQ(mvSetCurrentFrame(movie, 0), 0);
    ASSERT_EQ(mvSetPlaySpeed(movie, 2.0), 0);
    EXPECT_EQ(mvSetPlaySpeed(movie, 0.0), -1);
    EXPECT_EQ(mvGetErrno(), MV_ERR_BAD_VALUE);
    EXPECT_DOUBLE_EQ(mvGetPlaySpeed(movie), 2.0);
    ASSERT_TRUE(log.untilFrame(movie, 0));
    log.clear();
    ASSERT_EQ(mvPlay(movie), 0);
    ASSERT_TRUE(log.untilStop(movie));
    shown = log.of(movie, MV_EVENT_FRAME);
    double measured = measuredRate(shown);
    RecordProperty("rate_speed2", std::to_string(measured));
    EXPECT_NEAR(measured, 40, 10) << shown.size() << " frames shown";
    EXPECT_EQ(shown.back().frame, 39);
}

// The clock outruns the reading: frames are dropped on the way, but the stop comes on the
// last frame, shown, and not on one the reading had taken before the clock got there.
TEST_F(PlaybackAnyPace, AMovieReadSlowerThanItsRateEndsOnItsLastFrame)
{
    QtMovieRecipe recipe;
    recipe.width = 2048;
    recipe.height = 1536;
    recipe.frames = 100;
    recipe.rate = 100;
    std::string path = dir.file("fast.mov");
    ASSERT_TRUE(makeQtMovie(path, recipe));
    // The race is the clock's against one read: a few runs make it likely to be met.
    for (int run = 0; run < 5; run++) {
        SCOPED_TRACE(run);
        MVid movie = 0;
        ASSERT_EQ(mvOpenFile(path.c_str(), O_RDONLY, &movie), 0) << mvGetErrno();
        movies.push_back(movie);
        ASSERT_TRUE(bind(movie, x->window(64, 48))) << mvGetErrno();
        EventLog log;
        ASSERT_EQ(mvPlay(movie), 0);
        ASSERT_TRUE(log.untilStop(movie));
        std::vector<MVevent> shown = log.of(movie, MV_EVENT_FRAME);
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.back().frame, 99) << shown.size() << " frames shown";
        EXPECT_EQ(log.all().back().frame, 99);
        EXPECT_EQ(mvGetCurrentFrame(movie), 99);
        close(movie);
    }
}

TEST_F(PlaybackAnyPace, TenMoviesAtOnceEndWithNoThreadLeft)
{
    __mvPB_ExitHandler();
    int before = threadCount();
    std::vector<MVid> ten;
    for (int i = 0; i < 10; i++) {
        QtMovieRecipe recipe;
        recipe.frames = 30;
        recipe.rate = 15;
        if (i % 2)
            recipe.audioCodec = "pcm_s16be";
        MVid movie = open("m" + std::to_string(i) + ".mov", recipe);
        ASSERT_NE(movie, 0);
        ASSERT_TRUE(bind(movie, x->window(64, 48))) << mvGetErrno();
        ten.push_back(movie);
    }
    // The main and file-I/O threads, a clock per movie and a consumer per audio port.
    EXPECT_EQ(threadCount(), before + 2 + 10 + 5);
    EventLog log;
    for (MVid m : ten)
        ASSERT_EQ(mvPlay(m), 0);
    auto allShowing = [&log, &ten](const MVevent&) {
        for (MVid m : ten)
            if (log.of(m, MV_EVENT_FRAME).size() < 3)
                return false;
        return true;
    };
    EXPECT_TRUE(log.until(allShowing));
    for (MVid m : ten)
        close(m);
    EXPECT_EQ(threadCount(), before + 2);
    __mvPB_ExitHandler();
    EXPECT_EQ(threadCount(), before);
}

} // namespace
