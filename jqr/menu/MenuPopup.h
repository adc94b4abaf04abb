// A popup menu pane, shown at the pointer by popup().
#ifndef VORDIX_JQR_MENU_MENUPOPUP_H
#define VORDIX_JQR_MENU_MENUPOPUP_H

#include "jqr/menu/Menu.h"
#pragma GCC visibility push(default)

class MenuPopup : public Menu {
public:
    MenuPopup(const char* name, Pg* pg, WinObj* parent);
};

#pragma GCC visibility pop
#endif
