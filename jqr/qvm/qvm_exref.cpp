// Live script objects bound to elements of a view: launching (construct, or refresh when one is
// bound), the script popup menu and the frame's script items, and closing them.
#include "engine/base/err.h"
#include "engine/base/hsh.h"
#include "engine/base/ili.h"
#include "engine/base/os.h"
#include "engine/base/stp.h"
#include "engine/book/et.h"
#include "jqr/browser/Browser.h"
#include "jqr/ftwin/Ftwin.h"
#include "jqr/menu/MenuPopup.h"
#include "jqr/qvm/qvm_private.h"

namespace {

// Binds script objects to elements of a view through the view's exrefs hash, which is keyed by
// element number. A launch reads the script's name and arguments from the element's properties,
// looks the name up in the context's pool, and then constructs an object or refreshes the bound
// one. While a construct function runs, the hash holds QVM_EXREF_BUILDING instead of a record, so
// code that reads the hash tests for that marker before using a pointer. Clicks, the popup menu
// and the frame's items all run their commands through _QVMrunScriptItem.
enum { ITEM_OPEN = 0, ITEM_REFRESH = 1, ITEM_CLOSE = 2 };
enum { ARGUMENTS = 256 };

// The menu handler and its callers share the view and element it acts on.
_QvmView* currentView = nullptr;
// The popup hands its handler only an item number, so the element has to be left here before the
// menu opens. One pair serves all views: the latest click or frame command replaces it.
unsigned long currentElement = 0;

// Gives null both for an unbound element and for one under construction, so callers never
// dereference the marker. _QVMlaunchScript has to tell the two apart and reads the hash itself.
_QvmExref* boundTo(_QvmView* view, unsigned long element)
{
    void* data = view->exrefs ? HASHfind(view->exrefs, (long)element) : nullptr;
    return data == QVM_EXREF_BUILDING ? nullptr : static_cast<_QvmExref*>(data);
}

bool hasScript(_QvmView* view, unsigned long element)
{
    char name[ARGUMENTS];
    return view->book &&
           _QVMgetScriptProp(view, view->book, nullptr, view->styles, element, name, nullptr,
                             sizeof name) == 0 &&
           name[0];
}

// Expects the marker to be in the hash already; on a live view it is replaced by the record or
// taken out. The record is allocated before the call because the construct function receives it as
// its handle.
void construct(_QvmView* view, _QvmScriptEntry* entry, unsigned long element, const char* arguments)
{
    QVMstartViewWait(view);
    // The construct function may close the view (or its book): only pointers kept before it
    // runs are looked at until the view is known to live.
    _QvmContext* context = view->context;
    _QvmBook* book = view->book;
    auto* exref = static_cast<_QvmExref*>(OScalloc(sizeof(_QvmExref)));
    // A failed allocation skips the construct function and is cleaned up like a null result.
    void* result = exref ? entry->construct(view, entry->data, exref, element, arguments) : nullptr;
    // The stamp is read last because reading it dereferences the view; the check before it works
    // from the saved context and book.
    bool alive = book && _QVMisObjectSane(context, book, view) && view->stamp == QVM_STAMP_ALIVE;
    // Only the record is released here. The hash and the wait begun above belong to a view that
    // may no longer exist.
    if (!alive) {
        OSfree(exref);
        return;
    }
    if (result) {
        exref->script = entry;
        exref->ownerView = view;
        exref->isAnnot = 0;
        exref->clientData = result;
        exref->element = element;
        HASHadd(view->exrefs, (long)element, exref);
        if (view->browser)
            _QVMdetermineScriptStatus(view, view->browser->inqItemSelected() == 1);
    } else {
        HASHdelete(view->exrefs, (long)element);
        OSfree(exref);
    }
    QVMendViewWait(view);
}

// Runs the script's own destroy and nothing more. The callers unbind and free the record
// afterwards, so a destroy function must leave the exref alone.
void destroyObject(_QvmView* view, _QvmExref* exref)
{
    if (exref->script && exref->script->destroy)
        exref->script->destroy(view, exref->clientData, exref, exref->element);
}

void menuHandler(Menu*, void* item, int)
{
    if (currentView)
        _QVMrunScriptItem(currentView, currentElement, (int)(intptr_t)item);
}

} // namespace

// Returns -1 only for a null or unknown script name. A construct function that gives null still
// yields 0, so 0 does not prove that an object is bound.
int _QVMlaunchScript(_QvmView* view, unsigned long element, const char* scriptName,
                     const char* arguments)
{
    auto* entry = static_cast<_QvmScriptEntry*>(
        scriptName ? STRPOOLfind(view->context->scripts, scriptName) : nullptr);
    if (!entry)
        return -1;
    void* bound = HASHfind(view->exrefs, (long)element);
    if (!bound) {
        // The marker goes in before the construct function runs: a second launch of the same
        // element from inside it then matches neither branch and does nothing.
        HASHadd(view->exrefs, (long)element, QVM_EXREF_BUILDING);
        if (entry->construct)
            construct(view, entry, element, arguments);
        else
            HASHdelete(view->exrefs, (long)element);
    } else if (bound != QVM_EXREF_BUILDING) {
        auto* exref = static_cast<_QvmExref*>(bound);
        if (exref->script && exref->script->refresh)
            exref->script->refresh(view, exref->clientData, exref, element);
    }
    return 0;
}

int QVMlaunchScript(QvmViewId view, unsigned long element)
{
    if (!view || !hasScript(view, element))
        return QVM_ERR_WIDGET;
    _QVMrunScriptItem(view, element, ITEM_OPEN);
    return 0;
}

// Opening an element that is already bound ends in a refresh, by way of _QVMlaunchScript. Refresh
// and close on an unbound element do nothing and return 0.
int _QVMrunScriptItem(_QvmView* view, unsigned long element, int item)
{
    _QvmExref* exref = boundTo(view, element);
    if (item == ITEM_OPEN) {
        // One size is passed for both buffers, so they must keep the same length.
        char name[ARGUMENTS] = "", arguments[ARGUMENTS] = "";
        if (_QVMgetScriptProp(view, view->book, nullptr, view->styles, element, name, arguments,
                              ARGUMENTS) != 0 ||
            !name[0]) {
            const char* type =
                view->book ? ETgetShortType(view->book->tree, (EtElement)element) : nullptr;
            _QVMlookupError(view, QVM_ERR_NO_SCRIPT, type ? type : "");
            return -1;
        }
        int result = _QVMlaunchScript(view, element, name, arguments);
        if (result == -1)
            _QVMlookupError(view, QVM_ERR_UNKNOWN_SCRIPT, name);
        return result;
    }
    if (!exref)
        return 0;
    if (item == ITEM_REFRESH) {
        if (exref->script && exref->script->refresh)
            exref->script->refresh(view, exref->clientData, exref, element);
    } else if (item == ITEM_CLOSE) {
        // The object goes first, since its destroy needs the client data and element held in the
        // record that QVMremoveExref frees.
        destroyObject(view, exref);
        QVMremoveExref(view, exref);
    }
    return 0;
}

// Unbinds and frees the record without calling the script's destroy, so an object that is closing
// itself can use it. The exref is invalid afterwards.
int QVMremoveExref(QvmViewId view, QvmExrefId exref)
{
    if (!exref)
        return 0;
    if (exref->isAnnot) {
        if (view && view->book && view->book->openAnnots)
            STRPOOLdeleteGivenData(view->book->openAnnots, exref);
    } else if (view && view->exrefs) {
        HASHdelete(view->exrefs, (long)exref->element);
    }
    // Runs after the removal, so that boundTo already sees the element as unbound.
    if (view && view->browser)
        _QVMdetermineScriptStatus(view, view->browser->inqItemSelected() == 1);
    exref->element = 0;
    OSfree(exref);
    return 0;
}

int QVMcloseAllExrefs(QvmViewId view)
{
    if (!view)
        return -1;
    if (view->book && view->book->openAnnots) {
        // The loop deletes from the pool, so it walks a list made from it instead.
        _Ilist* annots = _QVMdumpStrpoolIntoIlist(view->book->openAnnots);
        ILISTstartSequence(annots, 1);
        void* data;
        while (ILISTnextSequence(annots, nullptr, &data)) {
            auto* exref = static_cast<_QvmExref*>(data);
            // The pool hangs on the book, and records owned by other views stay in it.
            if (exref->ownerView != view)
                continue;
            destroyObject(view, exref);
            STRPOOLdeleteGivenData(view->book->openAnnots, exref);
            OSfree(exref);
        }
        ILISTdestroy(annots);
    }
    if (view->exrefs) {
        long key;
        void* data;
        HASHstartSeq(view->exrefs);
        while (HASHnextSeq(view->exrefs, &key, &data)) {
            // An object still being built has no record here; construct checks after its call
            // whether the view still lives.
            if (data == QVM_EXREF_BUILDING)
                continue;
            auto* exref = static_cast<_QvmExref*>(data);
            destroyObject(view, exref);
            OSfree(exref);
        }
        // Emptied in one go after the walk, because its entries now point to freed records.
        HASHreset(view->exrefs);
    }
    return 0;
}

void _QVMexecuteSelectedScript(_QvmView* view, int item)
{
    if (!view->browser)
        return;
    unsigned long start = 0, end = 0;
    long startOffset = 0, endOffset = 0;
    view->browser->getSelectedRange(&start, &startOffset, &end, &endOffset);
    currentView = view;
    currentElement = start;
    _QVMrunScriptItem(view, start, item);
}

// Open excludes the other two: a bound selection gives open 0, refresh 1, close 1, an unbound one
// gives 1, 0, 0, and no selected script turns all three off.
void _QVMdetermineScriptStatus(_QvmView* view, int scriptSelected)
{
    if (!view->frame || !view->browser)
        return;
    char open = 0, bound = 0;
    if (scriptSelected) {
        unsigned long start = 0, end = 0;
        long startOffset = 0, endOffset = 0;
        view->browser->getSelectedRange(&start, &startOffset, &end, &endOffset);
        bound = boundTo(view, start) != nullptr;
        open = !bound;
    }
    view->frame->setScriptStatus(FTWIN_SCRIPT_OPEN, open);
    view->frame->setScriptStatus(FTWIN_SCRIPT_REFRESH, bound);
    view->frame->setScriptStatus(FTWIN_SCRIPT_CLOSE, bound);
}

void _QVMhandleViewScript(Browser*, void* data, unsigned long element, int clickKind)
{
    auto* view = static_cast<_QvmView*>(data);
    if (!view || view->stamp != QVM_STAMP_ALIVE)
        return;
    _QvmContext* context = view->context;
    // An element without a script goes to the application when it has set callback 0; otherwise it
    // falls through, and opening it reports the missing script.
    if (context->appCallbacks[0].callback && !hasScript(view, element)) {
        _QVMcallApplicationCallback(context, 0, (void*)(uintptr_t)element, view, nullptr, nullptr);
        return;
    }
    currentView = view;
    currentElement = element;
    if (clickKind == 1) {
        _QVMrunScriptItem(view, element, ITEM_OPEN);
        return;
    }
    if (!view->scriptMenu)
        return;
    _QvmExref* exref = boundTo(view, element);
    view->scriptMenu->setSensitivity(ITEM_OPEN, !exref);
    // Unlike the frame's items, refresh and close here also need the script to have the function
    // behind them.
    view->scriptMenu->setSensitivity(ITEM_REFRESH,
                                     exref && exref->script && exref->script->refresh);
    view->scriptMenu->setSensitivity(ITEM_CLOSE, exref && exref->script && exref->script->destroy);
    view->scriptMenu->popup(view->browser);
}

void _QVMaddScriptMenu(_QvmView* view)
{
    _QvmContext* context = view->context;
    view->scriptMenu = new MenuPopup("script", context->pg, view->browser);
    view->scriptMenu->setSelfDestroy(0);
    // The labels follow the order of the ITEM values, which serve as index here, as handler data
    // and as the item's position in setSensitivity.
    const int labels[] = {QVM_MSG_OPEN, QVM_MSG_REFRESH, QVM_MSG_CLOSE};
    for (int item = ITEM_OPEN; item <= ITEM_CLOSE; item++)
        view->scriptMenu->addItem(labels[item], menuHandler, (void*)(intptr_t)item);
}
