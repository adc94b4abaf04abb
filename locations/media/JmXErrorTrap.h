// While one of these lives, X protocol errors are ignored; the handler before it comes back
// when it goes. Only the GL and visual calls of the media windows run under one: an error
// anywhere else still reaches the application's handler.
#ifndef LOCATIONS_MEDIA_JMXERRORTRAP_H
#define LOCATIONS_MEDIA_JMXERRORTRAP_H

#include <X11/Xlib.h>

class JmXErrorTrap {
public:
    explicit JmXErrorTrap(Display* display);
    ~JmXErrorTrap();
    JmXErrorTrap(const JmXErrorTrap&) = delete;
    JmXErrorTrap& operator=(const JmXErrorTrap&) = delete;

    // The handler installed meanwhile: ignores the error.
    static int errCB(Display* display, XErrorEvent* event);

private:
    Display* _display;
    XErrorHandler _previous;
};

#endif
