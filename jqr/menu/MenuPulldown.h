// A pulldown menu with its header in the parent object's widget.
#ifndef VORDIX_JQR_MENU_MENUPULLDOWN_H
#define VORDIX_JQR_MENU_MENUPULLDOWN_H

#include "jqr/menu/Menu.h"
#pragma GCC visibility push(default)

class MenuPulldown : public Menu {
public:
    MenuPulldown(const char* label, Pg* pg, WinObj* parent);
};

#pragma GCC visibility pop
#endif
