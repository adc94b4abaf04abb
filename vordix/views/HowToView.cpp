/*
 * Loads a structure file into a HowToModel, shows its verbs and nouns as buttons in two lists and
 * reports the cookies of the chosen pair. A click stores the row's index, recolours both lists
 * and, once both words are chosen, calls the results callback. _selectedVerb and _selectedNoun are
 * positions in the current model, -1 for none, and are reset before that model goes. _verbRows and
 * _nounRows hold the buttons under the same indices, with null where a button was destroyed. The
 * highlight set is a second model that takes over the first one's words, so one index serves both.
 */
#include "vordix/views/HowToView.h"

#include <Xm/PushB.h>
#include <Xm/Xm.h>

#include "vordix/models/HistoryEvent.h"
#include "vordix/models/StructsFile.h"
#include "vordix/widgets/RowButton.h"
#include "platform/wf/WfApp.h"
#include "platform/wf/WfGetResource.h"
#include "platform/wf/WfSharedDialogs.h"

namespace {

Pixel colour(Widget w, const char* name, const char* className, const char* fallback)
{
    return static_cast<Pixel>(WfGetResource(w, name, className, "Pixel", fallback));
}

// The row's index travels in the button's XmNuserData, cast through long to pointer size by
// makeRowButton(), and is unpacked here in the same way.
int rowIndexOf(Widget w)
{
    XtPointer data = nullptr;
    XtVaGetValues(w, XmNuserData, &data, nullptr);
    return static_cast<int>(reinterpret_cast<long>(data));
}

} // namespace

HowToView::HowToView(const char* name, Widget parent)
    : HowToViewUI(name, parent), _model(nullptr), _highlight(nullptr), _selectedVerb(-1),
      _selectedNoun(-1)
{
    _plainBG = colour(_w, "inactiveWinBG", "Background", "gray90");
    _selectColor = colour(_w, "conceptSelect", "Background", "red");
    _highlightColor = colour(_w, "conceptHighlight", "Background", "blue");
    _textColor = colour(_w, "normalColor", "Foreground", "black");
    // The two lists differ only in the callbacks that build and label a row. The view pointer
    // given to addRow() comes back to these callbacks as their data.
    for (xList* list : {_howVerbList, _howNounList}) {
        list->outline(0);
        list->setBuildCallbacks(noIconCB, list == _howVerbList ? verbTextCB : nounTextCB);
        list->setDestroyCallback(destroyCB);
        list->setLabelCallback(list == _howVerbList ? verbLabelCB : nounLabelCB);
        list->setEnterCallback(enterCB);
        list->setLeaveCallback(leaveCB);
    }
    setupInstantHelp(_howClearSel);
}

HowToView::~HowToView()
{
    // The lists hand their row buttons back through destroyCB, which uses the row arrays.
    _howVerbList->reset();
    _howNounList->reset();
    delete _highlight;
    if (_model)
        _model->clear();
    delete _model;
}

const char* HowToView::className()
{
    return "HowToView";
}

// ---- loading -------------------------------------------------------------------------------

// Nothing of the old model may be shown or looked up once it is gone: the rows go with it
// and a highlight set keeps no pair of it.
void HowToView::discardModel()
{
    // This redraws the rows through _model, so it has to run while the old model still exists.
    clearSelection();
    _howVerbList->reset();
    _howNounList->reset();
    _verbRows.removeAll();
    _nounRows.removeAll();
    _model->clear();
    delete _model;
    // The pointer is nulled before newHighlightSet() runs, which would otherwise clone words from
    // the deleted model.
    _model = nullptr;
    if (_highlight)
        newHighlightSet();
}

void HowToView::openHowTo(char* path)
{
    // The old model goes before the new file is read, so a failed read leaves the tab empty, with
    // _model null.
    if (_model)
        discardModel();
    JmStr text;
    std::string why;
    if (!StructsFile::read(path, text, &why)) {
        getTheErrorDialog()->postBlocked(StructsFile::cannotOpen("How Do I?", why));
        return;
    }
    _model = new HowToModel;
    _model->initFrom(text);
    // A highlight set that already exists was made without the new words. It is replaced so that
    // its indices match the new model's.
    if (_highlight)
        newHighlightSet();
    buildHowToView();
}

void HowToView::newHighlightSet()
{
    // Highlights are dropped by starting a new set rather than by editing the old one. Without a
    // model the new set has no words either.
    delete _highlight;
    _highlight = new HowToModel;
    if (_model)
        _highlight->cloneWords(_model);
}

void HowToView::buildHowToView()
{
    _howVerbList->reset();
    _howNounList->reset();
    _verbRows.removeAll();
    // The slots must exist before rows are added, because verbTextCB() stores its button at the
    // row's index whenever the list builds that row.
    _verbRows.resize(static_cast<unsigned int>(_model->numVerbs()));
    for (int i = 0; i < _model->numVerbs(); i++)
        _howVerbList->addRow(0, this);
    _nounRows.removeAll();
    _nounRows.resize(static_cast<unsigned int>(_model->numNouns()));
    for (int i = 0; i < _model->numNouns(); i++)
        _howNounList->addRow(0, this);
    _howVerbList->show();
    _howNounList->show();
}

// ---- rows ----------------------------------------------------------------------------------

Widget HowToView::makeRowButton(Widget parent, const char* kind, int i, const JmStr& word,
                                XtCallbackProc activate)
{
    JmStr name = kind | JmStr(i, "%d");
    XmString label = XmStringCreateLocalized(static_cast<char*>(word));
    // The button is created unmanaged, and its XmNuserData carries the index that rowIndexOf()
    // reads on a click.
    Widget button =
        XtVaCreateWidget(name, rowButtonWidgetClass, parent, XmNlabelString, label,
                         XmNshadowThickness, 0, XmNmarginHeight, 0, XmNmarginWidth, 0, XmNuserData,
                         reinterpret_cast<XtPointer>(static_cast<long>(i)), nullptr);
    XmStringFree(label);
    XtAddCallback(button, XmNactivateCallback, activate, this);
    return button;
}

Widget HowToView::noIconCB(Widget, int, void*)
{
    return nullptr;
}

Widget HowToView::verbTextCB(Widget parent, int i, void* data)
{
    HowToView* view = static_cast<HowToView*>(data);
    Widget button = view->makeRowButton(parent, "verb", i, view->_model->verb(i), verbClickCB);
    // The slot is filled before setVerbState() is called, since that method skips a row whose slot
    // is null.
    view->_verbRows[static_cast<unsigned int>(i)] = button;
    view->setVerbState(i);
    return button;
}

Widget HowToView::nounTextCB(Widget parent, int i, void* data)
{
    HowToView* view = static_cast<HowToView*>(data);
    Widget button = view->makeRowButton(parent, "noun", i, view->_model->noun(i), nounClickCB);
    view->_nounRows[static_cast<unsigned int>(i)] = button;
    view->setNounState(i);
    return button;
}

std::string HowToView::verbLabelCB(int i, void* data)
{
    return static_cast<const char*>(static_cast<HowToView*>(data)->_model->verb(i));
}

std::string HowToView::nounLabelCB(int i, void* data)
{
    return static_cast<const char*>(static_cast<HowToView*>(data)->_model->noun(i));
}

// Searches both arrays to learn which list the button came from and empties its slot, so that
// later recolouring skips the row instead of touching a destroyed widget. A button found in
// neither array is simply destroyed.
void HowToView::destroyCB(Widget w, int, void* data)
{
    HowToView* view = static_cast<HowToView*>(data);
    int slot = view->_verbRows.find(w);
    if (slot >= 0) {
        view->_verbRows[static_cast<unsigned int>(slot)] = nullptr;
    } else if ((slot = view->_nounRows.find(w)) >= 0) {
        view->_nounRows[static_cast<unsigned int>(slot)] = nullptr;
    }
    XtDestroyWidget(w);
}

void HowToView::enterCB(Widget, int, void* data)
{
    static_cast<HowToView*>(data)->showMsg("wordListMsg", 1, MsgNote);
}

void HowToView::leaveCB(Widget, int, void* data)
{
    static_cast<HowToView*>(data)->clearMsg(1);
}

// ---- row states ----------------------------------------------------------------------------

int HowToView::verbHasPair(const HowToModel* model, int verb) const
{
    if (!model || !_model)
        return 0;
    // These bound the nouns to try. With noun 4 selected both are 4 and one pair is tested; with
    // none selected and 10 nouns they run from 0 to 9. With no nouns last is -1, the loop does not
    // run and the answer is 0.
    int first = _selectedNoun >= 0 ? _selectedNoun : 0;
    int last = _selectedNoun >= 0 ? _selectedNoun : _model->numNouns() - 1;
    for (int n = first; n <= last; n++) {
        // A pair that exists but has no cookies does not count.
        VerbNoun* pair = model->findVerbNoun(verb, n);
        if (pair && pair->numInfoLocs() > 0)
            return 1;
    }
    return 0;
}

int HowToView::nounHasPair(const HowToModel* model, int noun) const
{
    if (!model || !_model)
        return 0;
    // Mirrors verbHasPair(). The range comes from _model even when the highlight set is searched,
    // which relies on both sharing their indices.
    int first = _selectedVerb >= 0 ? _selectedVerb : 0;
    int last = _selectedVerb >= 0 ? _selectedVerb : _model->numVerbs() - 1;
    for (int v = first; v <= last; v++) {
        VerbNoun* pair = model->findVerbNoun(v, noun);
        if (pair && pair->numInfoLocs() > 0)
            return 1;
    }
    return 0;
}

void HowToView::setRowState(Widget w, int hasPair, int selected, int highlighted)
{
    // The order of the tests matters: a row without a pair stays plain even when selected or
    // highlighted, and selection wins over highlight. A selected verb that has no cookies with the
    // chosen noun therefore turns plain and cannot be clicked.
    Pixel bg = !hasPair      ? _plainBG
               : selected    ? _selectColor
               : highlighted ? _highlightColor
                             : _plainBG;
    XtVaSetValues(w, XmNbackground, bg, XmNforeground, _textColor, nullptr);
    XtSetSensitive(w, hasPair ? True : False);
}

void HowToView::setVerbState(int i)
{
    // A row without a button is left alone; verbTextCB() sets its state when the button is built.
    if (i < 0 || i >= static_cast<int>(_verbRows.length()) ||
        !_verbRows[static_cast<unsigned int>(i)])
        return;
    setRowState(_verbRows[static_cast<unsigned int>(i)], verbHasPair(_model, i), i == _selectedVerb,
                verbHasPair(_highlight, i));
}

void HowToView::setNounState(int i)
{
    if (i < 0 || i >= static_cast<int>(_nounRows.length()) ||
        !_nounRows[static_cast<unsigned int>(i)])
        return;
    setRowState(_nounRows[static_cast<unsigned int>(i)], nounHasPair(_model, i), i == _selectedNoun,
                nounHasPair(_highlight, i));
}

void HowToView::rethinkVerbs()
{
    for (int i = 0; i < static_cast<int>(_verbRows.length()); i++)
        setVerbState(i);
}

void HowToView::rethinkNouns()
{
    for (int i = 0; i < static_cast<int>(_nounRows.length()); i++)
        setNounState(i);
}

// Both lists are recoloured even after a click in one: choosing a verb changes which nouns have a
// pair, and the verb chosen before must lose its colour.
void HowToView::drawState()
{
    rethinkVerbs();
    rethinkNouns();
    _howVerbList->show();
    _howNounList->show();
}

// ---- selection -----------------------------------------------------------------------------

void HowToView::verbClickCB(Widget w, XtPointer data, XtPointer)
{
    static_cast<HowToView*>(data)->doVerbClick(rowIndexOf(w));
}

void HowToView::nounClickCB(Widget w, XtPointer data, XtPointer)
{
    static_cast<HowToView*>(data)->doNounClick(rowIndexOf(w));
}

void HowToView::doVerbClick(int i)
{
    // The index is stored first because both calls below read it.
    _selectedVerb = i;
    drawState();
    checkVerbNoun();
}

void HowToView::doNounClick(int i)
{
    _selectedNoun = i;
    drawState();
    checkVerbNoun();
}

void HowToView::checkVerbNoun()
{
    theApplication->busy();
    // With only one word chosen nothing is reported. With both, the callback runs even if the pair
    // is missing and then gets an empty array. The array is local, so a receiver must copy what it
    // wants to keep.
    if (_model && _selectedVerb >= 0 && _selectedNoun >= 0) {
        JmStrArray cookies;
        VerbNoun* pair = _model->findVerbNoun(_selectedVerb, _selectedNoun);
        for (int i = 0; pair && i < pair->numInfoLocs(); i++)
            cookies.append(pair->infoLoc(i));
        callCallbacks(resultsCallback, &cookies);
    }
    theApplication->notBusy();
}

void HowToView::clearSelection()
{
    _selectedVerb = -1;
    _selectedNoun = -1;
    drawState();
}

void HowToView::clearSelCB(Widget, void*)
{
    clearSelection();
    // A null pointer reports that the selection was cleared, as opposed to an empty array for a
    // pair without cookies. Receivers must accept both.
    callCallbacks(resultsCallback, nullptr);
}

// ---- highlights ----------------------------------------------------------------------------

void HowToView::clearHighlight()
{
    newHighlightSet();
    drawState();
}

void HowToView::highlight(VerbNoun* pair)
{
    // The set is made on first use. Nothing is redrawn here, so the new highlight shows only after
    // drawState() or another recolouring.
    if (!_highlight)
        newHighlightSet();
    _highlight->addVerbNoun(pair);
}

// ---- the tab base's operations -------------------------------------------------------------

int HowToView::hasSelection()
{
    return _selectedVerb >= 0 && _selectedNoun >= 0;
}

// The expanding and collapsing operations have no effect here, since the rows are all added at the
// top level and have nothing to open.
void HowToView::selExpandAll()
{
}
void HowToView::selExpand()
{
}
void HowToView::selCollapse()
{
}
void HowToView::selRetrieveDocs()
{
}
void HowToView::selRetrieveAllSubdocs()
{
}
void HowToView::selSearchUnder()
{
}

JmStrArray HowToView::lastEvent()
{
    return makeEvent(_selectedVerb, _selectedNoun);
}

VordState* HowToView::curState()
{
    return nullptr;
}

JmStrArray HowToView::makeEvent(int verb, int noun)
{
    JmStrArray words;
    // The result has two words whatever is selected, verb first, which is the order and the length
    // that redoEvent() expects.
    words.append(_model && verb >= 0 ? _model->verb(verb) : JmStr("No verb"));
    words.append(_model && noun >= 0 ? _model->noun(noun) : JmStr("No noun"));
    return words;
}

void HowToView::redoEvent(HistoryEvent* event)
{
    if (!event || event->words().length() < 2)
        return;
    // The words are looked up afresh, so an event can outlive a reload that moved their positions.
    // A word that is not found leaves its side unselected, and checkVerbNoun() then reports
    // nothing.
    _selectedVerb = _model ? _model->findVerb(event->words()[0]) : -1;
    // The list is asked by row handle, here the index plus one: verb 0 has handle 1, as handle 0
    // stands for the top level in addRow().
    if (_selectedVerb >= 0 && !_howVerbList->isDrawn(_selectedVerb + 1))
        _howVerbList->scrollTo(_selectedVerb + 1);
    _selectedNoun = _model ? _model->findNoun(event->words()[1]) : -1;
    if (_selectedNoun >= 0 && !_howNounList->isDrawn(_selectedNoun + 1))
        _howNounList->scrollTo(_selectedNoun + 1);
    drawState();
    checkVerbNoun();
}
