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

enum { DOUBLE_CLICK = 2, LINKING = 2, BOTH_WAYS = 3, YES = 1 };

struct AnnotFlow {
    _QvmView* view;
    unsigned long element;
    _QvmAnnotScriptEntry* entry; // the kind being created
    int awaitingDeletion; // the annotation waiting for the user's yes, or -1
};
AnnotFlow flow = {nullptr, 0, nullptr, -1};

struct AnnotFields {
    const char *title = nullptr, *owner = nullptr, *linkType = nullptr, *targetType = nullptr;
};

bool readAnnot(_QvmBook* book, unsigned long element, int n, AnnotFields* out)
{
    return book && book->annotations &&
           ANNOTgetItem(book->annotations, (long)element, n, &out->title, &out->owner, nullptr,
                        nullptr, &out->linkType, &out->targetType, nullptr);
}

bool isUsers(const char* owner)
{
    return owner && !strcmp(owner, OSgetLoginId());
}

_QvmAnnotScriptEntry* kindOf(_QvmContext* context, const char* linkType)
{
    return linkType && *linkType ? static_cast<_QvmAnnotScriptEntry*>(
                                       ILISTinqDataByFName(context->annotScripts, linkType))
                                 : nullptr;
}

unsigned long selectionStart(_QvmView* view)
{
    unsigned long start = 0, end = 0;
    long startOffset = 0, endOffset = 0;
    if (view->browser)
        view->browser->getSelectedRange(&start, &startOffset, &end, &endOffset);
    return start;
}

unsigned long copiedStart(_QvmView* view)
{
    unsigned long start = 0, end = 0;
    long startOffset = 0, endOffset = 0;
    if (view->browser)
        view->browser->getCopiedRange(&start, &startOffset, &end, &endOffset);
    return start;
}

void askForTitle(_QvmView* view, const char* title, int again)
{
    if (view->frame && flow.entry)
        view->frame->showAnnotDialog(flow.entry->label, flow.entry->menuStyle == LINKING,
                                     title ? title : "", again);
}

void deleteAwaited(_QvmView* view)
{
    int n = flow.awaitingDeletion;
    flow.awaitingDeletion = -1;
    if (n > 0 && view && view->book)
        _QVMdeleteAnnot(view->book, flow.element, n);
}

void deletionReply(_DialogReturnStruct* reply, void*)
{
    if (reply && reply->button == YES)
        deleteAwaited(flow.view);
    else
        flow.awaitingDeletion = -1;
}

// The popup's items carry the annotation's number and whether the item deletes it.
void popupChosen(Menu*, void* data, int)
{
    long code = (long)(intptr_t)data;
    if (!flow.view)
        return;
    if (code & 1)
        _QVMhandleAnnotDeletion((int)(code >> 1));
    else
        _QVMhandleAnnotOpening(flow.view, flow.element, (int)(code >> 1));
}

void addPopupItems(_QvmView* view, unsigned long element)
{
    _QvmContext* context = view->context;
    MenuPopup* menu = view->annotMenu;
    AnnotFields a;
    for (int n = 1; readAnnot(view->book, element, n, &a); ++n) {
        if (n > 1)
            menu->addSeparator();
        _QvmAnnotScriptEntry* entry = kindOf(context, a.linkType);
        if (!entry)
            continue;
        char label[QVM_SCRATCH];
        if (entry->menuStyle >= 0) {
            snprintf(label, sizeof label, QVMlookupString(context, QVM_MSG_OPEN_ANNOTATION, 1),
                     a.title ? a.title : "", a.linkType, a.owner ? a.owner : "");
            menu->addItem(label, popupChosen, (void*)(intptr_t)((long)n << 1));
            menu->setSensitivity(menu->count - 1, a.targetType && *a.targetType);
        }
        if (isUsers(a.owner)) {
            snprintf(label, sizeof label, QVMlookupString(context, QVM_MSG_DELETE_ANNOTATION, 1),
                     a.title ? a.title : "", a.linkType);
            menu->addItem(label, popupChosen, (void*)(intptr_t)(((long)n << 1) | 1));
        }
    }
}

} // namespace

void _QVMforgetAnnotView(_QvmView* view)
{
    if (flow.view == view)
        flow = {nullptr, 0, nullptr, -1};
}

void _QVMhandleViewAnnot(Browser*, void* data, unsigned long element, int clickKind)
{
    auto* view = static_cast<_QvmView*>(data);
    if (!view || view->stamp != QVM_STAMP_ALIVE || !view->book)
        return;
    if (clickKind == DOUBLE_CLICK) {
        _QVMexecuteDefaultAnnot(view);
        return;
    }
    if (!view->annotMenu)
        return;
    view->annotMenu->reset();
    _QVMpointAnnotFlow(view, element);
    addPopupItems(view, element);
    view->annotMenu->popup(view->browser);
}

void _QVMexecuteDefaultAnnot(_QvmView* view)
{
    if (!view->browser || !view->book || !view->book->annotations)
        return;
    unsigned long element = selectionStart(view);
    if (!element)
        return;
    AnnotFields a;
    if (view->frame && readAnnot(view->book, element, 2, &a))
        view->frame->popupAnnotList(view->book->annotations, element);
    else
        _QVMhandleAnnotOpening(view, element, 1);
}

void _QVMhandleAnnotCreation(_QvmView* view, _QvmAnnotScriptEntry* entry)
{
    if (!entry || !view->book)
        return;
    unsigned long element = entry->menuStyle <= 0 ? selectionStart(view) : copiedStart(view);
    flow.view = view;
    flow.element = element;
    if (!element || !view->frame)
        return;
    flow.element = ETgetContainer(view->book->tree, (EtElement)element);
    flow.entry = entry;
    askForTitle(view, "", 0);
}

void _QVMhandleAnnotNaming(_QvmView* view, const char* title, long choice)
{
    int access = (choice < 0 ? -choice : choice) == 1 ? 0 : 1;
    if (!view->book || flow.view != view || !flow.entry)
        return;
    if (!title || !*title) {
        askForTitle(view, nullptr, 1);
        return;
    }
    QVMstartViewWait(view);
    if (_QVMannotNumberOfTitle(view->book, flow.element, title)) {
        askForTitle(view, title, 1);
        QVMendViewWait(view);
        return;
    }
    char named[QVM_SCRATCH];
    snprintf(named, sizeof named, "%s", title);
    unsigned long also = 0;
    void* data = flow.entry->data;
    if ((intptr_t)data == LINKING && flow.entry->menuStyle == LINKING && choice < 0) {
        also = selectionStart(view);
        data = (void*)(intptr_t)BOTH_WAYS;
    }
    unsigned long element = flow.element;
    int made = _QVMcreateAnnotAsUser(view, element, also, named, access, flow.entry, data);
    if (_QVMisObjectSane(view->context, view->book, view))
        QVMendViewWait(view);
    if (made > 0 && _QVMisObjectSane(view->context, view->book, view))
        QVMlaunchAnnot(view, element, named);
}

void _QVMopenSelectedAnnot(_QvmView* view, int n)
{
    if (unsigned long element = selectionStart(view))
        _QVMhandleAnnotOpening(view, element, n);
}

void _QVMdeleteSelectedAnnot(_QvmView* view, int n)
{
    if (!view->browser)
        return;
    _QVMpointAnnotFlow(view, selectionStart(view));
    _QVMhandleAnnotDeletion(n);
}

void _QVMhandleAnnotDeletion(int n)
{
    _QvmView* view = flow.view;
    if (!view || !view->book)
        return;
    _QvmContext* context = view->context;
    if (context->appCallbacks[8].callback) {
        _QVMcallApplicationCallback(context, 8, view, (void*)(uintptr_t)flow.element,
                                    (void*)(intptr_t)n, nullptr);
        return;
    }
    AnnotFields a;
    if (!readAnnot(view->book, flow.element, n, &a))
        return;
    // Another user's annotation lives in a file the user cannot write: it would come back.
    if (!isUsers(a.owner)) {
        _QVMerrorBox(context, QVM_ERR_NOT_YOUR_ANNOTATION, a.title ? a.title : "");
        return;
    }
    flow.awaitingDeletion = n;
    if (view->frame) {
        view->frame->confirmAnnotDeletion(view->book->alias, a.linkType, a.title);
    } else if (context->questionDialog) {
        char question[QVM_SCRATCH_LARGE];
        snprintf(question, sizeof question, QVMlookupString(context, 314, 1), a.linkType,
                 a.title ? a.title : "");
        context->questionDialog->setMessage(question);
        context->questionDialog->popup(-1, -1, deletionReply, nullptr);
    }
}

void _QVMdeleteAnnotConfirm(_QvmView* view)
{
    if (flow.view == view)
        deleteAwaited(view);
}

void _QVMpointAnnotFlow(_QvmView* view, unsigned long element)
{
    flow.view = view;
    flow.element = element;
}

void _QVMdetermineAnnotStatus(_QvmView* view, int annotationSelected)
{
    Ftwin* frame = view->frame;
    if (!frame || !view->browser)
        return;
    bool open = annotationSelected, remove = false;
    if (annotationSelected && view->book && view->book->annotations) {
        AnnotFields a;
        bool found = readAnnot(view->book, selectionStart(view), 1, &a);
        remove = found && isUsers(a.owner);
        open = found && a.targetType && *a.targetType;
    }
    frame->setSensitivity(FTWIN_ANNOT_OPEN, open);
    frame->setSensitivity(FTWIN_ANNOT_DELETE, remove);
}
