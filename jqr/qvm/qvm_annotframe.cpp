// Annotations from a view's frame and its browser marks: the naming dialog that creates one,
// the popup menu of a mark, opening and deleting the selected element's annotations with the
// user's confirmation, and the state of the frame's annotation items.
//
// The flows run in steps through dialogs, so the element, view and annotation kind they work
// on are kept between the steps; a view that goes away takes them with it.
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "engine/annot/ann.h"
#include "engine/base/err.h"
#include "engine/base/ili.h"
#include "engine/base/os.h"
#include "engine/book/et.h"
#include "jqr/browser/Browser.h"
#include "jqr/dialog/DialogMessage.h"
#include "jqr/ftwin/Ftwin.h"
#include "jqr/menu/MenuPopup.h"
#include "jqr/qvm/qvm_private.h"

namespace {

// Clicks on annotation marks, menu choices and dialog replies are turned here into calls that
// open, create or delete an annotation. Since a dialog answers later, the shared annotFlow record
// carries the view, element, kind and pending deletion from the step that asks to the step that
// gets the answer. A flow must therefore record its view and element before it shows a menu or a
// dialog. Annotations are addressed by their element and a number that counts from 1.
enum { ANNOT_DOUBLE_CLICK = 2, ANNOT_LINKING = 2, ANNOT_BOTH_WAYS = 3, ANNOT_YES = 1 };

// One record serves all views, so a flow begun in one view replaces a flow still open in another.
// The naming and confirming steps compare their view with the recorded one before they act.
struct AnnotFlow {
    _QvmView* view;
    unsigned long element;
    _QvmAnnotScriptEntry* entry; // the kind being created
    int awaitingDeletion; // the annotation waiting for the user's yes, or -1
};
// Annotation numbers start at 1, so -1 can never be taken for a pending deletion.
AnnotFlow annotFlow = {nullptr, 0, nullptr, -1};

struct AnnotFields {
    const char *title = nullptr, *owner = nullptr, *linkType = nullptr, *targetType = nullptr;
};

// False when there is no book, no store or no annotation with number n. Callers rely on this to
// walk from 1 until it fails, or to ask for number 2 to learn whether there are several.
bool annotRead(_QvmBook* book, unsigned long element, int n, AnnotFields* out)
{
    return book && book->annotations &&
           ANNOTgetItem(book->annotations, (long)element, n, &out->title, &out->owner, nullptr,
                        nullptr, &out->linkType, &out->targetType, nullptr);
}

// A missing owner counts as somebody else, so deletion is not offered for such an annotation.
bool annotIsUsers(const char* owner)
{
    return owner && !strcmp(owner, OSgetLoginId());
}

_QvmAnnotScriptEntry* annotKindOf(_QvmContext* context, const char* linkType)
{
    return linkType && *linkType ? static_cast<_QvmAnnotScriptEntry*>(
                                       ILISTinqDataByFName(context->annotScripts, linkType))
                                 : nullptr;
}

// The first element of the browser's selected range, or of its copied range.
unsigned long annotRangeStart(_QvmView* view, bool copied = false)
{
    // The start stays 0 when the view has no browser; callers that open or create take 0 as
    // nothing selected.
    unsigned long start = 0, end = 0;
    long startOffset = 0, endOffset = 0;
    if (view->browser)
        (view->browser->*(copied ? &Browser::getCopiedRange : &Browser::getSelectedRange))(
            &start, &startOffset, &end, &endOffset);
    return start;
}

// Shows the naming dialog for the kind in annotFlow, and nothing when no kind is set. A nonzero
// again marks a repeated question, after an empty title or one the element already has.
void annotAskForTitle(_QvmView* view, const char* title, int again)
{
    if (view->frame && annotFlow.entry)
        view->frame->showAnnotDialog(annotFlow.entry->label,
                                     annotFlow.entry->menuStyle == ANNOT_LINKING,
                                     title ? title : "", again);
}

void annotDeleteAwaited(_QvmView* view)
{
    // The number is taken out before the deletion runs, so a second yes to the same question finds
    // -1 and deletes nothing more.
    int n = annotFlow.awaitingDeletion;
    annotFlow.awaitingDeletion = -1;
    if (n > 0 && view && view->book)
        _QVMdeleteAnnot(view->book, annotFlow.element, n);
}

// A missing reply or any button but yes drops the pending deletion, so a later confirmation cannot
// revive it.
void annotDeletionReply(_DialogReturnStruct* reply, void*)
{
    if (reply && reply->button == ANNOT_YES)
        annotDeleteAwaited(annotFlow.view);
    else
        annotFlow.awaitingDeletion = -1;
}

// The popup's items carry the annotation's number and whether the item deletes it.
void annotPopupChosen(Menu*, void* data, int)
{
    // The lowest bit says delete and the rest is the number: annotation 3 is packed as 6 to open
    // and 7 to delete, and 7 >> 1 gives 3 again.
    long code = (long)(intptr_t)data;
    // The view may have been forgotten while the menu was up.
    if (!annotFlow.view)
        return;
    if (code & 1)
        _QVMhandleAnnotDeletion((int)(code >> 1));
    else
        _QVMhandleAnnotOpening(annotFlow.view, annotFlow.element, (int)(code >> 1));
}

void annotAddPopupItems(_QvmView* view, unsigned long element)
{
    _QvmContext* context = view->context;
    MenuPopup* menu = view->annotMenu;
    AnnotFields a;
    for (int n = 1; annotRead(view->book, element, n, &a); ++n) {
        if (n > 1)
            menu->addSeparator();
        // An annotation whose link type names no registered kind gets no items, but the numbering
        // goes on, so the items after it still carry their true numbers.
        _QvmAnnotScriptEntry* entry = annotKindOf(context, a.linkType);
        if (!entry)
            continue;
        char label[QVM_SCRATCH];
        if (entry->menuStyle >= 0) {
            snprintf(label, sizeof label, QVMlookupString(context, QVM_MSG_OPEN_ANNOTATION, 1),
                     a.title ? a.title : "", a.linkType, a.owner ? a.owner : "");
            menu->addItem(label, annotPopupChosen, (void*)(intptr_t)((long)n << 1));
            // The index count - 1 means the item just added, so this must directly follow addItem.
            // Without a target type there is nothing to open, and the item is greyed.
            menu->setSensitivity(menu->count - 1, a.targetType && *a.targetType);
        }
        if (annotIsUsers(a.owner)) {
            snprintf(label, sizeof label, QVMlookupString(context, QVM_MSG_DELETE_ANNOTATION, 1),
                     a.title ? a.title : "", a.linkType);
            menu->addItem(label, annotPopupChosen, (void*)(intptr_t)(((long)n << 1) | 1));
        }
    }
}

} // namespace

// Only a flow of this very view is dropped; one that belongs to another view goes on.
void _QVMforgetAnnotView(_QvmView* view)
{
    if (annotFlow.view == view)
        annotFlow = {nullptr, 0, nullptr, -1};
}

void _QVMhandleViewAnnot(Browser*, void* data, unsigned long element, int clickKind)
{
    auto* view = static_cast<_QvmView*>(data);
    if (!view || view->stamp != QVM_STAMP_ALIVE || !view->book)
        return;
    // A double click acts on the browser's selection, not on the element passed in.
    if (clickKind == ANNOT_DOUBLE_CLICK) {
        _QVMexecuteDefaultAnnot(view);
        return;
    }
    if (!view->annotMenu)
        return;
    view->annotMenu->reset();
    // The menu items carry only a number and a flag, so the view and element must be recorded
    // before the menu can be chosen from.
    _QVMpointAnnotFlow(view, element);
    annotAddPopupItems(view, element);
    view->annotMenu->popup(view->browser);
}

void _QVMexecuteDefaultAnnot(_QvmView* view)
{
    if (!view->browser || !view->book || !view->book->annotations)
        return;
    unsigned long element = annotRangeStart(view);
    if (!element)
        return;
    AnnotFields a;
    // Number 2 exists only when the element has several annotations; then the user picks from a
    // list. A single one, or a view without a frame, opens number 1 directly.
    if (view->frame && annotRead(view->book, element, 2, &a))
        view->frame->popupAnnotList(view->book->annotations, element);
    else
        _QVMhandleAnnotOpening(view, element, 1);
}

void _QVMhandleAnnotCreation(_QvmView* view, _QvmAnnotScriptEntry* entry)
{
    if (!entry || !view->book)
        return;
    // A menuStyle above 0 places the annotation at the copied range, which leaves the current
    // selection free to be the other end of a link.
    unsigned long element =
        entry->menuStyle <= 0 ? annotRangeStart(view) : annotRangeStart(view, true);
    annotFlow.view = view;
    annotFlow.element = element;
    if (!element || !view->frame)
        return;
    annotFlow.element = ETgetContainer(view->book->tree, (EtElement)element);
    annotFlow.entry = entry;
    annotAskForTitle(view, "", 0);
}

void _QVMhandleAnnotNaming(_QvmView* view, const char* title, long choice)
{
    // Despite its name this is passed on as a visibility, where 0 is private and 1 is public. A
    // choice of 1 or -1 gives 0, and 2 or -2 gives 1; the sign only tells whether a link should go
    // both ways.
    int access = (choice < 0 ? -choice : choice) == 1 ? 0 : 1;
    if (!view->book || annotFlow.view != view || !annotFlow.entry)
        return;
    if (!title || !*title) {
        annotAskForTitle(view, nullptr, 1);
        return;
    }
    QVMstartViewWait(view);
    // The launch at the end finds the annotation by title, so a title already on the element would
    // open the earlier annotation instead.
    if (_QVMannotNumberOfTitle(view->book, annotFlow.element, title)) {
        annotAskForTitle(view, title, 1);
        QVMendViewWait(view);
        return;
    }
    // A writable copy is needed because creation replaces quotes in place, and the launch below
    // must look for the title as it was stored. A title too long for the buffer is cut.
    char named[QVM_SCRATCH];
    snprintf(named, sizeof named, "%s", title);
    unsigned long also = 0;
    void* data = annotFlow.entry->data;
    // For a two-way link the selection becomes the second element, whose views are redrawn as
    // well, and the kind's create gets 3 in place of its usual data.
    if ((intptr_t)data == ANNOT_LINKING && annotFlow.entry->menuStyle == ANNOT_LINKING &&
        choice < 0) {
        also = annotRangeStart(view);
        data = (void*)(intptr_t)ANNOT_BOTH_WAYS;
    }
    // Kept apart from annotFlow, which may have changed by the time the launch needs the element.
    unsigned long element = annotFlow.element;
    int made = _QVMcreateAnnotAsUser(view, element, also, named, access, annotFlow.entry, data);
    if (_QVMisObjectSane(view->context, view->book, view))
        QVMendViewWait(view);
    if (made > 0 && _QVMisObjectSane(view->context, view->book, view))
        QVMlaunchAnnot(view, element, named);
}

void _QVMopenSelectedAnnot(_QvmView* view, int n)
{
    if (unsigned long element = annotRangeStart(view))
        _QVMhandleAnnotOpening(view, element, n);
}

void _QVMdeleteSelectedAnnot(_QvmView* view, int n)
{
    if (!view->browser)
        return;
    // The deletion step takes its element from annotFlow, so the selection has to be recorded
    // first.
    _QVMpointAnnotFlow(view, annotRangeStart(view));
    _QVMhandleAnnotDeletion(n);
}

void _QVMhandleAnnotDeletion(int n)
{
    _QvmView* view = annotFlow.view;
    if (!view || !view->book)
        return;
    _QvmContext* context = view->context;
    // An application that registered callback 8 takes over the whole deletion, the question to the
    // user included.
    if (context->appCallbacks[8].callback) {
        _QVMcallApplicationCallback(context, 8, view, (void*)(uintptr_t)annotFlow.element,
                                    (void*)(intptr_t)n, nullptr);
        return;
    }
    AnnotFields a;
    if (!annotRead(view->book, annotFlow.element, n, &a))
        return;
    // Another user's annotation lives in a file the user cannot write: it would come back.
    if (!annotIsUsers(a.owner)) {
        _QVMerrorBox(context, QVM_ERR_NOT_YOUR_ANNOTATION, a.title ? a.title : "");
        return;
    }
    // Set before either dialog appears, since the reply carries no number of its own.
    annotFlow.awaitingDeletion = n;
    if (view->frame) {
        view->frame->confirmAnnotDeletion(view->book->alias, a.linkType, a.title);
    } else if (context->questionDialog) {
        char question[QVM_SCRATCH_LARGE];
        snprintf(question, sizeof question,
                 QVMlookupString(context, FTWIN_MSG_DELETE_ANNOTATION_ASK, 1), a.linkType,
                 a.title ? a.title : "");
        context->questionDialog->setMessage(question);
        context->questionDialog->popup(-1, -1, annotDeletionReply, nullptr);
    }
}

void _QVMdeleteAnnotConfirm(_QvmView* view)
{
    // A confirmation from a view other than the recorded one is ignored and leaves the pending
    // number alone.
    if (annotFlow.view == view)
        annotDeleteAwaited(view);
}

void _QVMpointAnnotFlow(_QvmView* view, unsigned long element)
{
    annotFlow.view = view;
    annotFlow.element = element;
}

void _QVMdetermineAnnotStatus(_QvmView* view, int annotationSelected)
{
    Ftwin* frame = view->frame;
    if (!frame || !view->browser)
        return;
    // Without a book or a store, opening follows the caller's flag and deletion stays off.
    // Otherwise the element's first annotation decides both: a target type allows opening, and the
    // user's ownership allows deletion.
    bool open = annotationSelected, remove = false;
    if (annotationSelected && view->book && view->book->annotations) {
        AnnotFields a;
        bool found = annotRead(view->book, annotRangeStart(view), 1, &a);
        remove = found && annotIsUsers(a.owner);
        open = found && a.targetType && *a.targetType;
    }
    frame->setSensitivity(FTWIN_ANNOT_OPEN, open);
    frame->setSensitivity(FTWIN_ANNOT_DELETE, remove);
}
