/*
 * Makes X windows with GL contexts for the engine to draw into, and gathers what the tests check
 * afterwards. One connection serves all windows of a display object, which keeps a list of them
 * and frees them before it closes the connection. Events move from the engine's queue into a log,
 * where a wait tests each one as it is taken and later queries can find it again. Pixels read back
 * from a window are compared with a reference picture channel by channel.
 */
#include "PlaybackHarness.h"

#include "movie/playback/mvplay.h"

#include <GL/glx.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <dirent.h>
#include <poll.h>

#include "support/GlRenderer.h"

#if defined(__SANITIZE_ADDRESS__)
// Mesa's driver keeps what it makes on a context's first drawing until the process ends, and
// is unloaded by then: only the engine's drawing functions name those records.
extern "C" const char* __lsan_default_suppressions()
{
    // LeakSanitizer calls this by name and leaves out leaks whose allocation stack has a matching
    // function; others are still reported.
    return "leak:__mvPBmain_Paint\nleak:__mvPBmain_ResizeWindow\n";
}
#endif

namespace {

// Before any display opens: the engine draws from threads of its own.
const Status threadsReady = XInitThreads();

bool mapped(Display* d, Window w)
{
    XWindowAttributes a;
    return XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable;
}

} // namespace

PlaybackDisplay::PlaybackDisplay() : server_(std::make_unique<XvfbServer>(24, std::string(), 1024, 768))
{
    if (server_->ok()) {
        name_ = server_->display();
        open();
    }
}

PlaybackDisplay::PlaybackDisplay(const std::string& name) : name_(name)
{
    open();
}

void PlaybackDisplay::open()
{
    chooseGlRenderer();
    // If Xlib could not be readied for threads, no connection is opened and ok() answers false.
    if (threadsReady)
        display_ = XOpenDisplay(name_.c_str());
}

// The body runs before the members are destroyed, so the connection closes while a server owned by
// server_ is still up.
PlaybackDisplay::~PlaybackDisplay()
{
    if (!display_)
        return;
    for (const GlWindow& w : windows_) {
        mvDestroyOpenGLContext(display_, w.window, w.context);
        XFree(w.visual);
        XDestroyWindow(display_, w.window);
    }
    XCloseDisplay(display_);
}

GlWindow PlaybackDisplay::window(int width, int height)
{
    GlWindow w;
    // Without GLX_DOUBLEBUFFER only single-buffered visuals are considered; the eights are minimum
    // sizes.
    int attrs[] = {GLX_RGBA, GLX_RED_SIZE, 8, GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8, None};
    XVisualInfo* vi =
        display_ ? glXChooseVisual(display_, DefaultScreen(display_), attrs) : nullptr;
    // On failure the caller gets a GlWindow whose handles are all null or zero.
    if (!vi)
        return w;
    Window root = DefaultRootWindow(display_);
    XSetWindowAttributes swa = {};
    // A window whose visual differs from its parent's needs a colormap of that visual, or the X
    // server refuses to create it.
    swa.colormap = XCreateColormap(display_, root, vi->visual, AllocNone);
    swa.background_pixel = 0;
    w.window = XCreateWindow(display_, root, 0, 0, static_cast<unsigned>(width),
                             static_cast<unsigned>(height), 0, vi->depth, InputOutput, vi->visual,
                             CWColormap | CWBackPixel, &swa);
    w.context = glXCreateContext(display_, vi, nullptr, True);
    w.visual = vi;
    XMapWindow(display_, w.window);
    XSync(display_, False);
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!mapped(display_, w.window) && std::chrono::steady_clock::now() < end)
        XSync(display_, False);
    w.display = display_;
    w.width = width;
    w.height = height;
    // This copy is the one the destructor frees from, so callers must not free theirs.
    windows_.push_back(w);
    return w;
}

std::vector<unsigned char> PlaybackDisplay::read(const GlWindow& w)
{
    XSync(display_, False);
    XImage* image = XGetImage(display_, w.window, 0, 0, static_cast<unsigned>(w.width),
                              static_cast<unsigned>(w.height), AllPlanes, ZPixmap);
    std::vector<unsigned char> rgb;
    // compareRgb takes an empty result as the worst possible difference.
    if (!image)
        return rgb;
    for (int y = 0; y < w.height; y++)
        for (int x = 0; x < w.width; x++) {
            // Expects red in the high byte of a 24-bit pixel: 0x123456 gives 0x12, 0x34, 0x56.
            unsigned long p = XGetPixel(image, x, y);
            rgb.push_back(static_cast<unsigned char>(p >> 16 & 255));
            rgb.push_back(static_cast<unsigned char>(p >> 8 & 255));
            rgb.push_back(static_cast<unsigned char>(p & 255));
        }
    XDestroyImage(image);
    return rgb;
}

EventLog::EventLog()
{
    // Asking for the descriptor is also what makes the engine start queueing, so a log has to
    // exist before the play whose events it should see.
    mvGetEventFD(&fd_);
}

// Tests only events it takes from the queue itself, not those already in the log, and leaves
// whatever follows the match for the next call. The queue is emptied before the time is checked,
// so even a bound of 0 sees what is already waiting.
bool EventLog::until(const std::function<bool(const MVevent&)>& cond, int boundMs)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(boundMs);
    for (;;) {
        while (mvPendingEvents() > 0) {
            MVevent e;
            if (mvNextEvent(&e) != 0)
                break;
            events_.push_back(e);
            if (cond(e))
                return true;
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                        end - std::chrono::steady_clock::now())
                        .count();
        if (left <= 0)
            return false;
        pollfd p = {fd_, POLLIN, 0};
        // Waits in steps of at most 100 ms, so the queue is looked at again even if the descriptor
        // stays quiet: 250 ms left become 100, 100 and 50.
        poll(&p, 1, static_cast<int>(std::min<long long>(left, 100)));
    }
}

void EventLog::clear()
{
    MVevent e;
    while (mvPendingEvents() > 0 && mvNextEvent(&e) == 0) { }
    events_.clear();
}

bool EventLog::untilStop(MVid movie, int boundMs)
{
    return until([movie](const MVevent& e) { return e.movie == movie && e.type == MV_EVENT_STOP; },
                 boundMs);
}

bool EventLog::untilFrame(MVid movie, int frame, int boundMs)
{
    return until(
        [movie, frame](const MVevent& e) {
            return e.movie == movie && e.type == MV_EVENT_FRAME && e.frame == frame;
        },
        boundMs);
}

std::vector<MVevent> EventLog::of(MVid movie, int type) const
{
    std::vector<MVevent> out;
    for (const MVevent& e : events_)
        if (e.movie == movie && e.type == type)
            out.push_back(e);
    return out;
}

FrameDiff compareRgb(const std::vector<unsigned char>& ours, const unsigned char* ref, int width,
                     int height)
{
    FrameDiff d;
    double se = 0;
    size_t n = static_cast<size_t>(width) * height * 3;
    // Only the size of ours is checked here; ref must hold width * height * 3 bytes.
    if (ours.size() < n) {
        d.worst = 255;
        d.psnr = 0;
        return d;
    }
    for (size_t i = 0; i < n; i++) {
        int diff = static_cast<int>(ours[i]) - ref[i];
        d.worst = std::max(d.worst, std::abs(diff));
        se += diff * diff;
    }
    double mse = se / static_cast<double>(n);
    // Equal pictures would divide by zero, so they get 99. If every channel is off by 5, the mean
    // square is 25 and the result about 34.2 dB.
    d.psnr = mse == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mse);
    return d;
}

int threadCount()
{
    // Linux keeps one entry per thread in this directory, the calling one included; the dot
    // entries are skipped. The answer is 0 if it cannot be opened.
    int n = 0;
    if (DIR* d = opendir("/proc/self/task")) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.')
                n++;
        closedir(d);
    }
    return n;
}
