/*
 * Builds a pulldown menu and marks it with genre MENU_EXCLUSIVE.
 */
#include "jqr/menu/MenuExclusive.h"

MenuExclusive::MenuExclusive(const char* label, Pg* pg, WinObj* parent) : Menu(pg, parent, label, 0)
{
    setGenre(MENU_EXCLUSIVE);
}
