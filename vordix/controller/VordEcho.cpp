// The echo of the shown results: the How-Do-I, index and topic-tree entries the results
// point back to are highlighted in their tabs and listed in the cross-reference dialog.
#include "vordix/controller/Vord.h"

#include <algorithm>
#include <string>

#include "vordix/models/HistoryArray.h"
#include "vordix/models/HistoryEvent.h"
#include "vordix/models/HowToModel.h"
#include "vordix/views/HowToView.h"
#include "vordix/views/IndexView.h"
#include "vordix/views/InfoListView.h"
#include "locations/framework/InfoLoc.h"
#include "vordix/models/JmTreeModel.h"
#include "vordix/views/TreeView.h"
#include "vordix/models/VerbNoun.h"
#include "vordix/views/VordInstantHelp.h"
#include "platform/wf/WfApp.h"
#include "platform/wf/WfGetResource.h"
#include "vordix/dialogs/XrefDialog.h"
#include "vordix/dialogs/XrefFrame.h"
#include "vordix/models/XrefModel.h"

namespace {

// Of an "H" pointer's rest "verb/noun": the text before the first run of "/" and the text
// after it, each "_" standing for a blank.
void splitHowTo(const char* rest, JmStr& verb, JmStr& noun)
{
    // For example, "set_up/new_disk" gives the verb "set up" and the noun "new disk".
    std::string text(rest), n;
    size_t slash = text.find('/');
    // Without a slash, find() returns npos: the whole text becomes the verb and the noun stays
    // empty.
    std::string v = text.substr(0, slash);
    if (slash != std::string::npos) {
        // A rest that ends in slashes, such as "print//", also leaves the noun empty.
        size_t start = text.find_first_not_of('/', slash);
        n = start == std::string::npos ? std::string() : text.substr(start);
    }
    std::replace(v.begin(), v.end(), '_', ' ');
    std::replace(n.begin(), n.end(), '_', ' ');
    verb = JmStr(v.c_str());
    noun = JmStr(n.c_str());
}

} // namespace

// Posts the cross-reference dialog or, when it is already up, refills it in place; with no results
// it does nothing. While _xrefPosted is set, doSearchResults() also refreshes the echo.
void Vord::echoResults(WfCallbackObject*, void*, void*)
{
    if (_infoListView->numResults() <= 0)
        return;
    if (_xrefPosted) {
        setupEcho();
        return;
    }
    _xrefPosted = 1;
    _xrefDialog->setButtonLabels("Close", nullptr, nullptr);
    _xrefDialog->setTitle("Cross-Reference");
    _xrefDialog->post();
}

// The old registrations go before the new ones are made, so that a repeated run does not leave a
// callback registered twice and one choice does not run its query twice.
void Vord::setupXrefDialogCB(WfCallbackObject*, void*, void*)
{
    XrefFrame* frame = _xrefDialog->frame();
    frame->removeCallback(XrefFrame::xrefEventCallback, this);
    frame->removeCallback(XrefFrame::closeCallback, this);
    frame->addCallback(XrefFrame::xrefEventCallback, this, &Vord::doXrefEvent);
    frame->addCallback(XrefFrame::closeCallback, this, &Vord::clearXrefCB);
    setupEcho();
}

// Starts over each time: old highlights and dialog entries go first, then the pointers of the
// shown results are added, and the views are drawn once at the end.
void Vord::setupEcho()
{
    // Search and narrowing results take their pointers from their containers; buildPointers()
    // skips a result that already has a list.
    if (_searchResults) {
        theApplication->busy(WfGetResource("buildPointersMsg", theApplication->className()));
        buildPointers(&_infoListView->curResults());
        theApplication->notBusy();
    }
    clearHighlights();
    XrefModel* model = _xrefDialog->model();
    model->clear();
    // Several results can share a pointer: if two of them carry "Tprinting", the second is
    // skipped, so the topic is listed once.
    JmStrArray handled;
    InfoLocArray& results = _infoListView->curResults();
    for (unsigned int i = 0; i < results.length(); i++) {
        const JmStrArray* pointers = results[i] ? results[i]->pointers() : nullptr;
        for (unsigned int p = 0; pointers && p < pointers->length(); p++) {
            const JmStr& cookie = (*pointers)[p];
            if (handled.find(cookie) >= 0)
                continue;
            handled.append(cookie);
            echoPointer(cookie, model);
        }
    }
    _howToView->drawState();
    _indexView->drawState();
    _treeView->drawTreeState(nullptr);
    _xrefDialog->refresh();
    _vordHelp->showText(JmStr("echoMsg"), 0, MsgNote);
}

// The first character picks the kind, and the remainder is looked up in that tab's model. A
// pointer the model does not know, or one of another kind, adds no entry to the dialog.
void Vord::echoPointer(const JmStr& cookie, XrefModel* model)
{
    // An empty cookie has no kind character to step over; the switch then gets 0 and takes the
    // default case.
    const char* rest = static_cast<char*>(cookie) + (cookie.length() > 0 ? 1 : 0);
    switch (cookie.length() > 0 ? static_cast<char*>(cookie)[0] : 0) {
    case 'H': {
        HowToModel* howTo = _howToView->model();
        if (!howTo)
            return;
        JmStr verbText, nounText;
        splitHowTo(rest, verbText, nounText);
        int verb = howTo->findVerb(verbText), noun = howTo->findNoun(nounText);
        if (VerbNoun* pair = howTo->findVerbNoun(verb, noun)) {
            _howToView->highlight(pair);
            model->howTo().append(HistoryEvent(HistoryEvent::HowToEvent,
                                               _howToView->makeEvent(verb, noun), 0, nullptr));
        }
        return;
    }
    case 'T': {
        JmTreeModel* tree = _treeView->model();
        if (JmTreeNode* node = tree ? tree->findId(JmStr(rest)) : nullptr) {
            _treeView->highlight(node);
            model->tree().append(
                HistoryEvent(HistoryEvent::TreeEvent, _treeView->makeEvent(node), 0, nullptr));
        }
        return;
    }
    case 'I':
        _indexView->highlightByID(JmStr(rest));
        if (_indexView->model() && _indexView->model()->findConceptByID(JmStr(rest)))
            model->index().append(HistoryEvent(HistoryEvent::IndexEvent,
                                               _indexView->makeEvent(JmStr(rest)), 0, nullptr));
        return;
    default:
        return;
    }
}

void Vord::clearHighlights()
{
    _howToView->clearHighlight();
    _indexView->clearHighlight();
    _treeView->clearHighlight();
}

void Vord::clearXrefCB(WfCallbackObject*, void*, void*)
{
    clearEcho();
}

// With the flag back at 0, new results no longer refill the echo and the next echoResults() posts
// the dialog again.
void Vord::clearEcho()
{
    _xrefPosted = 0;
    clearHighlights();
}

// callData must point to a HistoryEvent; its kind decides which tab redoInTab() brings forward.
void Vord::doXrefEvent(WfCallbackObject*, void*, void* callData)
{
    redoInTab(static_cast<HistoryEvent*>(callData));
}
