// The lookup panel of the book frame: the query-function forms (LwinFcts) in a form of its own,
// and a query list of every query the owner accepted, written as "function(field,...)". The
// list lives in a dialog of its own with cut, copy, paste, search and dismiss; entries move
// between panels (of this and other engines on the display) through the root-window property
// "JQR_LOOKUP_BUFFER", and lists are saved to and read from files in a private or a public
// directory. The panel runs no query itself: the owner gets each query text (message 0) and
// says whether to record it.
//
// The shared property is text any X client may write: a paste takes it only when it is one
// well-formed entry (LwinEntry.h).
#ifndef VORDIX_JQR_LWIN_LWIN_H
#define VORDIX_JQR_LWIN_LWIN_H

#include "jqr/menu/MenuBuilder.h"
#include "jqr/mgr/MgrForm.h"
#pragma GCC visibility push(default)

class CtlList;
class Lwin;
class LwinFcts;
class MgrDialog;
class MgrSelection;
struct _Ilist;

enum LwinMessage {
    LWIN_RUN_QUERY = 0, // the query text; the answer says whether to record it
    LWIN_FUNCTION_CHOSEN = 1, // the function's index, as an integer
    LWIN_HELP = 2, // the item's name after "help-"
    LWIN_APPLICATION = 3 // the item's name
};

typedef char (*LwinCallback)(Lwin* panel, LwinMessage message, void* datum, void* unused);

// The shared buffer's property name.
extern const char LWIN_BUFFER_PROPERTY[];

class Lwin : public MgrForm, public MenuBuilder {
public:
    // flags is not used.
    Lwin(Pg* pg, WinObj* parent, _Ilist* names, const char* name, LwinCallback callback,
         const char* functionFile, const char* privateBase, const char* publicBase, long flags);
    ~Lwin() override;

    void open();
    void save();
    void saveAs();
    void remove();
    void newList();
    void showQueryList();
    void forceStandardQuery(const char* text);
    void initiateQuery(Lwin* other);
    void setListItems(_Ilist* entries);
    void addListItem(const char* entry);
    void showListItem(int position);

    LwinCallback _callback;
    void* _clientData;
    CtlList* _list;
    int _fileMode;
    MgrDialog* _fileDialog;
    MgrDialog* _listDialog;
    MgrSelection* _fileSelection;
    char _privateDir[256];
    char _publicDir[256];
    char _listFile[256];
    char* _currentDir;
    LwinFcts* _fcts;

    // From the menus, the list, the file dialog and the forms.
    void _itemCallback(int code, int state);
    void _defaultItem(const char* name);
    void _listCallback(const char* entry, int run);
    void _handleFile(const char* name, int confirmed);
    void _handleQuery(const char* query);
    // The widgets went with a host's: the panel and its fields forget them.
    void _forgetWidgets();

private:
    void _buildDialogs();
    void _copy();
    void _cut();
    void _paste();
    void _manageFileDialog(int entryLabel, int mode);
    void _handleFileDir(int which);
    // Directory, "/", name into path (size bytes); false when there is no directory or no room.
    bool _folderReady();
    int _publicFolder();
    bool _filePath(const char* name, char* path, size_t size);
    void _open(const char* name);
    void _save(const char* name);
    void _remove(const char* name);
};

#pragma GCC visibility pop
#endif
