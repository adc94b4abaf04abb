// The library window's dialogs: the two option dialogs (how hits are counted and matched, how
// book windows are laid out), the open-book dialog and the spooler menu.
#include <Xm/Xm.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "engine/base/err.h"
#include "engine/base/ili.h"
#include "engine/print/prt.h"
#include "jqr/bwin/Bwin.h"
#include "jqr/ctl/CtlLabel.h"
#include "jqr/ctl/CtlPushButton.h"
#include "jqr/ctl/CtlSeparator.h"
#include "jqr/menu/Menu.h"
#include "jqr/mgr/MgrButtonbar.h"
#include "jqr/mgr/MgrDialog.h"
#include "jqr/mgr/MgrRadiobox.h"
#include "jqr/mgr/MgrRowcol.h"
#include "jqr/pg/Pg.h"

namespace {

const int OPEN_DIALOG_WIDTH = 420;

// Kept as the buttons' user data. _popupButton treats whatever is not one of the two OK numbers as
// a cancel.
enum { BUTTON_CANCEL = 0, BUTTON_LOOKUP = 1, BUTTON_ORIENT = 2 };
const char SPOOLER_MENU[] = "print-opts";
// Holds the spooler's name, not its place in the menu, so the choice still holds when the order of
// the spoolers changes.
const char SPOOLER_SETTING[] = "opt_spooler";

// Both option dialogs share this callback, and the number stored in the button tells which one was
// confirmed.
void _BWINpopupButton(Ctl* button, void* window, void*, void*)
{
    static_cast<Bwin*>(window)->_popupButton((int)(long)button->inqUserData());
}

// User data 1 opens the selected books; 0 just closes the dialog.
void _BWINbookButton(Ctl* button, void* window, void*, void*)
{
    static_cast<Bwin*>(window)->_bookDialogButton((int)(long)button->inqUserData());
}

// The open-book dialog may stand over another window (a book frame) and go with it: the
// window then forgets it rather than delete it again.
void _BWINbookDialogGone(Widget, XtPointer window, XtPointer)
{
    static_cast<Bwin*>(window)->_forgetOpenDialog();
}

void _BWINspooler(Menu* menu, void* index, int state)
{
    // The item being switched off reports too and is ignored, so only the newly chosen spooler is
    // stored. The client data is the window, set in _buildSpoolerMenu.
    if (state && menu->clientData)
        static_cast<Bwin*>(menu->clientData)->_chooseSpooler(menu, (int)(long)index);
}

// Reaches the same _listItem as the main window's list; the list pointer passed along tells the
// two apart.
int _BWINopenList(BwinList* list, const char* collection, const char* book, char* status,
                  void* what)
{
    return list->_owner ? list->_owner->_listItem(list, collection, book, status, (long)what) : 1;
}

int setting(Pg* pg, const char* name)
{
    // This 0 is the answer when getResource stores nothing, which makes 0 the default of the
    // options read here.
    int value = 0;
    pg->getResource(name, &value);
    return value;
}

// A radio box of one option file, its items set from the value.
void optionBox(Bwin* window, Mgr* frame, int orientation, const char* file,
               const char* const* commands, int count, int chosen)
{
    MgrRadiobox* box = new MgrRadiobox("radiobox", window->WinBase::pg, frame, orientation);
    // No item table is given: commands such as "full" have no code and are matched by name in
    // _defaultItem.
    window->startGen(nullptr, nullptr, box);
    window->loadFile(file);
    // Sets every item, not just the chosen one: with three commands and chosen 1, the states are
    // 0, 1, 0. The commands must therefore stand in the order of their option values.
    for (int i = 0; i < count; i++)
        window->MenuBuilder::setState(commands[i], i == chosen);
    box->map();
}

void labelled(Pg* pg, Mgr* frame, int message)
{
    CtlLabel* label = new CtlLabel("label", pg, frame, 0);
    label->setLabel(message);
    label->map();
}

void separator(Pg* pg, Mgr* frame)
{
    CtlSeparator* sep = new CtlSeparator("sep", pg, frame, MGR_HORIZONTAL);
    sep->map();
}

// Returns the button so that the caller can also make it the dialog's cancel button. The message
// is the number of the label text.
CtlPushButton* button(Pg* pg, Mgr* bar, int message, long userData, CtlCallback callback,
                      void* window)
{
    CtlPushButton* b = new CtlPushButton("button", pg, bar, 0);
    b->setLabel(message);
    b->setUserData((void*)userData);
    b->addCallback(0, callback, window);
    b->map();
    return b;
}

} // namespace

// Builds the dialog once and leaves it unmapped; _item maps it. While building, it reads the
// stored settings into the window's members, which is why _build can use it to load the search
// options.
void Bwin::_createPopup(int which)
{
    // A reference, so that the new dialog is stored in the member itself and the next call finds
    // it.
    MgrDialog*& dialog = which == 0 ? _lookupPopup : _orientPopup;
    if (dialog)
        return;
    Pg* pg = WinBase::pg;
    dialog = new MgrDialog("dialog", pg, this, 1);
    dialog->setBorderWidth(2);
    int title = which == 0 ? BWIN_MSG_SEARCH_OPTIONS : BWIN_MSG_WINDOW_LAYOUT;
    dialog->setTitle(pg->lookupString(title, 0));
    MgrRowcol* frame = new MgrRowcol("frame", pg, dialog, MGR_VERTICAL);
    labelled(pg, frame, title);
    if (which == 0) {
        static const char* const feedback[] = {"full", "binary", "relevance"};
        static const char* const accent[] = {"either1", "exact1"};
        static const char* const noAccent[] = {"either2", "exact2"};
        _feedback = setting(pg, "opt_feedback");
        _accent = setting(pg, "opt_accent");
        _noAccent = setting(pg, "opt_noaccent");
        // Values other than 1 and 2 show as "full": a stored 7 selects index 0.
        optionBox(this, frame, MGR_HORIZONTAL, "bwin2", feedback, 3,
                  _feedback == 2   ? 2
                  : _feedback == 1 ? 1
                                   : 0);
        separator(pg, frame);
        labelled(pg, frame, BWIN_MSG_ACCENTED_WORDS_TYPED);
        optionBox(this, frame, MGR_VERTICAL, "bwin5", accent, 2, _accent ? 1 : 0);
        separator(pg, frame);
        labelled(pg, frame, BWIN_MSG_WORDS_TYPED_WITHOUT_ACCENTS);
        optionBox(this, frame, MGR_VERTICAL, "bwin6", noAccent, 2, _noAccent ? 1 : 0);
        // Taken after the settings are read and before the user can choose, so a cancel returns to
        // the stored values. The orientation has its own slot, 3, because the two dialogs are
        // built independently.
        _savedValues[0] = _feedback;
        _savedValues[1] = _accent;
        _savedValues[2] = _noAccent;
    } else {
        static const char* const orientation[] = {"horizontal", "vertical"};
        _orientation = setting(pg, "opt_orientation");
        optionBox(this, frame, MGR_HORIZONTAL, "bwin4", orientation, 2, _orientation ? 1 : 0);
        _savedValues[3] = _orientation;
    }
    separator(pg, frame);
    MgrButtonbar* bar = new MgrButtonbar("dialogbar", pg, frame);
    button(pg, bar, TK_MSG_OK, which == 0 ? BUTTON_LOOKUP : BUTTON_ORIENT, _BWINpopupButton, this);
    dialog->setCancelButton(button(pg, bar, TK_MSG_CANCEL, BUTTON_CANCEL, _BWINpopupButton, this));
    bar->map();
    frame->map();
}

void Bwin::_destroyPopups()
{
    delete _lookupPopup;
    delete _orientPopup;
    // Null pointers make the next _createPopup build afresh and read the settings again.
    _lookupPopup = _orientPopup = nullptr;
}

// An OK stores only its own dialog's options, but any button takes both dialogs down. The members
// keep their values, so they outlive the dialogs.
void Bwin::_popupButton(int which)
{
    Pg* pg = WinBase::pg;
    if (which == BUTTON_LOOKUP) {
        pg->setResource("opt_feedback", _feedback);
        pg->setResource("opt_accent", _accent);
        pg->setResource("opt_noaccent", _noAccent);
    } else if (which == BUTTON_ORIENT) {
        pg->setResource("opt_orientation", _orientation);
    } else {
        // The radio items changed the values as they were chosen: a cancel puts them back.
        if (_lookupPopup) {
            _feedback = _savedValues[0];
            _accent = _savedValues[1];
            _noAccent = _savedValues[2];
        }
        // The slot is filled only when its dialog is built. Without this test, cancelling the
        // search options before the layout dialog was ever opened would set the orientation to the
        // initial 0.
        if (_orientPopup)
            _orientation = _savedValues[3];
    }
    _destroyPopups();
}

void Bwin::showOpenDialog(WinObj* parent)
{
    // At most one open-book dialog exists, so an earlier one goes first, wherever it stood.
    removeOpenDialog();
    _Ilist* collections = ILISTnew(0, 1, nullptr, nullptr);
    if (!collections)
        return;
    // The dialog's list takes its collections from the main list, joined by semicolons: two names
    // "a" and "b" become "a;b".
    _list->getLibraryItems(collections, 0, 1);
    std::string text;
    for (int i = 1; i <= ILISTinqPosnL(collections); i++)
        text += std::string(i > 1 ? ";" : "") + ILISTinqNameN(collections, i);
    ILISTdestroy(collections);

    Pg* pg = WinBase::pg;
    // Without a parent, the dialog stands over the library window itself.
    _bookDialog = new MgrDialog("bookdialog", pg, parent ? parent : this, 1);
    _bookDialog->setTitle(pg->lookupString(BWIN_MSG_OPEN_BOOKS, 0));
    _bookDialogList = new BwinList("list", pg, _bookDialog, _BWINopenList);
    _bookDialogList->_owner = this;
    _bookDialogList->setDatabaseList(text.c_str(), 1);
    MgrButtonbar* bar = new MgrButtonbar("dialogbar", pg, _bookDialog);
    button(pg, bar, BWIN_MSG_OPEN_LABEL, 1, _BWINbookButton, this);
    _bookDialog->setCancelButton(button(pg, bar, TK_MSG_CANCEL, 0, _BWINbookButton, this));
    _bookDialog->attachTopToForm(_bookDialogList, -1);
    _bookDialog->attachLeftToForm(_bookDialogList, -1);
    _bookDialog->attachRightToForm(_bookDialogList, -1);
    // The button bar holds to the bottom and the list takes the height above it.
    _bookDialog->attachBottomToSister(_bookDialogList, bar, -1);
    _bookDialog->attachLeftToForm(bar, -1);
    _bookDialog->attachRightToForm(bar, -1);
    _bookDialog->attachBottomToForm(bar, -1);
    _bookDialogList->map();
    bar->map();
    // The form's own width gives the lists the width of their longest lines at most, and
    // the collections' label then runs into the books' one: the dialog starts wider, and the
    // shorter lines of another collection chosen in it do not make it narrow again.
    XtVaSetValues(_bookDialog->widget, XmNwidth, (Dimension)OPEN_DIALOG_WIDTH, XmNresizePolicy,
                  XmRESIZE_GROW, nullptr);
    _bookDialog->map();
    if (_bookDialog->widget)
        XtAddCallback(_bookDialog->widget, XmNdestroyCallback, _BWINbookDialogGone, this);
}

void Bwin::_forgetOpenDialog()
{
    // With both pointers cleared, a later removeOpenDialog deletes nothing and a new dialog can be
    // built.
    _bookDialogList = nullptr;
    _bookDialog = nullptr;
}

void Bwin::_bookDialogButton(int which)
{
    // The books are opened before the dialog is removed, because the walk needs the selection in
    // the dialog's list.
    if (which == 1 && _bookDialogList)
        _bookDialogList->callbackItems((void*)(long)BWIN_OPEN, 1, 0);
    removeOpenDialog();
}

void Bwin::removeOpenDialog()
{
    // Taken off before the deletion, since destroying the widget would otherwise call back into
    // this window, perhaps late: Xt puts off the final destruction while it is dispatching an
    // event.
    if (_bookDialog && _bookDialog->widget)
        XtRemoveCallback(_bookDialog->widget, XmNdestroyCallback, _BWINbookDialogGone, this);
    // The list goes before the dialog it stands in. Both pointers may be null, so this can be
    // called with no dialog open.
    delete _bookDialogList;
    delete _bookDialog;
    _bookDialogList = nullptr;
    _bookDialog = nullptr;
}

void Bwin::_buildSpoolerMenu()
{
    _spoolerMenu = inqMenu(SPOOLER_MENU);
    // A menu file without this menu leaves the window without a choice of spooler.
    if (!_spoolerMenu)
        return;
    _spoolerMenu->setGenre(MENU_EXCLUSIVE);
    _spoolerMenu->clientData = this;
    _Ilist* spoolers = ILISTnew(0, 1, nullptr, nullptr);
    if (!spoolers)
        return;
    PRINTlistSpoolers(nullptr, spoolers);
    char chosen[256] = "";
    WinBase::pg->getResource(SPOOLER_SETTING, chosen, sizeof chosen);
    // Stays 0 when no name matches the setting, so the first spooler is then marked.
    int on = 0;
    for (int i = 1; i <= ILISTinqPosnL(spoolers); i++) {
        const char* name = ILISTinqNameN(spoolers, i);
        // The list counts from 1 and the menu from 0: the second spooler, i = 2, gets index 1,
        // which _chooseSpooler uses to find its label again.
        _spoolerMenu->addItem(name, _BWINspooler, (void*)(long)(i - 1));
        if (*chosen && !strcmp(name, chosen))
            on = i - 1;
    }
    ILISTdestroy(spoolers);
    _spoolerMenu->setState(on, 1);
}

void Bwin::_chooseSpooler(Menu* menu, int index)
{
    const char* label = menu->getItemString(index);
    // Stores the label itself, which is the name that _buildSpoolerMenu compares when it next
    // marks the chosen item.
    if (label)
        WinBase::pg->setResource(SPOOLER_SETTING, label);
}
