#include "platform/wf/WfXErrorTrap.h"

#include <mutex>

namespace {

// The live traps, innermost first, of every thread; the handler goes in under the first and
// leaves with the last. The lock is never held across a call into Xlib.
std::mutex traps;
WfXErrorTrap* innermost = nullptr;

} // namespace

WfXErrorTrap::WfXErrorTrap(Display* display)
    : _display(display), _firstSerial(display ? NextRequest(display) : 0), _failed(false),
      _outer(nullptr), _previous(nullptr)
{
    if (!_display)
        return;
    std::lock_guard<std::mutex> hold(traps);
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
    // Traps of other threads may have begun since: this one leaves the chain where it is, and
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
