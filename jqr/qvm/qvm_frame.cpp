// The application frame window of a context in frame-window mode, the messages its owner
// serves, and the about box.
#include <stdio.h>
#include <string.h>

#include "engine/base/err.h"
#include "engine/base/os.h"
#include "jqr/pg/Pg.h"
#include "jqr/qvm/qvm_private.h"
#include "jqr/qvxwin/Qvxwin.h"
#include "jqr/win/WinBase.h"

namespace {

enum { FRAME_APPLICATION_KIND = 4 };
const char VERSION[] = "v2.3c";
const char ISSUE_FORMAT[] = "Issue: %s %s issue# %ld";

// Only a catalogue text that still is an issue line may serve as the format.
const char* issueFormat(_QvmContext* context)
{
    const char* text = QVMlookupString(context, QVM_MSG_ABOUT_ISSUE, 1);
    return text && strstr(text, "Issue:") ? text : ISSUE_FORMAT;
}

} // namespace

// The frame window has no widget of its own, so the message dialogs stay under the display
// context's shell, where they were made.
void _QVMcreateFrameWindow(_QvmContext* context)
{
    if (!context || !context->pg || context->frameWindow)
        return;
    QvxwinCallback owner = [](Qvxwin* frame, void* data, QvxwinMsg message, void* argument) {
        return _QVMqvxwinCB(frame, data, message, argument);
    };
    context->frameWindow = new Qvxwin(context->pg, nullptr, owner, context, nullptr);
}

char _QVMqvxwinCB(Qvxwin*, void* data, int message, void* argument)
{
    auto* context = static_cast<_QvmContext*>(data);
    if (!context)
        return 0;
    switch (message) {
    case QVXWIN_HISTORY_ON:
    case QVXWIN_HISTORY_OFF:
        QVMshowHistWindow(context, message == QVXWIN_HISTORY_OFF);
        break;
    case QVXWIN_LIBRARY:
        _QVMcreateLibwin(context, nullptr, nullptr, nullptr, nullptr, 1);
        break;
    case QVXWIN_QUIT:
        _QVMquitCommand(context);
        break;
    case QVXWIN_APPLICATION:
        _QVMcallApplicationCallback(context, FRAME_APPLICATION_KIND, argument, nullptr, nullptr,
                                    nullptr);
        break;
    case QVXWIN_HELP:
        _QVMshowHelpOn(context, static_cast<const char*>(argument));
        break;
    default:
        break;
    }
    return 1;
}

int QVMlastWindowClosed(QvmContextId context)
{
    if (!context || !context->pg || !WINtakeManagerClose(context->pg))
        return 0;
    return !WINanyShown(context->pg);
}

void _QVMshowAboutBox(_QvmContext* context)
{
    if (!context || !context->pg)
        return;
    // An empty line, then the issue line.
    char text[QVM_SCRATCH] = "\n";
    snprintf(text + 1, sizeof text - 1, issueFormat(context), VERSION, OSgetBuildPlatform(),
             OSgetIssueNumber(0));
    context->pg->showAboutBox(text);
}
