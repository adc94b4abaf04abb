// The online-book viewer's stand-in for tests: a window of the test that owns the viewer's
// selection and takes the request written to it as the viewer does, deleting the property so
// that the next one can come.
#ifndef TESTS_LOCATIONS_BREVIA_VIEWERDOUBLE_H
#define TESTS_LOCATIONS_BREVIA_VIEWERDOUBLE_H

#include <X11/Xlib.h>

#include <string>

class ViewerDouble {
public:
    explicit ViewerDouble(Display* display) : _display(display)
    {
        _window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
        XSetSelectionOwner(display, XInternAtom(display, "KWB_BREVIA", False), _window,
                           CurrentTime);
        XSync(display, False);
    }
    ~ViewerDouble()
    {
        XDestroyWindow(_display, _window);
        XSync(_display, False);
    }
    // The request waiting, taken; empty when none waits.
    std::string request()
    {
        Atom atom = XInternAtom(_display, "KWB_BREVIA_REQUEST", False), type;
        int format;
        unsigned long count, after;
        unsigned char* data = nullptr;
        std::string text;
        if (XGetWindowProperty(_display, _window, atom, 0, 4096, True, atom, &type, &format,
                               &count, &after, &data) == Success &&
            data) {
            text.assign(reinterpret_cast<char*>(data), count ? count - 1 : 0);
            XFree(data);
        }
        return text;
    }

private:
    Display* _display;
    Window _window;
};

#endif
