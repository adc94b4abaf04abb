// Movie playback in every-frame mode against ffmpeg decoding the same file to no output.
// ffmpeg makes a 640 x 480 QuickTime Animation movie of its test picture; the engine plays it
// into a GL window on an X server of the benchmark's own (Mesa), every frame read, drawn and
// announced; ffmpeg decodes it in the same run. Prints frames/s of each, the ratio, and the
// CPU time per played frame (decoding, drawing and the engine's threads together).

#include "movie/playback/mvplay.h"
#include "support/QtMovies.h"
#include "support/RatioReporter.h"
#include "support/TempDir.h"
#include "support/XvfbServer.h"
#include "support/Usage.h"

#include <benchmark/benchmark.h>

#include <GL/glx.h>
#include <fcntl.h>
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
// llvmpipe's shader compiler and the sanitizer's full unwinder wait on the same lock.
extern "C" const char* __asan_default_options()
{
    return "fast_unwind_on_malloc=1:detect_leaks=0";
}
#endif

namespace {

const int W = 640, H = 480, FRAMES = 120, RATE = 30;
const Status threadsReady = XInitThreads();

struct Stage {
    TempDir dir;
    std::string mov;
    XvfbServer server {24, std::string(), 1024, 768};
    Display* display = nullptr;
    Window window = 0;
    GLXContext context = nullptr;
    MVid movie = 0;
    int eventFD = -1;
    bool ready = false;

    Stage()
    {
        QtMovieRecipe recipe;
        recipe.width = W;
        recipe.height = H;
        recipe.frames = FRAMES;
        recipe.rate = RATE;
        mov = dir.file("bench.mov");
        if (!threadsReady || !server.ok() || !makeQtMovie(mov, recipe))
            return;
        display = XOpenDisplay(server.display().c_str());
        int attrs[] = {GLX_RGBA, GLX_RED_SIZE, 8, GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8, None};
        XVisualInfo* vi =
            display ? glXChooseVisual(display, DefaultScreen(display), attrs) : nullptr;
        if (!vi)
            return;
        XSetWindowAttributes swa = {};
        swa.colormap = XCreateColormap(display, DefaultRootWindow(display), vi->visual, AllocNone);
        window = XCreateWindow(display, DefaultRootWindow(display), 0, 0, W, H, 0, vi->depth,
                               InputOutput, vi->visual, CWColormap, &swa);
        context = glXCreateContext(display, vi, nullptr, True);
        XFree(vi);
        XMapWindow(display, window);
        XSync(display, False);
        mvInitQuickTime();
        ready = mvOpenFile(mov.c_str(), O_RDONLY, &movie) == 0 &&
                mvBindOpenGLWindow(movie, display, window, context) == 0 &&
                mvResizeOpenGLWindow(display, window, context) == 0 &&
                mvSetViewSize(movie, W, H) == 0 && mvSetPlayEveryFrame(movie, 1) == 0 &&
                mvGetEventFD(&eventFD) == 0;
        mvSetSelectEvents(MV_EVENT_MASK_FRAME | MV_EVENT_MASK_STOP);
    }

    // Plays the movie from its first frame to its stop; the frames shown, -1 on a time-out.
    int playThrough()
    {
        mvSetCurrentFrame(movie, 0);
        MVevent e;
        while (mvPendingEvents() > 0)
            mvNextEvent(&e);
        mvPlay(movie);
        int shown = 0;
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (std::chrono::steady_clock::now() < end) {
            pollfd p = {eventFD, POLLIN, 0};
            poll(&p, 1, 100);
            while (mvPendingEvents() > 0 && mvNextEvent(&e) == 0) {
                if (e.type == MV_EVENT_STOP)
                    return shown;
                shown++;
            }
        }
        return -1;
    }
};

Stage& stage()
{
    static Stage s;
    return s;
}

Tally playTally(Tally::kOwnCpu), peerTally(Tally::kChildrenCpu);

void BM_PlayEveryFrame(benchmark::State& state)
{
    Stage& s = stage();
    if (!s.ready) {
        state.SkipWithError("no movie, X server or GL");
        return;
    }
    for (auto _ : state) {
        Tally::Pass pass = playTally.start();
        int shown = s.playThrough();
        if (shown < 0) {
            state.SkipWithError("playback did not stop");
            return;
        }
        playTally.add(pass, shown);
        state.SetItemsProcessed(state.items_processed() + shown);
    }
}
BENCHMARK(BM_PlayEveryFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_FfmpegNull(benchmark::State& state)
{
    Stage& s = stage();
    if (!s.ready) {
        state.SkipWithError("no movie");
        return;
    }
    for (auto _ : state) {
        Tally::Pass pass = peerTally.start();
        if (!runProgram(
                {"ffmpeg", "-hide_banner", "-loglevel", "error", "-i", s.mov, "-f", "null", "-"})) {
            state.SkipWithError("ffmpeg failed");
            return;
        }
        peerTally.add(pass, FRAMES);
        state.SetItemsProcessed(state.items_processed() + FRAMES);
    }
}
BENCHMARK(BM_FfmpegNull)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    benchInitialize(&argc, argv,
                    "Plays a movie in every-frame mode into a GL window beside ffmpeg.");
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::string what = "qtrle " + std::to_string(W) + "x" + std::to_string(H) +
                       " played every frame into GL, beside ffmpeg -f null";
    RatioReporter::printRates(what.c_str(), "ours", playTally, "ffmpeg", peerTally, "frames/s");
    if (playTally.amount > 0)
        RatioReporter::printFigure("CPU per played frame", playTally.cpu / playTally.amount * 1e3,
                                   "ms", 2);
    benchmark::Shutdown();
    return 0;
}
