// The built-in annotation kinds (bookmark, hyperlink, note) are registered at context creation;
// their note objects come with the views. Until then making or removing one through the
// registry fails plainly.
#include "jqr/qvm/qvm_private.h"

int _QVMcreateNoteAnnotation(QvmBookId, void*, const char*, int, unsigned long, const char*,
                             const char*, QvmViewId)
{
    return -1;
}

int _QVMdestroyNoteAnnotation(QvmBookId, void*, unsigned long, int, const char*) { return -1; }
