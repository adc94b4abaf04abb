/*
 * Runs all clients and their watches in one thread around a single ppoll. Each turn accepts a
 * client, reads inotify events, moves bytes on the sockets, takes a few requests per connection
 * and lets the watcher go on with its listings; the watcher's output comes back through emit.
 * Failures met on the way only mark a connection broken, and dropBroken removes it at the end of
 * the turn. The per-user counts of connections and unread output have to follow each change to
 * _conns and to a connection's output.
 */
#include "tools/famd/FamdServer.h"

#include "tools/famd/FamdAccess.h"
#include "tools/famd/FamdLog.h"
#include "tools/famd/FamdRequest.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

// Descriptors kept for the listener, inotify, the standard streams and the folders a walk
// holds open.
const rlim_t SPARE_DESCRIPTORS = 64;

// A descriptor limit of 1024 leaves 960 connections; at 128 or below the result stays at 64.
size_t connectionLimit()
{
    rlimit lim;
    if (getrlimit(RLIMIT_NOFILE, &lim) < 0 || lim.rlim_cur == RLIM_INFINITY)
        return 1024 - SPARE_DESCRIPTORS;
    return lim.rlim_cur > 2 * SPARE_DESCRIPTORS ? lim.rlim_cur - SPARE_DESCRIPTORS
                                                : SPARE_DESCRIPTORS;
}

} // namespace

FamdServer::FamdServer()
    : _listen(-1), _watcher([this](int fd, const std::string& text) { emit(fd, text); }),
      _maxConns(connectionLimit())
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

// Asks the kernel for the bound port, so the answer is also right when listen was given 0.
unsigned short FamdServer::port() const
{
    sockaddr_in addr;
    socklen_t n = sizeof addr;
    if (getsockname(_listen, (sockaddr*)&addr, &n) < 0)
        return 0;
    return ntohs(addr.sin_port);
}

// waitMask is in force only inside ppoll, which swaps it in atomically: a stop signal arriving
// after the test of *stop stays pending and interrupts the wait instead of being missed.
void FamdServer::run(const volatile sig_atomic_t* stop, const sigset_t* waitMask)
{
    const timespec noWait = {0, 0};
    while (!*stop) {
        // At the limit the listener is left alone: polling it would return at once, unserved.
        short listening = accepting() ? POLLIN : 0;
        std::vector<pollfd> fds = {{_listen, listening, 0}, {_watcher.fd(), POLLIN, 0}};
        // A connection with a request still waiting is read no further until it is taken.
        for (auto& kv : _conns)
            fds.push_back({kv.first,
                           (short)((kv.second->requestWaiting() ? 0 : POLLIN) |
                                   (kv.second->hasOutput() ? POLLOUT : 0)),
                           0});
        // Requests already in a reader's buffer no longer show on the socket, so ppoll must not
        // sleep while some can be taken.
        bool work = requestsWaiting() || _watcher.busy();
        if (ppoll(fds.data(), fds.size(), work ? &noWait : nullptr, waitMask) < 0) {
            if (errno != EINTR)
                famdLog(0, "poll: %s", strerror(errno));
            continue;
        }
        if (fds[0].revents & POLLIN)
            accept();
        if (fds[1].revents & POLLIN)
            _watcher.readEvents();
        // fds was filled before accept ran, so a client accepted in this turn is first polled in
        // the next one.
        for (size_t i = 2; i < fds.size(); i++) {
            auto it = _conns.find(fds[i].fd);
            if (it != _conns.end() && fds[i].revents)
                transfer(*it->second, fds[i].revents);
        }
        for (auto& kv : _conns)
            takeRequests(*kv.second);
        // Listings go on a few names a turn, for clients that take what they are sent.
        _watcher.work([this](int fd) {
            auto it = _conns.find(fd);
            return it != _conns.end() && !it->second->broken() && !it->second->backedUp();
        });
        dropBroken();
    }
}

// Backed-up connections are left out, or the loop would spin without progress; POLLOUT wakes it
// once such a client reads.
bool FamdServer::requestsWaiting() const
{
    for (const auto& kv : _conns)
        if (kv.second->requestWaiting() && !kv.second->backedUp() && !kv.second->broken())
            return true;
    return false;
}

bool FamdServer::accepting() const
{
    return !_outOfDescriptors && _conns.size() < _maxConns;
}

void FamdServer::accept()
{
    int fd = accept4(_listen, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
        if (errno == EMFILE || errno == ENFILE) {
            famdLog(0, "out of descriptors: no new client until one leaves");
            _outOfDescriptors = true;
        }
        return;
    }
    auto c = std::make_unique<FamdConnection>(fd);
    int& held = _userConns[c->uid()];
    // With room for 960 connections, ordinary users are refused once 944 are held. Returning
    // destroys c, which closes the refused socket.
    if (!privileged(c->uid()) &&
        (held >= MAX_USER_CONNECTIONS || _conns.size() + RESERVED_CONNECTIONS >= _maxConns)) {
        famdLog(1, "client %d: uid %ld holds %d connections of %d, refused", fd, (long)c->uid(),
                held, (int)_conns.size());
        return;
    }
    held++;
    famdLog(1, "client %d connected, uid %ld", fd, (long)c->uid());
    _conns[fd] = std::move(c);
}

// A hangup or error also leads to receive, which finds out whether the peer has gone; while a
// complete request waits, nothing more is read.
void FamdServer::transfer(FamdConnection& c, short revents)
{
    size_t before = c.outputSize();
    bool ok = (!(revents & (POLLIN | POLLHUP | POLLERR)) || c.requestWaiting() || c.receive()) &&
              c.flush();
    sent(c, before);
    if (!ok)
        c.setBroken();
}

void FamdServer::takeRequests(FamdConnection& c)
{
    std::string message;
    int got = 0;
    // nextRequest comes last in the condition, since it removes the message it returns: tested
    // earlier, it could take a request that is then never handled.
    for (int taken = 0; taken < REQUESTS_PER_TURN && !c.broken() && !c.backedUp() &&
                        (got = c.nextRequest(&message)) > 0;
         taken++)
        handle(c, message);
    if (got < 0) {
        famdLog(0, "client %d: request too long", c.fd());
        c.setBroken();
    }
}

// Keeps the user's count of unread output up to date after c's output changed from before.
void FamdServer::sent(FamdConnection& c, size_t before)
{
    size_t& user = _userOutput[c.uid()];
    // user already contains before, so adding the new size first keeps the unsigned sum from
    // passing below zero: 500 in all, with this connection going from 300 to 100, gives 500 + 100
    // - 300 = 300.
    user = user + c.outputSize() - before;
    if (!privileged(c.uid()) && user > MAX_USER_BACKLOG)
        c.setBroken();
}

void FamdServer::handle(FamdConnection& c, const std::string& message)
{
    FamdRequest r;
    // A malformed message is skipped and the connection goes on, as the framing is still intact; a
    // request that is too long ends it.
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
        setLogLevel(c, 0);
        break;
    case 'D':
        setLogLevel(c, 1);
        break;
    case 'V':
        setLogLevel(c, 2);
        break;
    }
}

void FamdServer::watch(FamdConnection& c, const FamdRequest& r)
{
    // The uid in a request is the client's claim; only the connection's own is believed.
    bool own = c.isOwnUid(r.uid);
    if (!own)
        famdLog(0, "client %d: request %d claims uid %ld, refused", c.fd(), r.reqnum, (long)r.uid);
    // A refused request still reaches the watcher, marked by own, along with the user found from
    // the socket.
    _watcher.start(c.fd(), r, c.user(), own);
}

// The log tells of every client's watches: only root and the daemon's own user say how much.
void FamdServer::setLogLevel(const FamdConnection& c, int level)
{
    if (privileged(c.uid()))
        famdSetLogLevel(level);
    else
        famdLog(1, "client %d: log level from uid %ld refused", c.fd(), (long)c.uid());
}

// Runs as the watcher's callback, also while takeRequests holds a reference to the connection, so
// nothing may be erased from _conns here.
void FamdServer::emit(int fd, const std::string& text)
{
    auto it = _conns.find(fd);
    if (it == _conns.end())
        return;
    // Dropped later, at a point where no watch is in use.
    FamdConnection& c = *it->second;
    if (c.broken())
        return;
    size_t before = c.outputSize();
    bool ok = c.queue(text) && c.flush();
    sent(c, before);
    if (!ok)
        c.setBroken();
}

// The descriptors are collected first because drop erases from the map being walked.
void FamdServer::dropBroken()
{
    std::vector<int> broken;
    for (auto& kv : _conns)
        if (kv.second->broken())
            broken.push_back(kv.first);
    for (int fd : broken)
        drop(fd);
}

// The watches go first: erasing the connection closes its socket, and the next client may get the
// same descriptor number. The counts are settled before the erase too, as they need the
// connection's uid and its unsent output.
void FamdServer::drop(int fd)
{
    _watcher.dropConnection(fd);
    auto it = _conns.find(fd);
    if (it != _conns.end() && --_userConns[it->second->uid()] == 0)
        _userConns.erase(it->second->uid());
    if (it != _conns.end() && (_userOutput[it->second->uid()] -= it->second->outputSize()) == 0)
        _userOutput.erase(it->second->uid());
    _conns.erase(fd);
    // The closed socket has freed a descriptor, so the listener can be polled again.
    _outOfDescriptors = false;
    famdLog(1, "client %d gone", fd);
}
