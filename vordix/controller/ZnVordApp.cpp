#include "vordix/controller/ZnVordApp.h"

#include <X11/Xutil.h>

#include <cstdlib>
#include <iostream>

#include "vordix/controller/VordixMainWindow.h"
#include "locations/sources/WfHelpAPI.h"
#include "platform/wf/WfQuitOnSignals.h"
#include "vordix_build_paths.h"

XrmOptionDescRec ZnVordApp::cmdLineOptions[] = {
    {const_cast<char*>("-lib"), const_cast<char*>("*library"), XrmoptionSepArg, nullptr},
    {const_cast<char*>("-os"), const_cast<char*>("*os"), XrmoptionSepArg, nullptr},
    {const_cast<char*>("-brevialib"), const_cast<char*>("*breviaLib"), XrmoptionSepArg, nullptr},
    {const_cast<char*>("-defbrevialib"), const_cast<char*>("*defBreviaLib"), XrmoptionSepArg,
     nullptr},
    {const_cast<char*>("-breviaosmap"), const_cast<char*>("*breviaOSMap"), XrmoptionSepArg,
     nullptr},
    {const_cast<char*>("-quorvellib"), const_cast<char*>("*quorVelLib"), XrmoptionSepArg, nullptr},
    {const_cast<char*>("-taskcardlib"), const_cast<char*>("*taskCardLib"), XrmoptionSepArg,
     nullptr},
};

const Cardinal ZnVordApp::numCmdLineOptions = 7;

const char* const ZnVordApp::usage =
    "Usage: vordix [-lib library_path] [-os ostrel_version] [-brevialib brevia_path] "
    "[-defbrevialib brevia_path] [-breviaosmap brevia_map] [-quorvellib quorvel_path] "
    "[-taskcardlib taskcard_path]";

ZnVordApp::ZnVordApp(char* appClass, int* argc, char** argv)
    : WfApp(appClass, argc, argv, nullptr, 0), _mainWindow(nullptr), _command(argv, argv + *argc)
{
    // Started straight from a build tree, the navigator still shows its words, not the names
    // of its resources.
    addFallbackResources(VORDIX_RESOURCE_FILES);
    *argc = parseCommandLine(cmdLineOptions, numCmdLineOptions);
    if (*argc >= 2) {
        std::cerr << "Unrecognized arguments: ";
        for (int i = 1; i < *argc; i++)
            std::cerr << argv[i] << " ";
        std::cerr << "\n" << usage << "\n";
        std::exit(1);
    }
    setVersionString("vordVersion");
}

ZnVordApp::~ZnVordApp() = default;

void ZnVordApp::createWindows()
{
    // Context help from every window goes to the help server of this display.
    KWBHelpInit(display(), className(), nullptr);
    // A navigator ended by its user or the session saves its settings and state as on Exit,
    // from the moment its window can be seen: the signal is taken by the event loop, which
    // runs once the windows are made.
    WfQuitOnSignals(appContext(), quitOnSignal, this);
    _mainWindow = new VordixMainWindow("vordIx");
    _mainWindow->show();
    std::vector<char*> words;
    for (std::string& word : _command)
        words.push_back(&word[0]);
    XSetCommand(display(), XtWindow(_mainWindow->baseWidget()), words.data(),
                static_cast<int>(words.size()));
    _mainWindow->openDefault();
}

void ZnVordApp::quitOnSignal(void* self)
{
    static_cast<ZnVordApp*>(self)->quitYourself();
}

void ZnVordApp::rerun(WfCallbackObject*, void*, void*)
{
    _mainWindow->show();
    _mainWindow->raise();
    _mainWindow->open();
}
