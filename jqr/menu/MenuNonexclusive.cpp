/*
 * Builds a pulldown menu and marks it with genre MENU_NONEXCLUSIVE.
 */
#include "jqr/menu/MenuNonexclusive.h"

MenuNonexclusive::MenuNonexclusive(const char* label, Pg* pg, WinObj* parent)
    : Menu(pg, parent, label, 0)
{
    setGenre(MENU_NONEXCLUSIVE);
}
