// What the engine's containers share with their users: the canvas event record, the callback
// forms of the canvas, the scrolled window, the selection box and the dialog template, and the
// orientation codes.
#ifndef VORDIX_JQR_INCLUDE_MGR_H
#define VORDIX_JQR_INCLUDE_MGR_H

#include <stdint.h>
#pragma GCC visibility push(default)

class Mgr;

enum MgrOrientation { MGR_HORIZONTAL = 1, MGR_VERTICAL = 2 };

// _MgrEvent::type
enum MgrEventType {
    MGR_RESIZE = 0,
    MGR_EXPOSE = 1,
    MGR_BUTTON = 2,
    MGR_MOTION = 3,
    MGR_DOUBLE_CLICK = 4,
    MGR_KEY = 5
};

// Callback kinds (slots) of the drawing canvas.
enum MgrCanvasKind {
    MGR_KIND_RESIZE = 0,
    MGR_KIND_EXPOSE = 1,
    MGR_KIND_BUTTON = 2,
    MGR_KIND_MOTION = 3,
    MGR_KIND_KEY = 4
};

// _MgrEvent::buttons and ::modifiers
enum { MGR_BUTTON1 = 2, MGR_BUTTON2 = 4, MGR_BUTTON3 = 8, MGR_ANY_BUTTON = 10 };
enum { MGR_CONTROL = 1, MGR_SHIFT = 2 };

// Navigation-key codes of key events (detail); -1 for any other key.
enum MgrNavKey {
    MGR_KEY_UP = 0,
    MGR_KEY_DOWN = 1,
    MGR_KEY_RIGHT = 2,
    MGR_KEY_LEFT = 3,
    MGR_KEY_PRIOR = 4,
    MGR_KEY_NEXT = 5,
    MGR_KEY_HOME = 6,
    MGR_KEY_END = 7
};

// One canvas event; fields an event does not use are 0.
struct _MgrEvent {
    int32_t type;
    int32_t x, y; // pointer position; expose: the rectangle's origin
    int32_t width, height; // expose: the rectangle; resize: the new size
    // expose: exposures still to come; button press: 2 for the second of a double click, else 1
    int32_t count;
    int32_t detail; // button: 1 press, -1 release, 0 drag/double; motion 1; key: code
    int32_t buttons; // MGR_BUTTON1.. mask, or MGR_ANY_BUTTON
    int32_t modifiers; // MGR_SHIFT, MGR_CONTROL
    uint32_t time; // X server time
    char* text; // key events with detail -1: the key's first character
};

typedef void (*MgrEventProc)(Mgr* canvas, void* data, _MgrEvent* event);

// Scroll actions of the scrolled window.
enum MgrScrollAction {
    MGR_SCROLL_JUMP = 0,
    MGR_SCROLL_PAGE_BACK = 1,
    MGR_SCROLL_PAGE_FORWARD = 2,
    MGR_SCROLL_LINE_BACK = 3,
    MGR_SCROLL_LINE_FORWARD = 4,
    MGR_SCROLL_DRAG = 5
};

// Construction flags of the scrolled window.
enum MgrSwinFlags : unsigned long {
    MGR_SWIN_HORIZONTAL = 0x1,
    MGR_SWIN_VERTICAL = 0x2,
    MGR_SWIN_AUTOMATIC = 0x4,
    MGR_SWIN_DRAG = 0x8
};

typedef void (*MgrScrollProc)(Mgr* swin, void* data, long orientation, int action, long value);
// Selection box: slot 0 buttons (value 1 OK, 0 Cancel), slot 1 list selections (1-based).
typedef void (*MgrSelectionProc)(Mgr* box, void* data, char* text, int value);
// Dialog template: button 1 OK, 2 Cancel, 8 Help.
typedef void (*MgrDialogProc)(Mgr* dialog, void* data, int button);

#pragma GCC visibility pop
#endif
