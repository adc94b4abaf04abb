/*
 * Passes the display context to WinObj and ignores the other arguments.
 */
#include "jqr/qvxwin/Qvxwin.h"

Qvxwin::Qvxwin(Pg* pg, WinObj*, QvxwinCallback, void*, const char*) : WinObj(pg)
{
}

Qvxwin::~Qvxwin() = default;
