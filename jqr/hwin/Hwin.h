// The history window: one history list (which book, view and element a reader saw, when,
// under which title) shown as a list of titles. The window records nothing itself: it tells
// its owner when recording starts and stops, and the owner adds events (addItem). It plays
// events back through the owner, files lists in a private or a public directory, and moves
// events between windows and engines through the root-window property "JQR_HISTORY_BUFFER"
// (HwinRecord.h).
//
// Each window lives in a memory arena of its own, which also holds its copies of the base
// directories. When the history list cannot be made the window stays empty and every
// operation does nothing.
#ifndef VORDIX_JQR_HWIN_HWIN_H
#define VORDIX_JQR_HWIN_HWIN_H

#include <stddef.h>

#include "engine/annot/his.h"
#include "jqr/menu/MenuBuilder.h"
#include "jqr/win/WinBase.h"
#pragma GCC visibility push(default)

class CtlList;
class Hwin;
class MgrDialog;
class MgrSelection;
struct HwinRecord;
struct _Falloc;

enum HwinMessage {
    HWIN_MSG_RECORD_START = 0,
    HWIN_MSG_RECORD_STOP = 1,
    HWIN_MSG_SHOW = 2, // a the history list, b the event's position
    HWIN_MSG_CLOSE = 4,
    HWIN_MSG_APPLICATION = 5, // a the command
    HWIN_MSG_HELP = 6 // a the key after "help-"
};

enum HwinItems {
    HWIN_OPEN = 0,
    HWIN_SAVE = 1,
    HWIN_SAVE_AS = 2,
    HWIN_CUT = 3,
    HWIN_COPY = 4,
    HWIN_PASTE = 5,
    HWIN_NEW = 6,
    HWIN_DELETE = 7,
    HWIN_CLOSE = 8,
    HWIN_START_RECORD = 9,
    HWIN_STOP_RECORD = 10,
    HWIN_PREVIOUS = 11,
    HWIN_SHOW = 12,
    HWIN_NEXT = 13,
    HWIN_PRIVATE_PATH = 14,
    HWIN_PUBLIC_PATH = 15,
    HWIN_ITEM_COUNT = 16
};

// Constructor flags: 1 the list cannot be saved.
enum { HWIN_NO_SAVE = 1 };

typedef void (*HwinCallback)(Hwin* window, HwinMessage message, void* a, void* b);

extern const char HWIN_BUFFER_PROPERTY[];

class Hwin : public WinBase, public MenuBuilder {
public:
    // Null when memory runs out (the window is then not made).
    static void* operator new(size_t size) noexcept;
    static void operator delete(void* window, size_t size);

    Hwin(Pg* pg, WinObj* parent, const char* name, const char* privateBase, const char* publicBase,
         HwinCallback callback, void* clientData, long flags);
    ~Hwin() override;

    char addItem(const char* title, HistEventGenre genre, const char* vbook, const char* book,
                 int rev, const char* view, unsigned long root, unsigned long element, long stamp);
    int clear();
    void open();
    void save();
    void startRecord();
    void stopRecord();

    _Falloc* _arena;
    char* _publicBase;
    char* _privateBase;
    char _fileName[256];
    char _currentDir[256];
    int _dirKind;
    _Hist* _history;
    HwinCallback _callback;
    void* _clientData;
    CtlList* _list;
    MgrDialog* _fileDialog;
    MgrSelection* _selection;
    int _fileMode;

    // From the menus, the list and the file dialog.
    void _item(int code, int state);
    void _defaultItem(const char* command);
    void _updateItems();
    void _fileAnswer(const char* text, int ok);
    void _pasteRecord(const HwinRecord& record);

private:
    void _build(long flags);
    bool _insert(int position, const char* title, HistEventGenre genre, const char* vbook,
                 const char* book, int rev, const char* view, long root, long element, long stamp,
                 const char* comment);
    void _refill();
    void _new();
    void _copy();
    void _cut();
    void _paste();
    void _play(int step);
    void _changeDir(int kind);
    void _fileDialogFor(int label, int mode);
    void _askRemove();
    bool _path(char* path, size_t size);
    bool _own(char* path, size_t size);
    int _publicFolder();
    void _saveFile();
    void _loadFile();
    void _removeFile();
    void _setTitle(const char* name);

    int _pastePosition;
};

#pragma GCC visibility pop
#endif
