// The application callback slots (19 kinds, six of them lists), property value functions, the
// current values of a style-sheet script and the custom inline-object factory.
#include "engine/base/ili.h"
#include "engine/base/os.h"
#include "engine/base/stp.h"
#include "engine/book/et.h"
#include "engine/script/scr.h"
#include "jqr/qvm/qvm_private.h"

namespace {

// True for the kinds whose slot keeps a list of callbacks instead of a single one. In such a slot
// data is the _Ilist, and _QVMdestroyAllApplicationCallbackVectors casts and frees it on this
// answer alone, so adding and destroying must both go by this test.
bool isVectorKind(int kind)
{
    return kind == 1 || kind == 9 || kind == 10 || kind == 11 || kind == 16 || kind == 17;
}

} // namespace

// Makes the list on first use, through the caller's pointer. After a -1 the pointer may therefore
// refer to a new, empty list, which the caller still owns.
int _QVMaddVectorEntry(_Ilist** list, QvmAnyProc callback, void* data)
{
    if (!*list)
        *list = ILISTnew(0, 1, nullptr, nullptr);
    auto* entry = static_cast<_QvmVectorEntry*>(OScalloc(sizeof(_QvmVectorEntry)));
    if (!*list || !entry) {
        OSfree(entry);
        return -1;
    }
    entry->callback = callback;
    entry->data = data;
    // The list holds the entry only once this succeeds, so on failure it is freed here.
    if (!ILISTaddL(*list, nullptr, entry)) {
        OSfree(entry);
        return -1;
    }
    return 0;
}

// Frees the entries and the list, but not the data pointers in the entries, which belong to
// whoever registered them.
void _QVMdeleteCallbackVector(_Ilist* list)
{
    if (!list)
        return;
    ILISTstartSequence(list, 1);
    void* entry;
    while (ILISTnextSequence(list, nullptr, &entry))
        OSfree(entry);
    ILISTdestroy(list);
}

void _QVMwalkCallbackVector(_Ilist* list, void (*visit)(_QvmVectorEntry* entry, void* data),
                            void* data)
{
    if (!list)
        return;
    // A visitor runs application code that may add to the list or start another walk. The position
    // is kept with the list and not passed in, so each walk gets its own duplicate.
    _Ilist* entries = _QVMdupIlist(list);
    ILISTstartSequence(entries, 1);
    void* entry;
    while (ILISTnextSequence(entries, nullptr, &entry))
        if (static_cast<_QvmVectorEntry*>(entry)->callback)
            visit(static_cast<_QvmVectorEntry*>(entry), data);
    ILISTdestroy(entries);
}

// Has the signature of an application callback, with the list in the place of data, so that it can
// sit in a slot and be called like a single callback. The answers of the individual callbacks are
// dropped and the result is 0.
int _QVMcallCallbackVector(QvmContextId context, void* list, void* a, void* b, void* c, void* d)
{
    if (!context || !list)
        return 0;
    struct Call {
        QvmContextId context;
        void *a, *b, *c, *d;
    } call = {context, a, b, c, d};
    _QVMwalkCallbackVector(
        static_cast<_Ilist*>(list),
        [](_QvmVectorEntry* entry, void* data) {
            auto* k = static_cast<Call*>(data);
            // Entries store a general function pointer. The cast is valid only because lists
            // walked here are filled with callbacks of this type.
            reinterpret_cast<QvmApplicationCallbackProc>(entry->callback)(k->context, entry->data,
                                                                          k->a, k->b, k->c, k->d);
        },
        &call);
    return 0;
}

int _QVMaddApplicationCallback(_QvmContext* context, int kind, QvmApplicationCallbackProc callback,
                               void* data)
{
    if (!context) {
        // Without a context only the error callback can be set, as the default one.
        if (kind != QVM_ERROR_CALLBACK)
            return -1;
        _QVMsetDefaultErrorCallback(callback, data);
        return 0;
    }
    if (kind < 0 || kind >= QVM_CALLBACK_KINDS)
        return -1;
    _QVMsetCallbackSlot(context->appCallbacks[kind], isVectorKind(kind), callback, data,
                        static_cast<QvmApplicationCallbackProc>(_QVMcallCallbackVector));
    return 0;
}

int QVMaddApplicationCallback(QvmContextId context, int kind, QvmApplicationCallbackProc callback,
                              void* data)
{
    return _QVMaddApplicationCallback(context, kind, callback, data);
}

// For a list kind this hands back what the slot holds, the list and not one application's data.
// Either out pointer may be null.
int QVMinqApplicationCallback(QvmContextId context, int kind, QvmApplicationCallbackProc* callback,
                              void** data)
{
    if (!context || kind < 0 || kind >= QVM_CALLBACK_KINDS)
        return -1;
    if (callback)
        *callback = context->appCallbacks[kind].callback;
    if (data)
        *data = context->appCallbacks[kind].data;
    return 0;
}

// An empty slot and a callback that answers 0 look the same here. A caller that must tell them
// apart tests the slot first, as openLibraryBook does.
int _QVMcallApplicationCallback(_QvmContext* context, int kind, void* a, void* b, void* c, void* d)
{
    if (!context || kind < 0 || kind >= QVM_CALLBACK_KINDS)
        return 0;
    _QvmAppCallback& slot = context->appCallbacks[kind];
    return slot.callback ? slot.callback(context, slot.data, a, b, c, d) : 0;
}

void _QVMdestroyAllApplicationCallbackVectors(_QvmContext* context)
{
    for (int kind = 0; kind < QVM_CALLBACK_KINDS; kind++) {
        _QvmAppCallback& slot = context->appCallbacks[kind];
        if (isVectorKind(kind) && slot.data) {
            _QVMdeleteCallbackVector(static_cast<_Ilist*>(slot.data));
            // Cleared together with the list, so a later call finds an empty slot instead of
            // walking freed memory.
            slot.callback = nullptr;
            slot.data = nullptr;
        }
    }
}

int QVMaddPropertyValueFunction(QvmContextId, const char* name, QvmPropertyValueProc fn)
{
    _Script* interpreter = SCRIPTinqInternalId();
    if (!interpreter || !SCRIPTaddFunction(interpreter, name, fn))
        return -1;
    return 0;
}

// Returns 0 even when no script is being evaluated, so callers must test the values: without a
// tree, bookName and book come back null.
int QVMgetCurrentValues(QvmContextId context, QvmBookId* book, char** bookName,
                        unsigned long* element)
{
    _Et* tree = nullptr;
    unsigned long current = 0;
    SCRIPTgetInfo(&tree, nullptr, &current, nullptr);
    if (element)
        *element = current;
    if (bookName)
        *bookName = tree ? const_cast<char*>(ETgetName(tree, (EtElement)current)) : nullptr;
    if (book) {
        *book = nullptr;
        if (context && tree) {
            char* key;
            void* data;
            STRPOOLstartSeq(context->books);
            // Ends at the first book whose tree is the current one, since a set *book stops the
            // loop.
            while (!*book && STRPOOLnextSeq(context->books, &key, &data))
                if (data && static_cast<_QvmBook*>(data)->tree == tree)
                    *book = static_cast<_QvmBook*>(data);
        }
    }
    return 0;
}

int QVMaddCustomInlineScript(QvmContextId context, QvmInlineScriptConstructProc create,
                             QvmInlineScriptResizeProc resize, QvmInlineScriptDestroyProc destroy,
                             void* data)
{
    if (!context)
        return -1;
    context->customCreate = create;
    context->customResize = resize;
    context->customDestroy = destroy;
    context->customData = data;
    return 0;
}
