// This program is also the option panel of the tests: started through a link named
// <printer>.gui with the panel variable set, it is a small X client before any test runs.
// It records its arguments and surroundings in <dir>/<printer>.seen and does what
// <dir>/<printer>.panel asks, one word a line:
//   geometry=+X+Y   where its window goes
//   icononly        its window is named for the printer only by its icon name
//   say=TEXT        written in one write to standard output once its window is mapped
//                   (\n in TEXT stands for a line end)
//   exit            ends after saying

#include "PrintUiFixture.h"

#include <X11/Shell.h>
#include <X11/StringDefs.h>
#include <Xm/Label.h>

#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

namespace {

struct PanelOrder {
    std::string geometry, say;
    bool iconOnly = false, exitAfter = false;
};

PanelOrder panelOrder;

std::vector<std::string> commandLine()
{
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    std::vector<std::string> words;
    for (std::string word; std::getline(in, word, '\0');)
        words.push_back(word);
    return words;
}

PanelOrder readOrder(const std::string& path)
{
    PanelOrder o;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("geometry=", 0) == 0)
            o.geometry = line.substr(9);
        else if (line == "icononly")
            o.iconOnly = true;
        else if (line == "exit")
            o.exitAfter = true;
        else if (line.rfind("say=", 0) == 0)
            for (size_t i = 4; i < line.size(); i++)
                o.say += line.compare(i, 2, "\\n") == 0 ? (i++, '\n') : line[i];
    }
    return o;
}

void onMap(Widget, XtPointer, XEvent* event, Boolean*)
{
    static bool said;
    if (event->type != MapNotify || said)
        return;
    said = true;
    if (!panelOrder.say.empty())
        (void)!write(1, panelOrder.say.data(), panelOrder.say.size());
    if (panelOrder.exitAfter)
        _exit(0);
}

[[noreturn]] void runPanel(const std::string& dir, std::vector<std::string> words)
{
    std::string name = words[0];
    {
        std::ofstream seen(dir + "/" + name + ".seen", std::ios::app);
        for (const std::string& w : words)
            seen << "arg=" << w << "\n";
        const char* path = getenv("XUSERFILESEARCHPATH");
        seen << "XUSERFILESEARCHPATH=" << (path ? path : "") << "\n";
        int tty = open("/dev/tty", O_RDWR);
        seen << "tty=" << (tty >= 0 ? "yes" : "no") << "\n";
        seen << "session=" << (getsid(0) == getpid() ? "own" : "shared") << "\n";
        seen << "pid=" << getpid() << "\n";
    }
    panelOrder = readOrder(dir + "/" + name + ".panel");
    if (panelOrder.iconOnly)
        words[0] = "elsewhere";
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(&w[0]);
    argv.push_back(nullptr);
    int argc = int(words.size());
    Arg args[3];
    Cardinal n = 0;
    if (!panelOrder.geometry.empty()) {
        XtSetArg(args[n], XtNgeometry, panelOrder.geometry.c_str());
        n++;
    }
    if (panelOrder.iconOnly) {
        XtSetArg(args[n], XtNiconName, name.c_str());
        n++;
        XtSetArg(args[n], XtNtitle, "elsewhere");
        n++;
    }
    XtAppContext app;
    Widget top = XtOpenApplication(&app, "PuiTestPanel", nullptr, 0, &argc, argv.data(), nullptr,
                                   applicationShellWidgetClass, args, n);
    std::string text = "Options of " + name;
    XmString label = XmStringCreateLocalized(&text[0]);
    Arg labelArgs[3];
    XtSetArg(labelArgs[0], XmNlabelString, label);
    XtSetArg(labelArgs[1], XmNwidth, 220);
    XtSetArg(labelArgs[2], XmNheight, 120);
    XtCreateManagedWidget("options", xmLabelWidgetClass, top, labelArgs, 3);
    XmStringFree(label);
    XtAddEventHandler(top, StructureNotifyMask, False, onMap, nullptr);
    XtRealizeWidget(top);
    for (;;)
        XtAppProcessEvent(app, XtIMAll);
}

struct PanelStart {
    PanelStart()
    {
        const char* dir = getenv(puiPanelVariable);
        std::vector<std::string> words = commandLine();
        if (!dir || words.empty() || words[0].find("test_print_ui") != std::string::npos)
            return;
        runPanel(dir, words);
    }
};

PanelStart panelStart;

} // namespace
