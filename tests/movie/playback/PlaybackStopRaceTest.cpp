// A stop or a close at any moment after a play, the clock thread not yet through its gate or
// well under way: each must end the playback and return. The plays run in a child process on
// each of Mesa's software drivers (the driver is chosen once per process), which the test waits
// for with a bound, so that a hang fails the test rather than stopping the run.

// GoogleTest before the X headers, whose macros (None, Status) it would trip over.
#include <gtest/gtest.h>

#include "PlaybackHarness.h"

#include "movie/playback/mvpb.h"
#include "platform/hdsp/hdsp.h"

#include "support/QtMovies.h"
#include "support/TempDir.h"

#include <GL/gl.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const char* const childDisplayVar = "VORDIX_PLAY_RACE_DISPLAY";
const int rounds = 500;

void pause(std::mt19937& random)
{
    long us = std::uniform_int_distribution<long>(0, 30000)(random);
    timespec t = {0, us * 1000};
    nanosleep(&t, nullptr);
}

std::string rendererOf(const GlWindow& w)
{
    if (!glXMakeCurrent(w.display, w.window, w.context))
        return std::string();
    const char* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    std::string renderer = name ? name : "";
    glXMakeCurrent(w.display, None, nullptr);
    return renderer;
}

MVid openBound(const std::string& path, const GlWindow& w)
{
    MVid movie = 0;
    if (mvOpenFile(path.c_str(), O_RDONLY, &movie) != 0)
        return 0;
    if (mvBindOpenGLWindow(movie, w.display, w.window, w.context) != 0 ||
        mvSetPlayLoopMode(movie, MV_LOOP_CONTINUOUSLY) != 0) {
        mvClose(movie);
        return 0;
    }
    return movie;
}

// Waits for the child with a bound; its exit status, or -1 when it had to be killed.
int waitBounded(pid_t child, int boundSeconds)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(boundSeconds);
    for (;;) {
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        if (std::chrono::steady_clock::now() > end) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return -1;
        }
        timespec t = {0, 20000000};
        nanosleep(&t, nullptr);
    }
}

int runChild(const std::string& display, const char* driver)
{
    pid_t child = fork();
    if (child == 0) {
        setenv(childDisplayVar, display.c_str(), 1);
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        setenv("GALLIUM_DRIVER", driver, 1);
        execl("/proc/self/exe", "test_movie_playback", "--gtest_filter=PlaybackStopRaceChild.*",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    return child < 0 ? -2 : waitBounded(child, 300);
}

} // namespace

TEST(PlaybackStopRace, AStopOrCloseAtAnyMomentAfterAPlayEndsThePlayback)
{
    if (!haveFfmpegPeer())
        GTEST_SKIP() << "ffmpeg is not installed";
    XvfbServer server(24, std::string(), 1024, 768);
    ASSERT_TRUE(server.ok());
#if defined(__SANITIZE_ADDRESS__)
    // llvmpipe waits for the unwinder's lock under the address sanitizer (see PlaybackDisplay).
    const char* drivers[] = {"softpipe"};
#else
    const char* drivers[] = {"llvmpipe", "softpipe"};
#endif
    for (const char* driver : drivers)
        EXPECT_EQ(runChild(server.display(), driver), 0)
            << "on " << driver << " (-1: hung, killed after the bound)";
}

// Run only by the test above, in a child process of its own.
TEST(PlaybackStopRaceChild, PlaysAndStopsOrClosesAtRandomGaps)
{
    const char* display = getenv(childDisplayVar);
    if (!display)
        GTEST_SKIP() << "runs in the child process of PlaybackStopRace";
    PlaybackDisplay x(display);
    ASSERT_TRUE(x.ok());
    mvInitQuickTime();
    hdspSetDevice("null");
    mvSetSelectEvents(0);
    GlWindow w = x.window(64, 48);
    ASSERT_NE(w.context, nullptr);
    EXPECT_NE(rendererOf(w).find(getenv("GALLIUM_DRIVER")), std::string::npos) << rendererOf(w);
    TempDir dir;
    std::mt19937 random(112);
    for (const char* sound : {"", "pcm_s16be"}) {
        QtMovieSpec spec;
        spec.audioCodec = sound;
        spec.frames = 30;
        spec.rate = 30;
        std::string path = dir.file(std::string("race") + sound + ".mov");
        ASSERT_TRUE(makeQtMovie(path, spec));
        MVid movie = openBound(path, w);
        ASSERT_NE(movie, 0) << mvGetErrno();
        for (int i = 0; i < rounds; i++) {
            SCOPED_TRACE("stop " + std::to_string(i) + (*sound ? " with sound" : ""));
            ASSERT_EQ(mvPlay(movie), 0);
            pause(random);
            ASSERT_EQ(mvStop(movie), 0);
        }
        ASSERT_EQ(mvClose(movie), 0) << mvGetErrno();
        for (int i = 0; i < rounds; i++) {
            SCOPED_TRACE("close " + std::to_string(i) + (*sound ? " with sound" : ""));
            movie = openBound(path, w);
            ASSERT_NE(movie, 0) << mvGetErrno();
            ASSERT_EQ(mvPlay(movie), 0);
            pause(random);
            ASSERT_EQ(mvClose(movie), 0) << mvGetErrno();
        }
    }
    __mvPB_ExitHandler();
}
