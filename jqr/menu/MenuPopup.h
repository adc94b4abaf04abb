// A popup menu pane, shown at the pointer by popup().
#ifndef VORDIX_JQR_MENU_MENUPOPUP_H
#define VORDIX_JQR_MENU_MENUPOPUP_H
#pragma GCC visibility push(default)

#include "jqr/menu/Menu.h"

class MenuPopup : public Menu {
public:
    MenuPopup(const char* name, Pg* pg, WinObj* parent);
};

#pragma GCC visibility pop
#endif
