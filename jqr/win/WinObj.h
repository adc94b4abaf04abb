// A window object: a small object bound to one Xt/Motif widget. It gives the engine one way to
// create widgets under a parent object, to tie the object's lifetime to its widget
// (self-destruction: the object is deleted when its widget is destroyed), to place, map and
// raise the widget, to set cursors and to show simple message dialogs.
//
// Children are created in the parent's inqWidget(): the inner widget set by setParent, else
// the object's own widget. Deleting a window object never destroys its widget; the containers'
// destructors do that.
#ifndef VORDIX_JQR_WIN_WINOBJ_H
#define VORDIX_JQR_WIN_WINOBJ_H

#include <X11/Intrinsic.h>

#include <stdarg.h>
#pragma GCC visibility push(default)

class Pg;

class WinObj {
public:
    explicit WinObj(Pg* pg);
    // Bound to w, self-destruction on.
    WinObj(Pg* pg, Widget w);
    virtual ~WinObj();
    WinObj(const WinObj&) = delete;
    WinObj& operator=(const WinObj&) = delete;

    // Called on the parent by every toolkit constructor once the child's widget exists.
    virtual void registerChild(WinObj* child);
    // Size limits; 0 no minimum, -1 no maximum. Any pointer may be null.
    virtual void getMinMax(long* minWidth, long* minHeight, long* maxWidth, long* maxHeight);
    // The object has become visible (map calls it with 1).
    virtual char showActive(char active);

    Widget inqWidget() const { return childParent ? childParent : widget; }
    void setParent(Widget w) { childParent = w; }
    void setWidget(Widget w);
    void setSelfDestroy(char on);

    void move(int x, int y);
    // A dimension below 1 is left unchanged.
    void resize(int width, int height);
    // The server's geometry once there is a window, else the widget's resources.
    void getGeometry(int* x, int* y, int* width, int* height);
    int map();
    int unmap();
    void raise();
    void lower();
    // A null name removes the window's own cursor; 0 when there is no window or no such cursor.
    int setCursor(const char* name);
    void startWait();
    void endWait();

    // Message dialogs that live until the user dismisses them; the calls return at once. The
    // numbered forms format a catalogue text with the arguments (cut to what fits).
    void showText(const char* text);
    void showText(int message, ...);
    void showError(const char* text);
    void showError(int message, ...);

    Pg* pg;
    Widget widget;
    Widget childParent;

private:
    void _showDialog(const char* text, unsigned char dialogType);
    void _showNumbered(const char* format, va_list args, unsigned char dialogType);
};

// The nearest shell at or above w, or null.
Widget _WINshellOf(Widget w);

#pragma GCC visibility pop
#endif
