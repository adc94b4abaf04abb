#include "platform/wf/WfApp.h"
#include "platform/wf/WfRunOnce2.h"
#include "vordix/controller/ZnVordApp.h"

#include <X11/Xlib.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    // Asked before any display opens or another navigator is told to come forward.
    if (argc == 2 && (!strcmp(argv[1], "--help") || !strcmp(argv[1], "-h"))) {
        printf("%s\n", ZnVordApp::usage);
        return 0;
    }
    std::string problem = WfApp::environmentProblem();
    if (!problem.empty()) {
        fprintf(stderr, "vordix: %s\n", problem.c_str());
        return 1;
    }
    // Before any display opens: movie playback draws on the navigator's display from threads
    // of its own.
    XInitThreads();
    // The command line as typed: the application takes its own options out of argv.
    std::vector<char*> typed(argv, argv + argc);
    typed.push_back(nullptr);
    // Made before another navigator is told, so that arguments it does not know end this
    // process with the usage line and status 1 rather than going to the other one unseen.
    ZnVordApp* app = new ZnVordApp(const_cast<char*>("Vordix"), &argc, argv);
    WfRunOnce2 runOnce(0);
    runOnce.notifyOthers(typed.data(), (int)typed.size() - 1, 1, nullptr);
    runOnce.takeCharge();
    app->createWindows();
    runOnce.addCallback(WfRunOnce2::invokedCallback, app, &ZnVordApp::rerun);
    return app->run();
}
