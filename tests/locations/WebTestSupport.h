#ifndef TESTS_SRC_WEBTESTSUPPORT_H
#define TESTS_SRC_WEBTESTSUPPORT_H

// Peers and stand-ins for the web sources' tests: the X application (when a display is
// there), peer servers on 127.0.0.1 started from the fixture script,
// and stand-in programs that record their argument vectors.

#include <sys/wait.h>

#include "locations/framework/InfoLocDB.h"
#include "locations/sources/ProcessRunner.h"
#include "platform/wf/WfApp.h"

#include "support/ReadFile.h"
#include "support/TempDir.h"
#include "support/XTestSupport.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <vector>
#include <sstream>
#include <string>
#include <thread>

#include <sys/stat.h>
#include "vordix_build_paths.h"

// The X application of the test process, made on first use; false without a display.
inline bool haveTestApp()
{
    if (theApplication)
        return true;
    if (!getenv("DISPLAY") || !*getenv("DISPLAY"))
        return false;
    static int argc = 1;
    static char name[] = "vordixtest";
    static char* argv[] = {name, nullptr};
    new WfApp("Vordix", &argc, argv);
    return theApplication != nullptr;
}

inline int countOf(const std::string& text, const std::string& part)
{
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        n++;
    return n;
}

// An executable script below dir.
inline std::string writeScript(const TempDir& dir, const std::string& name, const std::string& body)
{
    std::string path = dir.write(name, "#!/bin/sh\n" + body);
    chmod(path.c_str(), 0755);
    return path;
}

// A stand-in program that appends "[arg]" lines and "--" per run to a record file (in one
// write, so that runs side by side do not mix) and exits with the given status.
inline std::string recordingProgram(const TempDir& dir, const std::string& name,
                                    const std::string& record, int status = 0)
{
    return writeScript(
        dir, name,
        "r=''\nfor a in \"$@\"; do r=\"$r[$a]\n\"; done\nprintf '%s--\\n' \"$r\" >> '" + record +
            "'\nexit " + std::to_string(status) + "\n");
}

// Writes a location database (one location text a line) and its key file; returns its path.
inline std::string writeLocationDatabase(const TempDir& dir, const std::vector<std::string>& lines)
{
    std::string db;
    std::map<std::string, size_t> offsets;
    for (const std::string& line : lines) {
        offsets[line.substr(0, line.find('|'))] = db.size();
        db += line + "\n";
    }
    std::string keys;
    for (auto& entry : offsets)
        keys += entry.first + " " + std::to_string(entry.second) + "\n";
    dir.write("structs.refs.keys", keys);
    return dir.write("structs.refs", db);
}

// Builds the hash-table file of one kind (table type H, manager type M) beside an open
// database: the database's name with suffix appended.
template <class H, class M>
void writeHashTable(InfoLocDB* db, M* mgr, const char* suffix)
{
    H table(db, mgr);
    table.setDataFile(db->dbFile());
    table.build(11);
    FILE* out = fopen((std::string(static_cast<char*>(db->dbName())) + suffix).c_str(), "wb");
    table.writeTable(out);
    fclose(out);
}

// A peer process on 127.0.0.1 from the fixture script, with a directory of its own (port
// file, recorded requests), stopped with the object. root: the document directory of the
// "cgi" peer.
class WebPeer {
public:
    explicit WebPeer(const std::string& mode, const std::string& root = std::string())
    {
        ProcessRunner::Args argv = {
            "python3", std::string(VORDIX_TEST_FIXTURES) + "/web/http_peer.py", mode, _dir.path()};
        if (!root.empty())
            argv.push_back(root);
        _pid = ProcessRunner::startBackground(argv);
        pumpUntil([this] { return readFile(_dir.file("port")).find('\n') != std::string::npos; },
                  30000);
        _port = atoi(readFile(_dir.file("port")).c_str());
    }
    // Waits until the peer has gone: a peer still closing would accept a connection that a
    // test expects refused.
    ~WebPeer()
    {
        if (_pid <= 0)
            return;
        kill(_pid, SIGTERM);
        if (waitpid(_pid, nullptr, 0) < 0)
            pumpUntil([this] { return kill(_pid, 0) != 0; }, 5000);
    }
    WebPeer(const WebPeer&) = delete;
    WebPeer& operator=(const WebPeer&) = delete;

    int port() const { return _port; }
    std::string host() const { return "127.0.0.1:" + std::to_string(_port); }
    std::string requests() const { return readFile(_dir.file("requests")); }

private:
    TempDir _dir;
    pid_t _pid;
    int _port = 0;
};

#endif
