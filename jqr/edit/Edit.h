// The text window: a small top-level window with one scrolled, optionally editable text under
// a menu bar built from the menu file "edit". The engine uses it for its error log and for the
// editor of note annotations; the window knows neither use and reports the user's commands to
// its owner (EditMessage).
#ifndef VORDIX_JQR_EDIT_EDIT_H
#define VORDIX_JQR_EDIT_EDIT_H

#include <fcntl.h>

#include "jqr/menu/MenuBuilder.h"
#include "jqr/win/WinBase.h"
#pragma GCC visibility push(default)

class CtlScrolledText;
class Edit;
class MgrMainwin;

enum EditMessage {
    EDIT_CLOSE = 0, // argument null
    EDIT_HELP = 1, // the help key: the entry's name after "help-"
    EDIT_APPLICATION = 2, // another menu entry's name
    EDIT_SAVE = 3 // sent just before EDIT_CLOSE; argument null
};

enum EditAccess { EDIT_ACCESS_NONE = 0 };

typedef void (*EditCallback)(Edit* edit, EditMessage message, void* argument);

class Edit : public WinBase, public MenuBuilder {
public:
    Edit(Pg* pg, WinObj* parent, const char* name, const char* title, EditCallback callback);
    // The builder part goes first, then the window with its whole widget tree.
    ~Edit() override;

    // Inserts the file's contents at the insertion point: 0 when it cannot be opened, else the
    // text's answer.
    int load(const char* path);
    // Writes the whole text through the save door, so that a failed save leaves the old file
    // as it was: 1, or 0 with why (size bytes) holding the file and the reason.
    // A relative path starts at the folder held open as folder.
    int save(const char* path, char* why = nullptr, int size = 0, int folder = AT_FDCWD);
    void clearText();
    // Adds text at the end and scrolls to it.
    void appendText(const char* text);
    // A new copy of the whole text (free with free()); null without a text.
    char* getText();
    void setEditable(char on);
    void setInfo(const char* name, const char* value, EditAccess access);

    EditCallback callback;
    void* clientData;
    CtlScrolledText* text;
    char editable;

    // The menu's reports.
    void _command(int code);
    void _entry(const char* name);

private:
    void _setSensitivities();
    void _sizeShell();

    MgrMainwin* _main;
};

#pragma GCC visibility pop
#endif
