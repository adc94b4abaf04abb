// Watching the current release directory through the file-alteration monitor, so that a
// library updated while the navigator runs is read again.
#include "vordix/controller/Vord.h"

#include <X11/StringDefs.h>

#include <cstdlib>
#include <cstring>

#include "vordix/watch/DWK.h"
#include "platform/wf/WfApp.h"
#include "platform/wf/WfGetResource.h"
#include "platform/wf/WfSharedDialogs.h"

bool Vord::watchWanted()
{
    return !_w ||
           WfGetResource(_w, "watchLibrary", theApplication->className(), XtRBoolean, "True") != 0;
}

void Vord::setupMonitor(JmStr dir)
{
    closeMonitor();
    if (!watchWanted())
        return;
    // The daemon's program number is the system's unless the resource names another.
    JmStr program = stringResource("monitorProgram", "391002");
    DWKSetProgram(strtoul(program, nullptr, 10));
    DWKConnection* connection = new DWKConnection {-1, nullptr};
    if (DWKOpen(connection) < 0) {
        getTheWarningDialog()->postBlocked("dwkWarn");
        delete connection;
        return;
    }
    DWKRequest* request = new DWKRequest {0};
    if (DWKMonitorDirectory(connection, dir, request, nullptr) < 0) {
        getTheWarningDialog()->postBlocked("dwkWarn");
        DWKClose(connection);
        delete connection;
        delete request;
        return;
    }
    _dwkConnection = connection;
    _dwkRequest = request;
    _dwkInputId = XtAppAddInput(theApplication->appContext(), connection->fd,
                                reinterpret_cast<XtPointer>(XtInputReadMask), fileMonitorCB, this);
}

void Vord::closeMonitor()
{
    if (_dwkInputId) {
        XtRemoveInput(_dwkInputId);
        _dwkInputId = 0;
    }
    if (!_dwkConnection)
        return;
    if (_dwkRequest) {
        DWKCancelMonitor(_dwkConnection, _dwkRequest);
        delete _dwkRequest;
        _dwkRequest = nullptr;
    }
    DWKClose(_dwkConnection);
    delete _dwkConnection;
    _dwkConnection = nullptr;
}

void Vord::fileMonitorCB(XtPointer clientData, int*, XtInputId*)
{
    static_cast<Vord*>(clientData)->checkMonitor();
}

// Everything already received is handled now: one read can bring a burst of messages (the
// listing that follows the start of a watch), and Xt calls again only when more bytes arrive.
// The listing's existence reports are not changes.
void Vord::checkMonitor()
{
    while (_dwkConnection && DWKPending(_dwkConnection)) {
        DWKEvent event;
        std::memset(&event, 0, sizeof event);
        int got = DWKNextEvent(_dwkConnection, &event);
        if (got < 0) {
            monitorLost();
            return;
        }
        if (got == 0)
            return;
        if (event.code == DWK_CREATED || event.code == DWK_CHANGED) {
            closeMonitor();
            requestRestart();
            return;
        }
    }
}

// A closed connection stays readable: without closing it here the input callback would run
// without end.
void Vord::monitorLost()
{
    closeMonitor();
    getTheWarningDialog()->postBlocked("dwkWarn");
}

void Vord::requestRestart()
{
    getTheWarningDialog()->postBlocked("updateDetectWarn");
    applySettingsWhenFree(true, VordPrefs(), false);
}
