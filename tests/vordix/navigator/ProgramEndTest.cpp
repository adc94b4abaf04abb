// How the navigator program ends: a quitting signal saves the settings and the state as Exit
// does, and quitting during a web-site search that does not end stops the search.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "NavigatorTestSupport.h"
#include "RunningNavigator.h"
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
        home.write(".vordixrc", "saveOnExit=1\nnetAvailable=1\nglimHost=" + service.host() +
                                    "\ndefManPath=" + home.path() + "\nmanPathMap=8.3=" +
                                    home.path() + "\nVordState:\ncurVord=Search\n");
        RunningNavigator nav(home.path(), {navigatorProgram, "-lib", lib, "-os", "8.3", "-xrm",
                                           "*watchLibrary: False"});
        ASSERT_TRUE(nav.waitWindow("Vordixon -- Ostrel 8.3"));
        std::string id = std::to_string(nav.window());
        ASSERT_TRUE(nav.xdo({"windowfocus", "--sync", id}));
        ASSERT_TRUE(nav.xdo({"type", "--delay", "20", "fonts"}));
        ASSERT_TRUE(nav.xdo({"key", "Return"}));
        ASSERT_TRUE(pumpUntil([&] { return service.asked(); }, 30000))
            << "the search did not ask the service";
        EXPECT_EQ(ending.end(nav), 0);
        EXPECT_TRUE(pumpUntil([&] { return service.dropped(); }));
        std::string saved = readFile(home.file(".vordixrc"));
        EXPECT_NE(saved.find("os=8.3\n"), std::string::npos) << saved;
    }
}

} // namespace
