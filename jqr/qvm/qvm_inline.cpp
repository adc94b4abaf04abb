// The bridge from the browser's inline objects of notations it cannot draw itself to the
// custom inline factory that the application registered with the context.
#include "jqr/browser/Browser.h"
#include "jqr/qvm/qvm_private.h"

namespace {

// The context of a live view, or of one being destroyed (its browser's objects go then).
_QvmContext* factoryOf(void* data)
{
    auto* view = static_cast<_QvmView*>(data);
    bool known = view && (view->stamp == QVM_STAMP_ALIVE || view->stamp == QVM_STAMP_DEAD);
    return known ? view->context : nullptr;
}

char createInline(Browser*, void* data, const char* name, WinObj* parent, int width,
                  WinObj** window, void** objectData)
{
    auto* view = static_cast<_QvmView*>(data);
    _QvmContext* context = view && view->stamp == QVM_STAMP_ALIVE ? view->context : nullptr;
    if (!context || !context->customCreate)
        return 0;
    QvmGui parentGui = *_QVMbuildGUI(context, parent);
    QvmGui made = parentGui;
    made.window = nullptr;
    if (context->customCreate(static_cast<_QvmView*>(data), context->customData, name, &parentGui,
                              width, &made, objectData) != 0 ||
        !made.window)
        return 0;
    // The wrapper goes when the browser removes the object, not with the factory's widget.
    WinObj* wrapper = _QVMbuildWinObj(context, &made);
    wrapper->setSelfDestroy(0);
    *window = wrapper;
    return 1;
}

void resizeInline(Browser*, void* data, const char*, int width, WinObj* window, void* objectData)
{
    _QvmContext* context = factoryOf(data);
    if (!context || !context->customResize || !window)
        return;
    int x = 0, y = 0, w = 0, height = 0;
    window->getGeometry(&x, &y, &w, &height);
    QvmGui gui = *_QVMbuildGUI(context, window);
    context->customResize(static_cast<_QvmView*>(data), context->customData, width, height, &gui,
                          objectData);
}

void destroyInline(Browser*, void* data, WinObj* window, void* objectData)
{
    _QvmContext* context = factoryOf(data);
    if (!context || !context->customDestroy) {
        delete window;
        return;
    }
    QvmGui gui = *_QVMbuildGUI(context, window);
    // The wrapper goes first: the factory may destroy the widget the wrapper still names.
    delete window;
    context->customDestroy(static_cast<_QvmView*>(data), context->customData, &gui, objectData);
}

} // namespace

void _QVMregisterViewInlineProcs(_QvmView* view)
{
    view->browser->registerInlineProcs(createInline, resizeInline, destroyInline);
}
