#include "platform/wf/WfXErrorTrap.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

namespace {

// The live traps, innermost first, of every thread; the handler goes in under the first and
// leaves with the last. The lock is held across XSetErrorHandler, which takes only Xlib's
// global lock: the handler, called with a display's lock held, takes this one, never the
// other way round.
std::mutex traps;
WfXErrorTrap* innermost = nullptr;

// A display's traps belong to one thread at a time: those of another thread wait until the
// last ends. An error names only its request's serial, and the serials of two threads' requests
// interleave: while traps of both were live, an error of one would be noted in the other's.
struct Holder {
    std::thread::id thread;
    int traps = 0;
};
std::map<Display*, Holder> holders;
std::condition_variable released;

} // namespace

WfXErrorTrap::WfXErrorTrap(Display* display)
    : _display(display), _firstSerial(0), _failed(false), _outer(nullptr), _previous(nullptr)
{
    if (!_display)
        return;
    std::unique_lock<std::mutex> hold(traps);
    std::thread::id self = std::this_thread::get_id();
    released.wait(hold, [&] {
        Holder& holder = holders[_display];
        return holder.traps == 0 || holder.thread == self;
    });
    Holder& holder = holders[_display];
    holder.thread = self;
    holder.traps++;
    _firstSerial = NextRequest(display);
    _outer = innermost;
    if (!_outer)
        _previous = XSetErrorHandler(noteError);
    innermost = this;
}

WfXErrorTrap::~WfXErrorTrap()
{
    if (!_display)
        return;
    // The errors of the requests made meanwhile arrive while the trap still takes them.
    XSync(_display, False);
    std::lock_guard<std::mutex> hold(traps);
    // Traps of other displays may have begun since: this one leaves the chain where it is, and
    // the first handler moves to the trap that is now the last.
    WfXErrorTrap** link = &innermost;
    while (*link && *link != this)
        link = &(*link)->_outer;
    if (*link)
        *link = _outer;
    if (!innermost)
        XSetErrorHandler(_previous);
    else if (!_outer)
        for (WfXErrorTrap* trap = innermost; trap; trap = trap->_outer)
            if (!trap->_outer)
                trap->_previous = _previous;
    // A trap may end on another thread than its own (its owner handed it over).
    if (--holders[_display].traps == 0) {
        holders.erase(_display);
        released.notify_all();
    }
}

bool WfXErrorTrap::failed()
{
    if (_display)
        XSync(_display, False);
    return _failed;
}

int WfXErrorTrap::noteError(Display* display, XErrorEvent* event)
{
    XErrorHandler previous = nullptr;
    {
        std::lock_guard<std::mutex> hold(traps);
        for (WfXErrorTrap* trap = innermost; trap; trap = trap->_outer) {
            if (trap->_display == display && event->serial >= trap->_firstSerial) {
                trap->_failed = true;
                return 0;
            }
            if (!trap->_outer)
                previous = trap->_previous;
        }
    }
    return previous ? previous(display, event) : 0;
}
