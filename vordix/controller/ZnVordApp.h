// The navigator's application object: the seven command-line options, the main window, and
// the hand-over from later invocations.
#ifndef VORDIX_ZN_VORD_APP_H
#define VORDIX_ZN_VORD_APP_H

#include <string>
#include <vector>

#include "platform/wf/WfApp.h"

class VordixMainWindow;
class WfComponent;

class ZnVordApp : public WfApp {
public:
    static XrmOptionDescRec cmdLineOptions[];
    static const Cardinal numCmdLineOptions;
    static const char* const usage;

    // Leftover arguments end the process with status 1 after the usage line.
    ZnVordApp(char* appClass, int* argc, char** argv);
    ~ZnVordApp() override;

    // Builds and shows the main window, then opens the default library.
    void createWindows();
    // A later invocation handed over: the main window comes to the front.
    void rerun(WfCallbackObject* caller, void* clientData, void* callData);
    VordixMainWindow* vordIx() const { return _mainWindow; }

private:
    static void quitOnSignal(void* self);

    VordixMainWindow* _mainWindow;
    // The command line as started, for the main window's restart command.
    std::vector<std::string> _command;
};

#endif
