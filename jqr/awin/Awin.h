// The annotation list window: the annotations of one open book, one row per annotation in up to
// six columns (title, owner, date, type, access, location) whose order is the sort order, some
// of them hidden. It works on a working copy of the book's set, narrowed by a filter (a date
// range, title and owner patterns, the location, access and type) edited in the filter dialog
// and kept in named filter groups, which are saved to and read from group files in a private
// or a public directory; the working copy can be exported as an annotation list. Everything
// that needs the book view goes to the owner through one callback (AwinMessage).
//
// Row actions act on the selected row's own annotation (AwinRows.h), so two rows that read the
// same stay apart.
#ifndef VORDIX_JQR_AWIN_AWIN_H
#define VORDIX_JQR_AWIN_AWIN_H

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "jqr/awin/AwinFilter.h"
#include "jqr/awin/AwinRows.h"
#include "jqr/menu/MenuBuilder.h"
#include "jqr/win/WinBase.h"
#pragma GCC visibility push(default)

class Awin;
class CtlCombo;
class CtlLabel;
class CtlList;
class CtlPushButton;
class CtlTextField;
class CtlTextForm;
class CtlToggleButton;
class MgrDialog;
class MgrRadiobox;
class MgrRowcol;
class MgrSelection;
class Dialog;
struct _DialogReturnStruct;
struct _Annot;
struct _Ilist;

enum AwinMessage {
    AWIN_MSG_GOTO = 0, // title, owner, element
    AWIN_MSG_OPEN = 1, // title, owner, element
    AWIN_MSG_DELETE = 2, // title, owner, element; the result: its place on the element
    AWIN_MSG_CLOSE = 3,
    AWIN_MSG_APPLICATION = 4, // the item's name
    AWIN_MSG_HELP = 5, // the name after "help-"
    AWIN_MSG_IN_SECTION = 6, // element; the owner sets the result to 1 to keep it
    AWIN_MSG_CHANGED = 7 // the working copy changed
};

enum AwinItems {
    AWIN_SHOW = 0,
    AWIN_GOTO_PREV = 1,
    AWIN_GOTO_CURRENT = 2,
    AWIN_GOTO_NEXT = 3,
    AWIN_DELETE = 4,
    AWIN_EXPORT = 5,
    AWIN_CLOSE = 6,
    AWIN_NEW = 7,
    AWIN_OPEN = 8,
    AWIN_SAVE = 9,
    AWIN_SAVE_AS = 10,
    AWIN_REMOVE = 11,
    AWIN_SORT_TITLE = 12,
    AWIN_SORT_OWNER = 13,
    AWIN_SORT_ACCESS = 14,
    AWIN_SORT_DATE = 15,
    AWIN_SORT_TYPE = 16,
    AWIN_SORT_LOCATION = 17,
    AWIN_GPREV_BUTTON = 18,
    AWIN_GCURR_BUTTON = 19,
    AWIN_GNEXT_BUTTON = 20,
    AWIN_NEW_BUTTON = 21,
    AWIN_EDIT_BUTTON = 22,
    AWIN_DELETE_BUTTON = 23,
    AWIN_OK_BUTTON = 24,
    AWIN_APPLY_BUTTON = 25,
    AWIN_CANCEL_BUTTON = 26,
    AWIN_OK = 27,
    AWIN_CANCEL = 28,
    AWIN_PUBLIC_FILTER = 29,
    AWIN_PRIVATE_FILTER = 30,
    AWIN_ITEM_COUNT = 31
};

// Constructor flags: the groups cannot be saved.
enum { AWIN_NO_SAVE = 1 };
// File dialog modes.
enum { AWIN_FILE_OPEN = 1, AWIN_FILE_SAVE = 2, AWIN_FILE_REMOVE = 3, AWIN_FILE_EXPORT = 4 };

typedef void (*AwinCallback)(Awin* window, AwinMessage message, char* a, char* b,
                             unsigned long number, int* result);

class Awin : public WinBase, public MenuBuilder {
public:
    // The parent is not used; types are the type names the filter offers.
    Awin(Pg* pg, WinObj* parent, const char* name, const char* title, _Annot* annots, _Ilist* types,
         const char* privateBase, const char* publicBase, AwinCallback callback, void* clientData,
         long flags);
    ~Awin() override;

    void reset();
    void setLabel(const char* text);
    void setAnnotListLabel(const char* text);
    void setListItems(_Ilist* names);
    // Asks for a new name of the selected group (not a built-in one) and renames it.
    void promptRename();

    _Annot* _bookAnnots;
    _Annot* _annots;
    AwinCallback _callback;
    void* _clientData;
    // Group name to its filter text.
    std::map<std::string, std::string> _groups;
    std::vector<AwinRow> _rows;
    std::vector<std::string> _typeNames;
    int _fileMode;
    std::string _groupFile;
    std::string _groupDir; // the directory _groupFile lives in
    std::string _privateDir, _publicDir, _exportDir, _currentDir;
    char _modified;
    char _fileCancelled;
    char _waiting;
    char _editing; // the filter dialog edits an existing group
    int _locValue, _accessValue, _typeValue;
    int _selectedKey, _selectedPosition; // the highlighted column of the filter dialog
    int _matchPosition; // the group a question is about
    long _fromTime, _toTime;
    AwinFilter _filter; // the filter the rows are shown with

    CtlLabel* _tabLabel;
    CtlLabel* _groupLabel;
    CtlList* _tabList;
    CtlList* _groupList;
    MgrDialog* _filterDialog;
    CtlCombo* _typeOption;
    CtlCombo* _accessOption;
    CtlCombo* _locOption;
    CtlTextField* _titleField;
    CtlTextField* _ownerField;
    CtlTextField* _dateFields[6];
    // The dialog's columns by position: the heading of the key shown there and its hide toggle.
    CtlPushButton* _sortButtons[AWIN_KEYS];
    CtlToggleButton* _hideToggles[AWIN_KEYS];
    CtlLabel* _dialogLabel;
    CtlTextForm* _nameField;
    Dialog* _question; // the replace, delete or rename question on the screen
    MgrDialog* _fileDialog;
    MgrSelection* _selection;
    MgrRadiobox* _fileBox;

    // From the menus, the lists and the dialogs.
    void _item(int code, int state);
    void _defaultItem(const char* name);
    void _rowAction(int message);
    void _groupChosen(int position);
    void _fileAnswer(const char* name, int ok);
    void _optionChosen(CtlCombo* option, int choice);
    void _fieldReturn(CtlTextField* field);
    void _sortSelect(int position);
    void _sortMove(int step);
    void _questionAnswer(_DialogReturnStruct* reply);
    // Loads a group into the dialog; runs it unless it is being edited, and with edit opens
    // it for editing.
    void _listCallback(const std::string& name, bool edit);
    // Dispatches events until a dialog answer clears _waiting; false when the window was
    // deleted meanwhile (the caller must then return at once).
    bool _waitSynchDialog();
    // Runs the dialog's filter; with store, keeps it under the name field's group. False when
    // a date is invalid (nothing changes then).
    bool _exeFilter(bool store);
    void _exeSort();
    void _setSortOrder(int key);
    void _addGroup(const std::string& name, const std::string& text);
    void _deleteGroup();
    bool _open(const char* name);
    bool _save(const char* name);
    bool _remove(const char* name);
    bool _export(const char* name);
    void _newGroups();

private:
    void _build(long flags);
    void _buildFilterDialog();
    void _buildFileDialog();
    void _builtInGroups();
    void _loadAnnotList();
    void _sendChanged();
    int _selectedRow();
    void _buildColumns(MgrRowcol* frame);
    void _showDialog(int label, const std::string& group);
    void _relabelColumns(const bool hidden[]);
    void _dialogHidden(bool hidden[]);
    void _okButton();
    void _ask(int kind, const char* text, int position);
    void _startWait();
    void _endWait();
    void _readDialog(AwinFilter* filter);
    void _fillDialog(const AwinFilter& filter, const std::string& name);
    void _manageFileDialog(int label, int mode);
    void _handleFileDir(int which);
    std::string _filePath(const std::string& dir, const char* name);
    bool _folderReady(const std::string& dir);
    int _ownFolder(const std::string& dir);
    bool _writeOwn(const std::string& dir, const char* name,
                   const std::function<bool(const char*, int)>& write);
    bool _saveCheck(bool closing);
    void _resetSortMenu();
    std::vector<std::string> _userGroups();
    int _groupPosition(const std::string& name);
    // The selected group's position when it is a user's group; else 0 after an error (the
    // given one for a built-in group).
    int _selectedUserGroup(int builtInError);

    // The kind of question on the screen and the group text a replace would store.
    int _questionKind;
    std::string _replaceText;
    int _waitDepth; // nested wait cursors
    // Cleared by the destructor, so that a nested wait under way learns of it.
    std::shared_ptr<bool> _alive;
};

#pragma GCC visibility pop
#endif
