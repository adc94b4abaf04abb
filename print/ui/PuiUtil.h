#ifndef PRINT_UI_PUIUTIL_H
#define PRINT_UI_PUIUTIL_H

// File-name expansion and the character filter of the print dialog's text fields.

#include <X11/Intrinsic.h>

#include <string>

// The names of text (split in place at blanks and tabs), each tilde-expanded, joined by one
// blank; an XtMalloc'ed string, or null when text holds no name.
char* _PuiExpandFilenames(char* text);
// Writes the expansion of one name (~, ~user) into target, which holds _PuiEXPAND_SIZE bytes.
enum { _PuiEXPAND_SIZE = 1024 };
void _PuiExpandTilde(const char* source, char* target);
// Modify-verify callback of a Motif text widget: refuses an edit that inserts any of the
// characters of the string given as client data.
void _PuiCharacterVerifyCB(Widget w, XtPointer forbidden, XtPointer verify);

// The login name of the real user: its passwd entry's name, or "uid" and the number.
std::string _PuiRealUserName();
// Whether the user may save printer settings for all users ("root" and "lp").
bool _PuiIsAdministrator(const char* user);

#endif
