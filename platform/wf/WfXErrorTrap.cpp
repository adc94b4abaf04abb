#include "platform/wf/WfXErrorTrap.h"

namespace {

// The innermost live trap; traps are made and ended on the thread of the event loop.
WfXErrorTrap* innermost = nullptr;

} // namespace

WfXErrorTrap::WfXErrorTrap(Display* display)
    : _display(display), _firstSerial(NextRequest(display)), _failed(false), _outer(innermost),
      _previous(nullptr)
{
    // The handler goes in once, under the outermost trap; inner ones share it.
    if (!_outer)
        _previous = XSetErrorHandler(noteError);
    innermost = this;
}

WfXErrorTrap::~WfXErrorTrap()
{
    // The errors of the requests made meanwhile arrive while the trap still takes them.
    XSync(_display, False);
    innermost = _outer;
    if (!_outer)
        XSetErrorHandler(_previous);
}

bool WfXErrorTrap::failed()
{
    XSync(_display, False);
    return _failed;
}

int WfXErrorTrap::noteError(Display* display, XErrorEvent* event)
{
    WfXErrorTrap* outermost = innermost;
    for (WfXErrorTrap* trap = innermost; trap; trap = trap->_outer) {
        if (trap->_display == display && event->serial >= trap->_firstSerial) {
            trap->_failed = true;
            return 0;
        }
        outermost = trap;
    }
    return outermost && outermost->_previous ? outermost->_previous(display, event) : 0;
}
