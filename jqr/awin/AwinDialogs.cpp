// The annotation list's filter dialog and its filter groups: editing a filter, running it over
// a new working copy, and the named groups with their two built-in ones.
#include <stdlib.h>
#include <string.h>
#include <time.h>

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
#include "jqr/mgr/MgrRowcol.h"
#include "jqr/pg/Pg.h"

namespace {

enum { MSG_ANY = 558, MSG_IN_SECTION = 573 };
enum { MSG_ALL_GROUP = 547, MSG_MINE_GROUP = 578, MSG_FIND = 549, MSG_NAME = 544 };
enum { MSG_FROM = 566, MSG_TO = 568, MSG_HIDE = 545 };
enum {
    ERR_BAD_DATE = 439,
    ERR_BUILT_IN = 2434,
    ERR_BUILT_IN_DELETE = 2435,
    ERR_NO_NAME = 2436,
    ERR_NO_GROUP = 2438
};
const char* const DATE_FIELDS[6] = {"startmonth", "startday", "startyear",
                                    "endmonth",   "endday",   "endyear"};

void _AWINoption(Ctl* option, void* window, void* choice, void*)
{
    static_cast<Awin*>(window)->_optionChosen(static_cast<CtlCombo*>(option), (int)(long)choice);
}

int _AWINinSection(void* window, long element)
{
    Awin* awin = static_cast<Awin*>(window);
    int keep = 0;
    if (awin->_callback)
        awin->_callback(awin, AWIN_MSG_IN_SECTION, nullptr, nullptr, (unsigned long)element, &keep);
    return keep;
}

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
    for (int i = 0; i < count; i++) {
        const char* label = combo->getItemString(i);
        if (label && current == label)
            return i;
    }
    return 0;
}

CtlCombo* option(Pg* pg, MgrRowcol* row, const char* name, int label)
{
    CtlLabel* l = new CtlLabel("label", pg, row, 0);
    l->setLabel(label);
    l->map();
    CtlCombo* combo = new CtlCombo(name, pg, row);
    combo->map();
    return combo;
}

CtlTextField* field(Pg* pg, MgrRowcol* row, const char* name, int columns)
{
    CtlTextField* f = new CtlTextField(name, pg, row);
    f->setColumns(columns);
    if (columns == 2)
        f->setMaxStringLength(2);
    f->map();
    return f;
}

} // namespace

void Awin::_buildFilterDialog()
{
    Pg* pg = WinBase::pg;
    _filterDialog = new MgrDialog("filter_dialog", pg, this, 1);
    _filterDialog->setBorderWidth(2);
    MgrRowcol* frame = new MgrRowcol("frame", pg, _filterDialog, MGR_VERTICAL);
    CtlLabel* find = new CtlLabel("find_label", pg, frame, 0);
    find->setLabel(MSG_FIND);
    find->map();
    MgrRowcol* fields = new MgrRowcol("find_fields", pg, frame, MGR_HORIZONTAL);
    _typeOption = option(pg, fields, "typeoption", 554);
    _typeOption->addItem(MSG_ANY, (void*)0);
    for (size_t i = 0; i < _typeNames.size(); i++)
        _typeOption->addItem(_typeNames[i].c_str(), (void*)(long)(i + 1));
    _accessOption = option(pg, fields, "accessoption", 553);
    _accessOption->addItem(MSG_ANY, (void*)0);
    _accessOption->addItem(AWIN_MSG_ACCESS0, (void*)1);
    _accessOption->addItem(AWIN_MSG_ACCESS1, (void*)2);
    _locOption = option(pg, fields, "locoption", 552);
    _locOption->addItem(MSG_ANY, (void*)0);
    _locOption->addItem(MSG_IN_SECTION, (void*)1);
    for (CtlCombo* c : {_typeOption, _accessOption, _locOption})
        c->addCallback(0, _AWINoption, this);
    MgrRowcol* patterns = new MgrRowcol("patterns", pg, frame, MGR_HORIZONTAL);
    CtlLabel* titleLabel = new CtlLabel("title_label", pg, patterns, 0);
    titleLabel->setLabel(550);
    titleLabel->map();
    _titleField = field(pg, patterns, "title", 20);
    CtlLabel* ownerLabel = new CtlLabel("owner_label", pg, patterns, 0);
    ownerLabel->setLabel(551);
    ownerLabel->map();
    _ownerField = field(pg, patterns, "owner", 20);
    MgrRowcol* dates = new MgrRowcol("dates", pg, frame, MGR_HORIZONTAL);
    for (int i = 0; i < 6; i++) {
        if (i % 3 == 0) {
            CtlLabel* l = new CtlLabel(i ? "edatelabel" : "sdatelabel", pg, dates, 0);
            l->setLabel(i ? MSG_TO : MSG_FROM);
            l->map();
        }
        _dateFields[i] = field(pg, dates, DATE_FIELDS[i], 2);
    }
    MgrRowcol* hide = new MgrRowcol("sort", pg, frame, MGR_HORIZONTAL);
    CtlLabel* hideLabel = new CtlLabel("hide_label", pg, hide, 0);
    hideLabel->setLabel(MSG_HIDE);
    hideLabel->map();
    for (int key = 0; key < AWIN_KEYS; key++) {
        _hideToggles[key] = new CtlToggleButton("hide_button", pg, hide);
        _hideToggles[key]->setLabel(AWIN_HEADINGS[key]);
        _hideToggles[key]->map();
    }
    _nameField = new CtlTextForm("filter_name_field", pg, frame);
    _nameField->setLabel(MSG_NAME);
    MgrButtonbar* bar = new MgrButtonbar("buttonbar", pg, frame);
    startGen(nullptr, nullptr, bar);
    loadFile("awin5");
    WinObj* shown[] = {fields, patterns, dates, hide, _nameField, bar, frame};
    for (WinObj* w : shown)
        w->map();
}

void Awin::_showDialog(int label)
{
    _filterDialog->setTitle(WinBase::pg->lookupString(label, 0));
    _filterDialog->map();
}

void Awin::_optionChosen(CtlCombo* option, int choice)
{
    if (option == _locOption)
        _locValue = choice;
}

void Awin::_readDialog(AwinFilter* f)
{
    AWINdefaultFilter(f);
    memcpy(f->sortOrder, _filter.sortOrder, sizeof f->sortOrder);
    f->title = textOf(_titleField);
    f->owner = textOf(_ownerField);
    std::string* parts[6] = {&f->smonth, &f->sday, &f->syear, &f->emonth, &f->eday, &f->eyear};
    for (int i = 0; i < 6; i++)
        *parts[i] = textOf(_dateFields[i]).substr(0, 2);
    int used = 0;
    for (int i = 0; i < AWIN_KEYS; i++) {
        int key = f->sortOrder[i];
        if (_hideToggles[key]->getState())
            f->hidden[used++] = key;
    }
    f->hiddenLast = used > 0 ? used - 1 : 0;
    f->access = choiceOf(_accessOption, 3);
    f->type = choiceOf(_typeOption, (int)_typeNames.size() + 1);
}

void Awin::_fillDialog(const AwinFilter& f, const std::string& name)
{
    _titleField->setText(f.title.c_str());
    _ownerField->setText(f.owner.c_str());
    const std::string* parts[6] = {&f.smonth, &f.sday, &f.syear, &f.emonth, &f.eday, &f.eyear};
    for (int i = 0; i < 6; i++)
        _dateFields[i]->setText(parts[i]->c_str());
    for (int key = 0; key < AWIN_KEYS; key++)
        _hideToggles[key]->setState(AWINisHidden(f, key));
    _accessOption->setOption(f.access);
    _typeOption->setOption(f.type <= (int)_typeNames.size() ? f.type : 0);
    _nameField->setText(name.c_str());
    memcpy(_filter.sortOrder, f.sortOrder, sizeof f.sortOrder);
}

bool Awin::_exeFilter(bool store)
{
    AwinFilter f;
    _readDialog(&f);
    long from = 0, to = 0;
    if (!AWINfilterTimes(f, OStime(), &from, &to)) {
        showError(ERR_BAD_DATE);
        return false;
    }
    _fromTime = from;
    _toTime = to;
    const char* type =
        f.type > 0 && f.type <= (int)_typeNames.size() ? _typeNames[f.type - 1].c_str() : nullptr;
    if (_bookAnnots) {
        ANNOTdestroy(_annots);
        _annots = AWINrunFilter(_bookAnnots, f, from, to, type, _locValue, _AWINinSection, this);
    }
    _filter = f;
    _resetSortMenu();
    _tabList->unselectAll();
    _exeSort();
    if (!_rows.empty())
        _tabList->selectItem(1);
    _sendChanged();
    std::string name = textOf(_nameField);
    if (store && !name.empty())
        _addGroup(name, AWINcomposeFilter(f));
    return true;
}

void Awin::_addGroup(const std::string& name, const std::string& text)
{
    bool known = _groups.count(name) != 0;
    _groups[name] = text;
    if (!known) {
        _groupList->addItem(name.c_str(), 0);
        _groupList->unselectAll();
        _groupList->selectItem(_groupList->getNumItems());
    }
}

void Awin::_deleteGroup()
{
    int position = _groupList->getSelectedPosition();
    if (position <= 0) {
        showError(ERR_NO_GROUP);
        return;
    }
    if (position <= 2) {
        showError(ERR_BUILT_IN_DELETE);
        return;
    }
    _groupList->deleteItem(position);
    _groupList->selectItem(1);
    _modified = 1;
}

void Awin::_groupChosen(int position)
{
    char* name = position > 0 ? _groupList->getSelectedItem() : nullptr;
    if (name)
        _loadGroup(name);
    free(name);
}

void Awin::_loadGroup(const std::string& name)
{
    AwinFilter f;
    AWINparseFilter(_groups.count(name) ? _groups[name].c_str() : nullptr, &f);
    _fillDialog(f, name);
    startWait();
    _exeFilter(false);
    endWait();
}

void Awin::_builtInGroups()
{
    Pg* pg = WinBase::pg;
    AwinFilter all, mine;
    AWINdefaultFilter(&all);
    all.title = all.owner = "*";
    mine = all;
    mine.owner = OSgetLoginId() ? OSgetLoginId() : "";
    _groups[pg->lookupString(MSG_ALL_GROUP, 0)] = AWINcomposeFilter(all);
    _groups[pg->lookupString(MSG_MINE_GROUP, 0)] = AWINcomposeFilter(mine);
}

void Awin::setListItems(_Ilist* names)
{
    Pg* pg = WinBase::pg;
    _groupList->clear();
    _groupList->addItem(pg->lookupString(MSG_ALL_GROUP, 0), 0);
    _groupList->addItem(pg->lookupString(MSG_MINE_GROUP, 0), 0);
    for (int i = 1; names && i <= ILISTinqPosnL(names); i++)
        _groupList->addItem(ILISTinqNameN(names, i), 0);
    _groupList->selectItem(1);
}

void Awin::_newGroups()
{
    _groups.clear();
    _builtInGroups();
    setListItems(nullptr);
    // A new set has no file: a save asks for one.
    _groupFile.clear();
    _groupDir.clear();
    std::string label = std::string("\"") + WinBase::pg->lookupString(AWIN_MSG_UNTITLED, 0) + "\"";
    setLabel(label.c_str());
    _modified = 0;
}

std::vector<std::string> Awin::_userGroups()
{
    std::vector<std::string> names;
    for (int i = 3; i <= _groupList->getNumItems(); i++)
        names.push_back(_groupList->getItem(i));
    return names;
}
