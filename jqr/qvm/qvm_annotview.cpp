// Annotations from a view: adding one as the user through its annotation kind, opening one
// into a live object, deleting one. Annotations come from files other users write, so the
// object an annotation opens is limited: another user's annotation opens only notes and links,
// and no annotation starts a program.
#include <stdio.h>
#include <string.h>
#include <strings.h>

#include <string>

#include "engine/annot/ann.h"
#include "engine/base/err.h"
#include "engine/base/ili.h"
#include "engine/base/os.h"
#include "engine/base/stp.h"
#include "engine/base/utlattr.h"
#include "jqr/qvm/qvm_private.h"

namespace {

// Annotations are opened, created and deleted here by element and number, with titles first turned
// into numbers. An opened annotation leaves a record in the book's openAnnots under its owner,
// title and element, so opening it again refreshes the live object and deleting it first takes
// that object down. Both paths must build the same key: owner u1, title Plan and element 12 give
// u1.Plan.12. Creation runs the kind's create first, which may fill in the target, and then stores
// the item and saves the user's file.
std::string openKey(const char* owner, const char* title, unsigned long element)
{
    return std::string(owner ? owner : "") + "." + (title ? title : "") + "." +
           std::to_string(element);
}

bool isOwn(const char* owner)
{
    return owner && !strcmp(owner, OSgetLoginId());
}

// Notes and links for everybody's annotations; anything registered but the program launcher
// for the user's own. Another user's note must be a note of that user: its attributes could
// name the reader's own notes, which would then open for writing.
bool mayOpen(const char* owner, const char* targetType, const char* targetValue)
{
    if (!strcasecmp(targetType, "jqr-note")) {
        // Starts empty, so a target value that yields no owner matches no named owner, and the
        // note is refused unless the annotation is the user's own.
        char noteOwner[QVM_SCRATCH] = "";
        UTILgetAttr(targetValue, "owner", noteOwner, sizeof noteOwner, nullptr);
        return isOwn(owner) || (owner && !strcmp(noteOwner, owner));
    }
    if (!strcasecmp(targetType, "jqr-link"))
        return true;
    // The comparison ignores case, so no spelling of the launcher's name in other letters gets
    // through.
    return isOwn(owner) && strcasecmp(targetType, "jqr-launch") != 0;
}

_QvmAnnotScriptEntry* annotScript(_QvmContext* context, const char* name)
{
    return name ? static_cast<_QvmAnnotScriptEntry*>(
                      ILISTinqDataByFName(context->annotScripts, name))
                : nullptr;
}

void constructObject(_QvmView* view, _QvmScriptEntry* script, unsigned long element,
                     const char* targetValue, const std::string& key)
{
    _QvmBook* book = view->book;
    QVMstartViewWait(view);
    // The construct call receives this record while it is still zeroed; script, view and element
    // are filled in only after it succeeds.
    auto* exref = static_cast<_QvmExref*>(OScalloc(sizeof(_QvmExref)));
    void* result =
        exref ? script->construct(view, script->data, exref, element, targetValue) : nullptr;
    if (result && _QVMisObjectSane(view->context, book, view)) {
        exref->script = script;
        exref->ownerView = view;
        exref->isAnnot = 1;
        exref->clientData = result;
        exref->element = element;
        // From here the pool holds the record. When construct gives nothing the record is freed
        // instead, so a later opening does not find a record without an object.
        STRPOOLadd(book->openAnnots, key.c_str(), exref);
    } else {
        OSfree(exref);
    }
    if (_QVMisObjectSane(view->context, book, view))
        QVMendViewWait(view);
}

} // namespace

// Gives the lowest number with this title, or 0 when there is none, which works as false because
// numbers start at 1. Owners are not compared, so another user's annotation of the same title
// counts too.
int _QVMannotNumberOfTitle(_QvmBook* book, unsigned long element, const char* title)
{
    const char* each;
    for (int n = 1; ANNOTgetItem(book->annotations, (long)element, n, &each, nullptr, nullptr,
                                 nullptr, nullptr, nullptr, nullptr);
         ++n)
        if (each && !strcmp(each, title))
            return n;
    return 0;
}

// A result of 0 means the request was taken up, not that an object exists: what construct gave is
// not passed back.
int _QVMhandleAnnotOpening(_QvmView* view, unsigned long element, int n)
{
    if (!view || !view->book || !view->context)
        return -1;
    _QvmContext* context = view->context;
    // Callback 7 replaces the whole opening below; the application gets the element and the
    // number.
    if (context->appCallbacks[7].callback) {
        _QVMcallApplicationCallback(context, 7, view, (void*)(uintptr_t)element, (void*)(intptr_t)n,
                                    nullptr);
        return 0;
    }
    const char *title, *owner, *targetType, *targetValue;
    if (!ANNOTgetItem(view->book->annotations, (long)element, n, &title, &owner, nullptr, nullptr,
                      nullptr, &targetType, &targetValue))
        return -1;
    std::string key = openKey(owner, title, element);
    // Looked up before the target is examined, so a second opening does not build a second object
    // under the same key. A script without refresh leaves the live object as it is.
    if (auto* open = static_cast<_QvmExref*>(STRPOOLfind(view->book->openAnnots, key.c_str()))) {
        if (open->script && open->script->refresh)
            open->script->refresh(view, open->clientData, open, element);
        return 0;
    }
    if (!targetType || !*targetType)
        return -1;
    // Decided before the script is looked up, so a refused kind never reaches its construct.
    if (!mayOpen(owner, targetType, targetValue ? targetValue : "")) {
        ERRraise(context->err, QVM_ERR_ANNOTATION_KIND_REFUSED, targetType);
        return -1;
    }
    auto* script = static_cast<_QvmScriptEntry*>(STRPOOLfind(context->scripts, targetType));
    if (!script) {
        _QVMerrorBox(context, QVM_ERR_UNKNOWN_SCRIPT, targetType);
        return -1;
    }
    if (script->construct)
        constructObject(view, script, element, targetValue ? targetValue : "", key);
    return 0;
}

int QVMlaunchAnnot(QvmViewId view, unsigned long element, const char* title)
{
    if (!view || !view->book || !title)
        return -1;
    int n = _QVMannotNumberOfTitle(view->book, element, title);
    const char* targetType = nullptr;
    // Tested here as well as in the opening step, because there the application's callback comes
    // before the test and would be called for an annotation with no target.
    if (!n ||
        !ANNOTgetItem(view->book->annotations, (long)element, n, nullptr, nullptr, nullptr, nullptr,
                      nullptr, &targetType, nullptr) ||
        !targetType || !*targetType)
        return -1;
    return _QVMhandleAnnotOpening(view, element, n);
}

int QVMaddAnnotationAsUser(QvmViewId view, unsigned long element, char* title, int access,
                           const char* scriptName)
{
    if (!view || !view->book || !view->context || !title)
        return -1;
    _QvmAnnotScriptEntry* entry = annotScript(view->context, scriptName);
    if (!entry)
        return -1;
    // The title may have its quotes replaced during creation, and the launch then uses the stored
    // form. A result of 0 from creation means stored with nothing to open, so only a positive one
    // is launched.
    if (_QVMcreateAnnotAsUser(view, element, 0, title, access, entry, entry->data) > 0)
        QVMlaunchAnnot(view, element, title);
    return 0;
}

int _QVMcreateAnnotAsUser(_QvmView* view, unsigned long element, unsigned long also, char* title,
                          int access, _QvmAnnotScriptEntry* entry, void* data)
{
    // _QVMaddAnnotation refuses a title with an apostrophe, so it's becomes it_s here. This comes
    // before create, so that the kind and the store see the same title.
    for (char* c = title; *c; ++c)
        if (*c == '"' || *c == '\'')
            *c = '_';
    // Both start empty, so a kind without a create function still stores an annotation, one with
    // no target.
    char targetType[QVM_SCRATCH] = "", targetValue[QVM_SCRATCH] = "";
    int made = entry->create ? entry->create(view->book, data, title, access, element, targetType,
                                             targetValue, view)
                             : 0;
    // A negative result means the kind gave up, and nothing is stored.
    if (made < 0)
        return made;
    // The access argument serves as a visibility here: 1 stores the item with access 0 and
    // rewrites the public file, 0 stores it with access 1 and rewrites the private one. Failure
    // also covers an item that was added but whose file could not be written.
    if (_QVMaddAnnotation(view->book, element, also, title, access, entry->name, targetType,
                          targetValue) != 0) {
        ERRraise(view->context->err, QVM_ERR_ANNOTATION_NOT_STORED);
        return -1;
    }
    return made;
}

int _QVMdeleteAnnot(_QvmBook* book, unsigned long element, int n)
{
    if (!book || !book->context || !book->annotations)
        return -1;
    const char *title, *owner, *linkType, *targetValue;
    int access;
    if (!ANNOTgetItem(book->annotations, (long)element, n, &title, &owner, &access, nullptr,
                      &linkType, nullptr, &targetValue))
        return -1;
    // The live object goes first, while the item's title and owner can still be read to form its
    // key.
    std::string key = openKey(owner, title, element);
    if (auto* open = static_cast<_QvmExref*>(STRPOOLfind(book->openAnnots, key.c_str()))) {
        // The script's destroy is handed the record, so it must run before the record is removed.
        if (open->script && open->script->destroy)
            open->script->destroy(open->ownerView, open->clientData, open, element);
        QVMremoveExref(open->ownerView, open);
    }
    _QvmAnnotScriptEntry* entry = annotScript(book->context, linkType);
    if (!entry) {
        ERRraise(book->context->err, QVM_ERR_NO_SUCH_ANNOTATION);
        return -1;
    }
    // Called while the item is still stored, as its target value is passed along.
    if (entry->destroy)
        entry->destroy(book, entry->data, element, access == 0, targetValue);
    // Turns the stored access back into a visibility: access 0 becomes 1, so only the public file
    // is rewritten, and access 1 becomes 0 for the private one.
    return _QVMremoveAnnotation(book, element, n, access == 0 ? 1 : 0) == 0 ? 0 : -1;
}

int QVMdeleteAnnotation(QvmBookId book, unsigned long element, const char* title)
{
    if (!book || !book->annotations || !title)
        return -1;
    // When several annotations share the title, the one with the lowest number is deleted.
    int n = _QVMannotNumberOfTitle(book, element, title);
    return n ? _QVMdeleteAnnot(book, element, n) : -1;
}
