#include "platform/wf/WfRunOnce2.h"
#include "vordix/controller/ZnVordApp.h"

int main(int argc, char** argv)
{
    WfRunOnce2 runOnce(0);
    runOnce.notifyOthers(argv, argc, 1, nullptr);
    ZnVordApp* app = new ZnVordApp(const_cast<char*>("Vordix"), &argc, argv);
    runOnce.takeCharge();
    app->createWindows();
    runOnce.addCallback(WfRunOnce2::invokedCallback, app, &ZnVordApp::rerun);
    return app->run();
}
