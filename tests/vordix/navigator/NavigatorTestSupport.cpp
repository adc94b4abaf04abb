/*
 * Gives the navigator tests one application for the whole test program, along with library files
 * on disk, timed dialog answers and a few socket and window helpers. The application is created
 * through a global test environment, and the dialog helpers rely on its event loop: they only
 * queue a timer and return, so they have to be called before the code that posts the dialog and
 * waits. The timer then polls until the dialog can be answered or its tries run out.
 */
#include <gtest/gtest.h>

#include "NavigatorTestSupport.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <sstream>

#include <Xm/Xm.h>

#include "platform/wf/WfDialogManager.h"
#include "support/WindowWithdrawn.h"
#include "vordix/controller/ZnVordApp.h"
#include "vordix_build_paths.h"

namespace {

// Static and writable, because Xt takes the argument count by address and may change both it and
// the vector.
int testArgc = 1;
char testProgram[] = "navigatortest";
char* testArgv[] = {testProgram, nullptr};

// The program's own resource file, as the run script installs it.
void makeApplication()
{
    new ZnVordApp(const_cast<char*>("Vordix"), &testArgc, testArgv);
    XrmDatabase db = XtDatabase(theApplication->display());
    // False lets entries already in the display's database win over those of the file.
    XrmCombineFileDatabase(VORDIX_SOURCE_DIR "/data/app-defaults/Vordix", &db, False);
}

// The variable exists for its initializer, which registers the environment before main runs.
// GoogleTest owns the object and deletes it.
const ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new XTestApplication(makeApplication));

// State of one pending answer, handed from timer to timer and deleted by answerTimer when it acts
// or gives up. With 500 tries 20 ms apart, the wait lasts about ten seconds.
struct Answer {
    WfDialogManager* dialog;
    std::function<void()> action;
    int tries;
};

// Acts once the dialog is posted and on the screen, as a user would. Posted but never shown
// within the bound, it fails the test and acts all the same, which ends the caller's wait.
void answerTimer(XtPointer data, XtIntervalId*)
{
    Answer* a = static_cast<Answer*>(data);
    bool posted = a->dialog->isPosted() && a->dialog->okButton();
    bool last = --a->tries <= 0;
    if (posted && (shellShown(a->dialog->baseWidget()) || last)) {
        if (last)
            ADD_FAILURE() << "a dialog was posted but never shown";
        // The action runs before the delete, since the function being called is stored in the
        // answer itself.
        a->action();
        delete a;
        return;
    }
    // An Xt timeout fires once, so each further try needs a new one. A dialog that was never
    // posted is dropped here without running the action.
    if (!last)
        XtAppAddTimeOut(theApplication->appContext(), 20, answerTimer, a);
    else
        delete a;
}

} // namespace

// Can be called again on the same library: existing directories are kept, new releases are added,
// and the files of a named release are rewritten.
void makeLibrary(const std::string& lib, const std::vector<std::string>& releases,
                 const std::string& trademarks)
{
    mkdir(lib.c_str(), 0755);
    for (const std::string& r : releases) {
        std::string dir = lib + "/" + r;
        mkdir(dir.c_str(), 0755);
        std::ofstream(dir + "/structs") << r << " structs";
        std::ofstream(dir + "/structs.refs");
        std::ofstream(dir + "/structs.refs.keys");
        std::ofstream(dir + "/structs.tree") << "0|top| |Topics|\n1|files| |Files|\n";
        std::ofstream(dir + "/structs.index") << "i1|Files| | |\n";
        std::ofstream(dir + "/structs.howto") << "copy|file|\n";
        if (!trademarks.empty())
            std::ofstream(dir + "/trademarks") << trademarks;
    }
}

void writeLocations(const std::string& releaseDir, const std::vector<std::string>& lines)
{
    std::string refs, keys;
    std::map<std::string, size_t> offsets;
    for (const std::string& line : lines) {
        // The offset is taken before the line is appended, so it marks the line's first byte.
        // Lines "a|x" and "b|y" give the keys "a 0" and "b 4". A repeated cookie keeps its last
        // offset.
        offsets[line.substr(0, line.find('|'))] = refs.size();
        refs += line + "\n";
    }
    for (const auto& [cookie, offset] : offsets)
        keys += cookie + " " + std::to_string(offset) + "\n";
    std::ofstream(releaseDir + "/structs.refs") << refs;
    std::ofstream(releaseDir + "/structs.refs.keys") << keys;
}

VordPrefs libraryRecord(const std::string& lib, const char* os)
{
    VordPrefs p;
    p.initialized = 1;
    p.lib = lib.c_str();
    p.os = os;
    return p;
}

JmStrArray strArray(std::initializer_list<const char*> texts)
{
    JmStrArray out;
    for (const char* t : texts)
        out.append(JmStr(t));
    return out;
}

// A final newline adds no empty entry, but blank lines inside are kept: "a\n\nb\n" gives "a", ""
// and "b".
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::stringstream s(text);
    for (std::string line; std::getline(s, line);)
        out.push_back(line);
    return out;
}

void actWhenPosted(WfDialogManager* dialog, std::function<void()> action)
{
    XtAppAddTimeOut(theApplication->appContext(), 20, answerTimer,
                    new Answer {dialog, std::move(action), 500});
}

// The string must outlive the wait, as it is filled from the timer. The text is read before the
// press, which may take the dialog down.
void answerWhenPosted(WfDialogManager* dialog, std::string* message)
{
    actWhenPosted(dialog, [dialog, message] {
        *message = dialog->messageText();
        press(dialog->okButton());
    });
}

void press(Widget button)
{
    XtCallCallbacks(button, XmNactivateCallback, nullptr);
}

// The port is left at zero so that the system picks a free one, which getsockname reads back. The
// caller closes the returned socket; on failure the result is -1 and the port is not written.
int loopbackListener(int* port)
{
    int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        listen(listener, 4) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        if (listener >= 0)
            close(listener);
        return -1;
    }
    *port = ntohs(address.sin_port);
    return listener;
}

// Only direct children of the root window are examined, and the title must match exactly.
bool shownTitled(Display* dpy, const std::string& title)
{
    Window root, parent, *children = nullptr;
    unsigned int n = 0;
    if (!XQueryTree(dpy, DefaultRootWindow(dpy), &root, &parent, &children, &n))
        return false;
    bool shown = false;
    for (unsigned int i = 0; i < n && !shown; i++) {
        char* name = nullptr;
        if (XFetchName(dpy, children[i], &name) && name) {
            shown = title == name && viewable(dpy, children[i]);
            XFree(name);
        }
    }
    if (children)
        XFree(children);
    return shown;
}
