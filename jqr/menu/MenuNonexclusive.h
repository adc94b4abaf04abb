// A pulldown menu of check entries, each on or off by itself.
#ifndef VORDIX_JQR_MENU_MENUNONEXCLUSIVE_H
#define VORDIX_JQR_MENU_MENUNONEXCLUSIVE_H

#include "jqr/menu/Menu.h"
#pragma GCC visibility push(default)

class MenuNonexclusive : public Menu {
public:
    MenuNonexclusive(const char* label, Pg* pg, WinObj* parent);
};

#pragma GCC visibility pop
#endif
