// The engine's application frame: a window object without a widget that the engine interface
// makes once per engine context and passes as the parent of its other windows and message
// dialogs. It keeps neither the owner's callback nor its data and never reports anything; the
// callback's type only fixes the messages an owner of a frame serves.
#ifndef VORDIX_JQR_QVXWIN_QVXWIN_H
#define VORDIX_JQR_QVXWIN_QVXWIN_H

#include "jqr/win/WinObj.h"
#pragma GCC visibility push(default)

class Qvxwin;

// As the owner's callback reads them.
enum QvxwinMsg {
    QVXWIN_HISTORY_ON = 0,
    QVXWIN_HISTORY_OFF = 1,
    QVXWIN_LIBRARY = 2,
    QVXWIN_MESSAGE_BOX = 3,
    QVXWIN_QUIT = 4,
    QVXWIN_APPLICATION = 5,
    QVXWIN_HELP = 6
};

typedef char (*QvxwinCallback)(Qvxwin* frame, void* data, QvxwinMsg message, void* argument);

class Qvxwin : public WinObj {
public:
    // Only the display context is kept.
    Qvxwin(Pg* pg, WinObj* parent, QvxwinCallback callback, void* data, const char* title);
    ~Qvxwin() override;
};

#pragma GCC visibility pop
#endif
