/*
 * Puts a scrolled text under a menu bar and turns menu choices into either text operations or
 * messages to the owner's callback. Known menu names arrive as codes in _command, all others as
 * names in _entry. The editable flag drives both the text and the sensitivity of the cut and paste
 * items, so it is changed through setEditable.
 */
#include "jqr/edit/Edit.h"

#include <stdio.h>
#include <string.h>

#include <Xm/Xm.h>

#include "jqr/ctl/CtlScrolledText.h"
#include "jqr/mgr/MgrMainwin.h"
#include "jqr/mgr/MgrMenubar.h"
#include "platform/ostrel/readdoor.h"
#include "platform/ostrel/savedoor.h"

namespace {

enum { TEXT_WIDTH = 200, TEXT_HEIGHT = 120 };

enum { CMD_CLOSE = 0, CMD_COPY = 1, CMD_CUT = 2, CMD_PASTE = 3, CMD_COUNT = 4 };

// The null name ends the table.
_MenuFunctionSpec editCommands[] = {
    {"cut", CMD_CUT}, {"copy", CMD_COPY}, {"paste", CMD_PASTE}, {"close", CMD_CLOSE}, {nullptr, 0}};

const char HELP_PREFIX[] = "help-";

void _EDITitem(MenuBuilder*, void* edit, int code, int)
{
    static_cast<Edit*>(edit)->_command(code);
}

void _EDITdefault(MenuBuilder*, void* edit, char* name, int)
{
    static_cast<Edit*>(edit)->_entry(name);
}

} // namespace

// The main window comes first because its menu bar receives the generated menus and it is the
// parent of the text. Sizing and sensitivities follow once the menus exist.
Edit::Edit(Pg* pg, WinObj* parent, const char* name, const char* title, EditCallback callback_)
    : WinBase(pg, name, "Edit", title, WIN_TOP_LEVEL, parent), MenuBuilder(pg, CMD_COUNT),
      callback(callback_), clientData(nullptr), text(nullptr), editable(1), _main(nullptr)
{
    _main = new MgrMainwin("main", pg, this, 0);
    startGen(editCommands, this, _EDITitem, _EDITdefault, _main->getMenubar(), nullptr);
    loadFile("edit");
    endGen();
    text = new CtlScrolledText("textedit", pg, _main);
    text->resize(TEXT_WIDTH, TEXT_HEIGHT);
    _sizeShell();
    _main->map();
    _setSensitivities();
}

Edit::~Edit() = default;

// The main window lays its work area out at the text's own preferred size (its rows and
// columns), whatever size the scrolled window was given: the shell's first size makes room
// for the text's size under the menu bar instead.
void Edit::_sizeShell()
{
    MgrMenubar* bar = _main->menubar;
    // Zeroed, so that without a menu bar the shell gets just the text's size.
    XtWidgetGeometry preferred = {};
    if (bar && bar->widget)
        XtQueryGeometry(bar->widget, nullptr, &preferred);
    int barWidth = preferred.width, barHeight = preferred.height;
    // A bar preferring 260 x 30 gives a shell of 260 x 150; one only 150 wide leaves the width at
    // 200.
    setHints(barWidth > TEXT_WIDTH ? barWidth : TEXT_WIDTH, TEXT_HEIGHT + barHeight, -1, -1, -1,
             -1);
}

void Edit::_command(int code)
{
    switch (code) {
    case CMD_CLOSE:
        // The owner may delete the window on the second message: nothing is touched after.
        if (callback) {
            // The pointer is copied first, so the second call does not read a member again after
            // the owner has run.
            EditCallback owner = callback;
            owner(this, EDIT_SAVE, nullptr);
            owner(this, EDIT_CLOSE, nullptr);
        }
        break;
    case CMD_COPY:
        text->copySelection();
        break;
    case CMD_CUT:
        text->cutSelection();
        break;
    case CMD_PASTE:
        text->pasteClipboard();
        break;
    }
}

// "help-keys" reaches the owner as EDIT_HELP with "keys". The argument points into the menu's own
// string, not into a copy.
void Edit::_entry(const char* name)
{
    if (!name || !*name || !callback)
        return;
    if (!strncmp(name, HELP_PREFIX, sizeof HELP_PREFIX - 1))
        callback(this, EDIT_HELP, (void*)(name + sizeof HELP_PREFIX - 1));
    else
        callback(this, EDIT_APPLICATION, (void*)name);
}

void Edit::_setSensitivities()
{
    MenuBuilder::setSensitivity(CMD_COPY, 1);
    MenuBuilder::setSensitivity(CMD_CUT, editable);
    MenuBuilder::setSensitivity(CMD_PASTE, editable);
}

int Edit::load(const char* path)
{
    FILE* file = path ? RDfopen(path) : nullptr;
    if (!file)
        return 0;
    int result = text->load(file);
    fclose(file);
    return result;
}

int Edit::save(const char* path, char* why, int size, int folder)
{
    _SaveDoor* save = SAVEDOORopenAt(folder, path, SAVEDOOR_DOCUMENT, why, size);
    if (!save)
        return 0;
    text->save(SAVEDOORstream(save));
    // The commit's 0 for success becomes this method's 1.
    return SAVEDOORcommit(save, why, size) == 0 ? 1 : 0;
}

void Edit::clearText()
{
    text->clear();
}

void Edit::appendText(const char* value)
{
    text->appendText(value);
}

char* Edit::getText()
{
    return text->getText();
}

void Edit::setEditable(char on)
{
    // Any non-zero value is stored as 1, since the flag is also passed on as the menu items'
    // sensitivity.
    editable = on ? 1 : 0;
    text->setEditable(editable);
    _setSensitivities();
}

void Edit::setInfo(const char*, const char*, EditAccess)
{
}
