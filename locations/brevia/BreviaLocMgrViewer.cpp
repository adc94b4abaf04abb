// Starting the online-book viewer: the process table tells which libraries running viewers
// serve; a viewer for this library is started in the background when none serves it.
#include "locations/brevia/BreviaLocMgr.h"

#include <dirent.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "locations/sources/ProcessRunner.h"
#include "locations/books/JmBookDialogs.h"
#include "locations/brevia/uxtBroker.h"
#include "platform/wf/WfSharedDialogs.h"

namespace {

const char kUsualLibrary[] = "/usr/share/Brevia/library";
// The most one-second waits for a started viewer to own its selection.
const int kStartWaits = 9;

std::string readProcFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A display name without its screen number: ":1.0" and ":1" are one display.
std::string displayOf(std::string name)
{
    size_t colon = name.rfind(':');
    size_t dot = colon == std::string::npos ? colon : name.find('.', colon);
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// The display a viewer process shows on: its "-display" argument, else its DISPLAY; empty
// when neither can be read (another user's process).
std::string processDisplay(const std::string& dir, const std::string& args)
{
    size_t option = args.find(" -display ");
    if (option != std::string::npos) {
        size_t start = option + 10, end = args.find(' ', start);
        return args.substr(start, end == std::string::npos ? end : end - start);
    }
    // Each setting follows a NUL, the first one too once one is put before it.
    std::string environment = std::string(1, '\0') + readProcFile(dir + "/environ");
    size_t at = environment.find(std::string("\0DISPLAY=", 9));
    if (at == std::string::npos)
        return "";
    size_t start = at + 9, end = environment.find('\0', start);
    return environment.substr(start, end == std::string::npos ? end : end - start);
}

} // namespace

JmStr BreviaLocMgr::viewerLibrary(const JmStr& args)
{
    const char* text = args;
    const char* option = strstr(text, " -l ");
    if (!option)
        return JmStr(kUsualLibrary);
    const char* start = option + 4;
    const char* end = strchr(start, ' ');
    return end ? JmStr(start, static_cast<unsigned int>(end - start)) : JmStr(start);
}

bool BreviaLocMgr::servesLibrary(const JmStr& running, const JmStr& libPath)
{
    unsigned int n = running.length();
    if (n == 0 || n > libPath.length() || strncmp(running, libPath, n) != 0)
        return false;
    // A prefix only counts at a directory boundary: "/a/lib" does not serve "/a/library".
    return n == libPath.length() || running[n - 1] == '/' || libPath[n] == '/';
}

void BreviaLocMgr::findRunningBrevias(JmStrArray& libs)
{
    libs.removeAll();
    std::string display = displayOf(KWBBreviaDisplayName());
    const char* ours = display.c_str();
    DIR* proc = opendir("/proc");
    if (!proc) {
        jmPostMessage(JM_ERROR_DIALOG, JM_POST_BLOCKED,
                      "Can't check for running ULMO BreVia processes.\n"
                      "If you have an BreVia view open,\nplease quit it now.");
        return;
    }
    while (struct dirent* entry = readdir(proc)) {
        if (entry->d_name[0] < '0' || entry->d_name[0] > '9')
            continue;
        std::string dir = std::string("/proc/") + entry->d_name;
        std::string comm = readProcFile(dir + "/comm");
        if (!comm.empty() && comm.back() == '\n')
            comm.pop_back();
        if (comm != "brevia" && comm != "uxt")
            continue;
        std::string args = readProcFile(dir + "/cmdline");
        for (char& c : args)
            if (c == '\0')
                c = ' ';
        // A viewer on another display (another user's, another session's) serves none of ours.
        std::string shown = processDisplay(dir, args);
        if (*ours && !shown.empty() && displayOf(shown) != ours)
            continue;
        JmStr lib = viewerLibrary(JmStr(args.c_str()));
        if (lib.length() > 0)
            libs.append(lib);
    }
    closedir(proc);
}

void BreviaLocMgr::maybeStartBrevia()
{
    // Viewers that serve no display of ours (those of other displays, other users' tests)
    // do not matter: only when one owns this display's selection are the running ones asked.
    JmStrArray libs;
    if (KWBBreviaRunning())
        findRunningBrevias(libs);
    bool different = false;
    for (unsigned int i = 0; i < libs.length() && !different; i++)
        different = !servesLibrary(libs[i], _libPath);
    if (different) {
        if (WfMessageDialog* warning = getTheWarningDialog())
            warning->setButtonLabels("Continue", nullptr, nullptr);
        jmPostMessage(JM_WARNING_DIALOG, JM_POST_BLOCKED,
                      "ULMO BreVia is already running, but is using a different library "
                      "directory.\nPlease quit this running BreVia before selecting "
                      "\"Continue\".\nOtherwise, launches of BreVia books may not work "
                      "correctly.");
    } else if (libs.length() > 0) {
        return;
    }
    if (_breviaStarted && KWBBreviaRunning())
        return;
    startViewer();
}

// The viewer runs in the background; the navigator polls for its selection, but never waits
// for the viewer to end.
void BreviaLocMgr::startViewer()
{
    if (ProcessRunner::startBackground(
            {static_cast<char*>(_viewer), "-l", static_cast<char*>(_libPath)}) >= 0) {
        // Tested at once and after each wait but the last.
        bool seen = KWBBreviaRunning();
        for (int waits = 1; !seen && waits <= kStartWaits; waits++) {
            KWBBreviaWaitSecond();
            seen = waits < kStartWaits && KWBBreviaRunning();
        }
        if (seen) {
            _breviaStarted = 1;
            return;
        }
    }
    jmPostMessage(JM_ERROR_DIALOG, JM_POST_BLOCKED, "Couldn't start ULMO BreVia.");
}
