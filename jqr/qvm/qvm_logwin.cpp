// The error-log window: the per-process log file shown in a read-only text window, to which
// every routed message is appended while it exists.
#include <fcntl.h>
#include <unistd.h>

#include "engine/base/err.h"
#include "engine/base/os.h"
#include "engine/base/path.h"
#include "jqr/edit/Edit.h"
#include "jqr/qvm/qvm_private.h"

namespace {

void closeLogWindow(void* data)
{
    auto* context = static_cast<_QvmContext*>(data);
    Edit* window = context->logWindow;
    context->logWindow = nullptr;
    delete window;
}

void logWindowMessage(Edit* edit, EditMessage message, void* argument)
{
    auto* context = static_cast<_QvmContext*>(edit->clientData);
    switch (message) {
    case EDIT_CLOSE:
        closeLogWindow(context);
        break;
    case EDIT_APPLICATION:
        _QVMcallApplicationCallback(context, 4, argument, nullptr, nullptr, nullptr);
        break;
    case EDIT_HELP: // help comes with the application windows
    case EDIT_SAVE:
        break;
    }
}

// An empty log of the user's own when there is none yet.
void touchLog(const char* path)
{
    if (OSfile(path) == 1)
        return;
    int fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0)
        close(fd);
}

} // namespace

int QVMshowErrorWindow(QvmContextId context)
{
    if (!context || !context->pg)
        return 2;
    char path[PATH_BUFSIZE];
    const char* log = _QVMlogPath(context, path);
    if (log)
        touchLog(log);
    if (!context->logWindow) {
        QVMstartWait(context);
        Edit* window =
            new Edit(context->pg, context->frameWindow, "log",
                     QVMlookupString(context, ANN_MSG_KIND_ERROR_LOG, 1), logWindowMessage);
        window->clientData = context;
        window->setEditable(0);
        window->setCloseInfo(closeLogWindow, context);
        if (log)
            window->load(log);
        context->logWindow = window;
        QVMendWait(context);
    }
    context->logWindow->map();
    context->logWindow->raise();
    return 0;
}
