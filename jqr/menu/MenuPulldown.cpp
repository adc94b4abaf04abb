/*
 * Builds a Menu with final argument 0 and sets no genre.
 */
#include "jqr/menu/MenuPulldown.h"

MenuPulldown::MenuPulldown(const char* label, Pg* pg, WinObj* parent) : Menu(pg, parent, label, 0)
{
}
