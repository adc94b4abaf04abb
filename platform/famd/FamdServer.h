// The daemon's event loop: accepts clients on the loopback interface, takes their requests
// and sends them the events of their watches.
#ifndef FAMD_SERVER_H
#define FAMD_SERVER_H

#include "platform/famd/FamdConnection.h"
#include "platform/famd/FamdWatcher.h"

#include <csignal>
#include <map>
#include <memory>
#include <string>

class FamdServer {
public:
    // Connections a user other than the daemon's own may hold at once.
    enum { MAX_USER_CONNECTIONS = 64 };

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
    void serve(FamdConnection& c);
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
    size_t _maxConns;
    // Set when accepting failed for want of descriptors, until a client leaves.
    bool _outOfDescriptors = false;
};

#endif
