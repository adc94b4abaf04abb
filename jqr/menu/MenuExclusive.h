// A pulldown menu of radio entries: choosing one turns the one that was on off.
#ifndef VORDIX_JQR_MENU_MENUEXCLUSIVE_H
#define VORDIX_JQR_MENU_MENUEXCLUSIVE_H

#include "jqr/menu/Menu.h"
#pragma GCC visibility push(default)

class MenuExclusive : public Menu {
public:
    MenuExclusive(const char* label, Pg* pg, WinObj* parent);
};

#pragma GCC visibility pop
#endif
