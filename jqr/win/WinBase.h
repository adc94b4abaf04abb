// A window object with a shell of its own: the base of every engine window that has a frame on
// the screen. It builds the shell (application, top-level, window-manager or popup shell, see
// WinBaseFlags in jqr/include/win.h), realizes it with the size hints and the window manager's
// delete protocol, reports map and unmap, and calls the owner's close procedure when the window
// manager asks to close the window (or, when asked, when the window loses the focus).
//
// Destroying the shell from outside does not delete the object: the owner deletes it.
#ifndef VORDIX_JQR_WIN_WINBASE_H
#define VORDIX_JQR_WIN_WINBASE_H

#include "jqr/include/win.h"
#include "jqr/win/WinObj.h"
#pragma GCC visibility push(default)

class WinBase : public WinObj {
public:
    // className names the window's class for the caller's records; it is not used here.
    WinBase(Pg* pg, const char* name, const char* className, const char* title, unsigned long flags,
            WinObj* parent);
    ~WinBase() override;

    // The window manager showed (or de-iconified) the shell's window, or unmapped it.
    virtual void mapNotify();
    virtual void unmapNotify();

    int map();
    int unmap();
    int iconify();
    // Mapped by map() and since neither unmapped nor gone; an iconified window still is.
    bool shown() const { return _shown && shell; }
    int setWindowTitle(const char* title);
    // Kept for the next realization; a realized shell is not touched.
    void setHints(int width, int height, int minWidth, int minHeight, int maxWidth, int maxHeight);
    void setSaveUnder(char on);
    void setShellResize(char on);
    void setIconPixmap(const char* file);
    void addGrab();
    void removeGrab();
    void setCloseInfo(void (*proc)(void*), void* data);
    void closeOnFocusLoss(char on);
    void _realize();

    void (*closeProc)(void*);
    void* closeData;
    Atom wmDeleteAtom;
    unsigned long flags;
    short width, height, minWidth, minHeight, maxWidth, maxHeight;
    Widget shell;

    // From the shell's event handlers.
    void _handleEvent(XEvent* event);

private:
    bool _isPopup() const { return flags & (WIN_POPUP_GRAB | WIN_POPUP); }
    bool _closeOnFocus;
    bool _shown;
};

// Whether a window of the display context is shown.
bool WINanyShown(Pg* pg);
// Whether the window manager closed a window of the display context since the last call.
bool WINtakeManagerClose(Pg* pg);

#pragma GCC visibility pop
#endif
