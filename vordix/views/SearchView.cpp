/*
 * Holds the search settings and turns the registry's managers into rows of source and sub-type
 * toggles. setInfoMgr drops the old rows and marks the types as pending; setupContentTypes later
 * builds the new rows and applies a kept state text. The list draws a row by calling back with its
 * SearchTypeRow, whose _view leads to the object, and the toggle made for it shows the flag in
 * _sourceToggles or _subToggles. A click writes these flags through sourceToggle, which redraws
 * the list when one change affects other rows.
 */
#include "vordix/views/SearchView.h"

#include <Xm/Label.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include "locations/framework/InfoLocMgr.h"
#include "locations/framework/InfoTypeMgr.h"
#include "locations/framework/QueryParser.h"
#include "vordix/controller/Vord.h"
#include "platform/wf/WfOptionMenu.h"
#include "vordix/widgets/WfSetHighlightingPixmap.h"
#include "vordix/widgets/xList.h"

namespace {

JmStr position(int n)
{
    return JmStr(n, "%d");
}

} // namespace

SearchView::SearchView(const char* name, Widget parent)
    : SearchViewUI(name, parent), _infoMgr(nullptr), _fullText(1), _useMaxDocs(0), _maxDocs(25),
      _typesPending(0), _searchMgr(nullptr), _stopSearch(0), _parser(new QueryParser)
{
    synchronizeToggles();
    _svTypeList->setBuildCallbacks(iconRenderCB, textRenderCB);
    _svTypeList->setDestroyCallback(destroyCB);
    _svTypeList->setLabelCallback(labelCB);
    _svTypeList->setEnterCallback(typeEnterCB);
    _svTypeList->setLeaveCallback(typeLeaveCB);
    setupInstantHelp(_svKeywordBox);
    setupInstantHelp(_svSearchButton);
    setupInstantHelp(_svTitlesOnlyToggle);
    setupInstantHelp(_svMaxDocsToggle);
    XtVaSetValues(_w, XmNinitialFocus, _svKeywordBox, nullptr);
}

SearchView::~SearchView()
{
    // The list hands its row widgets back through destroyCB, which uses the row records.
    _svTypeList->reset();
    delete _parser;
}

const char* SearchView::className()
{
    return "SearchView";
}

// ---- options -------------------------------------------------------------------------------

void SearchView::maxDocs10(Widget, XtPointer)
{
    setMaxDocs(10);
}
void SearchView::maxDocs100(Widget, XtPointer)
{
    setMaxDocs(100);
}
void SearchView::maxDocs25(Widget, XtPointer)
{
    setMaxDocs(25);
}
void SearchView::maxDocs250(Widget, XtPointer)
{
    setMaxDocs(250);
}
void SearchView::maxDocs50(Widget, XtPointer)
{
    setMaxDocs(50);
}
void SearchView::maxDocs500(Widget, XtPointer)
{
    setMaxDocs(500);
}

void SearchView::maxDocsToggleCB(Widget w, XtPointer)
{
    maxDocsToggle(XmToggleButtonGetState(w));
}

void SearchView::titlesOnlyToggleCB(Widget w, XtPointer)
{
    // The button says titles only while the flag says full text, so the state is inverted.
    fullTextToggle(!XmToggleButtonGetState(w));
}

void SearchView::fullTextToggle(int on)
{
    _fullText = on ? 1 : 0;
}

void SearchView::setMaxDocs(int n)
{
    _maxDocs = n;
}

void SearchView::maxDocsToggle(int on)
{
    _useMaxDocs = on ? 1 : 0;
    // Without a limit the menu is greyed out, but _maxDocs keeps its number for when the limit
    // returns.
    XtSetSensitive(_optionMenu->baseWidget(), on ? True : False);
}

void SearchView::synchronizeToggles()
{
    // The last argument, False, keeps Motif from calling the value-changed callbacks for a change
    // made by code.
    XmToggleButtonSetState(_svTitlesOnlyToggle, _fullText ? False : True, False);
    XmToggleButtonSetState(_svMaxDocsToggle, _useMaxDocs ? True : False, False);
    maxDocsToggle(_useMaxDocs);
    // With _maxDocs 25 the item name is sv25Docs.
    JmStr item = "sv" | position(_maxDocs) | "Docs";
    _optionMenu->set(item);
    // Row toggles take their state from the flags when they are made, so the list is cleared and
    // shown again to pick up changed flags.
    _svTypeList->clearView();
    _svTypeList->show();
}

// ---- source rows ---------------------------------------------------------------------------

void SearchView::setInfoMgr(InfoTypeMgr* mgr)
{
    // The rows name managers of the old registry by position; none may be drawn against the
    // new one before they are rebuilt.
    dropRows();
    _infoMgr = mgr;
    _typesPending = 1;
}

void SearchView::setupContentTypes()
{
    if (!_typesPending)
        return;
    // Cleared before setCurState is called, since a text that arrives while the types are pending
    // is kept instead of applied.
    _typesPending = 0;
    showContentTypes();
    if (_pendingState.length() > 0) {
        JmStr text = _pendingState;
        setCurState(text);
    }
}

void SearchView::dropRows()
{
    // The list and the toggles hold plain pointers to the records, so the list has to let go
    // first.
    _svTypeList->reset();
    _rows.clear();
}

SearchTypeRow* SearchView::newRow(int type, int subtype)
{
    // Each record is allocated on its own, so its address holds while the vector grows; the list
    // and the toggles keep that address.
    _rows.push_back(std::make_unique<SearchTypeRow>(this, type, subtype));
    return _rows.back().get();
}

void SearchView::showContentTypes()
{
    if (!_infoMgr)
        return;
    dropRows();
    unsigned int n = static_cast<unsigned int>(_infoMgr->numTypes());
    // One flag per registry position, with or without a row, so that a type number indexes the
    // array directly.
    _sourceToggles.resize(n);
    // Flags of another registry's sub-types mean nothing here.
    _subToggles.removeAll();
    _subToggles.resize(n);
    for (unsigned int i = 0; i < n; i++) {
        InfoLocMgr* mgr = _infoMgr->type(static_cast<int>(i));
        // With three types of which the second is not searchable and none is a Marlet, the flags
        // become 1, 0, 1. A rebuild thus turns the shown sources on again, whatever was picked
        // before.
        if (mgr->typeStr() != "Marlet" && mgr->searchable())
            addSourceRows(static_cast<int>(i), mgr);
        else
            _sourceToggles[i] = 0;
    }
    _svTypeList->show();
}

void SearchView::addSourceRows(int type, InfoLocMgr* mgr)
{
    // Sub-type -1 marks the source's own row. For type 2 with two subsets the records are (2,-1),
    // (2,0) and (2,1): _firstChild of the first leads to (2,0), whose _next leads to (2,1).
    SearchTypeRow* source = newRow(type, -1);
    int handle = _svTypeList->addRow(0, source);
    unsigned int i = static_cast<unsigned int>(type);
    _sourceToggles[i] = 1;
    JmIntCompArray& flags = _subToggles[i];
    // Position j stands for the same subset in the flags, in subsetDescs and in the subsetIDs that
    // the search reads, so their order has to agree.
    unsigned int n = mgr->subsetDescs().length();
    flags.resize(n);
    SearchTypeRow* elder = nullptr;
    for (unsigned int j = 0; j < n; j++) {
        SearchTypeRow* row = newRow(type, static_cast<int>(j));
        row->_parent = source;
        if (elder)
            elder->_next = row;
        else
            source->_firstChild = row;
        elder = row;
        _svTypeList->addRow(handle, row);
        flags[j] = 1;
    }
    _svTypeList->closeRow(handle);
}

int SearchView::sourceOn(int type) const
{
    return type >= 0 && static_cast<unsigned int>(type) < _sourceToggles.length() &&
           _sourceToggles[static_cast<unsigned int>(type)];
}

int SearchView::subtypeOn(int type, int subtype) const
{
    if (type < 0 || static_cast<unsigned int>(type) >= _subToggles.length() || subtype < 0)
        return 0;
    const JmIntCompArray& flags = _subToggles[static_cast<unsigned int>(type)];
    return static_cast<unsigned int>(subtype) < flags.length() &&
           flags[static_cast<unsigned int>(subtype)];
}

// A source passes its state down to its sub-types, and a sub-type turned on turns its source on.
// From source 0 with flags 0, 0, switching on the second gives source 1 with 0, 1; switching it
// off again leaves source 1 with 0, 0.
void SearchView::sourceToggle(SearchTypeRow* row, int on)
{
    unsigned int i = static_cast<unsigned int>(row->_type);
    JmIntCompArray& flags = _subToggles[i];
    if (row->_subtype < 0) {
        _sourceToggles[i] = on;
        // Without sub-types no other row changes, and the clicked toggle already shows its state.
        if (flags.length() == 0)
            return;
        for (unsigned int j = 0; j < flags.length(); j++)
            flags[j] = on;
        synchronizeToggles();
        return;
    }
    flags[static_cast<unsigned int>(row->_subtype)] = on;
    // A source may stay on with every sub-type off: it is then searched without sub-types.
    if (!on || _sourceToggles[i])
        return;
    _sourceToggles[i] = 1;
    synchronizeToggles();
}

// ---- row widgets ---------------------------------------------------------------------------

JmStr SearchView::rowLabel(SearchTypeRow* row)
{
    InfoLocMgr* mgr = _infoMgr->type(row->_type);
    if (row->_subtype >= 0)
        return mgr->subsetDescs()[static_cast<unsigned int>(row->_subtype)];
    JmStr label = mgr->desc() | "s";
    // The abilities are bits: with both set the label stays plain, while titles alone turn a desc
    // of Book into "Books [titles only]".
    int abilities = mgr->searchable();
    if (!(abilities & InfoLocMgr::SEARCH_FULLTEXT))
        label.append(" [titles only]");
    else if (!(abilities & InfoLocMgr::SEARCH_TITLES))
        label.append(" [full text only]");
    return label;
}

Widget SearchView::makeRowToggle(Widget parent, SearchTypeRow* row)
{
    // Type 2 gives the widget name text2, and its sub-type 1 gives text2_1.
    JmStr name = "text" | position(row->_type);
    int set;
    if (row->_subtype < 0) {
        set = sourceOn(row->_type);
    } else {
        set = subtypeOn(row->_type, row->_subtype);
        name.append("_" | position(row->_subtype));
    }
    JmStr label = rowLabel(row);
    XmString text = XmStringCreateLocalized(static_cast<char*>(label));
    Widget toggle = XtVaCreateWidget(name, xmToggleButtonWidgetClass, parent, XmNmarginHeight, 0,
                                     XmNmarginWidth, 0, XmNset, set ? True : False, XmNlabelString,
                                     text, nullptr);
    XmStringFree(text);
    XtAddCallback(toggle, XmNvalueChangedCallback, sourceToggleCB, row);
    row->_toggle = toggle;
    return toggle;
}

Widget SearchView::makeRowIcon(Widget parent, SearchTypeRow* row)
{
    char** icon = _infoMgr->type(row->_type)->icon();
    // Only a source row can have an icon; sub-type rows are known by their _parent.
    if (row->_parent || Vord::noIcons() || !icon)
        return nullptr;
    JmStr name = "icon" | position(row->_type);
    Widget label = XtVaCreateWidget(name, xmLabelWidgetClass, parent, XmNlabelType, XmPIXMAP,
                                    XmNalignment, XmALIGNMENT_CENTER, nullptr);
    WfSetHighlightingPixmap(label, icon, nullptr);
    return label;
}

Widget SearchView::iconRenderCB(Widget parent, int, void* data)
{
    SearchTypeRow* row = static_cast<SearchTypeRow*>(data);
    return row->_view->makeRowIcon(parent, row);
}

Widget SearchView::textRenderCB(Widget parent, int, void* data)
{
    SearchTypeRow* row = static_cast<SearchTypeRow*>(data);
    return row->_view->makeRowToggle(parent, row);
}

std::string SearchView::labelCB(int, void* data)
{
    SearchTypeRow* row = static_cast<SearchTypeRow*>(data);
    // The returned std::string copies the text before the temporary label is gone.
    return static_cast<const char*>(row->_view->rowLabel(row));
}

void SearchView::destroyCB(Widget w, int, void* data)
{
    SearchTypeRow* row = static_cast<SearchTypeRow*>(data);
    // The row's icon comes back through here too, so the pointer is cleared only for the toggle
    // itself.
    if (row->_toggle == w)
        row->_toggle = nullptr;
    XtDestroyWidget(w);
}

void SearchView::typeEnterCB(Widget, int, void* data)
{
    SearchTypeRow* row = static_cast<SearchTypeRow*>(data);
    row->_view->showMsg(row->_parent ? "searchNoSubtogglesMsg" : "searchHasSubtogglesMsg", 1,
                        MsgNote);
}

void SearchView::typeLeaveCB(Widget, int, void* data)
{
    static_cast<SearchTypeRow*>(data)->_view->clearMsg(1);
}

void SearchView::sourceToggleCB(Widget w, XtPointer data, XtPointer)
{
    SearchTypeRow* row = static_cast<SearchTypeRow*>(data);
    // Motif has switched the toggle before this call, so the state read is the new one.
    row->_view->sourceToggle(row, XmToggleButtonGetState(w) ? 1 : 0);
}
