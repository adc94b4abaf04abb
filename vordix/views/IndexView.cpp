/*
 * Loads an index file into an IndexModel and gives each concept an IndexRow, which ties it to its
 * list handle, its current button and its selected and highlighted flags. The list builds, reuses
 * and destroys buttons through static callbacks that receive the row and reach the view through
 * it. Clicks, typed prefixes, arrow keys and history lead to selectRow(); clicks, Return and
 * history also lead to doRowRetrieve(), which sends cookies to the results callback. Rows point
 * into the model and the list holds rows as data, so teardown goes list, rows, model.
 */
#include "vordix/views/IndexView.h"

#include <Xm/PushB.h>
#include <Xm/Xm.h>

#include "vordix/models/HistoryEvent.h"
#include "vordix/models/StructsFile.h"
#include "vordix/widgets/RowButton.h"
#include "vordix/widgets/RowButtonRebind.h"
#include "platform/wf/WfApp.h"
#include "platform/wf/WfGetResource.h"
#include "platform/wf/WfSharedDialogs.h"

// The three colours are shared by the views of this class, and setHighlightInfo() overwrites them
// whenever a view is set up.
Pixel IndexView::_normalBG = 0;
Pixel IndexView::_highlightBG = 0;
Pixel IndexView::_selectBG = 0;

// Binds keys to actions by name, so these names must match the entries of _indexActions.
const char* const IndexView::_finderTranslationTable =
    "<Key>osfUp:   IndexUp() \n   <Key>osfDown: IndexDown() \n   <Key>Return:  IndexSelect()";

XtActionsRec IndexView::_indexActions[] = {
    {const_cast<String>("IndexUp"), IndexView::indexUpAction},
    {const_cast<String>("IndexDown"), IndexView::indexDownAction},
    {const_cast<String>("IndexSelect"), IndexView::indexSelectAction},
};

IndexView::IndexView(const char* name, Widget parent)
    : IndexViewUI(name, parent), _model(nullptr), _selectedRow(nullptr), _highlightAnnotation(-1)
{
    setUp();
}

IndexView::~IndexView()
{
    // The list hands the rows to destroyCB while it lets go of their buttons.
    if (_ivList)
        _ivList->reset();
    deleteRows();
    delete _ivFind;
    _ivFind = nullptr;
    delete _model;
}

const char* IndexView::className()
{
    return "IndexView";
}

void IndexView::setUp()
{
    _ivFind->addCallback(ActiveFinder::newFindStringCallback, this, &IndexView::newFindCB);

    Widget entry = _ivFind->entryWidget();
    // An Xt action function is given the widget but no client data, so the view is left in the
    // entry's user data for viewOf() to find.
    XtVaSetValues(entry, XmNuserData, this, nullptr);
    // Overriding keeps the entry's other key bindings, so ordinary typing still works.
    XtOverrideTranslations(entry, XtParseTranslationTable(_finderTranslationTable));
    XtAppAddActions(theApplication->appContext(), _indexActions, XtNumber(_indexActions));

    _ivList->setBuildCallbacks(iconRenderCB, textRenderCB);
    _ivList->setDestroyCallback(destroyCB);
    _ivList->setLabelCallback(labelCB);
    _ivList->setReuseCallbacks(nullptr, reuseTextCB);
    _ivList->setEnterCallback(termEnterCB);
    _ivList->setLeaveCallback(termLeaveCB);
    _ivList->setOpenRowCallback(openRowCB);
    _ivList->setCloseRowCallback(closeRowCB);

    // The colours have to be read before the annotation below is made from _highlightBG.
    setHighlightInfo();
    _highlightAnnotation = _ivList->newAnnotation(_highlightBG);

    setupInstantHelp(_ivExpandAll);
    setupInstantHelp(_ivCollapseAll);
    setupInstantHelp(_ivFind->baseWidget());
    // Focus starts in the find field, because the arrow and Return bindings live on that widget.
    XtVaSetValues(_w, XmNinitialFocus, entry, nullptr);
}

void IndexView::setHighlightInfo()
{
    Widget list = _ivList->baseWidget();
    XtVaGetValues(list, XmNbackground, &_normalBG, nullptr);
    _highlightBG = static_cast<Pixel>(
        WfGetResource(list, "conceptHighlight", "Background", "Pixel", "yellow"));
    _selectBG =
        static_cast<Pixel>(WfGetResource(list, "conceptSelect", "Background", "Pixel", "red"));
}

// ---- loading -------------------------------------------------------------------------------

void IndexView::openIndex(char* path)
{
    // Clearing the selection redraws its row through the list, so it comes before the rows and the
    // list contents go.
    if (_model)
        clearSelection();
    // Rows point into the model: they go first.
    _ivList->reset();
    deleteRows();
    delete _model;
    _model = nullptr;

    JmStr text;
    std::string why;
    if (!StructsFile::read(path, text, &why)) {
        // The old index is already gone here, so a failed read leaves an empty list and a null
        // _model, which the methods that search or expand test for.
        getTheErrorDialog()->post(StructsFile::cannotOpen("index", why));
        return;
    }
    _model = new IndexModel;
    _model->initFrom(text);
    buildIndexView();
}

// _indexRows owns the rows, while _highlightRows and _selectedRow only borrow them and are emptied
// along with it. The list must be reset beforehand, because it keeps the same pointers as row
// data.
void IndexView::deleteRows()
{
    for (unsigned int i = 0; i < _indexRows.length(); i++)
        delete _indexRows[i];
    _indexRows.removeAll();
    _highlightRows.removeAll();
    _selectedRow = nullptr;
}

void IndexView::buildIndexView()
{
    _ivList->reset();
    deleteRows();
    int n = _model ? _model->numConcepts() : 0;
    _indexRows.setMaxLength(static_cast<unsigned int>(n));
    for (int i = 0; i < n; i++) {
        IndexConcept* concept = _model->concepts(i);
        IndexRow* row = new IndexRow(concept, this);
        // The parent's row must already be in _indexRows, so the model has to list a parent before
        // its children. For a concept whose parent has number 2, the handle comes from
        // _indexRows[2]; a concept without a parent gets 0, the top level.
        int parentHandle = concept->parent() ? rowOf(concept->parent())->handle() : 0;
        row->setHandle(_ivList->addRow(parentHandle, row));
        _indexRows.append(row);
    }
    // Besides closing the terms, this makes the first show() of the new rows.
    collapseAll();
}

// ---- rows ----------------------------------------------------------------------------------

IndexRow* IndexView::rowOf(IndexConcept* concept) const
{
    // This relies on num() being the concept's position in the model, since buildIndexView()
    // appends the rows in that order.
    return _indexRows[static_cast<unsigned int>(concept->num())];
}

IndexRow* IndexView::parentRow(IndexRow* row) const
{
    IndexConcept* parent = row->concept()->parent();
    return parent ? rowOf(parent) : nullptr;
}

Widget IndexView::iconRenderCB(Widget, int, void*)
{
    return nullptr;
}

XmString IndexView::rowLabel(IndexConcept* concept)
{
    // Top-level terms use the "bold" font tag and subterms the default one. The caller has to free
    // the returned string.
    JmStr label = concept->closedDesc();
    return XmStringCreate(static_cast<char*>(label),
                          const_cast<char*>(concept->parent() ? XmFONTLIST_DEFAULT_TAG : "bold"));
}

Widget IndexView::textRenderCB(Widget parent, int, void* data)
{
    IndexRow* row = static_cast<IndexRow*>(data);
    IndexConcept* concept = row->concept();
    XmString text = rowLabel(concept);
    Widget button = XtVaCreateWidget(concept->uniqueID(), rowButtonWidgetClass, parent,
                                     XmNlabelString, text, XmNmarginWidth, 0, XmNmarginHeight, 0,
                                     XmNhighlightOnEnter, False, nullptr);
    XmStringFree(text);
    // The callback data is the row, not the view, so a button that changes rows must have its
    // callback changed as well.
    XtAddCallback(button, XmNactivateCallback, indexActionCB, row);
    // The row must know its button before drawRowState(), which otherwise returns before setting
    // sensitivity and colour.
    row->setWidget(button);
    row->view()->drawRowState(row);
    return button;
}

std::string IndexView::labelCB(int, void* data)
{
    return static_cast<const char*>(static_cast<IndexRow*>(data)->concept()->closedDesc());
}

// A term's button scrolled off is given to the term scrolled on, under that term's name.
int IndexView::reuseTextCB(Widget w, int, void* data, void* oldData)
{
    IndexRow* row = static_cast<IndexRow*>(data);
    IndexRow* old = static_cast<IndexRow*>(oldData);
    // The old row forgets the button first; otherwise redrawing that row later would colour a
    // button that now shows another term.
    old->setWidget(nullptr);
    // Xt matches a callback by function and data together, so the removal must name the old row.
    // If it stayed, one click would act on both terms.
    XtRemoveCallback(w, XmNactivateCallback, indexActionCB, old);
    XtAddCallback(w, XmNactivateCallback, indexActionCB, row);
    xList::renameRowWidget(w, row->concept()->uniqueID());
    XmString text = rowLabel(row->concept());
    RowButtonRelabel(w, text);
    XmStringFree(text);
    row->setWidget(w);
    row->view()->drawRowState(row);
    return 1;
}

void IndexView::destroyCB(Widget w, int, void* data)
{
    XtDestroyWidget(w);
    // The row outlives its button and goes on without one until the list builds or reuses another
    // for it.
    static_cast<IndexRow*>(data)->setWidget(nullptr);
}

void IndexView::drawRowState(IndexRow* row)
{
    // The annotation is handled before the test for a button, because a row scrolled out of view
    // still needs its mark.
    int highlight = shouldHighlight(row);
    if (_highlightRows.length() > 0 && highlight)
        _ivList->annotateRow(row->handle(), _highlightAnnotation);
    else
        _ivList->removeAnnotation(row->handle());

    Widget w = row->curWidget();
    if (!w)
        return;
    // A term with no cookies in its subtree is made insensitive, so it cannot be activated.
    bool leadsSomewhere = row->concept()->numSubtreeInfoLocs() != 0;
    XtSetSensitive(w, leadsSomewhere);
    if (!leadsSomewhere)
        return;
    // Highlight wins over selection here: a row that is both shows the highlight colour.
    Pixel bg = highlight ? _highlightBG : row->selected() ? _selectBG : _normalBG;
    XtVaSetValues(w, XmNbackground, bg, nullptr);
}

// A closed term shows the highlight of its subterms.
int IndexView::shouldHighlight(IndexRow* row)
{
    if (row->highlighted())
        return 1;
    // An open term answers for itself alone, since its subterms are listed and carry their own
    // colour. Once closed, it is highlighted if at least one direct child is.
    if (_ivList->isOpen(row->handle()))
        return 0;
    IndexConcept* concept = row->concept();
    for (int i = 0; i < concept->numChildren(); i++)
        if (rowOf(concept->child(i))->highlighted())
            return 1;
    return 0;
}

int IndexView::isActive(int i)
{
    // Decides where the arrow keys may stop: subterms of a closed term and terms without cookies
    // are passed over.
    IndexRow* row = _indexRows[static_cast<unsigned int>(i)];
    return _ivList->isVisible(row->handle()) && row->concept()->numSubtreeInfoLocs() != 0;
}

// ---- selection -----------------------------------------------------------------------------

void IndexView::selectRow(IndexRow* row)
{
    // The previous selection is cleared first, so at most one row carries the selected flag.
    clearSelection();
    IndexRow* parent = parentRow(row);
    // A subterm hidden in a closed term has to be opened up before it can be scrolled to.
    if (parent && !_ivList->isVisible(row->handle()))
        _ivList->openRow(parent->handle());
    row->setSelected(1);
    _selectedRow = row;
    if (!_ivList->isDrawn(row->handle())) {
        // Scrolling to the parent first keeps the term in view together with its subterm. If the
        // subterm is still not drawn, as can happen far down a long group, the list scrolls to it
        // directly.
        if (parent)
            _ivList->scrollTo(parent->handle());
        if (!parent || !_ivList->isDrawn(row->handle()))
            _ivList->scrollTo(row->handle());
    }
    drawRowState(row);
}

void IndexView::clearSelection()
{
    if (_selectedRow) {
        // The flag is cleared before the redraw, because drawRowState() picks the colour from it.
        _selectedRow->setSelected(0);
        drawRowState(_selectedRow);
    }
    _selectedRow = nullptr;
}

void IndexView::doAction(IndexRow* row)
{
    _ivFind->clear();
    // A closed term with subterms is only opened by the first activation; the second one selects
    // it and retrieves. A term without subterms, or a subterm, retrieves at once.
    if (row->concept()->numChildren() == 0 || _ivList->isOpen(row->handle())) {
        selectRow(row);
        doRowRetrieve(row);
        return;
    }
    _ivList->openRow(row->handle());
    _ivList->show();
}

void IndexView::doRowRetrieve(IndexRow* row)
{
    IndexConcept* concept = row->concept();
    JmStrArray cookies;
    // The term's own cookies come first, then those of its direct children: 2 of its own and
    // children with 3 and 1 make 6. Duplicates are not filtered here, and the local array is valid
    // only during the callback.
    for (int i = 0; i < concept->numInfoLocs(); i++)
        cookies.append(concept->infoLoc(i));
    for (int c = 0; c < concept->numChildren(); c++) {
        IndexConcept* child = concept->child(c);
        for (int i = 0; i < child->numInfoLocs(); i++)
            cookies.append(child->infoLoc(i));
    }
    callCallbacks(resultsCallback, &cookies);
}

void IndexView::newFindCB(WfCallbackObject*, void*, void* callData)
{
    findPrefix(static_cast<const char*>(callData));
}

void IndexView::findPrefix(const char* text)
{
    // Empty text, as when the find field is cleared, leaves the selection as it is.
    if (!text || !*text || !_model)
        return;
    IndexConcept* concept = _model->findConceptByPrefix(text);
    if (concept)
        selectRow(rowOf(concept));
}

void IndexView::indexUp()
{
    if (!_selectedRow)
        return;
    int i = _selectedRow->concept()->num();
    if (i == 0)
        return;
    // Steps back past inactive rows but stops at row 0 without testing it, hence the second test
    // below. From row 4, with 3 hidden and 2 active, it selects 2; if no earlier row is active the
    // selection stays.
    do
        i--;
    while (i > 0 && !isActive(i));
    if (isActive(i))
        selectRow(_indexRows[static_cast<unsigned int>(i)]);
}

void IndexView::indexDown()
{
    if (!_selectedRow)
        return;
    int last = static_cast<int>(_indexRows.length()) - 1;
    int i = _selectedRow->concept()->num();
    if (i == last)
        return;
    // Mirrors indexUp(), with the last row as the end that the loop does not test.
    do
        i++;
    while (i < last && !isActive(i));
    if (isActive(i))
        selectRow(_indexRows[static_cast<unsigned int>(i)]);
}

// ---- highlights ----------------------------------------------------------------------------

void IndexView::highlightByID(JmStr id)
{
    IndexConcept* concept = _model ? _model->findConceptByID(id) : nullptr;
    // An unknown id, or no model, is ignored.
    if (concept)
        highlightRow(concept->num());
}

// The row joins the highlighted rows before it is drawn, so that the very first highlight
// gets its mark in the scroll bar too.
void IndexView::highlightRow(int i)
{
    IndexRow* row = _indexRows[static_cast<unsigned int>(i)];
    row->setHighlighted(1);
    _highlightRows.append(row);
    drawRowState(row);
    // The parent is redrawn too, because while closed it shows its subterm's highlight.
    if (IndexRow* parent = parentRow(row))
        drawRowState(parent);
}

void IndexView::clearHighlight()
{
    // The flags are all cleared before the first redraw, so that a closed parent is not painted
    // for the sake of a child whose turn has yet to come.
    for (unsigned int i = 0; i < _highlightRows.length(); i++)
        _highlightRows[i]->setHighlighted(0);
    for (unsigned int i = 0; i < _highlightRows.length(); i++) {
        drawRowState(_highlightRows[i]);
        if (IndexRow* parent = parentRow(_highlightRows[i]))
            drawRowState(parent);
    }
    _highlightRows.removeAll();
    drawState();
}

void IndexView::drawState()
{
    _ivList->show();
}

// ---- opening and closing -------------------------------------------------------------------

void IndexView::expandAll()
{
    if (!_model)
        return;
    theApplication->busy();
    // Only top-level rows are opened, and one show() after the loop serves them all.
    for (unsigned int i = 0; i < _indexRows.length(); i++)
        if (!_indexRows[i]->concept()->parent())
            _ivList->openRow(_indexRows[i]->handle());
    _ivList->show();
    theApplication->notBusy();
}

void IndexView::collapseAll()
{
    if (!_model)
        return;
    theApplication->busy();
    for (unsigned int i = 0; i < _indexRows.length(); i++)
        if (!_indexRows[i]->concept()->parent())
            _ivList->closeRow(_indexRows[i]->handle());
    _ivList->show();
    theApplication->notBusy();
}

void IndexView::expandAllCB(Widget, XtPointer)
{
    expandAll();
}

void IndexView::collapseAllCB(Widget, XtPointer)
{
    collapseAll();
}

// Opening or closing changes what shouldHighlight() answers: an open term drops the highlight of
// its subterms and a closed one takes it on, so the row is recoloured each time.
void IndexView::openRowCB(int, void* data)
{
    IndexRow* row = static_cast<IndexRow*>(data);
    row->view()->drawRowState(row);
}

void IndexView::closeRowCB(int, void* data)
{
    IndexRow* row = static_cast<IndexRow*>(data);
    row->view()->drawRowState(row);
}

// ---- the tab base's operations -------------------------------------------------------------

int IndexView::hasSelection()
{
    return _selectedRow != nullptr;
}

void IndexView::selExpandAll()
{
}

void IndexView::selExpand()
{
    if (!_selectedRow)
        return;
    _ivList->openRow(_selectedRow->handle());
    _ivList->show();
}

void IndexView::selCollapse()
{
    if (!_selectedRow)
        return;
    _ivList->closeRow(_selectedRow->handle());
    _ivList->show();
}

void IndexView::selRetrieveDocs()
{
    // Retrieves for the selected row directly, without opening it or clearing the find field as
    // doAction() would.
    if (_selectedRow)
        doRowRetrieve(_selectedRow);
}

void IndexView::selRetrieveAllSubdocs()
{
}

void IndexView::selSearchUnder()
{
}

JmStrArray IndexView::lastEvent()
{
    return makeEvent(_selectedRow);
}

VordState* IndexView::curState()
{
    return nullptr;
}

int IndexView::selCouldExpand()
{
    // True only for a selected term that has subterms and is closed, the case in which selExpand()
    // has something to open.
    return _selectedRow && _selectedRow->concept()->numChildren() > 0 &&
           !_ivList->isOpen(_selectedRow->handle());
}

int IndexView::selHasParent()
{
    return _selectedRow && _selectedRow->concept()->parent() != nullptr;
}

// ---- history -------------------------------------------------------------------------------

JmStrArray IndexView::makeEvent(IndexRow* row)
{
    JmStrArray words;
    if (!row) {
        words.append(JmStr("No term"));
        return words;
    }
    IndexConcept* concept = row->concept();
    // The id comes first because redoEvent() finds the term by it. A subterm gives three words,
    // id, parent and itself; a top-level term gives two.
    words.append(concept->uniqueID());
    if (concept->parent())
        words.append(concept->parent()->concept());
    words.append(concept->concept());
    return words;
}

JmStrArray IndexView::makeEvent(JmStr id)
{
    IndexConcept* concept = _model ? _model->findConceptByID(id) : nullptr;
    // An id that is not found becomes a null row, for which the other makeEvent() returns "No
    // term".
    return makeEvent(concept ? rowOf(concept) : nullptr);
}

void IndexView::redoEvent(HistoryEvent* event)
{
    if (!event || !_model || event->words().length() == 0)
        return;
    IndexConcept* concept = _model->findConceptByID(event->words()[0]);
    if (!concept)
        return;
    IndexRow* row = rowOf(concept);
    // This goes past doAction(), so a closed term with subterms is retrieved at once instead of
    // merely being opened.
    selectRow(row);
    doRowRetrieve(row);
}

// ---- pointer help and keys -----------------------------------------------------------------

void IndexView::showTermHelp(IndexRow* row)
{
    IndexConcept* concept = row->concept();
    // The first test takes out the subterms, so the remaining three messages concern top-level
    // terms: without subterms, open, or closed.
    const char* msg = concept->parent()                ? "indexIsSubtermMsg"
                      : concept->numChildren() == 0    ? "indexNoSubtermMsg"
                      : _ivList->isOpen(row->handle()) ? "indexIsExpandedMsg"
                                                       : "indexHasSubtermMsg";
    showMsg(msg, 1, MsgNote);
}

void IndexView::termEnterCB(Widget, int, void* data)
{
    IndexRow* row = static_cast<IndexRow*>(data);
    row->view()->showTermHelp(row);
}

void IndexView::termLeaveCB(Widget, int, void* data)
{
    static_cast<IndexRow*>(data)->view()->clearMsg(1);
}

void IndexView::indexActionCB(Widget, XtPointer data, XtPointer)
{
    IndexRow* row = static_cast<IndexRow*>(data);
    theApplication->busy();
    row->view()->doAction(row);
    theApplication->notBusy();
}

namespace {

// Gives null when the widget carries no view, which the key actions check before using it.
IndexView* viewOf(Widget w)
{
    XtPointer view = nullptr;
    XtVaGetValues(w, XmNuserData, &view, nullptr);
    return static_cast<IndexView*>(view);
}

} // namespace

void IndexView::indexUpAction(Widget w, XEvent*, String*, Cardinal*)
{
    if (IndexView* view = viewOf(w))
        view->indexUp();
}

void IndexView::indexDownAction(Widget w, XEvent*, String*, Cardinal*)
{
    if (IndexView* view = viewOf(w))
        view->indexDown();
}

void IndexView::indexSelectAction(Widget w, XEvent*, String*, Cardinal*)
{
    IndexView* view = viewOf(w);
    // Return acts like a click on the selected row: on a closed term with subterms the first press
    // opens it and the next one retrieves.
    if (view && view->_selectedRow)
        view->doAction(view->_selectedRow);
}
