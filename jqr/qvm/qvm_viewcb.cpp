// A view's callback slots: kind 0, the list called when the view is destroyed, and the single
// kinds 1 (top element), 2 (resize) and 3 (horizontal scroll).
#include "engine/base/ili.h"
#include "jqr/qvm/qvm_private.h"

namespace {

bool validKind(int kind) { return kind >= 0 && kind < QVM_VIEW_CALLBACKS; }

}  // namespace

int _QVMcallViewCallbackVector(QvmViewId view, void* vector, void* a, void* b, void* c)
{
    if (!view || !vector)
        return 0;
    // A copy: an entry may add further ones, or destroy the view.
    _Ilist* entries = _QVMdupIlist(static_cast<_Ilist*>(vector));
    ILISTstartSequence(entries, 1);
    void* data;
    while (ILISTnextSequence(entries, nullptr, &data)) {
        auto* entry = static_cast<_QvmVectorEntry*>(data);
        if (entry->callback)
            reinterpret_cast<QvmViewCallback>(entry->callback)(view, entry->data, a, b, c);
    }
    ILISTdestroy(entries);
    return 0;
}

void _QVMdestroyAllViewCallbackVectors(_QvmView* view)
{
    _QvmViewCallback& slot = view->callbacks[0];
    _QVMdeleteCallbackVector(static_cast<_Ilist*>(slot.data));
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
