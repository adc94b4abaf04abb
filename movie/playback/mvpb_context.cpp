// Mesa's GLX keeps one record per window that contexts draw into, counted by the contexts
// bound to it; a context holds its last window until it is bound elsewhere or destroyed.
// Destroying the context drops that count first, which frees the record when it was the last,
// and only then tears the driver's context down, and the teardown still reads the record of
// the window it drew into. Freed memory goes unnoticed until someone allocates it again (the
// playback threads do all the time): then glXDestroyContext crashes. So while the context is
// destroyed, a second context that has never drawn holds the window's record; once the first
// is gone, the second lets go with nothing of its own to tear down.

#include "movie/playback/mvplay.h"

// A window closed with its book, or a context its owner already destroyed while it was still
// current, makes the server refuse a bind; that refusal must not end the program, so binds
// here run with X errors caught and report whether the server took them.
static bool mvpbBindFailed = false;

static int mvpbNoteBindError(Display*, XErrorEvent*)
{
    mvpbBindFailed = true;
    return 0;
}

static bool mvpbBind(Display* display, GLXDrawable draw, GLXDrawable read, GLXContext context)
{
    XSync(display, False);
    mvpbBindFailed = false;
    XErrorHandler previous = XSetErrorHandler(mvpbNoteBindError);
    bool bound = glXMakeContextCurrent(display, draw, read, context);
    XSync(display, False);
    XSetErrorHandler(previous);
    if (bound && !mvpbBindFailed)
        return true;
    glXMakeCurrent(display, None, nullptr);
    return false;
}

void mvDestroyOpenGLContext(Display* display, XVisualInfo* visual, Window window,
                            GLXContext context)
{
    if (!display || !context)
        return;
    mvGrabUlmoGL();
    Display* previousDisplay = glXGetCurrentDisplay();
    GLXContext previous = glXGetCurrentContext();
    GLXDrawable previousDraw = glXGetCurrentDrawable(), previousRead = glXGetCurrentReadDrawable();
    GLXContext holder =
        window && visual ? glXCreateContext(display, visual, nullptr, True) : nullptr;
    if (!holder || !mvpbBind(display, window, window, holder))
        glXMakeCurrent(display, None, nullptr);
    glXDestroyContext(display, context);
    glXMakeCurrent(display, None, nullptr);
    if (holder)
        glXDestroyContext(display, holder);
    if (previous && previous != context)
        mvpbBind(previousDisplay, previousDraw, previousRead, previous);
    mvReleaseUlmoGL();
}
