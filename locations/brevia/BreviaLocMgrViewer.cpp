// Starting the online-book viewer: the process table tells which libraries the user's running
// viewers on this display serve; a viewer for this library is started in the background when
// none serves it.
#include "locations/brevia/BreviaLocMgr.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "locations/sources/ProcessRunner.h"
#include "locations/books/JmBookDialogs.h"
#include "locations/brevia/uxtBroker.h"
#include "platform/wf/WfSharedDialogs.h"

namespace {

const char kUsualLibrary[] = "/usr/share/Brevia/library";
// The seconds a started viewer has to own its selection.
const int kStartWaits = 9;

std::string readProcFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The NUL-separated words of a process file.
std::vector<std::string> procWords(const std::string& path)
{
    std::vector<std::string> words;
    std::string text = readProcFile(path);
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\0', at);
        if (end == std::string::npos)
            end = text.size();
        words.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return words;
}

// The display a process talks to: its toolkit option -display, else its DISPLAY.
std::string processDisplay(const std::string& dir, const std::vector<std::string>& args)
{
    for (size_t i = 1; i + 1 < args.size(); i++)
        if (args[i] == "-display")
            return args[i + 1];
    for (const std::string& word : procWords(dir + "/environ"))
        if (word.compare(0, 8, "DISPLAY=") == 0)
            return word.substr(8);
    return std::string();
}

bool ownedByUs(const std::string& dir)
{
    struct stat st;
    return stat(dir.c_str(), &st) == 0 && st.st_uid == getuid();
}

} // namespace

bool BreviaLocMgr::sameDisplay(const JmStr& a, const JmStr& b)
{
    // "host:N.S": the screen does not matter, and an empty host or "unix" is the local one.
    auto server = [](std::string name) {
        size_t colon = name.rfind(':');
        if (colon == std::string::npos)
            return std::string();
        size_t dot = name.find('.', colon);
        if (dot != std::string::npos)
            name.erase(dot);
        if (name.compare(0, colon, "unix") == 0)
            name.erase(0, colon);
        return name;
    };
    std::string left = server(static_cast<const char*>(a));
    return !left.empty() && left == server(static_cast<const char*>(b));
}

JmStr BreviaLocMgr::viewerLibrary(const std::vector<std::string>& args)
{
    for (size_t i = 1; i < args.size(); i++)
        if (args[i] == "-l")
            return JmStr(i + 1 < args.size() ? args[i + 1].c_str() : "");
    return JmStr(kUsualLibrary);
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
    DIR* proc = opendir("/proc");
    if (!proc) {
        jmPostMessage(JM_ERROR_DIALOG, JM_POST_BLOCKED, "breviaProcErr");
        return;
    }
    JmStr display(KWBBreviaDisplayName());
    while (struct dirent* entry = readdir(proc)) {
        if (entry->d_name[0] < '0' || entry->d_name[0] > '9')
            continue;
        std::string dir = std::string("/proc/") + entry->d_name;
        std::string comm = readProcFile(dir + "/comm");
        if (!comm.empty() && comm.back() == '\n')
            comm.pop_back();
        // Other users' viewers, and ours on other displays, never get our requests.
        if ((comm != "brevia" && comm != "uxt") || !ownedByUs(dir))
            continue;
        std::vector<std::string> args = procWords(dir + "/cmdline");
        if (!sameDisplay(JmStr(processDisplay(dir, args).c_str()), display))
            continue;
        JmStr lib = viewerLibrary(args);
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
        // The request waits for the answer: the warning asks the user to quit the other viewer
        // first, and this library's viewer is started after it.
        if (WfMessageDialog* warning = getTheWarningDialog())
            warning->setButtonLabels("Continue", nullptr, nullptr);
        jmPostMessage(JM_WARNING_DIALOG, JM_POST_WAIT, "breviaOtherLibWarn");
    } else if (libs.length() > 0) {
        return;
    }
    // A viewer that is starting is not started twice, however often the user clicks meanwhile.
    if ((_breviaStarted && KWBBreviaRunning()) || KWBBreviaStarting())
        return;
    startViewer();
}

// The viewer runs in the background; the navigator waits for its selection in its event loop,
// never for the viewer to end.
void BreviaLocMgr::startViewer()
{
    pid_t viewer = ProcessRunner::startBackground(
        {static_cast<char*>(_viewer), "-l", static_cast<char*>(_libPath)});
    if (viewer < 0)
        viewerStarted(this, 0);
    else if (KWBBreviaRunning())
        viewerStarted(this, 1);
    else if (!KWBBreviaAwaitViewer(kStartWaits, viewerStarted, this, viewer))
        viewerStarted(this, 0);
}

void BreviaLocMgr::viewerStarted(void* self, int seen)
{
    if (seen)
        static_cast<BreviaLocMgr*>(self)->_breviaStarted = 1;
    else
        jmPostMessage(JM_ERROR_DIALOG, JM_POST_BLOCKED, "breviaStartErr");
}
