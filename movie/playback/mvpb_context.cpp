// Ending GL contexts that drew into a window.
//
// Mesa's GLX keeps one record per X window that contexts draw into, counted by the contexts
// bound to it; a context holds its last window until it is bound elsewhere or destroyed.
// Destroying the context drops that count first, which frees the record when it was the last,
// and only then tears the driver's context down, and the teardown still reads the record of
// the window it drew into. Freed memory goes unnoticed until someone allocates it again (the
// playback threads do all the time): then glXDestroyContext crashes. So while contexts are
// destroyed, a context of our own that has never drawn holds the window's record; once they
// are gone, it lets go with nothing of its own to tear down.
//
// A context destroyed while it is still current is only torn down at its thread's next bind,
// after its window has gone as a rule; so nothing is left current here either.

#include "movie/playback/mvplay.h"
#include "platform/wf/WfXErrorTrap.h"

namespace {

// A window closed with its book, or a context its owner already destroyed while it was still
// current, makes the server refuse a bind; that refusal must not end the program, so binds
// here run with X errors trapped and report whether the server took them.
bool bind(Display* display, Window window, GLXContext context)
{
    bool bound;
    {
        WfXErrorTrap trap(display);
        bound = glXMakeCurrent(display, window, context) && !trap.failed();
    }
    if (bound)
        return true;
    glXMakeCurrent(display, None, nullptr);
    return false;
}

// The visual of window, asked of the server with its errors trapped: null when the window is
// gone.
XVisualInfo* windowVisual(Display* display, Window window)
{
    XWindowAttributes attrs;
    {
        WfXErrorTrap trap(display);
        if (!XGetWindowAttributes(display, window, &attrs) || trap.failed() || !attrs.visual)
            return nullptr;
    }
    XVisualInfo wanted = {};
    wanted.visualid = XVisualIDFromVisual(attrs.visual);
    int count = 0;
    return XGetVisualInfo(display, VisualIDMask, &wanted, &count);
}

// A context that has never drawn, bound to window on the calling thread; null, with no
// context current, when the window is gone or takes no GL.
GLXContext holdWindow(Display* display, Window window)
{
    XVisualInfo* visual = window ? windowVisual(display, window) : nullptr;
    GLXContext holder = visual ? glXCreateContext(display, visual, nullptr, True) : nullptr;
    if (visual)
        XFree(visual);
    if (holder && bind(display, window, holder))
        return holder;
    glXMakeCurrent(display, None, nullptr);
    if (holder)
        glXDestroyContext(display, holder);
    return nullptr;
}

void destroyContext(Display* display, void* context)
{
    glXDestroyContext(display, static_cast<GLXContext>(context));
}

} // namespace

void mvReleaseOpenGLWindow(Display* display, Window window, void (*release)(Display*, void*),
                           void* data)
{
    if (!display)
        return;
    mvGrabUlmoGL();
    GLXContext holder = holdWindow(display, window);
    release(display, data);
    glXMakeCurrent(display, None, nullptr);
    if (holder)
        glXDestroyContext(display, holder);
    mvReleaseUlmoGL();
}

void mvDestroyOpenGLContext(Display* display, Window window, GLXContext context)
{
    if (context)
        mvReleaseOpenGLWindow(display, window, destroyContext, context);
}
