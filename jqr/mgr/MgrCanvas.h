// The engine's drawing widget: a Motif drawing area whose X events become _MgrEvent records
// (jqr/include/mgr.h) delivered to at most one owner function per kind (resize, expose, button,
// motion, key). It merges queued exposures, recognises double clicks (presses less than 250 ms
// apart, on any canvas), maps navigation keys to codes, follows the pointer through motion
// hints and shows the keyboard focus by its border colour. An Xt source is registered only
// while its kind has a function.
#ifndef VORDIX_JQR_MGR_MGRCANVAS_H
#define VORDIX_JQR_MGR_MGRCANVAS_H

#include "jqr/mgr/Mgr.h"
#pragma GCC visibility push(default)

class MgrCanvas : public Mgr {
public:
    MgrCanvas(const char* name, Pg* pg, WinObj* parent);
    ~MgrCanvas() override;

    void setResizable(char on);
    // Kinds 0 to 4; 0 for any other kind.
    int addCallback(int kind, MgrEventProc fn, void* data);
    int removeCallback(int kind, MgrEventProc fn, void* data);
    // 1 when a button of event->buttons is held; then the position and modifiers are set.
    int getMouse(_MgrEvent* event);
    int setBackground(const char* colour);

    struct Slot {
        MgrEventProc fn = nullptr;
        void* data = nullptr;
    };
    Slot slots[5];

    // From the Xt callbacks and event handlers.
    void _deliver(int kind, _MgrEvent* event);
    void _resized();
    void _exposed(XEvent* event);
    void _input(XEvent* event);
    void _button(XEvent* event);
    void _motion(XEvent* event);
    void _focus(XEvent* event);

private:
    void _registerSource(int kind, bool on);
    void _key(XEvent* event);
    static int _multiMouse(Pg* pg);
};

// The press time below which a second press is a double click.
enum { MGR_DOUBLE_CLICK_MS = 250 };

#pragma GCC visibility pop
#endif
