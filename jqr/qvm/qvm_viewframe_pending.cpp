// The frame's messages whose parts come later: annotations
// (messages 6 to 9 and 11, items "show-annots", "hide-annots", "annot-open", "annot-delete"),
// the history and library windows and quitting (items "new-journal", "open-journal",
// "open-book", "quit") and help (message 15). Until they land the frame's choice does nothing.
#include "jqr/qvm/qvm_private.h"

void _QVMhandlePendingFrameMessage(_QvmView*, int, void*, void*) {}
