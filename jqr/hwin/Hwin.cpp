/*
 * Builds the history window and runs its commands on two sequences that must stay in step: the
 * events in _history and their titles in _list, both counted from 1. Menu choices enter through
 * _item, which hands them to the methods of this class, while other commands go to the owner
 * through _defaultItem. Events arrive by addItem or by paste, and both use _insert, which updates
 * the two sequences together. When the history list cannot be made, the constructor stops before
 * _build and leaves _history and _list null, which is why many methods test them first.
 */
#include "jqr/hwin/Hwin.h"

#include <cstddef>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "engine/base/err.h"
#include "engine/base/fal.h"
#include "jqr/ctl/CtlLabel.h"
#include "jqr/ctl/CtlList.h"
#include "jqr/mgr/MgrButtonbar.h"
#include "jqr/mgr/MgrDialog.h"
#include "jqr/mgr/MgrForm.h"
#include "jqr/mgr/MgrMainwin.h"
#include "jqr/mgr/MgrMenubar.h"
#include "jqr/mgr/MgrRadiobox.h"
#include "jqr/mgr/MgrSelection.h"
#include "jqr/pg/Pg.h"

const char HWIN_BUFFER_PROPERTY[] = "JQR_HISTORY_BUFFER";

namespace {

// Pairs the command names with the codes that _item switches on. The null name ends the table.
// _build passes it twice, for the main window and for the file dialog's radio box.
_MenuFunctionSpec hwinItems[] = {{"open", HWIN_OPEN},
                                 {"save", HWIN_SAVE},
                                 {"save-as", HWIN_SAVE_AS},
                                 {"cut", HWIN_CUT},
                                 {"copy", HWIN_COPY},
                                 {"paste", HWIN_PASTE},
                                 {"new", HWIN_NEW},
                                 {"delete", HWIN_DELETE},
                                 {"close", HWIN_CLOSE},
                                 {"start-record", HWIN_START_RECORD},
                                 {"stop-record", HWIN_STOP_RECORD},
                                 {"previous", HWIN_PREVIOUS},
                                 {"show", HWIN_SHOW},
                                 {"next", HWIN_NEXT},
                                 {"private-path", HWIN_PRIVATE_PATH},
                                 {"public-path", HWIN_PUBLIC_PATH},
                                 {nullptr, 0}};

const char HELP_PREFIX[] = "help-";

// The arena goes in front of the window, so that it is known before the constructor runs.
struct HwinHeader {
    _Falloc* arena;
    // The arena gives 8-byte pieces; nothing in the window needs more.
    alignas(8) char window[1];
};

// Valid only for the address that Hwin::operator new returned. A window made on the stack or
// inside another object would have no header in front of it.
HwinHeader* headerOf(void* window)
{
    return reinterpret_cast<HwinHeader*>(static_cast<char*>(window) - offsetof(HwinHeader, window));
}

// The pointer must be the Hwin address that _build registered. Hwin has two bases, so a
// MenuBuilder pointer passed as void* could be a different address and the cast would not correct
// it.
void _HWINitem(MenuBuilder*, void* window, int code, int state)
{
    static_cast<Hwin*>(window)->_item(code, state);
}

void _HWINdefault(MenuBuilder*, void* window, char* command, int)
{
    static_cast<Hwin*>(window)->_defaultItem(command);
}

void _HWINselected(Ctl*, void* window, void*, void*)
{
    static_cast<Hwin*>(window)->_updateItems();
}

void _HWINfile(Mgr*, void* window, char* text, int ok)
{
    static_cast<Hwin*>(window)->_fileAnswer(text, ok);
}

// The copy lives as long as the arena and is not freed on its own.
char* arenaCopy(_Falloc* arena, const char* text)
{
    return text && arena ? FALLOCstrdup(arena, text) : nullptr;
}

} // namespace

// Being noexcept, it may answer null, and the new expression then skips the constructor. The block
// holds the header and the window: with the window at offset 8, a size of 1000 asks for 1008
// bytes.
void* Hwin::operator new(size_t size) noexcept
{
    _Falloc* arena = FALLOCnew();
    void* block =
        arena ? FALLOCalloc(arena, (int)(offsetof(HwinHeader, window) + size), 1) : nullptr;
    if (!block) {
        FALLOCdestroy(arena);
        return nullptr;
    }
    HwinHeader* header = static_cast<HwinHeader*>(block);
    header->arena = arena;
    return header->window;
}

// Destroying the arena releases the window together with its copies of the base directories, so
// the destructor does not free those.
void Hwin::operator delete(void* window, size_t)
{
    if (window)
        FALLOCdestroy(headerOf(window)->arena);
}

Hwin::Hwin(Pg* pg, WinObj*, const char* name, const char* privateBase, const char* publicBase,
           HwinCallback callback, void* clientData, long flags)
    : WinBase(pg, name, "Hwin", "History", WIN_TOP_LEVEL, nullptr),
      MenuBuilder(pg, HWIN_ITEM_COUNT), _arena(headerOf(this)->arena), _publicBase(nullptr),
      _privateBase(nullptr), _dirKind(HWIN_PRIVATE_PATH), _history(nullptr), _callback(callback),
      _clientData(clientData), _list(nullptr), _fileDialog(nullptr), _selection(nullptr),
      _fileMode(0), _pastePosition(0)
{
    // An empty _fileName means that the list has no file yet; HWIN_SAVE then asks for a name.
    _fileName[0] = _currentDir[0] = '\0';
    _history = HISTnew(pg->lookupString(TOC_MSG_NO_TITLE, 0));
    if (!_history) {
        ERRraise(pg->err, ENGINE_ERR_CANNOT_GET, "Hist Database");
        return;
    }
    // Copied because the caller's strings need not outlive the constructor.
    _publicBase = arenaCopy(_arena, publicBase);
    _privateBase = arenaCopy(_arena, privateBase);
    _build(flags);
}

void Hwin::_build(long flags)
{
    Pg* pg = WinBase::pg;
    MgrMainwin* main = new MgrMainwin("main", pg, this, 0);
    MgrForm* form = new MgrForm("form", pg, main);
    CtlLabel* label = new CtlLabel("label", pg, form, 0);
    label->setLabel(HWIN_MSG_EVENTS);
    _list = new CtlList("list", pg, form);
    _list->addCallback(1, _HWINselected, this);
    form->attachTopToForm(label, 5);
    form->attachLeftToForm(label, 10);
    // The list hangs below the label and is tied to the other three sides of the form, so it takes
    // up the rest of the space.
    form->attachTopToSister(_list, label, 5);
    form->attachLeftToForm(_list, 10);
    form->attachRightToForm(_list, 10);
    form->attachBottomToForm(_list, 10);
    label->map();
    _list->map();
    startGen(hwinItems, this, _HWINitem, _HWINdefault, main->getMenubar(), main->getButtonbar());
    loadFile("hwin");

    _fileDialog = new MgrDialog("dialog", pg, this, 1);
    _selection = new MgrSelection("selection", pg, _fileDialog);
    _selection->setListVisibleItemCount(6);
    _selection->manageText();
    _selection->addCallback(0, _HWINfile, this);
    MgrRadiobox* box = new MgrRadiobox("box", pg, _fileDialog, MGR_HORIZONTAL);
    _fileDialog->attachTopToForm(_selection, -1);
    _fileDialog->attachLeftToForm(_selection, -1);
    _fileDialog->attachRightToForm(_selection, -1);
    _fileDialog->attachTopToSister(box, _selection, -1);
    _fileDialog->attachLeftToForm(box, -1);
    _fileDialog->attachBottomToForm(box, -1);
    _selection->map();
    box->map();
    startGen(hwinItems, nullptr, box);
    loadFile("hwin1");
    endGen();

    if (flags & HWIN_NO_SAVE) {
        MenuBuilder::setSensitivity(HWIN_SAVE, 0);
        MenuBuilder::setSensitivity(HWIN_SAVE_AS, 0);
    }
    // The mark on the radio item and the directory are set by separate calls, and both must name
    // the same kind.
    MenuBuilder::setState(HWIN_PRIVATE_PATH, 1);
    MenuBuilder::setSensitivity(HWIN_STOP_RECORD, 0);
    _changeDir(HWIN_PRIVATE_PATH);
    _new();
    // Comes after _new has emptied the list, so cut and copy start disabled. Paste may start
    // enabled, because another window can have left events in the property.
    _updateItems();
    form->map();
    main->map();
}

Hwin::~Hwin()
{
    // The history list is not made from the arena, so it has to go here, before operator delete
    // destroys the arena that holds the pointer to it.
    HISTdestroy(_history);
}

void Hwin::_item(int code, int state)
{
    if (!_history || !_list)
        return;
    switch (code) {
    case HWIN_OPEN:
        open();
        break;
    case HWIN_SAVE:
        // With a known file name the list is saved at once; otherwise this acts like HWIN_SAVE_AS.
        if (_fileName[0])
            _saveFile();
        else
            save();
        break;
    case HWIN_SAVE_AS:
        save();
        break;
    case HWIN_CUT:
        _cut();
        break;
    case HWIN_COPY:
        _copy();
        break;
    case HWIN_PASTE:
        _paste();
        break;
    case HWIN_NEW:
        _new();
        break;
    case HWIN_DELETE:
        _askRemove();
        break;
    case HWIN_CLOSE:
        // Only tells the owner, who decides what happens to the window.
        if (_callback)
            _callback(this, HWIN_MSG_CLOSE, nullptr, nullptr);
        break;
    case HWIN_START_RECORD:
        startRecord();
        break;
    case HWIN_STOP_RECORD:
        stopRecord();
        break;
    case HWIN_PREVIOUS:
        _play(-1);
        break;
    case HWIN_SHOW:
        _play(0);
        break;
    case HWIN_NEXT:
        _play(1);
        break;
    case HWIN_PRIVATE_PATH:
    case HWIN_PUBLIC_PATH:
        // A change of directory kind can report both the item going off and the one going on. Only
        // the latter counts.
        if (state)
            _changeDir(code);
        break;
    default:
        break;
    }
}

// Handles commands that are not in the item table. The array size of the prefix includes its NUL,
// hence the -1: "help-list" skips 5 characters and the owner gets "list". Both messages pass a
// pointer into the command itself, not a copy.
void Hwin::_defaultItem(const char* command)
{
    if (!command || !*command || !_callback)
        return;
    if (!strncmp(command, HELP_PREFIX, sizeof HELP_PREFIX - 1))
        _callback(this, HWIN_MSG_HELP, (void*)(command + sizeof HELP_PREFIX - 1), nullptr);
    else
        _callback(this, HWIN_MSG_APPLICATION, (void*)command, nullptr);
}

void Hwin::startRecord()
{
    if (!_history)
        return;
    // Start and stop swap their sensitivity, so only one of them can be chosen at a time.
    MenuBuilder::setSensitivity(HWIN_START_RECORD, 0);
    MenuBuilder::setSensitivity(HWIN_STOP_RECORD, 1);
    if (_callback)
        _callback(this, HWIN_MSG_RECORD_START, nullptr, nullptr);
}

void Hwin::stopRecord()
{
    if (!_history)
        return;
    MenuBuilder::setSensitivity(HWIN_START_RECORD, 1);
    MenuBuilder::setSensitivity(HWIN_STOP_RECORD, 0);
    if (_callback)
        _callback(this, HWIN_MSG_RECORD_STOP, nullptr, nullptr);
}

char Hwin::addItem(const char* title, HistEventGenre genre, const char* vbook, const char* book,
                   int rev, const char* view, unsigned long root, unsigned long element, long stamp)
{
    if (!_history || !_list)
        return 0;
    // Position 0 means the end of the list.
    if (!_insert(0, title, genre, vbook, book, rev, view, (long)root, (long)element, stamp,
                 nullptr))
        return 0;
    // Scrolls the new event into view.
    _list->setBottomPosition(0);
    return 1;
}

bool Hwin::_insert(int position, const char* title, HistEventGenre genre, const char* vbook,
                   const char* book, int rev, const char* view, long root, long element, long stamp,
                   const char* comment)
{
    // Both are read before the insertion, because afterwards a full history has the same size and
    // would not show that an event was dropped.
    int size = HISTinqSize(_history), max = HISTinqMaxSize(_history);
    if (HISTinsertItem(_history, position, title, genre, vbook, book, rev, view, root, element,
                       stamp) != HIST_OK)
        return false;
    // An appended event sits at the size as read anew: 4 events become 5, and the comment goes to
    // event 5.
    if (comment)
        HISTsetComment(_history, position == 0 ? HISTinqSize(_history) : position, comment);
    // The row goes in before row 1 is deleted, since position counts the rows as they were before
    // the drop. A missing title still gets an empty row, or the rows would no longer match the
    // events.
    _list->addItem(title ? title : "", position);
    // The history dropped its oldest event to make room.
    if (size >= max)
        _list->deleteItem(1);
    return true;
}

int Hwin::clear()
{
    if (!_history || !_list)
        return 0;
    // Unlike _new, this keeps the file name and the window title.
    HISTclear(_history);
    _refill();
    return 0;
}

void Hwin::_refill()
{
    _list->clear();
    int size = HISTinqSize(_history);
    for (int i = 1; i <= size; i++) {
        const char* title = HISTinqTitle(_history, i);
        _list->addItem(title ? title : "", 0);
    }
    _list->setTopPosition(1);
}

// Does not test _history or _list; its callers here have already made sure of both.
void Hwin::_new()
{
    HISTclear(_history);
    _list->clear();
    _fileName[0] = '\0';
    _setTitle(WinBase::pg->lookupString(TOC_MSG_NO_TITLE, 0));
}

void Hwin::_updateItems()
{
    if (!_history || !_list)
        return;
    bool selected = _list->getSelectedPosition() > 0;
    MenuBuilder::setSensitivity(HWIN_CUT, selected);
    MenuBuilder::setSensitivity(HWIN_COPY, selected);
    unsigned char* data = nullptr;
    long length = 0;
    // A property that exists but begins with a NUL counts as empty. The first byte is looked at
    // only when the property could be read.
    bool filled = WinBase::pg->getProperty(HWIN_BUFFER_PROPERTY, &data, &length) && data[0];
    // Xlib allocated the property data, so it goes back through XFree and not free.
    if (data)
        XFree(data);
    MenuBuilder::setSensitivity(HWIN_PASTE, filled);
}

// Shows the event before (-1), at (0) or after (1) the selected row, which must be the only one
// selected.
void Hwin::_play(int step)
{
    int* positions = nullptr;
    int count = 0;
    _list->getSelectedPositions(&positions, &count);
    int position = count == 1 ? positions[0] : 0;
    free(positions);
    if (count != 1) {
        showError(HWIN_ERR_ONE_ROW);
        return;
    }
    int target = position + step;
    // With row 1 selected, previous gives target 0: the window beeps, the selection stays and the
    // owner hears nothing.
    if (target < 1 || target > HISTinqSize(_history)) {
        WinBase::pg->beep(50, 1);
        return;
    }
    // The selection follows the event shown, so choosing next again walks on down the list. The
    // old row is deselected first because the next call needs exactly one selected row.
    if (step) {
        _list->deselectItem(position);
        _list->selectItem(target);
        _list->setBottomPosition(target);
    }
    if (_callback)
        _callback(this, HWIN_MSG_SHOW, _history, (void*)(long)target);
}
