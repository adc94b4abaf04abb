/*
 * Shows search results as a clickable list, reorders them and narrows them by further words.
 * showLocs stores the results in _curResults, resort links them into a chain of HierLoc nodes, and
 * showHierarchy adds one list row per node. The list's static callbacks get the node back as
 * client data and find the view through it. Rows refer to nodes and nodes to results, while
 * _curResults owns the results, so teardown goes in that order. Narrowing leaves the display alone
 * and hands its matches to narrowResultsCallback.
 */
#include "vordix/views/InfoListView.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <Xm/Label.h>
#include <Xm/PushB.h>

#include "vordix/models/HierLoc.h"
#include "vordix/models/HierLocArray.h"
#include "vordix/models/HistoryEvent.h"
#include "vordix/models/InfoLocArray2.h"
#include "locations/framework/InfoLocMgr.h"
#include "vordix/dialogs/NarrowDialog.h"
#include "vordix/models/SettingsHold.h"
#include "locations/framework/QueryParser.h"
#include "platform/wf/WfApp.h"
#include "platform/wf/WfGetResource.h"
#include "platform/wf/WfInterruptDialog.h"
#include "platform/wf/WfMenuItem.h"
#include "platform/wf/WfMessageDialog.h"
#include "platform/wf/WfOptionMenu.h"
#include "vordix/widgets/RowButton.h"
#include "vordix/widgets/WfSetHighlightingPixmap.h"
#include "platform/wf/WfSharedDialogs.h"
#include "vordix/widgets/xList.h"

// Names passed to callCallbacks. narrowResultsCallback comes with a pointer to an InfoLocArray,
// the other three with null.
const char* const InfoListView::searchHintsCallback = "ilvSearchHintsCallback";
const char* const InfoListView::historyCallback = "ilvHistoryCallback";
const char* const InfoListView::echoResultsCallback = "ilvEchoResultsCallback";
const char* const InfoListView::narrowResultsCallback = "ilvNarrowResultsCallback";

namespace {

const char* const searchLabel = "Results of Your Search";
// How long the click-to-open busy state holds while the viewer comes up.
const unsigned long launchBusyMs = 2000;
// The rows whose availability is checked before the list is drawn: more than a results pane
// shows at once.
const int availCheckRows = 12;

// Icon for the placeholder row of an empty search, which has no result whose manager could supply
// one.
const char* noHitsXpm[] = {
    "16 16 2 1",        "  c None",         "x c Foreground",   "                ",
    "     xxxxxx     ", "   xx      xx   ", "  x          x  ", "  x  xx  xx  x  ",
    " x   xx  xx   x ", " x            x ", " x            x ", " x    xxxx    x ",
    " x   x    x   x ", "  x x      x x  ", "  x          x  ", "   xx      xx   ",
    "     xxxxxx     ", "                ", "                ",
};

JmStr uniqueCount(int n)
{
    return JmStr(n, "%d unique");
}

} // namespace

InfoListView::InfoListView(const char* name) : InfoListViewUI(name)
{
}

InfoListView::InfoListView(const char* name, Widget parent) : InfoListViewUI(name, parent)
{
    _ilvResultList->setBuildCallbacks(iconRender, textRender);
    _ilvResultList->setDestroyCallback(destroy);
    _ilvResultList->setReuseCallbacks(reuseIcon, reuseText);
    _ilvResultList->setLabelCallback(label);
    _ilvResultList->setEnterCallback(itemEnterCB);
    _ilvResultList->setLeaveCallback(itemLeaveCB);
    // There is nothing to narrow or echo yet. showResultInfo switches these two with each new
    // list, while showLocs turns the history button on.
    XtSetSensitive(_ilvNarrow, False);
    XtSetSensitive(_ilvResultEchoButton, False);
    XtSetSensitive(_ilvHistory, False);
    _unavailableColor =
        static_cast<Pixel>(WfGetResource(_w, "unavailableColor", "Foreground", "Pixel", "gray40"));
    _narrowDialog = new NarrowDialog("narrowDialog");
    _parser = new QueryParser;
    setupInstantHelp(_ilvNarrow);
    setupInstantHelp(_ilvResultEchoButton);
    setupInstantHelp(_ilvHistory);
    setupInstantHelp(_ilvHints);
}

InfoListView::~InfoListView()
{
    // The rows go first because they hold node pointers as client data; the nodes go before the
    // results they point at.
    if (_ilvResultList)
        _ilvResultList->reset();
    freeHierarchy(_hierarchy);
    deleteResults();
    delete _narrowDialog;
    delete _parser;
}

const char* InfoListView::className()
{
    return "InfoListView";
}

JmStrArray InfoListView::lastEvent()
{
    // A single word holds the whole narrowing text, which is what redoEvent reads back and applies
    // to the results current at that time.
    JmStrArray words;
    words.append(_lastNarrowWords);
    return words;
}

void InfoListView::redoEvent(HistoryEvent* event)
{
    if (!event || event->words().length() == 0)
        return;
    JmStr words = event->words()[0];
    narrow(words);
}

// Takes ownership of the pointers in locs, which deleteResults later frees. None of them may still
// be in _curResults, because clear deletes those before the copy is made.
void InfoListView::showLocs(InfoLocArray& locs, unsigned char byHits)
{
    clear();
    for (unsigned int i = 0; i < locs.length(); i++)
        _curResults.append(locs[i]);
    resort();
    XtSetSensitive(_ilvHistory, True);
    WfMenuItem* first = _sortByOptMenu->findItem("sortByRelevanceOpt");
    // When no result has a hit count, the relevance sort leaves the given order as it is, so the
    // same menu entry can stand for the default order.
    if (first)
        first->setLabel(byHits ? "sortNumHitsLabel" : "sortDefOrderLabel");
}

void InfoListView::clear()
{
    clearMsg(0);
    _ilvResultList->reset();
    setLabel(searchLabel);
    freeHierarchy(_hierarchy);
    // resort frees _hierarchy before storing a new chain, so a pointer left here would be freed
    // twice.
    _hierarchy = nullptr;
    _numResults = 0;
    deleteResults();
}

void InfoListView::deleteResults()
{
    for (unsigned int i = 0; i < _curResults.length(); i++)
        delete _curResults[i];
    // Emptied as well, so that a later call, such as the destructor's after clear, finds nothing
    // to delete again.
    _curResults.remove(0, _curResults.length());
}

// Frees only the nodes; the results they point at stay with _curResults. A null chain is accepted.
void InfoListView::freeHierarchy(HierLoc* node)
{
    while (node) {
        HierLoc* next = node->next;
        delete node;
        node = next;
    }
}

void InfoListView::setLabel(const JmStr& text)
{
    XmString s = XmStringCreateLocalized(const_cast<char*>(static_cast<const char*>(text)));
    XtVaSetValues(_ilvLabel, XmNlabelString, s, nullptr);
    // The label widget keeps its own copy of the string, so this one has to be freed here.
    XmStringFree(s);
}

void InfoListView::hintsCB(Widget, void*)
{
    callCallbacks(searchHintsCallback, nullptr);
}

void InfoListView::historyCB(Widget, void*)
{
    callCallbacks(historyCallback, nullptr);
}

void InfoListView::resultEchoCB(Widget, void*)
{
    callCallbacks(echoResultsCallback, nullptr);
}

void InfoListView::narrowCB(Widget, void*)
{
    runNarrowDialog();
}

void InfoListView::runNarrowDialog()
{
    // The words narrow the results shown when the dialog was opened.
    SettingsHold hold;
    if (_narrowDialog->myPost("narrowDialogInfo") != WF_DIALOG_OK)
        return;
    JmStr words = _narrowDialog->lastKeywords();
    if (words != "")
        narrow(words);
}

void InfoListView::sortByHitsCB(Widget, void*)
{
    // The choice stays in _sortType, so results shown later come out in the same order.
    _sortType = byRelevance;
    resort();
}

void InfoListView::sortByTypeCB(Widget, void*)
{
    _sortType = byType;
    resort();
}

void InfoListView::resort()
{
    // The working dialog runs the event loop while the results are walked.
    SettingsHold hold;
    theApplication->busy();
    WfInterruptDialog* interrupt = getTheInterruptDialog();
    // Only a long reordering shows the working dialog.
    interrupt->postAfter(400, "retrieveInfoMsg");
    // The new chain is built completely before the old one is touched, which is what lets an
    // interrupted sort leave the display intact.
    HierLoc* list = _sortType == byRelevance ? sortByRelevance() : sortByType();
    interrupt->unpost();
    // A null list with results means the user interrupted: the old display stays.
    if (list || _curResults.length() == 0) {
        freeHierarchy(_hierarchy);
        _hierarchy = list;
        showHierarchy();
    }
    theApplication->notBusy();
}

// Insertion sort into a new chain, most hits first. Equal counts keep their order: hits 2, 5, 2
// become 5, first 2, second 2. A result equal to one already in the chain with at least as many
// hits gets no node. Null means either no results or an interruption, and resort tells them apart
// by the length of _curResults.
HierLoc* InfoListView::sortByRelevance()
{
    WfInterruptDialog* interrupt = getTheInterruptDialog();
    HierLoc* first = nullptr;
    for (unsigned int i = 0; i < _curResults.length(); i++) {
        if (interrupt->wasInterrupted()) {
            freeHierarchy(first);
            return nullptr;
        }
        InfoLoc* loc = _curResults[i];
        HierLoc* node = new HierLoc(loc, this);
        if (!first) {
            first = node;
            continue;
        }
        // Strictly less, so a result that ties with the head goes behind it.
        if (first->loc->numHits() < loc->numHits()) {
            node->next = first;
            first = node;
            continue;
        }
        HierLoc* at = first;
        bool same = at->loc == loc || *at->loc == *loc;
        // Stops at the last node with at least as many hits as the new one, having compared each
        // node up to there for equality.
        while (!same && at->next && at->next->loc->numHits() >= loc->numHits()) {
            at = at->next;
            same = at->loc == loc || *at->loc == *loc;
        }
        if (same) {
            // Only the node goes; the duplicate result remains in _curResults, which still has to
            // free it.
            delete node;
            continue;
        }
        node->next = at->next;
        at->next = node;
    }
    return first;
}

// Regroups the relevance chain in place, with types in order of first appearance and relevance
// order kept inside each type. keys[k] is a type and lasts[k] the last node of its group; prev
// ends the part already arranged. For A1, B1, A2, the third node is moved behind A1, giving A1,
// A2, B1.
HierLoc* InfoListView::sortByType()
{
    HierLoc* first = sortByRelevance();
    if (!first)
        return nullptr;
    WfInterruptDialog* interrupt = getTheInterruptDialog();
    JmStrArray keys;
    HierLocArray lasts;
    HierLoc* prev = nullptr;
    HierLoc* node = first;
    while (node) {
        if (interrupt->wasInterrupted()) {
            // The chain is fully linked at the top of each pass, so freeing from first reaches all
            // nodes, moved or not.
            freeHierarchy(first);
            return nullptr;
        }
        // Read before the node is moved, since the move overwrites its next pointer.
        HierLoc* next = node->next;
        JmStr key = node->loc->mgr()->typeStr();
        unsigned int k = 0;
        while (k < keys.length() && keys[k] != key)
            k++;
        if (k == keys.length()) {
            keys.append(key);
            lasts.append(node);
            // The first node of a new type already stands behind the arranged part, so it stays
            // put and becomes its end.
            prev = node;
        } else if (lasts[k] == prev) {
            lasts[k] = node;
            prev = node;
        } else {
            // Cuts the node out from behind prev and splices it in after its group. prev stays
            // where it is, because it still ends the arranged part.
            prev->next = next;
            node->next = lasts[k]->next;
            lasts[k]->next = node;
            lasts[k] = node;
        }
        node = next;
    }
    return first;
}

void InfoListView::showHierarchy()
{
    _ilvResultList->reset();
    // A null chain gives 0, and showResultInfo then adds the placeholder row, so show has to wait
    // until after both calls.
    _numResults = addHierarchy(_hierarchy);
    showResultInfo(_numResults);
    _ilvResultList->show();
}

void InfoListView::checkFirstRows(HierLoc* node)
{
    // The rows that come into view first, by source: each source checks its own at once,
    // instead of one row after the other as they are drawn.
    std::vector<std::pair<InfoLocMgr*, InfoLocArray>> bySource;
    for (int n = 0; node && n < availCheckRows; node = node->next, n++) {
        if (!node->loc)
            continue;
        InfoLocMgr* mgr = node->loc->mgr();
        auto group = std::find_if(bySource.begin(), bySource.end(),
                                  [&](const auto& g) { return g.first == mgr; });
        if (group == bySource.end())
            group = bySource.insert(bySource.end(), {mgr, InfoLocArray()});
        group->second.append(node->loc);
    }
    // One call per source with all its rows among those checked: twelve rows from two sources make
    // two calls, not twelve.
    for (auto& group : bySource)
        group.first->checkAvailability(group.second);
}

int InfoListView::addHierarchy(HierLoc* node)
{
    theApplication->busy(_checkAvail ? "availCheckMsg" : nullptr);
    if (_checkAvail)
        checkFirstRows(node);
    int count = 0;
    for (; node; node = node->next) {
        // Each node keeps the handle of its row and is itself the row's client data, so it must
        // live as long as the row does.
        node->rowHandle = _ilvResultList->addRow(0, node);
        count++;
    }
    theApplication->notBusy();
    return count;
}

void InfoListView::showResultInfo(int n)
{
    JmStr message;
    MessageType type = MsgNote;
    if (n > 0) {
        XtSetSensitive(_ilvNarrow, True);
        XtSetSensitive(_ilvResultEchoButton, True);
        message = JmStr("Found ") | uniqueCount(n) | (n == 1 ? " item." : " items.");
        // Up to 25 items give a plain note; from 26 on the message also suggests the hints and
        // becomes a warning.
        if (n < 26) {
            message = message | " Click any item to view it.";
        } else {
            message = message | " Click any item to view it, or click \"Retrieval Hints\" to help"
                                " narrow your search.";
            type = MsgWarning;
        }
    } else {
        XtSetSensitive(_ilvNarrow, False);
        XtSetSensitive(_ilvResultEchoButton, False);
        message = "noItemsMsg";
        type = MsgWarning;
        // A node without a result stands for "nothing found". _hierarchy is null at this point, as
        // no node was counted, and storing the placeholder there lets it be freed like any other
        // chain. Code that reads loc must therefore allow for null.
        _hierarchy = new HierLoc(nullptr, this);
        _hierarchy->rowHandle = _ilvResultList->addRow(0, _hierarchy);
    }
    showMsg(message, 0, type);
    // Three results give "Results of Your Search: 3 unique items", none gives "Results of Your
    // Search: no items".
    setLabel(JmStr(searchLabel) | ": " | (n > 0 ? uniqueCount(n) : JmStr("no")) |
             (n == 1 ? " item" : " items"));
}

// A row button's name: its part of the row and the link's cookie.
static JmStr rowButtonName(const char* stem, HierLoc* node)
{
    // The placeholder has no cookie, so its icon button is named "icon_nohits".
    return JmStr(stem) | (node->loc ? JmStr(node->loc->cookie()) : JmStr("_nohits"));
}

Widget InfoListView::makeRowButton(Widget parent, const char* stem, HierLoc* node)
{
    // The button takes over its parent's background and has no margins or shadow, so it looks like
    // part of the row.
    Pixel background = 0;
    XtVaGetValues(parent, XmNbackground, &background, nullptr);
    Widget b = XtVaCreateWidget(rowButtonName(stem, node), rowButtonWidgetClass, parent,
                                XmNmarginWidth, 0, XmNmarginHeight, 0, XmNshadowThickness, 0,
                                XmNbackground, background, nullptr);
    XtAddCallback(b, XmNactivateCallback, refClickedCB, node);
    return b;
}

// Hands a row button over from one result to another, as if it had been made for it; the
// row of an empty search has none to give or take.
HierLoc* InfoListView::rebindRowButton(Widget b, const char* stem, void* clientData, void* oldData)
{
    HierLoc* node = static_cast<HierLoc*>(clientData);
    HierLoc* old = static_cast<HierLoc*>(oldData);
    if (!node || !old)
        return nullptr;
    // Xt removes a callback only if procedure and client data both match, so the old node pointer
    // is needed here. It is compared, not read. Left in place, the old callback would still fire
    // for the previous result.
    XtRemoveCallback(b, XmNactivateCallback, refClickedCB, old);
    XtAddCallback(b, XmNactivateCallback, refClickedCB, node);
    xList::renameRowWidget(b, rowButtonName(stem, node));
    return node;
}

void InfoListView::showIcon(Widget b, HierLoc* node)
{
    char** xpm = node->loc ? node->loc->mgr()->icon() : const_cast<char**>(noHitsXpm);
    WfSetHighlightingPixmap(b, xpm, nullptr);
}

Widget InfoListView::iconRender(Widget drawArea, int, void* clientData)
{
    HierLoc* node = static_cast<HierLoc*>(clientData);
    if (!node)
        return nullptr;
    Widget b = node->view->makeRowButton(drawArea, "icon", node);
    XtVaSetValues(b, XmNlabelType, XmPIXMAP, XmNalignment, XmALIGNMENT_CENTER, nullptr);
    showIcon(b, node);
    return b;
}

int InfoListView::reuseIcon(Widget w, int, void* clientData, void* oldData)
{
    HierLoc* node = rebindRowButton(w, "icon", clientData, oldData);
    if (node)
        showIcon(w, node);
    // Nonzero says the widget now belongs to the new node, 0 that it was left unchanged.
    return node != nullptr;
}

void InfoListView::showText(Widget b, HierLoc* node)
{
    JmStr text;
    // The colour is set on each call, so a reused button that last showed an unavailable result
    // gets its normal colour back.
    Pixel foreground = _rowForeground;
    if (!node->loc) {
        text = "Your last search found no items.  Click on \"Retrieval Hints\" for suggestions.";
    } else {
        text = node->loc->longDescription();
        // Three hits put "[3] " before the description; a count of zero adds no prefix.
        if (node->loc->numHits() != 0)
            text = JmStr(node->loc->numHits(), "[%d] ") | text;
        JmStr why;
        if (_checkAvail && !node->loc->available(why))
            foreground = _unavailableColor;
    }
    XmString s = XmStringCreateLocalized(const_cast<char*>(static_cast<const char*>(text)));
    XtVaSetValues(b, XmNlabelString, s, XmNlabelType, XmSTRING, XmNforeground, foreground, nullptr);
    XmStringFree(s);
}

Widget InfoListView::textRender(Widget drawArea, int, void* clientData)
{
    HierLoc* node = static_cast<HierLoc*>(clientData);
    InfoListView* self = node->view;
    Widget b = self->makeRowButton(drawArea, "desc", node);
    // The colour a row's text has when its result is available, kept for reused buttons.
    XtVaGetValues(b, XmNforeground, &self->_rowForeground, nullptr);
    // Must follow the colour query above, because showText reads _rowForeground and may then give
    // this button the unavailable colour.
    self->showText(b, node);
    return b;
}

// A typed letter finds a result by its description, not by its hit count.
std::string InfoListView::label(int, void* clientData)
{
    HierLoc* node = static_cast<HierLoc*>(clientData);
    return node->loc ? static_cast<const char*>(node->loc->longDescription()) : "";
}

int InfoListView::reuseText(Widget w, int, void* clientData, void* oldData)
{
    HierLoc* node = rebindRowButton(w, "desc", clientData, oldData);
    if (node)
        node->view->showText(w, node);
    return node != nullptr;
}

void InfoListView::destroy(Widget w, int, void*)
{
    // The client data is left unread on purpose of order: resort frees the old nodes before
    // showHierarchy resets the list.
    XtDestroyWidget(w);
}

void InfoListView::itemEnterCB(Widget, int, void* clientData)
{
    HierLoc* node = static_cast<HierLoc*>(clientData);
    if (!node || !node->loc)
        return;
    InfoListView* self = node->view;
    JmStr why;
    // With _checkAvail off, the row counts as available and its source isn't asked.
    if (!self->_checkAvail || node->loc->available(why)) {
        const char* format = WfGetResource("resultNoSubitemsMsg", theApplication->className());
        JmStr text(static_cast<char*>(node->loc->mgr()->desc()),
                   format ? format : "Click to launch this %s.");
        // Uses message level 1, apart from the result summary on level 0, so itemLeaveCB can clear
        // the hint without removing the summary.
        self->showMsg(text, 1, MsgNote);
    } else {
        self->showMsg("resultUnavailableMsg", 1, MsgWarning);
    }
}

void InfoListView::itemLeaveCB(Widget, int, void* clientData)
{
    HierLoc* node = static_cast<HierLoc*>(clientData);
    if (node && node->loc)
        node->view->clearMsg(1);
}

void InfoListView::refClickedCB(Widget, XtPointer clientData, XtPointer)
{
    HierLoc* node = static_cast<HierLoc*>(clientData);
    theApplication->busy();
    if (node->loc) {
        JmStr why;
        // Asked on the click whatever _checkAvail says, since the row may have been drawn without
        // a check. The reason in why becomes the error text.
        if (node->loc->available(why)) {
            // The busy state ends from a timeout so that the window keeps redrawing while
            // the viewer starts.
            theApplication->busy("infoLaunchMsg");
            node->loc->launchView();
            // Two busy calls are open here: endLaunchBusy closes the launch one when the timeout
            // fires, and the notBusy at the end of this method closes the other.
            XtAppAddTimeOut(theApplication->appContext(), launchBusyMs, endLaunchBusy, nullptr);
        } else {
            getTheErrorDialog()->post(why);
        }
    } else {
        node->view->callCallbacks(searchHintsCallback, nullptr);
    }
    theApplication->notBusy();
}

void InfoListView::endLaunchBusy(XtPointer, XtIntervalId*)
{
    theApplication->notBusy();
}

// Sorts the current results into groups by type, lets each group's manager search its own with the
// parsed query, and passes all matches on in one array. A query that can't be parsed ends in an
// error dialog, with _lastNarrowWords unchanged.
void InfoListView::narrow(JmStr& words)
{
    JmStr error;
    QueryNode* query = _parser->parse(words, error);
    if (!query) {
        JmStr text = JmStr("Error processing your query:\n") | error |
                     "\nPlease see Help on Search for more help.";
        getTheErrorDialog()->post(text);
        return;
    }
    // A source may wait in the event loop while it narrows its group.
    SettingsHold hold;
    theApplication->busy();
    const char* busyText = WfGetResource("narrowBusyMsg", theApplication->className());
    JmStrArray keys;
    InfoLocArray2 groups;
    for (unsigned int i = 0; i < _curResults.length(); i++) {
        JmStr key = _curResults[i]->mgr()->typeStr();
        unsigned int k = 0;
        while (k < keys.length() && keys[k] != key)
            k++;
        if (k == keys.length()) {
            keys.append(key);
            groups.append(new InfoLocArray);
        }
        groups[k]->append(_curResults[i]);
    }
    InfoLocArray narrowed;
    for (unsigned int k = 0; k < groups.length(); k++) {
        // A group is created together with its first result, so element 0 exists; its manager
        // searches for the whole group.
        InfoLocMgr* m = (*groups[k])[0]->mgr();
        // Results of a type that can't be searched are left out of the narrowed set.
        if (m->searchable() != 0) {
            JmStr busy = JmStr(busyText ? busyText : "") | " " | m->desc() | "s";
            theApplication->busy(busy);
            InfoLocArray* found = m->searchInLocs(query, *groups[k]);
            theApplication->notBusy();
            if (found) {
                for (unsigned int i = 0; i < found->length(); i++)
                    narrowed.append((*found)[i]);
                // Frees just the array; the pointers it held have been copied to narrowed.
                delete found;
            }
        }
        // Frees the grouping array, not the results in it, which _curResults still owns.
        delete groups[k];
    }
    // Set before the callback, so a listener that asks for lastEvent gets the words that produced
    // these matches.
    _lastNarrowWords = words;
    // narrowed is a local array and may be empty; a listener must copy the pointers it wants
    // before it returns. _curResults isn't read after this call, so the listener may replace the
    // displayed results.
    callCallbacks(narrowResultsCallback, &narrowed);
    QueryParser::freeQueryNodes(query);
    theApplication->notBusy();
}
