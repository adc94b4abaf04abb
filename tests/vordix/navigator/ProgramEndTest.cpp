// How the navigator program ends: a quitting signal saves the settings and the state as Exit
// does, with or without a dialog open, and quitting during a web-site search that does not
// end, or a manual-page search whose program holds its listing back, stops the search; a
// SOCKS setting that the SOCKS client cannot use never ends it.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "NavigatorTestSupport.h"
#include "RunningNavigator.h"
#include "platform/wf/WfApp.h"
#include "support/TempDir.h"

namespace {

// The two ways a user or a session ends the program.
struct Ending {
    const char* name;
    std::function<int(RunningNavigator&)> end;
};

const std::vector<Ending> endings = {
    {"window manager's delete", [](RunningNavigator& nav) { return nav.close(); }},
    {"SIGTERM", [](RunningNavigator& nav) { return nav.terminate(); }},
};

// The settings file a run leaves, the program ended one way; the run starts from the same
// settings, with options that differ from them, so that only a save at the end writes them.
std::string settingsLeft(const std::string& lib, const Ending& ending)
{
    TempDir home;
    home.write(".vordixrc", "saveOnExit=1\nnetAvailable=0\nVordState:\ncurVord=Index\n");
    RunningNavigator nav(home.path(), {navigatorProgram, "-lib", lib, "-os", "8.4", "-xrm",
                                       "*watchLibrary: False"});
    EXPECT_TRUE(nav.waitWindow("Vordixon -- Ostrel 8.4"));
    EXPECT_EQ(ending.end(nav), 0) << ending.name;
    return readFile(home.file(".vordixrc"));
}

TEST(ProgramEnd, SIGTERMSavesTheSettingsAndStateAsExitDoes)
{
    TempDir libs;
    std::string lib = libs.file("lib");
    makeLibrary(lib, {"8.4"});
    std::string byExit = settingsLeft(lib, endings[0]);
    EXPECT_NE(byExit.find("os=8.4\n"), std::string::npos) << byExit;
    EXPECT_NE(byExit.find("VordState:\n"), std::string::npos) << byExit;
    EXPECT_EQ(settingsLeft(lib, endings[1]), byExit);
}

// A settings file that cannot be written when a quitting signal comes is said on standard
// error, and the program ends: no box waits for an answer that no one may be there to give.
TEST(ProgramEnd, SIGTERMWithAFailedSettingsSaveSaysSoAndEnds)
{
    TempDir libs, home;
    std::string lib = libs.file("lib");
    makeLibrary(lib, {"8.4"});
    std::string settings = home.file(".vordixrc"), errors = libs.file("errors");
    ASSERT_EQ(symlink("gone/.vordixrc", settings.c_str()), 0);
    RunningNavigator nav(
        home.path(), {navigatorProgram, "-lib", lib, "-os", "8.4", "-xrm", "*watchLibrary: False"},
        {}, false, errors);
    ASSERT_TRUE(nav.waitWindow("Vordixon -- Ostrel 8.4"));
    EXPECT_EQ(nav.terminate(), 0);
    std::string said = readFile(errors);
    std::string message = "vordix: Your settings file cannot be written; your settings are not "
                          "saved. " + settings + ": cannot go through gone";
    EXPECT_NE(said.find(message), std::string::npos) << said;
}

// Types a search on the Search tab and starts it.
void search(RunningNavigator& nav, const std::string& words)
{
    std::string id = std::to_string(nav.window());
    ASSERT_TRUE(nav.xdo({"windowfocus", "--sync", id}));
    ASSERT_TRUE(nav.xdo({"type", "--delay", "20", words}));
    ASSERT_TRUE(nav.xdo({"key", "Return"}));
}

// A web-site search service that takes the request and then sends a byte now and then,
// never the end of its reply: a search waiting for it never ends by itself.
class EndlessService {
public:
    EndlessService()
    {
        _listener = loopbackListener(&_port);
        if (_listener < 0)
            return;
        _thread = std::thread([this] { serve(); });
    }
    ~EndlessService()
    {
        _stop = true;
        shutdown(_listener, SHUT_RDWR);
        if (_thread.joinable())
            _thread.join();
        close(_listener);
    }
    std::string host() const { return "127.0.0.1:" + std::to_string(_port); }
    bool asked() const { return _asked; }
    // Whether the client closed the connection.
    bool dropped() const { return _dropped; }

private:
    void serve()
    {
        int client = accept(_listener, nullptr, nullptr);
        if (client < 0)
            return;
        _asked = true;
        const char head[] = "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n";
        bool open = send(client, head, sizeof head - 1, MSG_NOSIGNAL) > 0;
        while (open && !_stop) {
            pollfd p = {client, POLLIN, 0};
            // A closed connection reads as its end; what the client sends is dropped.
            char buffer[4096];
            if (poll(&p, 1, 200) > 0 && read(client, buffer, sizeof buffer) == 0)
                break;
            open = send(client, "x", 1, MSG_NOSIGNAL) == 1;
        }
        _dropped = !_stop;
        close(client);
    }

    int _listener = -1;
    int _port = 0;
    std::thread _thread;
    std::atomic<bool> _asked {false}, _dropped {false}, _stop {false};
};

// Starts the navigator on lib at the Search tab, with home's settings file holding these
// lines and these options, searches for a word, waits until started() holds and ends the
// program the given way: it ends and saves its settings.
void quitDuringSearch(const std::string& lib, const TempDir& home, const std::string& settings,
                      const std::vector<std::string>& options, const std::function<bool()>& started,
                      const Ending& ending)
{
    home.write(".vordixrc", "saveOnExit=1\n" + settings + "VordState:\ncurVord=Search\n");
    std::vector<std::string> argv = {navigatorProgram, "-lib", lib, "-os", "8.3", "-xrm",
                                     "*watchLibrary: False"};
    argv.insert(argv.end(), options.begin(), options.end());
    RunningNavigator nav(home.path(), argv);
    ASSERT_TRUE(nav.waitWindow("Vordixon -- Ostrel 8.3"));
    search(nav, "fonts");
    ASSERT_TRUE(pumpUntil(started, 30000)) << "the search did not start";
    // Within the bound, below the search's own time limit.
    EXPECT_EQ(ending.end(nav), 0);
    std::string saved = readFile(home.file(".vordixrc"));
    EXPECT_NE(saved.find("os=8.3\n"), std::string::npos) << saved;
}

TEST(ProgramEnd, QuittingDuringAWebSiteSearchStopsItAndSaves)
{
    TempDir libs;
    std::string lib = libs.file("lib");
    makeLibrary(lib, {"8.3"});
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.name);
        EndlessService service;
        TempDir home;
        // Manual pages from an empty folder: the machine's own listings may take their whole
        // time limit on a busy machine, which the search waits for before it can stop.
        quitDuringSearch(lib, home,
                         "netAvailable=1\nglimHost=" + service.host() + "\ndefManPath=" +
                             home.path() + "\nmanPathMap=8.3=" + home.path() + "\n",
                         {}, [&] { return service.asked(); }, ending);
        EXPECT_TRUE(pumpUntil([&] { return service.dropped(); }));
    }
}

// A SOCKS_SERVER the SOCKS client cannot use, empty or naming no server, on a machine without
// the client's settings file: the first web-site search says so in the error box, and the
// program lives on to its end.
TEST(ProgramEnd, AnUnusableSocksServerIsSaidInABoxAndTheProgramLivesOn)
{
    TempDir libs;
    std::string lib = libs.file("lib");
    makeLibrary(lib, {"8.3"});
    Display* dpy = theApplication->display();
    for (const char* server : {"", "not a server"}) {
        SCOPED_TRACE(std::string("SOCKS_SERVER=") + server);
        TempDir home;
        home.write(".vordixrc",
                   "saveOnExit=1\nnetAvailable=1\nglimHost=127.0.0.1:1\ndefManPath=" + home.path() +
                       "\nmanPathMap=8.3=" + home.path() + "\nVordState:\ncurVord=Search\n");
        RunningNavigator nav(
            home.path(),
            {navigatorProgram, "-lib", lib, "-os", "8.3", "-xrm", "*watchLibrary: False"},
            {std::string("SOCKS_SERVER=") + server, "SOCKS_CONF=" + home.file("missing.conf")});
        ASSERT_TRUE(nav.waitWindow("Vordixon -- Ostrel 8.3"));
        search(nav, "fonts");
        EXPECT_TRUE(pumpUntil([&] { return shownTitled(dpy, "Error"); }, 30000));
        EXPECT_EQ(kill(nav.pid(), 0), 0) << "the navigator ended by itself";
        EXPECT_EQ(nav.terminate(), 0);
        EXPECT_NE(readFile(home.file(".vordixrc")).find("os=8.3\n"), std::string::npos);
    }
}

// A shell script that a run may start, in dir.
std::string writeProgram(const TempDir& dir, const std::string& name, const std::string& body)
{
    std::string program = dir.write(name, "#!/bin/sh\n" + body);
    chmod(program.c_str(), 0755);
    return program;
}

// A manual program that notes its process id and then holds its listing back for a minute,
// noting when it is over.
std::string writeSlowManual(const TempDir& dir)
{
    return writeProgram(dir, "slowman",
                        "echo $$ > \"$0.started\"\ni=0\n"
                        "while [ $i -lt 600 ]; do sleep 0.1; i=$((i+1)); done\n"
                        "touch \"$0.finished\"\n");
}

TEST(ProgramEnd, QuittingDuringAManualPageSearchStopsItAndSaves)
{
    TempDir libs;
    std::string lib = libs.file("lib");
    makeLibrary(lib, {"8.3"});
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.name);
        TempDir home;
        std::string man = writeSlowManual(home);
        quitDuringSearch(
            lib, home,
            "netAvailable=0\ndefManPath=" + home.path() + "\nmanPathMap=8.3=" + home.path() + "\n",
            {"-xrm", "*manProgram: " + man},
            [&] { return access((man + ".started").c_str(), F_OK) == 0; }, ending);
        // The manual program was stopped with the navigator, while it held its listing back.
        EXPECT_NE(access((man + ".finished").c_str(), F_OK), 0);
        pid_t program = 0;
        std::ifstream(man + ".started") >> program;
        ASSERT_GT(program, 0);
        EXPECT_TRUE(pumpUntil([&] { return kill(program, 0) != 0; }));
    }
}

// A manual program whose listing of a word names two pages at once.
std::string writeQuickManual(const TempDir& dir)
{
    return writeProgram(dir, "quickman",
                        "echo 'fonts (5)            - font files'\n"
                        "echo 'fontlist (1)         - list the fonts'\n");
}

// A dialog of the navigator that may be open when the program is asked to end: how it is
// opened in the window (results shown first or not) and the title of its window.
struct OpenDialog {
    const char* name;
    bool afterResults;
    std::function<bool(RunningNavigator&)> open;
    const char* title;
};

// Clicks the results pane's button at x.
bool clickResultsButton(RunningNavigator& nav, int x)
{
    XWindowAttributes a;
    XGetWindowAttributes(theApplication->display(), nav.window(), &a);
    std::string id = std::to_string(nav.window());
    return nav.xdo({"mousemove", "--window", id, std::to_string(x), std::to_string(a.height - 24),
                    "click", "1"});
}

const std::vector<OpenDialog> openDialogs = {
    {"general preferences", false,
     [](RunningNavigator& nav) { return nav.chooseMenuItem(102, 38); }, "General Preferences"},
    {"location preferences", false,
     [](RunningNavigator& nav) { return nav.chooseMenuItem(102, 60); }, "Location Preferences"},
    {"retrieval hints question", true,
     [](RunningNavigator& nav) { return clickResultsButton(nav, 70); }, "Retrieval Hints"},
    {"narrow", true, [](RunningNavigator& nav) { return clickResultsButton(nav, 165); },
     "Narrow Results"},
    {"cross-reference", true, [](RunningNavigator& nav) { return clickResultsButton(nav, 261); },
     "Cross-Reference"},
    {"history", true, [](RunningNavigator& nav) { return clickResultsButton(nav, 360); },
     "Query History"},
};

// Whatever dialog is open, a quitting signal or the window manager's delete ends the program
// and saves the settings: a dialog that waits for its answer runs an event loop of its own,
// where the quit was taken and then held until the dialog was answered.
TEST(ProgramEnd, AnOpenDialogDoesNotHoldTheEnd)
{
    TempDir libs;
    std::string lib = libs.file("lib");
    makeLibrary(lib, {"8.3"});
    for (const OpenDialog& dialog : openDialogs)
        for (const Ending& ending : endings) {
            SCOPED_TRACE(std::string(dialog.name) + ", " + ending.name);
            TempDir home;
            std::string man = writeQuickManual(home);
            home.write(".vordixrc", "saveOnExit=1\nnetAvailable=0\ndefManPath=" + home.path() +
                                        "\nmanPathMap=8.3=" + home.path() +
                                        "\nVordState:\ncurVord=Search\n");
            RunningNavigator nav(home.path(),
                                 {navigatorProgram, "-lib", lib, "-os", "8.3", "-xrm",
                                  "*watchLibrary: False", "-xrm", "*manProgram: " + man});
            ASSERT_TRUE(nav.waitWindow("Vordixon -- Ostrel 8.3"));
            if (dialog.afterResults) {
                search(nav, "fonts");
                ASSERT_TRUE(pumpUntil(
                    [&] { return resultRows(theApplication->display(), nav.window()).size() == 2; },
                    30000))
                    << "no results";
            }
            ASSERT_TRUE(dialog.open(nav));
            ASSERT_TRUE(nav.xdo({"search", "--sync", "--onlyvisible", "--name", dialog.title}));
            EXPECT_EQ(ending.end(nav), 0);
            std::string saved = readFile(home.file(".vordixrc"));
            EXPECT_NE(saved.find("os=8.3\n"), std::string::npos) << saved;
        }
}

} // namespace
