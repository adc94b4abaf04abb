// The annotation list's filter dialog and its filter groups: editing a filter, running it over
// a new working copy, and the named groups with their two built-in ones.
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <Xm/Protocols.h>
#include <Xm/RowColumn.h>

#include "engine/annot/ann.h"
#include "engine/base/ili.h"
#include "engine/base/os.h"
#include "jqr/awin/Awin.h"
#include "jqr/awin/awin_private.h"
#include "jqr/ctl/CtlCombo.h"
#include "jqr/ctl/CtlLabel.h"
#include "jqr/ctl/CtlList.h"
#include "jqr/ctl/CtlSeparator.h"
#include "jqr/ctl/CtlTextField.h"
#include "jqr/ctl/CtlTextForm.h"
#include "jqr/ctl/CtlToggleButton.h"
#include "jqr/mgr/MgrButtonbar.h"
#include "jqr/mgr/MgrDialog.h"
#include "jqr/mgr/MgrForm.h"
#include "jqr/mgr/MgrRowcol.h"
#include "jqr/pg/Pg.h"

namespace {

// Month, day, year of the start, then of the end. _readDialog and _fillDialog list the filter's
// date parts in the same order, so the three must change together.
const char* const DATE_FIELDS[6] = {"startmonth", "startday", "startyear",
                                    "endmonth",   "endday",   "endyear"};

// The choice's number is its item data (the value is its label).
void _AWINoption(Ctl* option, void* window, void*, void* choice)
{
    static_cast<Awin*>(window)->_optionChosen(static_cast<CtlCombo*>(option), (int)(long)choice);
}

void _AWINfieldCallback(Ctl* field, void* window, void*, void*)
{
    static_cast<Awin*>(window)->_fieldReturn(static_cast<CtlTextField*>(field));
}

// Moves the keyboard to the control through the toolkit's traversal, which keeps its own
// record of the focus within the dialog.
void moveFocus(Widget w)
{
    // The default covers a null widget and one that is not a row column: both skip the option menu
    // step below.
    unsigned char type = XmWORK_AREA;
    if (w && XmIsRowColumn(w))
        XtVaGetValues(w, XmNrowColumnType, &type, nullptr);
    // An option menu takes the keyboard in its button.
    if (type == XmMENU_OPTION)
        w = XmOptionButtonGadget(w);
    if (w)
        XmProcessTraversal(w, XmTRAVERSE_CURRENT);
}

// Takes the same path as the Cancel button.
void _AWINfilterDialogClosed(Widget, XtPointer window, XtPointer)
{
    static_cast<Awin*>(window)->_item(AWIN_CANCEL_BUTTON, 1);
}

// Passed to AWINrunFilter by _exeFilter to ask the owner about one element. The answer starts at
// 0, so an annotation is not kept when there is no callback or the owner leaves the result alone.
int _AWINinSection(void* window, long element)
{
    Awin* awin = static_cast<Awin*>(window);
    int keep = 0;
    if (awin->_callback)
        awin->_callback(awin, AWIN_MSG_IN_SECTION, nullptr, nullptr, (unsigned long)element, &keep);
    return keep;
}

// Copies the field's text and frees the buffer getText returned. A null text reads as an empty
// string.
std::string textOf(CtlTextField* field)
{
    char* text = field->getText();
    std::string out = text ? text : "";
    free(text);
    return out;
}

// The index of the entry shown (the labels come back in one shared buffer: copied first).
int choiceOf(CtlCombo* combo, int count)
{
    const char* shown = combo->getCurrentString();
    std::string current = shown ? shown : "";
    // Matching is by label, so of two entries with the same label the first wins. No match gives
    // 0, which is the "any" entry in the combos this is used for.
    for (int i = 0; i < count; i++) {
        const char* label = combo->getItemString(i);
        if (label && current == label)
            return i;
    }
    return 0;
}

// Label 0 gives a blank label. It still fills its cell, which keeps the label and control pairs
// aligned in the second date row.
void labelled(Pg* pg, MgrRowcol* row, const char* name, int label)
{
    CtlLabel* l = new CtlLabel(name, pg, row, 0);
    l->setLabel(label ? pg->lookupString(label, 0) : " ");
    l->map();
}

CtlCombo* option(Pg* pg, MgrRowcol* row, const char* name, int label)
{
    labelled(pg, row, "label", label);
    CtlCombo* combo = new CtlCombo(name, pg, row);
    combo->map();
    return combo;
}

CtlTextField* field(Pg* pg, MgrRowcol* row, const char* name, int columns)
{
    CtlTextField* f = new CtlTextField(name, pg, row);
    f->setColumns(columns);
    // A width of 2 marks a date part, which also limits the input to two characters. The wider
    // title and owner fields get no limit here.
    if (columns == 2)
        f->setMaxStringLength(2);
    f->map();
    return f;
}

} // namespace

// Needs _typeNames filled beforehand, since the type choices are added once, here. The dialog is
// only built; _showDialog puts it on the screen.
void Awin::_buildFilterDialog()
{
    Pg* pg = WinBase::pg;
    _filterDialog = new MgrDialog("filter_dialog", pg, this, 1);
    _filterDialog->setBorderWidth(2);
    MgrRowcol* frame = new MgrRowcol("frame", pg, _filterDialog, MGR_VERTICAL);
    _dialogLabel = new CtlLabel("filter_dialog_label", pg, frame, 0);
    _dialogLabel->setAlignment(CTL_ALIGN_BEGINNING);
    _dialogLabel->map();
    new CtlSeparator("sep0", pg, frame, 0);
    MgrForm* findForm = new MgrForm("find_form", pg, frame);
    CtlLabel* find = new CtlLabel("find_label", pg, findForm, 0);
    find->setLabel(AWIN_MSG_FIND_ANNOTATIONS_WITH);
    find->map();
    // Labels and their controls in pairs, one pair a row.
    MgrRowcol* fields = new MgrRowcol("find_fields", pg, findForm, MGR_HORIZONTAL);
    fields->setPacking(1);
    // In a horizontal row column this counts rows: type, access, location, title, owner, start
    // date and end date make seven. A new pair needs this number raised.
    XtVaSetValues(fields->widget, XmNnumColumns, 7, nullptr);
    findForm->attachTopToForm(find, -1);
    findForm->attachLeftToForm(find, -1);
    findForm->attachTopToSister(fields, find, -1);
    findForm->attachLeftToForm(fields, -1);
    findForm->attachBottomToForm(fields, -1);
    _typeOption = option(pg, fields, "typeoption", AWIN_MSG_TYPE);
    _typeOption->addItem(AWIN_MSG_ANY, (void*)0);
    // Item 0 is "any", so type number n stands for _typeNames[n - 1]. _exeFilter undoes the same
    // shift.
    for (size_t i = 0; i < _typeNames.size(); i++)
        _typeOption->addItem(_typeNames[i].c_str(), (void*)(long)(i + 1));
    _accessOption = option(pg, fields, "accessoption", AWIN_MSG_ACCESS);
    _accessOption->addItem(AWIN_MSG_ANY, (void*)0);
    _accessOption->addItem(LWIN_MSG_SHARED, (void*)1);
    _accessOption->addItem(LWIN_MSG_PRIVATE, (void*)2);
    _locOption = option(pg, fields, "locoption", AWIN_MSG_LOCATION);
    _locOption->addItem(AWIN_MSG_ANY, (void*)0);
    _locOption->addItem(AWIN_MSG_IN_THIS_SECTION, (void*)1);
    for (CtlCombo* c : {_typeOption, _accessOption, _locOption})
        c->addCallback(0, _AWINoption, this);
    labelled(pg, fields, "title_label", AWIN_MSG_TITLE);
    _titleField = field(pg, fields, "title", 20);
    labelled(pg, fields, "owner_label", AWIN_MSG_OWNER);
    _ownerField = field(pg, fields, "owner", 20);
    // Two passes, with i at 0 and 3: the first builds date fields 0 to 2 for the start, the second
    // 3 to 5 for the end.
    for (int i = 0; i < 6; i += 3) {
        if (i == 0)
            labelled(pg, fields, "date_label", AWIN_MSG_DATE);
        else
            labelled(pg, fields, "dummy_label", 0);
        MgrRowcol* range = new MgrRowcol(i ? "date_to" : "date_from", pg, fields, MGR_HORIZONTAL);
        labelled(pg, range, i ? "edatelabel" : "sdatelabel",
                 i ? AWIN_MSG_TO : AWIN_MSG_FROM_MONTH_DAY_YEAR);
        for (int j = i; j < i + 3; j++)
            _dateFields[j] = field(pg, range, DATE_FIELDS[j], 2);
        range->map();
    }
    for (CtlTextField* f : {_titleField, _ownerField})
        f->addCallback(0, _AWINfieldCallback, this);
    for (CtlTextField* f : _dateFields)
        f->addCallback(0, _AWINfieldCallback, this);
    new CtlSeparator("sep1", pg, frame, 0);
    _buildColumns(frame);
    new CtlSeparator("sep2", pg, frame, 0);
    _nameField = new CtlTextForm("filter_name_field", pg, frame);
    _nameField->setLabel(AWIN_MSG_GROUP_NAME);
    _nameField->addCallback(0, _AWINfieldCallback, this);
    MgrButtonbar* bar = new MgrButtonbar("buttonbar", pg, frame);
    startGen(nullptr, nullptr, bar);
    loadFile("awin5");
    WinObj* shown[] = {fields, findForm, _nameField, bar, frame};
    for (WinObj* w : shown)
        w->map();
    // Closed by the window manager, the dialog is cancelled: a wait for its answer ends.
    Widget shell = XtParent(_filterDialog->widget);
    Atom close = XmInternAtom(XtDisplay(shell), (char*)"WM_DELETE_WINDOW", False);
    XmAddWMProtocolCallback(shell, close, _AWINfilterDialogClosed, this);
}

// The group name appears only in the heading inside the dialog, in quotes; the window title is the
// plain label. An empty group leaves the quotes out.
void Awin::_showDialog(int label, const std::string& group)
{
    Pg* pg = WinBase::pg;
    std::string heading = pg->lookupString(label, 0);
    if (!group.empty())
        heading += " \"" + group + "\"";
    _dialogLabel->setLabel(heading.c_str());
    _filterDialog->setTitle(pg->lookupString(label, 0));
    _filterDialog->map();
    // Comes after the map, because keyboard traversal does not reach a widget that is not on the
    // screen.
    moveFocus(_typeOption->widget);
}

void Awin::_optionChosen(CtlCombo* option, int choice)
{
    // A new choice moves on to the next control: type, access, location, title.
    int* value = option == _typeOption     ? &_typeValue
                 : option == _accessOption ? &_accessValue
                                           : &_locValue;
    // Picking the current entry again leaves the focus where it is.
    if (*value == choice)
        return;
    *value = choice;
    Ctl* next = option == _typeOption     ? static_cast<Ctl*>(_accessOption)
                : option == _accessOption ? static_cast<Ctl*>(_locOption)
                                          : static_cast<Ctl*>(_titleField);
    moveFocus(next->widget);
}

// Return in the group name field acts as the OK button; in any other field it only moves the
// focus.
void Awin::_fieldReturn(CtlTextField* f)
{
    if (f == _nameField) {
        _okButton();
        return;
    }
    // Return moves through the fields in reading order, the last year to the group name.
    CtlTextField* order[] = {_titleField,    _ownerField,    _dateFields[0],
                             _dateFields[1], _dateFields[2], _dateFields[3],
                             _dateFields[4], _dateFields[5], _nameField};
    // Stops one short of the end because each step uses the next entry. The last entry, the name
    // field, was handled above.
    for (size_t i = 0; i + 1 < sizeof order / sizeof order[0]; i++)
        if (order[i] == f) {
            // The name field is a form around a text widget, and the keyboard has to go to that
            // inner text.
            moveFocus(order[i + 1] == _nameField ? _nameField->text : order[i + 1]->widget);
            return;
        }
}

// Starts from the default filter, so that whatever the dialog does not show has a defined value.
// The sort order comes from _filter, where _sortMove changes it directly. The location is not part
// of the filter: _exeFilter passes _locValue separately.
void Awin::_readDialog(AwinFilter* f)
{
    AWINdefaultFilter(f);
    memcpy(f->sortOrder, _filter.sortOrder, sizeof f->sortOrder);
    f->title = textOf(_titleField);
    f->owner = textOf(_ownerField);
    std::string* parts[6] = {&f->smonth, &f->sday, &f->syear, &f->emonth, &f->eday, &f->eyear};
    for (int i = 0; i < 6; i++)
        *parts[i] = textOf(_dateFields[i]).substr(0, 2);
    // Hidden keys in column order, as the toggles under the headings show them.
    int used = 0;
    for (int i = 0; i < AWIN_KEYS; i++)
        if (_hideToggles[i]->getState())
            f->hidden[used++] = f->sortOrder[i];
    // An index, not a count: three hidden columns give 2. None and one both give 0, so this value
    // alone does not tell them apart.
    f->hiddenLast = used > 0 ? used - 1 : 0;
    // The counts include the "any" entry: any, shared and private here, and one more than the type
    // names below.
    f->access = choiceOf(_accessOption, 3);
    f->type = choiceOf(_typeOption, (int)_typeNames.size() + 1);
}

// The counterpart of _readDialog, except that the location choice stays as it was, since a filter
// does not hold it.
void Awin::_fillDialog(const AwinFilter& f, const std::string& name)
{
    _titleField->setText(f.title.c_str());
    _ownerField->setText(f.owner.c_str());
    const std::string* parts[6] = {&f.smonth, &f.sday, &f.syear, &f.emonth, &f.eday, &f.eyear};
    for (int i = 0; i < 6; i++)
        _dateFields[i]->setText(parts[i]->c_str());
    _accessValue = f.access;
    // A stored type number can be beyond the types offered now. With three type names, a group
    // saved with type 5 is shown as "any".
    _typeValue = f.type <= (int)_typeNames.size() ? f.type : 0;
    _accessOption->setOption(_accessValue);
    _typeOption->setOption(_typeValue);
    _nameField->setText(name.c_str());
    // Must come before _relabelColumns, which takes both headings and toggles from
    // _filter.sortOrder.
    memcpy(_filter.sortOrder, f.sortOrder, sizeof f.sortOrder);
    bool hidden[AWIN_KEYS];
    for (int key = 0; key < AWIN_KEYS; key++)
        hidden[key] = AWINisHidden(f, key);
    _relabelColumns(hidden);
}

// Order matters: the dates are checked first, then the working copy is rebuilt, then the filter is
// adopted and the rows are sorted and shown. The owner is told last, when the list is up to date.
bool Awin::_exeFilter(bool store)
{
    AwinFilter f;
    _readDialog(&f);
    long from = 0, to = 0;
    // The times go into locals, so an invalid date returns before any member has changed.
    if (!AWINfilterTimes(f, OStime(), &from, &to)) {
        showError(AWIN_ERR_BAD_DATE);
        return false;
    }
    _fromTime = from;
    _toTime = to;
    const char* type =
        f.type > 0 && f.type <= (int)_typeNames.size() ? _typeNames[f.type - 1].c_str() : nullptr;
    if (_bookAnnots) {
        // The new copy is made from the book's whole set, not from the old copy, so a wider filter
        // brings back annotations that a narrower one had dropped.
        ANNOTdestroy(_annots);
        _annots = AWINrunFilter(_bookAnnots, f, from, to, type, _locValue, _AWINinSection, this);
    }
    _filter = f;
    _resetSortMenu();
    _tabList->unselectAll();
    _exeSort();
    // List positions start at 1, so this selects the first row.
    if (!_rows.empty())
        _tabList->selectItem(1);
    _sendChanged();
    std::string name = textOf(_nameField);
    // Stored under the name from the dialog. Without a name the filter has still run but is not
    // kept.
    if (store && !name.empty())
        _addGroup(name, AWINcomposeFilter(f));
    return true;
}

// Stores and runs the filter, then closes the dialog. A missing name or an invalid date leaves the
// dialog open with _waiting untouched, so that the user can correct the entry.
void Awin::_okButton()
{
    char* name = _nameField->getText();
    bool named = name && *name;
    free(name);
    if (!named) {
        // The dialog stays, and so does a wait for its answer.
        showError(AWIN_ERR_NO_GROUP_NAME);
        return;
    }
    _startWait();
    bool ran = _exeFilter(true);
    // Runs before the result is looked at, because wait cursors are counted and each start needs
    // its end even when the filter failed.
    _endWait();
    if (!ran)
        return;
    _filterDialog->unmap();
    _modified = 1;
    _editing = 0;
    // Lets _waitSynchDialog return, if something is waiting for this dialog.
    _waiting = 0;
}

// Does nothing when no group is selected. The item text is released here after use, and free
// accepts the null of that case.
void Awin::_groupChosen(int position)
{
    char* name = position > 0 ? _groupList->getSelectedItem() : nullptr;
    if (name)
        _listCallback(name, false);
    free(name);
}

void Awin::_listCallback(const std::string& name, bool edit)
{
    AwinFilter f;
    // The count test keeps an unknown name from being added to _groups, which the index operator
    // alone would do.
    AWINparseFilter(_groups.count(name) ? _groups[name].c_str() : nullptr, &f);
    _fillDialog(f, name);
    // While a group is being edited, choosing another one only loads its values into the dialog.
    // The rows keep the filter they have.
    if (!edit && _editing)
        return;
    _startWait();
    _exeFilter(false);
    _endWait();
    if (!edit)
        return;
    // The built-in groups hold positions 1 and 2. The test comes after the run, so a built-in
    // group is still applied and only the editing is refused.
    if (_groupList->getSelectedPosition() <= 2) {
        showError(AWIN_ERR_BUILT_IN_GROUP);
        return;
    }
    _editing = 1;
    _showDialog(AWIN_MSG_EDIT_FILTER, name);
}

// Both filters take "*" for the title. The second is copied once the stars are set and differs
// only in its owner, the login name, or an empty owner when there is none. The keys must be the
// same strings setListItems shows, since _listCallback finds a group by its name in the list.
void Awin::_builtInGroups()
{
    Pg* pg = WinBase::pg;
    AwinFilter all, mine;
    AWINdefaultFilter(&all);
    all.title = all.owner = "*";
    mine = all;
    mine.owner = OSgetLoginId() ? OSgetLoginId() : "";
    _groups[pg->lookupString(AWIN_MSG_ALL_ANNOTATIONS, 0)] = AWINcomposeFilter(all);
    _groups[pg->lookupString(AWIN_MSG_MY_ANNOTATIONS, 0)] = AWINcomposeFilter(mine);
}

// Fills only the list, not _groups, so the caller must keep the two in step. The built-in groups
// come first, at the positions _listCallback and _userGroups rely on. A null list leaves just
// those two.
void Awin::setListItems(_Ilist* names)
{
    Pg* pg = WinBase::pg;
    _groupList->clear();
    _groupList->addItem(pg->lookupString(AWIN_MSG_ALL_ANNOTATIONS, 0), 0);
    _groupList->addItem(pg->lookupString(AWIN_MSG_MY_ANNOTATIONS, 0), 0);
    // Name list positions start at 1 and include the last one.
    for (int i = 1; names && i <= ILISTinqPosnL(names); i++)
        _groupList->addItem(ILISTinqNameN(names, i), 0);
    _groupList->selectItem(1);
}

void Awin::_newGroups()
{
    _groups.clear();
    // Must follow the clear, which removes the built-in groups as well.
    _builtInGroups();
    setListItems(nullptr);
    // A new set has no file: a save asks for one.
    _groupFile.clear();
    _groupDir.clear();
    std::string label = std::string("\"") + WinBase::pg->lookupString(TOC_MSG_NO_TITLE, 0) + "\"";
    setLabel(label.c_str());
    _modified = 0;
}

std::vector<std::string> Awin::_userGroups()
{
    std::vector<std::string> names;
    // Starts at 3 to skip the two built-in groups. With only those in the list the result is
    // empty.
    for (int i = 3; i <= _groupList->getNumItems(); i++)
        names.push_back(_groupList->getItem(i));
    return names;
}
