// A view's callback slots: kind 0, the list called when the view is destroyed, and the single
// kinds 1 (top element), 2 (resize) and 3 (horizontal scroll).
#include "engine/base/ili.h"
#include "jqr/qvm/qvm_private.h"

namespace {

// Callbacks sit in an array on the view, indexed by kind, and the functions that take a kind check
// its range before indexing. Kind 0 is set in list form, with _QVMcallViewCallbackVector as the
// slot's callback and the list as its data. _QVMcallViewCallback can therefore dispatch a list and
// a single callback in the same way.
bool validKind(int kind)
{
    return kind >= 0 && kind < QVM_VIEW_CALLBACKS;
}

} // namespace

int _QVMcallViewCallbackVector(QvmViewId view, void* vector, void* a, void* b, void* c)
{
    if (!view)
        return 0;
    struct Call {
        QvmViewId view;
        void *a, *b, *c;
    } call = {view, a, b, c};
    _QVMwalkCallbackVector(
        static_cast<_Ilist*>(vector),
        [](_QvmVectorEntry* entry, void* data) {
            auto* k = static_cast<Call*>(data);
            // The entry's own data is passed on, not the list. Results of the listed callbacks are
            // dropped, so a kind 0 call cannot report anything but 0.
            reinterpret_cast<QvmViewCallback>(entry->callback)(k->view, entry->data, k->a, k->b,
                                                               k->c);
        },
        &call);
    return 0;
}

void _QVMdestroyAllViewCallbackVectors(_QvmView* view)
{
    _QvmViewCallback& slot = view->callbacks[0];
    _QVMdeleteCallbackVector(static_cast<_Ilist*>(slot.data));
    // Both fields are cleared once the list is deleted, so a later kind 0 call finds no callback
    // instead of walking a freed list.
    slot.callback = nullptr;
    slot.data = nullptr;
}

int _QVMcallViewCallback(_QvmView* view, int kind, void* a, void* b, void* c)
{
    if (!view || !validKind(kind))
        return 0;
    _QvmViewCallback& slot = view->callbacks[kind];
    return slot.callback ? slot.callback(view, slot.data, a, b, c) : 0;
}

int QVMaddViewCallback(QvmViewId view, int kind, QvmViewCallback callback, void* data)
{
    if (!view || !validKind(kind))
        return -1;
    _QVMsetCallbackSlot(view->callbacks[kind], kind == 0, callback, data,
                        static_cast<QvmViewCallback>(_QVMcallViewCallbackVector));
    return 0;
}

int QVMinqViewCallback(QvmViewId view, int kind, QvmViewCallback* callback, void** data)
{
    if (!view || !validKind(kind))
        return -1;
    if (callback)
        *callback = view->callbacks[kind].callback;
    if (data)
        *data = view->callbacks[kind].data;
    return 0;
}
