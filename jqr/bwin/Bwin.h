// The library window: the collections of the library and the books of the chosen ones
// (BwinList), a query field that runs one query over the chosen collections' collection
// indexes and shows in front of each book how well it matches, and option dialogs for how
// matches are counted. Per-book counts that the index gives only approximately are refined
// later, one book per idle call. Opening and closing books, the window's own menu items and
// help go to the owner through one callback (BwinMessage); the window also answers the
// owner's information requests and can show a separate open-book dialog.
#ifndef VORDIX_JQR_BWIN_BWIN_H
#define VORDIX_JQR_BWIN_BWIN_H

#include "jqr/bwin/BwinList.h"
#include "jqr/menu/MenuBuilder.h"
#include "jqr/win/WinBase.h"
#pragma GCC visibility push(default)

class Bwin;
class CtlCombo;
class CtlTextForm;
class CtlToggleButton;
class Menu;
class MgrDialog;
struct _Strpool;

enum BwinMessage {
    BWIN_MSG_ITEM = 0, // b the code
    BWIN_MSG_OPEN = 1, // a collection, b book, c the query to run in the book or null
    BWIN_MSG_CLOSE = 2, // a collection, b book
    BWIN_MSG_HELP = 4, // a the key after "help-"
    BWIN_MSG_APPLICATION = 5, // a the command
    BWIN_MSG_QUERY = 6 // a the owner's data, b the query text, c char** to substitute it
};

// What a walk over the books does (the data of BwinList::callbackItems).
enum BwinWalk { BWIN_OPEN = 0, BWIN_CLOSE = 1, BWIN_QUERY = 2 };

enum BwinItems {
    BWIN_NEW_JOURNAL = 0,
    BWIN_OPEN_JOURNAL = 1,
    BWIN_ABOUT = 2,
    BWIN_MESSAGE_LOG = 3,
    BWIN_QUIT = 4,
    BWIN_OPEN_BOOKS = 5,
    BWIN_CLOSE_BOOKS = 6,
    BWIN_NO_COMMAND = 7,
    BWIN_RESET = 8,
    BWIN_SORT_ALPHA = 9,
    BWIN_SORT_FREQ = 10,
    BWIN_REFINE_BACK = 11,
    BWIN_REFINE_NONE = 12,
    BWIN_DO_SEARCH = 13,
    BWIN_UNDO = 14,
    BWIN_LOOKUP_OPTS = 15,
    BWIN_ORIENT_OPTS = 16,
    BWIN_ITEM_COUNT = 17
};

typedef void (*BwinCallback)(Bwin* window, BwinMessage message, void* a, void* b, void* c);

class Bwin : public WinBase, public MenuBuilder {
public:
    // A top-level window of class "Bwin"; the parent is not used.
    Bwin(Pg* pg, WinObj* parent, const char* name, const char* title, BwinCallback callback,
         void* clientData);
    ~Bwin() override;

    void setDatabaseOptions(const char* collections);
    int update(const char* ignored);
    void showOpenDialog(WinObj* parent);
    void removeOpenDialog();
    const char* getCollAlias(const char* collection);
    const char* getBookAlias(const char* book);
    int getActiveCols(char* buffer, short size, short* length, short* count);
    int getCurrentBook(char* book, short size, short* length, char* second, short secondSize,
                       short* secondLength);
    int getCurBook(char** book, char** collection);
    int getColAlias(const char* collection, char* buffer, short size, short* length);

    BwinCallback _callback;
    void* _clientData;
    BwinList* _list;
    // The list whose book is being opened (the window's, or the Open Books dialog's): the
    // owner asks it for the book's title.
    BwinList* _opening = nullptr;
    CtlToggleButton* _insideToggle;
    MgrDialog* _lookupPopup;
    MgrDialog* _orientPopup;
    int _orientation;
    int _feedback;
    int _accent;
    int _noAccent;
    MgrDialog* _bookDialog;
    BwinList* _bookDialogList;
    CtlTextForm* _queryField;
    CtlCombo* _elementCombo;
    // The book lines before the last query (with their records), or null.
    BwinRows* _undoItems;
    int _nextRow;
    int _lastRow;
    _Strpool* _queries;
    char _queryText[256];
    char _insideElement[64];
    int _insideQuery;
    int _queryStatus;
    unsigned long _backgroundId;
    char _needsRefine;
    char _refineInBackground;
    char _undoStatusShown;
    char _statusShown;
    Menu* _spoolerMenu;
    // The option values when a dialog was built, put back when it is cancelled.
    int _savedValues[4];

    // From the menus, the lists, the fields and the dialogs.
    void _item(int code, int state);
    void _defaultItem(const char* command, int state);
    int _listItem(BwinList* list, const char* collection, const char* book, char* status,
                  long what);
    char _refine();
    void _performQuery();
    void _popupButton(int which);
    void _bookDialogButton(int which);
    void _chooseSpooler(Menu* menu, int index);
    void _insideChanged(char on);
    // The open-book dialog's widget went with the window it stood over.
    void _forgetOpenDialog();

private:
    void _build();
    void _buildSpoolerMenu();
    void _createPopup(int which);
    void _destroyPopups();
    void _rebuildList();
    void _resetQueryState();
    void _refreshElements();
    void _cleanQueries();
    void _undo();
    void _report();
    int _itemQuery(const char* collection, const char* book, char* status, bool background);
    void* _collectionHandle(const char* collection);
    void* _collectionQuery(void* handle, const char* collection, bool* approximate);
    void _walkBooks(BwinWalk what, char selectedOnly, char resort);
    void _startBackground();
    void _stopBackground();
    void _messageOpen(BwinList* list, const char* collection, const char* book);
};

#pragma GCC visibility pop
#endif
