// The frame's items and messages that reach beyond the view: quitting and help.
#include <stdint.h>
#include <stdio.h>

#include "jqr/ftwin/Ftwin.h"
#include "jqr/qvm/qvm_private.h"

// Serves what a frame asks of the whole application, namely help, the open-book dialog and
// quitting, with a return of 1 for a request that was served and 0 for one that was not.
void _QVMshowHelpOn(_QvmContext* context, const char* command)
{
    char key[QVM_SCRATCH];
    // A null command becomes an empty key, and a long one is cut to QVM_SCRATCH - 1 characters.
    snprintf(key, sizeof key, "%s", command ? command : "");
    _QVMhelpShow(context, key);
}

int _QVMhandleAppFrameMessage(_QvmView* view, int message, void* a1, void*)
{
    if (message == FTWIN_MSG_HELP) {
        _QVMshowHelpOn(view->context, static_cast<const char*>(a1));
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
    default:
        return 0;
    }
}
