// Quitting from an engine window. Only the host decides whether its process ends: quitting
// runs the host's quit callbacks, and with none registered it does nothing, since the host
// may hold unsaved work the engine knows nothing of.
#include "engine/base/err.h"
#include "jqr/dialog/DialogMessage.h"
#include "jqr/pg/Pg.h"
#include "jqr/qvm/qvm_private.h"

namespace {

enum { QUIT_KIND = 1, YES = 1 };

void quitReply(_DialogReturnStruct* reply, void* context)
{
    if (reply && reply->button == YES)
        _QVMhandleQuitAll(static_cast<_QvmContext*>(context));
}

} // namespace

int _QVMhandleQuitAll(_QvmContext* context)
{
    if (!context || !context->appCallbacks[QUIT_KIND].callback)
        return -1;
    _QVMcallApplicationCallback(context, QUIT_KIND, nullptr, nullptr, nullptr, nullptr);
    return 0;
}

void _QVMquitCommand(_QvmContext* context)
{
    if (!context || !context->pg)
        return;
    int noConfirm = 0;
    context->pg->getResource("opt_noconfirm", &noConfirm);
    if (noConfirm || !context->questionDialog) {
        _QVMhandleQuitAll(context);
        return;
    }
    context->questionDialog->setMessage(QVM_MSG_QUIT_QUESTION);
    context->questionDialog->popup(-1, -1, quitReply, context);
}
