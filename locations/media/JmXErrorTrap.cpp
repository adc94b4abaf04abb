#include "locations/media/JmXErrorTrap.h"

JmXErrorTrap::JmXErrorTrap(Display* display) : _display(display), _previous(nullptr)
{
    // Errors of requests sent before belong to the previous handler.
    if (_display)
        XSync(_display, False);
    _previous = XSetErrorHandler(errCB);
}

JmXErrorTrap::~JmXErrorTrap()
{
    // Errors of the requests made meanwhile arrive before the old handler is back.
    if (_display)
        XSync(_display, False);
    XSetErrorHandler(_previous);
}

int JmXErrorTrap::errCB(Display*, XErrorEvent*)
{
    return 0;
}
