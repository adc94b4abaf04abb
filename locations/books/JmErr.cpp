/*
 * Ties a relay object to a book engine context for its whole life and shows the table warning on
 * request. The constructor registers errCB, which calls processTableErr, and queueShowErr leads
 * through an Xt work procedure to showErr. Pressing the dialog's second button sets _cancelErr,
 * after which showErr returns without a dialog.
 */
#include "locations/books/JmErr.h"

#include <stdint.h>

#include "locations/books/JmBookText.h"
#include "platform/wf/WfGetResource.h"
#include "platform/wf/WfSharedDialogs.h"

JmErr::JmErr(QvmContextId ctx)
    : _lastErr(0), _lastErrWidget(nullptr), _cancelErr(0), _workProcId(0), _ctx(ctx)
{
    // A virtual call made during construction reaches JmErr's own className, so a derived class
    // gets these labels from JmErr's resources too.
    _acceptLabel = jmResourceOr("okLabel", className(), "Ok");
    _killLabel = jmResourceOr("killLabel", className(), "Kill Message");
    QVMsetErrCallback(ctx, errCB, this);
}

JmErr::~JmErr()
{
    // A work procedure still waiting would run with a deleted relay.
    if (_workProcId)
        XtRemoveWorkProc(_workProcId);
    // A callback left registered would reach a relay that is gone.
    QvmApplicationCallbackProc callback = nullptr;
    void* data = nullptr;
    if (_ctx && QVMisLiveContext(_ctx) &&
        QVMinqApplicationCallback(_ctx, QVM_ERROR_CALLBACK, &callback, &data) == 0 &&
        callback == errCB && data == this)
        QVMsetErrCallback(_ctx, nullptr, nullptr);
}

// Does nothing here; a derived class overrides it to react.
void JmErr::processTableErr()
{
}

const char* JmErr::className() const
{
    return "JmErr";
}

int JmErr::errCB(QvmContextId, void* clientData, void*, void* number, void*, void*)
{
    // The error number travels in the pointer itself, not behind it.
    if (clientData && static_cast<int>(reinterpret_cast<intptr_t>(number)) == TABLE_ERROR)
        static_cast<JmErr*>(clientData)->processTableErr();
    return 0;
}

Boolean JmErr::showErr(XtPointer clientData)
{
    JmErr* relay = static_cast<JmErr*>(clientData);
    relay->_workProcId = 0; // returning True removes it
    if (relay->_cancelErr)
        return True;
    const char* message = WfGetResource("narrowErr", relay->className());
    WfMessageDialog* dialog = getTheWarningDialog();
    if (dialog) {
        dialog->setButtonLabels(relay->_acceptLabel, relay->_killLabel, nullptr);
        dialog->postModal(message ? message : "", nullptr, cancelErrCB, nullptr, relay, nullptr,
                          nullptr, relay->_lastErrWidget);
    }
    relay->setLastErr(0, nullptr);
    return True;
}

void JmErr::cancelErrCB(void* clientData)
{
    static_cast<JmErr*>(clientData)->setCancelErr(1);
}

void JmErr::queueShowErr(XtAppContext app)
{
    // Calls made while one is still waiting add nothing, so several errors lead to one warning.
    if (!_workProcId)
        _workProcId = XtAppAddWorkProc(app, showErr, this);
}

void JmErr::setLastErr(int errorNumber, Widget w)
{
    _lastErr = errorNumber;
    _lastErrWidget = w;
}
