/*
 * Builds the lookup panel's two dialogs and carries queries between the forms, the owner and the
 * query list. A query from _fcts goes through _handleQuery to the owner's callback, and a nonzero
 * answer adds the current function and fields to _list as one text entry. _listCallback is the way
 * back: run 0 parses an entry into the forms, run 1 runs what the forms hold, so running an entry
 * takes both calls in that order.
 */
#include "jqr/lwin/Lwin.h"

#include <stdlib.h>
#include <string.h>

#include "engine/base/err.h"
#include "engine/base/ili.h"
#include "engine/base/path.h"
#include "jqr/ctl/CtlLabel.h"
#include "jqr/ctl/CtlList.h"
#include "jqr/lwin/LwinEntry.h"
#include "jqr/lwin/LwinFcts.h"
#include "jqr/lwin/LwinFunction.h"
#include "jqr/mgr/MgrButtonbar.h"
#include "jqr/mgr/MgrDialog.h"
#include "jqr/mgr/MgrRadiobox.h"
#include "jqr/mgr/MgrSelection.h"
#include "jqr/pg/Pg.h"

const char LWIN_BUFFER_PROPERTY[] = "JQR_LOOKUP_BUFFER";

namespace {

// LWIN_CODES is the number of codes and sizes the MenuBuilder base, so a new code goes before it
// and moves it up.
enum {
    LWIN_PRIVATE_LIST = 0,
    LWIN_PUBLIC_LIST = 1,
    LWIN_CUT = 2,
    LWIN_COPY = 3,
    LWIN_PASTE = 4,
    LWIN_SEARCH = 5,
    LWIN_DISMISS = 6,
    LWIN_CODES = 7
};

// Ties item names to the codes that _itemCallback switches on. The same table serves both the
// button bar and the radio box; the null name ends it.
_MenuFunctionSpec lwinItems[] = {{"private-list", LWIN_PRIVATE_LIST},
                                 {"public-list", LWIN_PUBLIC_LIST},
                                 {"cut", LWIN_CUT},
                                 {"copy", LWIN_COPY},
                                 {"paste", LWIN_PASTE},
                                 {"search", LWIN_SEARCH},
                                 {"dismiss", LWIN_DISMISS},
                                 {nullptr, 0}};

enum { PATH_PRIVATE_WORDS = 79, PATH_PUBLIC_WORDS = 80 };

const char HELP_PREFIX[] = "help-";

// The void pointer must have been made from a Lwin*. Lwin has two bases, so a pointer made from
// its MenuBuilder part could hold another address, which this cast would not correct.
void _LWINitemCallback(MenuBuilder*, void* panel, int code, int state)
{
    static_cast<Lwin*>(panel)->_itemCallback(code, state);
}

void _LWINdefaultCallback(MenuBuilder*, void* panel, char* name, int)
{
    static_cast<Lwin*>(panel)->_defaultItem(name);
}

void _LWINlistCallback(Ctl*, void* panel, void*, void* entry)
{
    static_cast<Lwin*>(panel)->_listCallback(static_cast<const char*>(entry), 0);
}

void _LWINlistDefaultCallback(Ctl*, void* panel, void*, void* entry)
{
    static_cast<Lwin*>(panel)->_listCallback(static_cast<const char*>(entry), 1);
}

void _LWINhandleFile(Mgr*, void* panel, char* name, int confirmed)
{
    static_cast<Lwin*>(panel)->_handleFile(name, confirmed);
}

void _LWINhandleQuery(LwinFcts*, void* panel, char* query)
{
    static_cast<Lwin*>(panel)->_handleQuery(query);
}

// The base's "words" directory into dir (256 bytes); empty without a base or room.
void wordsDir(char* dir, int row, const char* base)
{
    dir[0] = '\0';
    char path[PATH_BUFSIZE];
    // The path is built in a larger buffer and copied only if it fits with its NUL: 255 characters
    // are taken, 256 leave dir empty.
    if (base && *base && PATHsprintf(path, row, base) && strlen(path) < 256)
        strcpy(dir, path);
}

} // namespace

Lwin::Lwin(Pg* pg, WinObj* parent, _Ilist* names, const char* name, LwinCallback callback,
           const char* functionFile, const char* privateBase, const char* publicBase, long)
    : MgrForm(name, pg, parent), MenuBuilder(pg, LWIN_CODES), _callback(callback),
      _clientData(nullptr), _list(nullptr), _fileMode(0), _fileDialog(nullptr),
      _listDialog(nullptr), _fileSelection(nullptr), _currentDir(nullptr), _fcts(nullptr)
{
    _fcts = new LwinFcts(pg, this, functionFile, _LWINhandleQuery, this, names);
    wordsDir(_privateDir, PATH_PRIVATE_WORDS, privateBase);
    wordsDir(_publicDir, PATH_PUBLIC_WORDS, publicBase);
    _listFile[0] = '\0';
    // _currentDir points at one of the panel's own arrays, so it is not to be freed and follows
    // any change to that array.
    _currentDir = _privateDir;
    // The dialogs come before the lines below, which use the private-list item and _list.
    _buildDialogs();
    MenuBuilder::setState(LWIN_PRIVATE_LIST, 1);
    _handleFileDir(LWIN_PRIVATE_LIST);
    _list->map();
}

Lwin::~Lwin()
{
    delete _fcts;
}

void Lwin::_forgetWidgets()
{
    _fcts->_forgetWidgets();
    MgrForm::widget = MgrForm::childParent = nullptr;
}

void Lwin::_buildDialogs()
{
    Pg* pg = MgrForm::pg;
    _fileDialog = new MgrDialog("dialog", pg, this, 1);
    _fileSelection = new MgrSelection("selection", pg, _fileDialog);
    _fileSelection->setListVisibleItemCount(6);
    _fileSelection->manageText();
    // Slot 0 reports Cancel as well as OK, so _handleFile is also called with confirmed 0.
    _fileSelection->addCallback(0, _LWINhandleFile, this);
    MgrRadiobox* box = new MgrRadiobox("box", pg, _fileDialog, 1);
    _fileDialog->attachTopToForm(_fileSelection, -1);
    _fileDialog->attachLeftToForm(_fileSelection, -1);
    _fileDialog->attachRightToForm(_fileSelection, -1);
    _fileDialog->attachTopToSister(box, _fileSelection, -1);
    _fileDialog->attachLeftToForm(box, -1);
    _fileDialog->attachBottomToForm(box, -1);
    _fileSelection->map();
    box->map();

    _listDialog = new MgrDialog("dialog", pg, this, 0);
    _listDialog->setTitle(pg->lookupString(LWIN_MSG_QUERY_LIST, 1));
    CtlLabel* label = new CtlLabel("label", pg, _listDialog, 0);
    label->setLabel(LWIN_MSG_QUERIES_RUN);
    MgrButtonbar* bar = new MgrButtonbar("dialogbar", pg, _listDialog);
    _list = new CtlList("list", pg, _listDialog);
    // Kind 1 loads the entry into the forms and kind 0 runs the query. Swapping the two numbers
    // would run queries on a mere selection.
    _list->addCallback(1, _LWINlistCallback, this);
    _list->addCallback(0, _LWINlistDefaultCallback, this);
    _listDialog->attachTopToForm(label, -1);
    _listDialog->attachLeftToForm(label, -1);
    _listDialog->attachRightToForm(label, -1);
    _listDialog->attachBottomToForm(bar, -1);
    _listDialog->attachLeftToForm(bar, -1);
    _listDialog->attachRightToForm(bar, -1);
    // Held by the label above and the bar below, the list takes up the height left between them.
    _listDialog->attachTopToSister(_list, label, -1);
    _listDialog->attachBottomToSister(_list, bar, -1);
    _listDialog->attachLeftToForm(_list, -1);
    _listDialog->attachRightToForm(_list, -1);
    label->map();
    bar->map();

    // The bar's items are generated first, because setCancelButton needs the widget of the dismiss
    // item. The second startGen then turns the builder to the radio box of the file dialog.
    startGen(lwinItems, this, _LWINitemCallback, _LWINdefaultCallback, nullptr, bar);
    loadFile("lwin2");
    // Escape hides the list, as in every other dialog.
    _listDialog->setCancelButton(itemWidget(LWIN_DISMISS));
    startGen(lwinItems, nullptr, box);
    loadFile("lwin1");
    endGen();
}

void Lwin::_itemCallback(int code, int state)
{
    switch (code) {
    case LWIN_PRIVATE_LIST:
    case LWIN_PUBLIC_LIST:
        // An item reported with state 0 has been switched off, so the directory follows the one
        // switched on.
        if (state)
            _handleFileDir(code);
        break;
    case LWIN_CUT:
        _cut();
        break;
    case LWIN_COPY:
        _copy();
        break;
    case LWIN_PASTE:
        _paste();
        break;
    case LWIN_SEARCH:
        // Positions count from 1, so without a selected entry search does nothing.
        if (_list->getSelectedPosition() > 0)
            _fcts->forceQuery();
        break;
    case LWIN_DISMISS:
        _listDialog->unmap();
        break;
    default:
        break;
    }
}

void Lwin::_defaultItem(const char* name)
{
    if (!name || !*name || !_callback)
        return;
    // For "help-fields" the owner gets LWIN_HELP with "fields". The datum points into name itself,
    // five characters on, and is no copy.
    if (!strncmp(name, HELP_PREFIX, sizeof HELP_PREFIX - 1))
        _callback(this, LWIN_HELP, (void*)(name + sizeof HELP_PREFIX - 1), nullptr);
    else
        _callback(this, LWIN_APPLICATION, (void*)name, nullptr);
}

void Lwin::_handleQuery(const char* query)
{
    // Without a callback, or when the owner answers 0, the query leaves no entry.
    if (!_callback || !_callback(this, LWIN_RUN_QUERY, (void*)query, nullptr))
        return;
    _Ilist* fields = ILISTnew(0, 1, nullptr, nullptr);
    if (!fields)
        return;
    // The entry is made from the forms as they stand after the owner's callback returns, not from
    // the query text.
    _fcts->getFields(fields);
    int count = ILISTinqPosnL(fields);
    // The extra slot keeps the size above zero, so a null result means that memory ran out even
    // when there are no fields.
    const char** texts = static_cast<const char**>(calloc(count + 1, sizeof(char*)));
    // The pointers are borrowed from fields, which must therefore outlive the formatting below.
    for (int i = 0; texts && i < count; i++)
        texts[i] = ILISTinqNameN(fields, i + 1);
    char entry[LWIN_ENTRY_MAX + 1];
    const char* function = _fcts->getCurrentFunction();
    if (texts && LWINformatEntry(entry, sizeof entry, function ? function : "", texts, count) > 0) {
        addListItem(entry);
        showListItem(0);
        _fcts->selectFields();
    }
    free(texts);
    ILISTdestroy(fields);
}

void Lwin::_listCallback(const char* entry, int run)
{
    // A run ignores entry and uses what the forms already hold.
    if (run) {
        _fcts->forceQuery();
        return;
    }
    if (!entry || !*entry)
        return;
    char name[LWIN_NAME_MAX + 1];
    _Ilist* fields = ILISTnew(0, 1, nullptr, nullptr);
    if (!fields)
        return;
    if (LWINparseEntry(entry, name, sizeof name, fields)) {
        int index = _fcts->getFunctionIndex(name);
        // An entry may name a function that these forms lack, for instance one pasted from another
        // panel. The error is raised and the forms keep their contents.
        if (index < 0) {
            ERRraise(MgrForm::pg->err, LWIN_ERR_UNKNOWN_FUNCTION, name);
        } else {
            // The owner hears of the choice before the forms change. The datum is the index itself
            // cast to a pointer, not an address to read.
            if (_callback)
                _callback(this, LWIN_FUNCTION_CHOSEN, (void*)(long)index, nullptr);
            _fcts->setFunction(name);
            _fcts->setFields(fields);
        }
    }
    ILISTdestroy(fields);
}

void Lwin::forceStandardQuery(const char* text)
{
    char label[LWIN_FIELD_MAX + 1], name[LWIN_FIELD_MAX + 1];
    _LWINbuiltInWords(MgrForm::pg->lookupString(LWIN_MSG_WORDS_FUNCTION, 0), label, name);
    // The whole text becomes one field. LWINformatEntry escapes its commas, so "a,b" comes back
    // from the parser as one field and not as two.
    const char* fields[] = {text ? text : ""};
    char entry[LWIN_ENTRY_MAX + 1];
    if (LWINformatEntry(entry, sizeof entry, name, fields, 1) < 0)
        return;
    _listCallback(entry, 0);
    _listCallback(entry, 1);
}

void Lwin::initiateQuery(Lwin* other)
{
    if (!other || !other->_list || other->_list->getNumItems() <= 0)
        return;
    // Positions start at 1, so the item count is the position of the last entry. The string
    // returned is this method's to free.
    char* entry = other->_list->getPositionString(other->_list->getNumItems());
    if (!entry)
        return;
    _listCallback(entry, 0);
    _listCallback(entry, 1);
    free(entry);
}

void Lwin::newList()
{
    _list->clear();
}

void Lwin::showQueryList()
{
    _listDialog->map();
}

void Lwin::setListItems(_Ilist* entries)
{
    // The list is emptied first, so a null entries just clears it.
    _list->clear();
    if (entries)
        _list->setItems(entries);
}

void Lwin::addListItem(const char* entry)
{
    if (!entry)
        return;
    // An equal entry is taken out before the new one goes in, so a repeated query moves in the
    // list instead of appearing twice.
    int at = _list->getMatchPosition(entry);
    if (at > 0)
        _list->deleteItem(at);
    _list->addItem(entry, 0);
}

void Lwin::showListItem(int position)
{
    _list->setBottomPosition(position);
}
