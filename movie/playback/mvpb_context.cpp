// Mesa's GLX keeps one record per window that contexts draw into, counted by the contexts
// bound to it; a context holds its last window until it is bound elsewhere or destroyed.
// Destroying the context drops that count first, which frees the record when it was the last,
// and only then tears the driver's context down, and the teardown still reads the record of
// the window it drew into. Freed memory goes unnoticed until someone allocates it again (the
// playback threads do all the time): then glXDestroyContext crashes. So while the context is
// destroyed, a second context that has never drawn holds the window's record; once the first
// is gone, the second lets go with nothing of its own to tear down.

#include "movie/playback/mvplay.h"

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
    if (!holder || !glXMakeCurrent(display, window, holder))
        glXMakeCurrent(display, None, nullptr);
    glXDestroyContext(display, context);
    glXMakeCurrent(display, None, nullptr);
    if (holder)
        glXDestroyContext(display, holder);
    if (previous && previous != context)
        glXMakeContextCurrent(previousDisplay, previousDraw, previousRead, previous);
    mvReleaseUlmoGL();
}
