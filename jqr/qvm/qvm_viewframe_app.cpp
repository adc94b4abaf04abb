// The frame's items and messages that reach beyond the view: quitting, help, and opening or
// deleting the selected element's first annotation.
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "engine/annot/ann.h"
#include "engine/base/os.h"
#include "jqr/browser/Browser.h"
#include "jqr/ftwin/Ftwin.h"
#include "jqr/qvm/qvm_private.h"

namespace {

unsigned long selectedElement(_QvmView* view)
{
    if (!view->browser)
        return 0;
    unsigned long start = 0, end = 0;
    long startOffset = 0, endOffset = 0;
    view->browser->getSelectedRange(&start, &startOffset, &end, &endOffset);
    return start;
}

// Only the user's own annotation is deleted from the frame.
void deleteSelectedAnnot(_QvmView* view)
{
    unsigned long element = selectedElement(view);
    const char* owner = nullptr;
    if (!element || !view->book ||
        !ANNOTgetItem(view->book->annotations, (long)element, 1, nullptr, &owner, nullptr, nullptr,
                      nullptr, nullptr, nullptr) ||
        !owner || strcmp(owner, OSgetLoginId()))
        return;
    _QVMdeleteAnnot(view->book, element, 1);
}

void showFrameHelp(_QvmView* view, const char* command)
{
    char key[QVM_SCRATCH];
    snprintf(key, sizeof key, "%s", command ? command : "");
    _QVMhelpShow(view->context, key);
}

} // namespace

int _QVMhandleAppFrameMessage(_QvmView* view, int message, void* a1, void*)
{
    if (message == FTWIN_MSG_HELP) {
        showFrameHelp(view, static_cast<const char*>(a1));
        return 1;
    }
    if (message != FTWIN_MSG_ITEM)
        return 0;
    switch ((intptr_t)a1) {
    case FTWIN_OPEN_BOOK:
        _QVMshowOpenBookDialog(view->context, view->frame);
        return 1;
    case FTWIN_QUIT:
        _QVMquitCommand(view->context);
        return 1;
    case FTWIN_ANNOT_OPEN:
        if (unsigned long element = selectedElement(view))
            _QVMhandleAnnotOpening(view, element, 1);
        return 1;
    case FTWIN_ANNOT_DELETE:
        deleteSelectedAnnot(view);
        return 1;
    default:
        return 0;
    }
}
