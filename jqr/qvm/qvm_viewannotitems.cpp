// The annotation items of a view's frame: one item per annotation script of the context (a
// start item before it for a script that links two places), made disabled and switched with
// the view's selection.
#include <stdio.h>

#include "engine/base/err.h"
#include "engine/base/ili.h"
#include "jqr/ftwin/Ftwin.h"
#include "jqr/menu/Menu.h"
#include "jqr/qvm/qvm_private.h"

namespace {

enum { LINKING = 2 };

const char* itemLabel(_QvmContext* context, int message, const char* label)
{
    snprintf(context->scratch3, QVM_SCRATCH, QVMlookupString(context, message, 1),
             label ? label : "");
    return context->scratch3;
}

// Calls fn(entry) for each annotation script of the context in list order.
template <typename Fn>
void forEachAnnotScript(_QvmContext* context, Fn fn)
{
    _Ilist* entries = _QVMdupIlist(context->annotScripts);
    ILISTstartSequence(entries, 1);
    void* data;
    while (ILISTnextSequence(entries, nullptr, &data))
        fn(static_cast<_QvmAnnotScriptEntry*>(data));
    ILISTdestroy(entries);
}

} // namespace

void _QVMaddAnnotMenuItems(_QvmView* view)
{
    _QvmContext* context = view->context;
    Ftwin* frame = view->frame;
    if (!context->pg || !frame || !frame->_annotMenu)
        return;
    int first = frame->_annotMenu->count;
    view->annotItemBase = first;
    forEachAnnotScript(context, [&](_QvmAnnotScriptEntry* entry) {
        if (entry->menuStyle == LINKING)
            frame->addAnnotMenuItem(FTWIN_MSG_ANNOT_START,
                                    itemLabel(context, QVM_MSG_START_ANNOTATION, entry->label),
                                    entry);
        frame->addAnnotMenuItem(FTWIN_MSG_ANNOT_ITEM,
                                itemLabel(context, QVM_MSG_NEW_ANNOTATION, entry->label), entry);
    });
    for (int index = first; index < frame->_annotMenu->count; index++)
        frame->setAnnotMenuStatus(index, 0);
}

void _QVMsetAnnotItemStatus(_QvmView* view, bool selected, bool copied)
{
    Ftwin* frame = view->frame;
    if (!frame || !frame->_annotMenu)
        return;
    int index = view->annotItemBase;
    forEachAnnotScript(view->context, [&](_QvmAnnotScriptEntry* entry) {
        if (entry->menuStyle <= 0) {
            frame->setAnnotMenuStatus(index++, selected);
        } else if (entry->menuStyle == 1) {
            frame->setAnnotMenuStatus(index++, copied);
        } else if (entry->menuStyle == LINKING) {
            frame->setAnnotMenuStatus(index++, selected);
            frame->setAnnotMenuStatus(index++, selected && copied);
        } else {
            index++;
        }
    });
}
