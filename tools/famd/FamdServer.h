// The daemon's event loop: accepts clients on the loopback interface, takes their requests
// and sends them the events of their watches.
#ifndef FAMD_SERVER_H
#define FAMD_SERVER_H

#include "tools/famd/FamdConnection.h"
#include "tools/famd/FamdWatcher.h"

#include <csignal>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>

class FamdServer {
public:
    // The share of a user other than root and the daemon's own: connections held at once, and
    // output left unread on all of them together (beyond it, the connection that adds to it
    // ends). Of all connections the daemon can hold, the last RESERVED_CONNECTIONS are kept
    // for root and the daemon's own user.
    enum { MAX_USER_CONNECTIONS = 64, MAX_USER_BACKLOG = 16 << 20, RESERVED_CONNECTIONS = 16 };
    // Requests of one connection taken in one turn of the loop, before the other connections'
    // turn: a client that sends many at once waits, not everyone else.
    enum { REQUESTS_PER_TURN = 8 };

    FamdServer();
    ~FamdServer();
    FamdServer(const FamdServer&) = delete;
    FamdServer& operator=(const FamdServer&) = delete;

    // Listens on 127.0.0.1 at port (0: any free port).
    bool listen(unsigned short port, std::string* error);
    unsigned short port() const;
    // Serves until *stop is set by a signal that the caller keeps blocked outside the wait.
    void run(const volatile sig_atomic_t* stop, const sigset_t* waitMask);

private:
    bool accepting() const;
    void accept();
    static bool privileged(uid_t uid) { return uid == 0 || uid == geteuid(); }
    void transfer(FamdConnection& c, short revents);
    void takeRequests(FamdConnection& c);
    bool requestsWaiting() const;
    void sent(FamdConnection& c, size_t before);
    void handle(FamdConnection& c, const std::string& message);
    void watch(FamdConnection& c, const struct FamdRequest& r);
    void setLogLevel(const FamdConnection& c, int level);
    void emit(int fd, const std::string& text);
    void drop(int fd);
    void dropBroken();

    int _listen;
    FamdWatcher _watcher;
    std::map<int, std::unique_ptr<FamdConnection>> _conns;
    std::map<uid_t, int> _userConns;
    std::map<uid_t, size_t> _userOutput;
    size_t _maxConns;
    // Set when accepting failed for want of descriptors, until a client leaves.
    bool _outOfDescriptors = false;
};

#endif
