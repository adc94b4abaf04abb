// The book frame: the window around one view of an open book. It holds a menu bar built from
// the menu file "ftwin", a pane in which the owner places the table of contents and the full
// text, and below them an optional lookup panel (Lwin) with a button bar. The window knows
// nothing of books: it keeps the visible state of a few paired items, runs its print/export,
// annotation and deletion dialogs, and tells its owner everything else through one callback
// with a message (FtwinMessage) and three untyped arguments.
#ifndef VORDIX_JQR_FTWIN_FTWIN_H
#define VORDIX_JQR_FTWIN_FTWIN_H

#include <string>

#include "jqr/menu/MenuBuilder.h"
#include "jqr/win/WinBase.h"
#pragma GCC visibility push(default)

class CtlCombo;
class CtlLabel;
class CtlPushButton;
class CtlTextForm;
class CtlToggleButton;
class Ftwin;
class Lwin;
class Menu;
class MgrButtonbar;
class MgrDialog;
class MgrForm;
class MgrFrame;
class MgrMainwin;
class MgrPane;
class MgrRowcol;
struct _Annot;
struct _Ilist;
struct _WidgetRec;

// The window's item codes: the commands of the menu file "ftwin" (19-22 are the export formats
// of the print dialog and have no command).
enum FtwinItems {
    FTWIN_GOBACK = 0,
    FTWIN_NEW_VIEW = 1,
    FTWIN_CLOSE = 2,
    FTWIN_CLOSE_BOOK = 3,
    FTWIN_NEW_JOURNAL = 4,
    FTWIN_OPEN_JOURNAL = 5,
    FTWIN_OPEN_BOOK = 6,
    FTWIN_QUIT = 7,
    FTWIN_COPY_TEXT = 8,
    FTWIN_COPY_SGML = 9,
    FTWIN_COPY_DERIVED = 10,
    FTWIN_COPY_SGML_DERIVED = 11,
    FTWIN_SHOW_ANNOTS = 12,
    FTWIN_HIDE_ANNOTS = 13,
    FTWIN_SELECT_MODE = 14,
    FTWIN_LINK_MODE = 15,
    FTWIN_NEXT = 16,
    FTWIN_PREVIOUS = 17,
    FTWIN_CLEAR = 18,
    FTWIN_EXPORT_TITLES = 19,
    FTWIN_EXPORT_TITLES_SGML = 20,
    FTWIN_EXPORT_CONTENT = 21,
    FTWIN_EXPORT_CONTENT_SGML = 22,
    FTWIN_SHOW_TOC = 23,
    FTWIN_HIDE_TOC = 24,
    FTWIN_SHOW_FT = 25,
    FTWIN_HIDE_FT = 26,
    FTWIN_SCRIPT_OPEN = 27,
    FTWIN_SCRIPT_REFRESH = 28,
    FTWIN_SCRIPT_CLOSE = 29,
    FTWIN_ANNOT_OPEN = 30,
    FTWIN_ANNOT_DELETE = 31,
    FTWIN_ENLARGE = 32,
    FTWIN_REDUCE = 33,
    FTWIN_ORIGINAL = 34,
    FTWIN_PRINT = 35,
    FTWIN_EXPORT = 36,
    FTWIN_GOBACKB = 37,
    FTWIN_CLEARB = 38,
    FTWIN_DO_SEARCH = 39,
    FTWIN_SEARCH_NEW = 40,
    FTWIN_SEARCH_OPEN = 41,
    FTWIN_SEARCH_SAVE = 42,
    FTWIN_SEARCH_SAVE_AS = 43,
    FTWIN_SEARCH_REMOVE = 44,
    FTWIN_SHOW_QUERIES = 45,
    FTWIN_SHOW_LOOKUP = 46,
    FTWIN_HIDE_LOOKUP = 47,
    FTWIN_ITEM_COUNT = 48
};

// The owner messages; each a call callback(window, message, a, b, c).
enum FtwinMessage {
    FTWIN_MSG_ITEM = 0, // a code, b state (1 for plain items)
    FTWIN_MSG_QUERY = 1, // a the query text
    FTWIN_MSG_LIST_ITEM = 2, // a list menu 0 or 1, b the entry's label
    FTWIN_MSG_PRINT = 3, // a print style or null, b file or null, c option 0/1
    FTWIN_MSG_EXPORT = 4, // a format 19-22, b file or null
    FTWIN_MSG_PRINT_DIALOG =
        5, // a 1 opens (b int* the owner sets when it filled the frame), 0 closed
    FTWIN_MSG_ANNOT_NAME = 6, // a title, b mode (1, 2, -1, -2)
    FTWIN_MSG_ANNOT_LIST = 7, // a 1
    FTWIN_MSG_ANNOT_DELETE = 8, // not sent by the window
    FTWIN_MSG_ANNOT_CONFIRM = 9, // none
    FTWIN_MSG_ANNOT_START = 10, // a the entry's data
    FTWIN_MSG_ANNOT_ITEM = 11, // a the entry's data
    FTWIN_MSG_UNMAPPED = 12,
    FTWIN_MSG_MAPPED = 13,
    FTWIN_MSG_APPLICATION = 14, // a the command
    FTWIN_MSG_HELP = 15 // a the command after "help-"
};

// TOC positions: 0 and 1 stack the panes, 2 and 3 put them side by side. Any int is a value
// of the type (callers pass numbers), which the setter checks.
enum FtwinTocPos : int {
    FTWIN_TOC_TOP = 0,
    FTWIN_TOC_BOTTOM = 1,
    FTWIN_TOC_LEFT = 2,
    FTWIN_TOC_RIGHT = 3
};

// Flags of the constructor and of init.
enum FtwinFlags : long {
    FTWIN_HAS_TOC = 0x1, // init: the view has a TOC; constructor: the TOC may go on top
    FTWIN_HAS_LOOKUP = 0x2, // init: a lookup panel
    FTWIN_NO_LIST_SAVE = 0x4 // init: the panel's query lists are not saved
};

typedef void (*FtwinCallback)(Ftwin* window, FtwinMessage message, void* a, void* b, void* c);

class Ftwin : public WinBase, public MenuBuilder {
public:
    // A top-level window of class "Ftwin"; the parent is not used.
    Ftwin(Pg* pg, WinObj* parent, const char* name, const char* title, FtwinCallback callback,
          long flags);
    // Inside a host widget, with no shell of its own.
    Ftwin(Pg* pg, WinObj* parent, _WidgetRec* host, const char* name, const char* title,
          FtwinCallback callback, long flags);
    ~Ftwin() override;

    void mapNotify() override;
    void unmapNotify() override;
    virtual void _setLookupVisibility(char visible);
    // flags FtwinFlags; the texts go to the lookup panel: its function file and the private and
    // public base directories. 1, or 0 when the window could not be completed.
    virtual int init(long flags, const char* functionFile, const char* privateBase,
                     const char* publicBase);

    // ---- settings ----
    int setTocPosition(FtwinTocPos position);
    int getTocPosition(FtwinTocPos* position);
    void setSelectionStatus(char text, char script, char any);
    void setViewMappedStatus(char tocShown, char ftShown);
    void setSearchNavigationStatus(char on);
    void setGoBackStatus(char on);
    // The text is not used.
    void setScriptStatus(FtwinItems item, char on, const char* unused = nullptr);
    void setEnlargeReduceStatus(FtwinItems item, char on);
    // 0; 1 no entry of that label, 2 no such list, 150 the list menu is gone.
    int selectViewItem(int list, const char* label);
    void setListMenu(int list, _Ilist* names);
    void forceStandardQuery(const char* text);
    void initiateQuery(Ftwin* other);
    void addAnnotMenuItem(FtwinMessage kind, const char* label, void* data);
    void setAnnotMenuStatus(int index, char on);
    void popupAnnotList(_Annot* annot, unsigned long element);

    // ---- dialogs ----
    void setDialogList(_Ilist* styles);
    void showPrintDialog(int exportForm);
    void showAnnotDialog(const char* name, int linkOffered, const char* text, int plainLabel);
    void confirmAnnotDeletion(const char* unused, const char* linkType, const char* title);

    FtwinCallback _callback;
    void* _clientData;
    Menu* _annotMenu;
    Menu* _ftViewMenu;
    Menu* _tocViewMenu;
    Menu* _formsMenu;
    MgrPane* _pane;
    MgrForm* _mainForm;
    MgrMainwin* _mainWin;
    int _tocPosition;
    WinObj* _menubar;
    Lwin* _lookup;
    int _currentFunction;
    int _printTarget;
    // Print names a printer and export a file: each form keeps its own target and field text
    // while the other is shown (index 0 print, 1 export).
    int _shownForm;
    int _formTarget[2];
    std::string _formField[2];
    MgrDialog* _printDialog;
    MgrFrame* _printFrame;
    CtlLabel* _printLabel;
    CtlTextForm* _fileField;
    MgrRowcol* _printOptBox;
    MgrRowcol* _exportOptBox;
    CtlCombo* _printCombo;
    CtlToggleButton* _printOption;
    int _exportFormat;
    CtlPushButton* _acceptButton;
    CtlToggleButton* _noFileToggle;
    CtlToggleButton* _fileToggle;
    MgrButtonbar* _buttonbar;
    int _annotMode;
    MgrDialog* _annotDialog;
    CtlTextForm* _annotField;
    MgrForm* _bottomForm;
    char _lookupVisible;

    // From the menus, the panel and the dialogs.
    void _item(int code, int state);
    void _defaultItem(const char* command);
    char _lookupMessage(int message, void* datum);
    void _chooseFunction(const char* name, int state);
    void _chooseListEntry(int list, int entry, const char* label);
    void _send(FtwinMessage message, void* a = nullptr, void* b = nullptr, void* c = nullptr);
    void _chooseTarget(int target);
    void _dismissPrint(int button);
    void _closePrint(bool exportNow);
    void _chooseAnnotMode(int choice);
    void _answerAnnot(int confirmed);

protected:
    // The part of init that the embedded window shares; 1.
    int _commonInit(long flags, const char* functionFile, const char* privateBase,
                    const char* publicBase);
    // The host destroyed the widgets: objects that outlive their widgets forget them.
    void _forgetWidgets();

private:
    void _clearMembers(FtwinCallback callback);
    int _paneOrientation(long flags);
    void _buildLookup(long flags, const char* functionFile, const char* privateBase,
                      const char* publicBase);
    void _showPair(int shown, int hidden);
    void _buildPrintDialog();
    void _buildAnnotDialog(int linkOffered);
    void _layoutPrintDialog(MgrRowcol* rowcol, MgrButtonbar* bar);
    void _switchForm(int exportForm);
};

#pragma GCC visibility pop
#endif
