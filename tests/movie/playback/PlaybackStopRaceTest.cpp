// A stop or a close at any moment after a play, the clock thread not yet through its gate or
// well under way: each must end the playback and return. The plays run in a child process on
// each of Mesa's software drivers (the driver is chosen once per process). The child tells the
// test each round and gap before it plays; a child that tells nothing new within the bound is
// killed and the round and gap it hung at are named, so that a hang fails the test in seconds
// rather than at the run's timeout.

// GoogleTest before the X headers, whose macros (None, Status) it would trip over.
#include <gtest/gtest.h>

#include "PlaybackHarness.h"

#include "movie/playback/mvpb.h"
#include "platform/hdsp/hdsp.h"

#include "support/QtMovies.h"
#include "support/TempDir.h"

#include <GL/gl.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <random>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const char* const childDisplayVar = "VORDIX_PLAY_RACE_DISPLAY";
const char* const childProgressVar = "VORDIX_PLAY_RACE_PROGRESS";
const int rounds = 500;
// A round takes at most a few hundred milliseconds even on a loaded machine.
const int stallBoundMs = 30000;

// Tells the waiting test the round about to run (the child's side).
void tellRound(const std::string& round)
{
    static int fd = getenv(childProgressVar) ? atoi(getenv(childProgressVar)) : -1;
    std::string line = round + "\n";
    if (fd >= 0 && write(fd, line.data(), line.size()) < 0)
        fd = -1;
}

// A gap of 10 us to 30 ms, even in its logarithm: as many under 100 us, where the clock thread
// is still starting, as between 3 and 30 ms, where it waits for its next frame, and a play's
// gap 3.7 ms on average rather than the 15 ms that evenly spread gaps would take.
void pause(std::mt19937& random, const std::string& round)
{
    long us = std::lround(std::exp(
        std::uniform_real_distribution<double>(std::log(10.0), std::log(30000.0))(random)));
    tellRound(round + ", gap " + std::to_string(us) + " us");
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

// Reads the child's rounds until it closes its end; the last round told, or empty when the
// child ended. A child silent for the bound is killed: "hung at" the round it last told.
std::string followRounds(pid_t child, int progress)
{
    std::string last = "its start", pending;
    for (;;) {
        pollfd p = {progress, POLLIN, 0};
        if (poll(&p, 1, stallBoundMs) <= 0) {
            kill(child, SIGKILL);
            return "hung at " + last;
        }
        char buffer[512];
        ssize_t n = read(progress, buffer, sizeof buffer);
        if (n <= 0)
            return std::string();
        pending.append(buffer, n);
        for (size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1))
            last = pending.substr(0, end);
    }
}

// The child's exit status, or what it hung at.
std::string runChild(const std::string& display, const char* driver)
{
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
        return "no pipe";
    pid_t child = fork();
    if (child == 0) {
        int progress = dup(pipeFds[1]); // without close-on-exec
        setenv(childDisplayVar, display.c_str(), 1);
        setenv(childProgressVar, std::to_string(progress).c_str(), 1);
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        setenv("GALLIUM_DRIVER", driver, 1);
        execl("/proc/self/exe", "test_movie_playback", "--gtest_filter=PlaybackStopRaceChild.*",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeFds[1]);
    std::string hung = child < 0 ? "no child" : followRounds(child, pipeFds[0]);
    close(pipeFds[0]);
    int status = 0;
    if (child > 0)
        waitpid(child, &status, 0);
    if (!hung.empty())
        return hung;
    return WIFEXITED(status) ? "exit " + std::to_string(WEXITSTATUS(status))
                             : "signal " + std::to_string(WTERMSIG(status));
}

} // namespace

TEST(PlaybackStopRace, AStopOrCloseAtAnyMomentAfterAPlayEndsThePlayback)
{
    if (!haveFfmpegPeer())
        GTEST_SKIP() << "ffmpeg is not installed";
    XvfbServer server(24, std::string(), 1024, 768);
    ASSERT_TRUE(server.ok());
#if defined(__SANITIZE_ADDRESS__)
    // The race is the player's own: under the sanitizers one renderer shows it, the plain tree
    // runs it on both.
    const char* drivers[] = {"softpipe"};
#else
    const char* drivers[] = {"llvmpipe", "softpipe"};
#endif
    for (const char* driver : drivers)
        EXPECT_EQ(runChild(server.display(), driver), "exit 0") << "on " << driver;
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
        QtMovieRecipe recipe;
        recipe.audioCodec = sound;
        recipe.frames = 30;
        recipe.rate = 30;
        std::string path = dir.file(std::string("race") + sound + ".mov");
        ASSERT_TRUE(makeQtMovie(path, recipe));
        MVid movie = openBound(path, w);
        ASSERT_NE(movie, 0) << mvGetErrno();
        for (int i = 0; i < rounds; i++) {
            std::string round = "stop " + std::to_string(i) + (*sound ? " with sound" : "");
            SCOPED_TRACE(round);
            ASSERT_EQ(mvPlay(movie), 0);
            pause(random, round);
            ASSERT_EQ(mvStop(movie), 0);
        }
        ASSERT_EQ(mvClose(movie), 0) << mvGetErrno();
        for (int i = 0; i < rounds; i++) {
            std::string round = "close " + std::to_string(i) + (*sound ? " with sound" : "");
            SCOPED_TRACE(round);
            movie = openBound(path, w);
            ASSERT_NE(movie, 0) << mvGetErrno();
            ASSERT_EQ(mvPlay(movie), 0);
            pause(random, round);
            ASSERT_EQ(mvClose(movie), 0) << mvGetErrno();
        }
    }
    __mvPB_ExitHandler();
}
