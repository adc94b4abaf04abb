/*
 * Builds a Menu with final argument 1, unlike the pulldowns' 0.
 */
#include "jqr/menu/MenuPopup.h"

MenuPopup::MenuPopup(const char* name, Pg* pg, WinObj* parent) : Menu(pg, parent, name, 1)
{
}
