// The frame's messages whose parts come later: annotation creation and the annotation list
// (messages 6 to 9 and 11, items "show-annots", "hide-annots"), the history and library windows
// (items "new-journal", "open-journal", "open-book"). Until they land the frame's choice does
// nothing; quitting, help and opening or deleting the selected annotation are served.
#include "jqr/qvm/qvm_private.h"

void _QVMhandlePendingFrameMessage(_QvmView* view, int message, void* a1, void* a2)
{
    _QVMhandleAppFrameMessage(view, message, a1, a2);
}
