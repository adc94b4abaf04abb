#include "platform/wf/WfRunOnce2.h"
#include "vordix/controller/ZnVordApp.h"

#include <X11/Xlib.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    // Asked before any display opens or another navigator is told to come forward.
    if (argc == 2 && (!strcmp(argv[1], "--help") || !strcmp(argv[1], "-h"))) {
        printf("%s\n", ZnVordApp::usage);
        return 0;
    }
    // Before any display opens: movie playback draws on the navigator's display from threads
    // of its own.
    XInitThreads();
    WfRunOnce2 runOnce(0);
    runOnce.notifyOthers(argv, argc, 1, nullptr);
    ZnVordApp* app = new ZnVordApp(const_cast<char*>("Vordix"), &argc, argv);
    runOnce.takeCharge();
    app->createWindows();
    runOnce.addCallback(WfRunOnce2::invokedCallback, app, &ZnVordApp::rerun);
    return app->run();
}
