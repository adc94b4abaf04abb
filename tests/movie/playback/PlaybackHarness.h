#ifndef TESTS_MOVIE_PLAYBACK_PLAYBACKHARNESS_H
#define TESTS_MOVIE_PLAYBACK_PLAYBACKHARNESS_H

// What the playback tests share: an X server of their own with GLX (Mesa), GL windows with a
// direct context each, reading a window back, and taking the engine's events until one is
// seen, with a bound.

#include "movie/playback/mvplay.h"

#include "support/XvfbServer.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

struct GlWindow {
    Display* display = nullptr;
    Window window = 0;
    GLXContext context = nullptr;
    XVisualInfo* visual = nullptr;
    int width = 0, height = 0;
};

class PlaybackDisplay {
public:
    PlaybackDisplay();
    // On a server already running (":N"), which goes on after this.
    explicit PlaybackDisplay(const std::string& name);
    ~PlaybackDisplay();
    bool ok() const { return display_ != nullptr; }
    Display* display() const { return display_; }
    const std::string& name() const { return name_; }
    // A mapped window of the size with an RGBA visual and a direct GL context; ok() false on
    // failure.
    GlWindow window(int width, int height);
    // The window's pixels as rgb24, top row first.
    std::vector<unsigned char> read(const GlWindow& w);

private:
    void open();

    std::unique_ptr<XvfbServer> server_;
    std::string name_;
    Display* display_ = nullptr;
    std::vector<GlWindow> windows_;
};

// The engine's events as they come, taken from its descriptor.
class EventLog {
public:
    EventLog();
    // Takes events until one satisfies the condition (true) or the bound passes (false).
    bool until(const std::function<bool(const MVevent&)>& cond, int boundMs = 20000);
    bool untilStop(MVid movie, int boundMs = 20000);
    bool untilFrame(MVid movie, int frame, int boundMs = 20000);
    std::vector<MVevent> of(MVid movie, int type) const;
    // Forgets what was seen and drops what is still queued.
    void clear();
    const std::vector<MVevent>& all() const { return events_; }

private:
    int fd_ = -1;
    std::vector<MVevent> events_;
};

// Worst channel difference and PSNR of a window's rgb24 picture against ffmpeg's frame.
struct FrameDiff {
    int worst = 0;
    double psnr = 99;
};
FrameDiff compareRgb(const std::vector<unsigned char>& ours, const unsigned char* ref, int width,
                     int height);

// Threads of this process now.
int threadCount();

#endif
