// The event loop, idle work and timers of the display context.
#include "jqr/pg/Pg.h"

namespace {

// Time stamp of the last button event that mainLoop dispatched: selections are taken at it.
Time lastButtonTime = 0;

const long ALL_EVENTS_MASK = (1L << 25) - 1;

} // namespace

// A pending timeout: the client's function and data, kept by the context until it runs or
// is deleted.
struct PgTimer {
    Pg* pg;
    XtIntervalId id;
    void (*fn)(void*);
    void* data;
};

static void _PGrunTimer(XtPointer closure, XtIntervalId*)
{
    PgTimer timer = *(PgTimer*)closure;
    timer.pg->_timers.erase(timer.id);
    delete (PgTimer*)closure;
    timer.fn(timer.data);
}

void Pg::mainLoop()
{
    for (;;) {
        XEvent event;
        XtAppNextEvent(appContext, &event);
        if (event.type == ButtonPress || event.type == ButtonRelease)
            lastButtonTime = event.xbutton.time;
        XtDispatchEvent(&event);
    }
}

Time Pg::eventTime()
{
    return lastButtonTime;
}

void Pg::oneEvent()
{
    XEvent event;
    XtAppNextEvent(appContext, &event);
    XtDispatchEvent(&event);
}

void Pg::nextEvent()
{
    XSync(display, False);
    XEvent event;
    while (XCheckMaskEvent(display, ALL_EVENTS_MASK, &event))
        XtDispatchEvent(&event);
}

void Pg::myNextEvent(unsigned long window, int eventType)
{
    bool seen = false;
    for (;;) {
        XEvent event;
        XtAppNextEvent(appContext, &event);
        if (event.type == eventType && event.xany.window == window)
            seen = true;
        XtDispatchEvent(&event);
        if (seen && XEventsQueued(display, QueuedAfterFlush) == 0)
            return;
    }
}

void Pg::handleEventsFor(long milliseconds, const char* goOn)
{
    bool due = false;
    unsigned long timer =
        addTimeoutFunction(milliseconds, [](void* data) { *(bool*)data = true; }, &due);
    while (!due && *goOn)
        XtAppProcessEvent(appContext, XtIMAll);
    if (!due)
        deleteTimeoutFunction(timer);
}

// An Xt work procedure has the client's own form (Boolean is char), so it is added as it is.
unsigned long Pg::addBackgroundFunction(char (*fn)(void*), void* data)
{
    return XtAppAddWorkProc(appContext, fn, data);
}

void Pg::deleteBackgroundFunction(unsigned long id)
{
    XtRemoveWorkProc((XtWorkProcId)id);
}

unsigned long Pg::addTimeoutFunction(long milliseconds, void (*fn)(void*), void* data)
{
    PgTimer* timer = new PgTimer {this, 0, fn, data};
    timer->id = XtAppAddTimeOut(appContext, milliseconds, _PGrunTimer, timer);
    _timers[timer->id] = timer;
    return timer->id;
}

void Pg::deleteTimeoutFunction(unsigned long id)
{
    auto found = _timers.find(id);
    if (found == _timers.end())
        return;
    XtRemoveTimeOut((XtIntervalId)id);
    delete found->second;
    _timers.erase(found);
}

void Pg::_deleteTimers()
{
    for (auto& entry : _timers) {
        XtRemoveTimeOut((XtIntervalId)entry.first);
        delete entry.second;
    }
    _timers.clear();
}
