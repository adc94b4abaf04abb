// What every engine window shares: the creation flags of a window with its own shell.
#ifndef VORDIX_JQR_INCLUDE_WIN_H
#define VORDIX_JQR_INCLUDE_WIN_H
#pragma GCC visibility push(default)

// Bits of WinBase's creation flags.
enum WinBaseFlags : unsigned long {
    WIN_TOP_LEVEL = 0x1, // a top-level shell, else a window-manager shell
    WIN_TRANSIENT = 0x2, // the shell is marked transient
    WIN_NO_SHELL = 0x4, // no shell: a derived class supplies the widget
    WIN_POPUP_GRAB = 0x20, // a transient popup with a non-exclusive grab
    WIN_POPUP = 0x40 // a transient popup without grab
};

#pragma GCC visibility pop
#endif
