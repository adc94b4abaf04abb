/*
 * Runs a single-threaded poll loop that joins client sockets to the inotify watcher. Bytes from a
 * client pass through serve() and handle() to the watcher, whose events come back through emit()
 * to the connection with that descriptor. The descriptor is the key on both sides, so the watcher
 * and _conns must forget it together. A failing connection is only marked broken, and dropBroken()
 * removes it at the end of the round. listen() must succeed before run().
 */
#include "platform/famd/FamdServer.h"

#include "platform/famd/FamdAccess.h"
#include "platform/famd/FamdLog.h"
#include "platform/famd/FamdRequest.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

// The callback holds this object's address, so the server must stay where it was built.
FamdServer::FamdServer()
    : _listen(-1), _watcher([this](int fd, const std::string& text) { emit(fd, text); })
{
}

FamdServer::~FamdServer()
{
    _conns.clear();
    if (_listen >= 0)
        close(_listen);
}

bool FamdServer::listen(unsigned short port, std::string* error)
{
    if (_watcher.fd() < 0) {
        *error = "inotify is not available";
        return false;
    }
    _listen = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    int on = 1;
    // Lets a restarted daemon bind its port while old connections still linger in TIME_WAIT.
    setsockopt(_listen, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in addr;
    memset(&addr, 0, sizeof addr);
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(port);
    if (_listen < 0 || bind(_listen, (sockaddr*)&addr, sizeof addr) < 0 ||
        ::listen(_listen, 16) < 0) {
        *error = strerror(errno);
        return false;
    }
    return true;
}

// Asks the kernel, because after listen(0) only the kernel knows which port was chosen.
unsigned short FamdServer::port() const
{
    sockaddr_in addr;
    socklen_t n = sizeof addr;
    if (getsockname(_listen, (sockaddr*)&addr, &n) < 0)
        return 0;
    return ntohs(addr.sin_port);
}

void FamdServer::run(const volatile sig_atomic_t* stop, const sigset_t* waitMask)
{
    while (!*stop) {
        // Rebuilt each round: places 0 and 1 are fixed and clients start at 2. POLLOUT is asked
        // for only with output waiting, since a writable socket would otherwise end every wait at
        // once.
        std::vector<pollfd> fds = {{_listen, POLLIN, 0}, {_watcher.fd(), POLLIN, 0}};
        for (auto& kv : _conns)
            fds.push_back({kv.first, (short)(POLLIN | (kv.second->hasOutput() ? POLLOUT : 0)), 0});
        // waitMask applies only during the wait, so a signal arriving after the test of *stop
        // still interrupts it; EINTR then leads back to that test.
        if (ppoll(fds.data(), fds.size(), nullptr, waitMask) < 0) {
            if (errno != EINTR)
                famdLog(0, "poll: %s", strerror(errno));
            continue;
        }
        if (fds[0].revents & POLLIN)
            accept();
        if (fds[1].revents & POLLIN)
            _watcher.readEvents();
        for (size_t i = 2; i < fds.size(); i++) {
            auto it = _conns.find(fds[i].fd);
            if (it != _conns.end() && fds[i].revents)
                serve(*it->second);
        }
        dropBroken();
    }
}

void FamdServer::accept()
{
    int fd = accept4(_listen, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0)
        return;
    auto c = std::make_unique<FamdConnection>(fd);
    famdLog(1, "client %d connected, uid %ld", fd, (long)c->uid());
    _conns[fd] = std::move(c);
}

void FamdServer::serve(FamdConnection& c)
{
    // The flush sends output left over from earlier rounds, for which POLLOUT was asked.
    if (!c.receive() || !c.flush()) {
        c.setBroken();
        return;
    }
    std::string message;
    int got = 0;
    // Answering a request can itself break the connection through emit(), so broken() is tested
    // before each one.
    while (!c.broken() && (got = c.nextRequest(&message)) > 0)
        handle(c, message);
    if (got < 0) {
        famdLog(0, "client %d: request too long", c.fd());
        c.setBroken();
    }
}

void FamdServer::handle(FamdConnection& c, const std::string& message)
{
    FamdRequest r;
    if (!famdParseRequest(message, &r)) {
        famdLog(0, "client %d: malformed request", c.fd());
        return;
    }
    famdLog(1, "client %d: %c%d %s", c.fd(), r.letter, r.reqnum, r.text.c_str());
    switch (r.letter) {
    case 'N':
        c.setName(r.text);
        break;
    case 'M':
    case 'W':
    case 'F':
        watch(c, r);
        break;
    case 'S':
        _watcher.suspend(c.fd(), r.reqnum);
        break;
    case 'U':
        _watcher.resume(c.fd(), r.reqnum);
        break;
    case 'C':
        _watcher.cancel(c.fd(), r.reqnum);
        break;
    case 'E':
        famdSetLogLevel(0);
        break;
    case 'D':
        famdSetLogLevel(1);
        break;
    case 'V':
        famdSetLogLevel(2);
        break;
    }
}

void FamdServer::watch(FamdConnection& c, const FamdRequest& r)
{
    // The uid in a request is the client's claim; only the connection's own is believed.
    bool own = c.isOwnUid(r.uid);
    if (!own)
        famdLog(0, "client %d: request %d claims uid %ld, refused", c.fd(), r.reqnum, (long)r.uid);
    // A refused request still reaches the watcher, so the client gets the same answer as for a
    // missing path. famdMayWatch() is not run for a uid that is not the connection's own.
    _watcher.start(c.fd(), r, own && famdMayWatch(r.uid, r.text, r.letter == 'W'));
}

void FamdServer::emit(int fd, const std::string& text)
{
    auto it = _conns.find(fd);
    if (it == _conns.end())
        return;
    // Dropped later, at a point where no watch is in use.
    if (!it->second->queue(text) || !it->second->flush())
        it->second->setBroken();
}

void FamdServer::dropBroken()
{
    std::vector<int> broken;
    for (auto& kv : _conns)
        if (kv.second->broken())
            broken.push_back(kv.first);
    // Dropping erases from _conns, so the descriptors are collected before any is dropped.
    for (int fd : broken)
        drop(fd);
}

void FamdServer::drop(int fd)
{
    // The watches go first: a later client may get the same descriptor number and would receive
    // their events.
    _watcher.dropConnection(fd);
    _conns.erase(fd);
    famdLog(1, "client %d gone", fd);
}
