// The web-site search source's HTTP/1.0 client: one short request per connection, every wait
// cut into 100 ms steps between which the window system runs and a cancel is noticed.

#include "locations/sources/GlimLocMgr.h"

#include "locations/sources/GlimSocks.h"
#include "locations/sources/SearchStop.h"
#include "platform/wf/WfApp.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Bounds the attempts getURL makes when connections keep being reset.
const int maxResets = 8;
const unsigned int pieceSize = 1024;

// Closes a socket on every way out.
class SocketHolder {
public:
    explicit SocketHolder(int fd) : _fd(fd) { }
    ~SocketHolder()
    {
        if (_fd >= 0)
            close(_fd);
    }
    // A copy would close the same descriptor twice, by then perhaps one that belongs to another
    // open file.
    SocketHolder(const SocketHolder&) = delete;
    SocketHolder& operator=(const SocketHolder&) = delete;

private:
    int _fd;
};

double secondsNow()
{
    // The monotonic clock does not jump when the system time is set, so deadlines keep their
    // length. Only differences between two readings mean anything.
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// "name" or "name:port"; a host with any other ending is taken whole as a name.
void splitHost(const char* host, JmStr& name, int& port)
{
    // "www:8080" gives www and 8080. "www:99999" passes the digit test but exceeds 65535, so the
    // whole text stays the name and the port 80. The limit of five digits keeps atoi within range.
    const char* colon = strrchr(host, ':');
    port = 80;
    name = host;
    if (!colon || !colon[1] || strlen(colon + 1) > 5 ||
        strspn(colon + 1, "0123456789") != strlen(colon + 1))
        return;
    int number = atoi(colon + 1);
    if (number < 1 || number > 65535)
        return;
    name = JmStr(host, static_cast<unsigned int>(colon - host));
    port = number;
}

// The status line of a reply: false with the user's text for a redirection, a document that
// needs authorization and a missing document; any other reply is read on.
bool acceptStatus(const JmStr& line, const char* host, JmStr& error)
{
    // Room for the 20 characters sscanf may store and the closing NUL.
    char word[21];
    int status;
    if (sscanf(line, "%20s %d", word, &status) != 2 || strncmp(word, "HTTP/", 5) != 0)
        return true;
    if (status >= 300 && status <= 399)
        error = "Received server error " | JmStr(status, "%d") | " from " | host;
    else if (status == 401)
        error = "Document requires authorization for access";
    else if (status == 404)
        error = "Could not find document.";
    else
        return true;
    return false;
}

// Removes the header of a reply that has one: the status line up to and including the first
// empty line. A reply without an empty line after its status line is all header.
void cutHeader(JmStr& reply)
{
    // In "HTTP/1.0 200 OK\r\n\r\nabc" the first newline is at 16 and the next at 18, leaving a
    // line of just a CR; 19 characters go and "abc" stays. A reply that does not start with a
    // status line is kept whole.
    if (strncmp(reply, "HTTP/", 5) != 0)
        return;
    unsigned int posn = 0;
    while (posn < reply.length()) {
        unsigned int newline = reply.next(posn, '\n');
        if (newline >= reply.length())
            break;
        unsigned int lineLength = newline - posn;
        if (lineLength == 0 || (lineLength == 1 && reply[posn] == '\r')) {
            reply.remove(0, newline + 1);
            return;
        }
        posn = newline + 1;
    }
    reply = JmStr();
}

} // namespace

// Reads errno, so it must be called before anything else can change it; callers that detect a
// timeout themselves set errno first.
JmStr GlimLocMgr::connectErr(JmStr text, JmStr host)
{
    return text | " " | host | ": " | strerror(errno);
}

bool GlimLocMgr::cancelled()
{
    return SearchStop::wanted(_cancelSearch, _watchInterrupt);
}

int GlimLocMgr::waitFor(int fd, short events)
{
    // An error or hang-up on the socket also counts as ready, and the caller's next operation on
    // it then reports what happened. An interrupted poll counts as not ready yet, so callers
    // simply go round again.
    pollfd p = {fd, events, 0};
    int ready = poll(&p, 1, 100);
    if (ready < 0)
        return errno == EINTR ? 0 : -1;
    return ready > 0 ? 1 : 0;
}

// Repeats the fetch while the host resets the connection. Both outputs start empty, and the result
// is emptied again unless the fetch was completed, so partial data never reaches the caller.
int GlimLocMgr::getURL(JmStr& result, char* host, char* path, char* postData, int useSocks,
                       JmStr& error)
{
    result = JmStr();
    error = JmStr();
    _watchInterrupt = SearchStop::interruptWatched();
    int outcome;
    while ((outcome = fetchOnce(result, host, path, postData, useSocks, error)) == FETCH_RESET) {
        result = JmStr();
        if (cancelled()) {
            // The reset left its own text in error; a cancel must be reported with none.
            error = JmStr();
            outcome = FETCH_FAILED;
            break;
        }
        // Counting from 0, the eighth reset ends the attempts. Its text remains in error, which is
        // cleared only before another try.
        if (++_retry >= maxResets) {
            // Resets on every attempt: a failure, never an empty reply.
            _retry = 0;
            outcome = FETCH_FAILED;
            break;
        }
        error = JmStr();
    }
    _watchInterrupt = false;
    if (outcome != FETCH_DONE)
        result = JmStr();
    return outcome == FETCH_DONE ? 1 : 0;
}

int GlimLocMgr::fetchOnce(JmStr& result, const char* host, const char* path, const char* postData,
                          int useSocks, JmStr& error)
{
    // The flag is set only after success, so a failed initialization is tried again by the next
    // fetch.
    if (useSocks && !_bSocksInit) {
        const char* program = theApplication ? theApplication->className() : "Vordix";
        if (!GlimSocks::init(program, error))
            return FETCH_FAILED;
        _bSocksInit = 1;
    }
    int fd = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (fd < 0) {
        error = connectErr("Can't make socket to connect to ", host);
        return FETCH_FAILED;
    }
    SocketHolder holder(fd);
    // Non-blocking mode lets connect, send and read return at once; the waiting is done in
    // waitFor, whose short steps leave room for cancelled.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    if (!connectSocket(fd, host, useSocks, error))
        return FETCH_FAILED;
    // An empty body counts as none. sendReq makes the same test, and the two must agree, or the
    // method would not match the headers.
    bool withBody = postData && *postData;
    JmStr requestLine = (withBody ? "POST " : "GET ") | JmStr(path) | " HTTP/1.0\r\n";
    if (theApplication)
        theApplication->handlePendingEvents();
    if (sendReq(fd, requestLine, const_cast<char*>(host), const_cast<char*>(postData), error) != 1)
        return FETCH_FAILED;
    if (cancelled())
        return FETCH_FAILED;
    return readReply(fd, result, host, error);
}

int GlimLocMgr::connectSocket(int fd, const char* host, int useSocks, JmStr& error)
{
    JmStr name;
    int port;
    splitHost(host, name, port);
    hostent* entry = gethostbyname(name);
    if (!entry || entry->h_addrtype != AF_INET || !entry->h_addr_list[0]) {
        // Name lookup reports through h_errno rather than errno, so connectErr cannot be used
        // here.
        error = "Can't resolve hostname " | JmStr(" ") | host | ": " | hstrerror(h_errno);
        return 0;
    }
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    memcpy(&address.sin_addr, entry->h_addr_list[0], sizeof address.sin_addr);
    const sockaddr* to = reinterpret_cast<const sockaddr*>(&address);
    auto connectOnce = [&]() {
        return useSocks ? GlimSocks::connect(fd, to, sizeof address)
                        : connect(fd, to, sizeof address);
    };
    // On a non-blocking socket the usual answer is EINPROGRESS, meaning the attempt goes on in the
    // background; any other error is final.
    if (connectOnce() == 0)
        return 1;
    if (errno != EINPROGRESS) {
        error = connectErr("Cannot connect to host", host);
        return 0;
    }
    double deadline = secondsNow() + _searchTimeout;
    for (;;) {
        int ready = waitFor(fd, POLLOUT);
        if (ready < 0) {
            error = connectErr("Cannot access host", host);
            return 0;
        }
        // Asking again tells how the connection attempt stands.
        if (connectOnce() == 0 || errno == EISCONN)
            return 1;
        // A ready socket that is still not connected has failed. One that is not ready may go on
        // only while the error says the attempt is under way.
        if (ready > 0 || (errno != EALREADY && errno != EINPROGRESS)) {
            error = connectErr("Cannot connect to host", host);
            return 0;
        }
        // Returns with error still empty, which getURL's callers take as a cancel.
        if (cancelled())
            return 0;
        if (secondsNow() > deadline) {
            errno = ETIMEDOUT;
            error = connectErr("Cannot connect to host", host);
            return 0;
        }
    }
}

// One deadline covers the whole text, however many sends it takes. A send may accept just a part:
// with 300 of 1000 bytes taken, the next starts at offset 300 with 700 left. Cancelling is not
// looked at here; fetchOnce asks once the request is out.
int GlimLocMgr::writeAll(int fd, const char* data, unsigned int length)
{
    double deadline = secondsNow() + _searchTimeout;
    unsigned int done = 0;
    while (done < length) {
        // MSG_NOSIGNAL turns a connection closed by the host into an EPIPE error instead of a
        // signal that would end the program.
        ssize_t wrote = send(fd, data + done, length - done, MSG_NOSIGNAL);
        if (wrote > 0) {
            done += static_cast<unsigned int>(wrote);
            continue;
        }
        if (wrote < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) &&
            secondsNow() < deadline && waitFor(fd, POLLOUT) >= 0)
            continue;
        // Still "try again" at this point means that time ran out, so the message is made to say
        // so.
        if (wrote < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            errno = ETIMEDOUT;
        return static_cast<int>(wrote);
    }
    return 1;
}

// requestLine must already end in CR LF, as the header lines are added straight after it. host
// serves only the error texts.
int GlimLocMgr::sendReq(int socket, char* requestLine, char* host, char* postData, JmStr& error)
{
    bool withBody = postData && *postData;
    JmStr header = requestLine | JmStr("Accept: text/plain,text/html\r\n") |
                   "User-Agent: pagewalk/1.0  KWB VMT/1.0\r\n" |
                   "From: navigator@glimnet.example (Glimnet Navigator)\r\n";
    if (withBody) {
        header.append("Content-Length: " | JmStr(static_cast<int>(strlen(postData)), "%d") |
                      "\r\nContent-Type: text/plain,text/html\r\n");
    }
    // The empty line ends the header; the host waits for it before answering.
    header.append("\r\n");
    int wrote = writeAll(socket, header, header.length());
    if (wrote <= 0) {
        error = connectErr("Cannot write to host", host);
        return wrote;
    }
    if (withBody) {
        wrote = writeAll(socket, postData, static_cast<unsigned int>(strlen(postData)));
        if (wrote <= 0) {
            error = connectErr("Cannot POST to host", host);
            return wrote;
        }
    }
    return 1;
}

// Collects data until the host closes the connection, which is how the end of the reply is
// recognized. The header is cut off only then, while the status line is judged as soon as it is
// complete, so a refused document is not read to its end.
int GlimLocMgr::readReply(int fd, JmStr& result, const char* host, JmStr& error)
{
    bool statusRead = false;
    double idleSince = secondsNow();
    // Gathered where it grows geometrically, so that a reply costs time in step with its size
    // however many pieces it comes in.
    std::string reply;
    char piece[pieceSize];
    for (;;) {
        int ready = waitFor(fd, POLLIN);
        if (cancelled())
            return FETCH_FAILED;
        if (ready < 0) {
            error = connectErr("Cannot access host", host);
            return FETCH_FAILED;
        }
        if (ready == 0) {
            if (secondsNow() - idleSince > _searchTimeout) {
                // A poll that times out sets no errno, and connectErr would otherwise print an
                // older error.
                errno = ETIMEDOUT;
                error = connectErr("No answer from host", host);
                return FETCH_FAILED;
            }
            continue;
        }
        ssize_t got = read(fd, piece, pieceSize);
        if (got == 0)
            break;
        if (got < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
                continue;
            if (errno == EPIPE || errno == ECONNRESET || errno == ENOTCONN) {
                error = connectErr("Connection broken by host", host);
                return FETCH_RESET;
            }
            error = connectErr("Cannot read from host", host);
            return FETCH_FAILED;
        }
        // The limit applies to silence, not to the whole reply: each piece starts it anew.
        idleSince = secondsNow();
        size_t start = reply.size();
        reply.append(piece, static_cast<size_t>(got));
        // Until the status line has ended, only the new piece can hold its end.
        const char* newline =
            statusRead ? nullptr
                       : static_cast<const char*>(memchr(piece, '\n', static_cast<size_t>(got)));
        if (newline) {
            statusRead = true;
            // With 1024 bytes already gathered and the newline at 10 in the new piece, the status
            // line ends at 1034. The text passed on may end in a CR, which the status test
            // ignores.
            size_t end = start + static_cast<size_t>(newline - piece);
            if (!acceptStatus(JmStr(reply.data(), static_cast<unsigned int>(end)), host, error))
                return FETCH_FAILED;
        }
        // Tested after each piece, so memory use stays within one piece of the limit.
        if (reply.size() > _maxReply) {
            error = "The reply of host " | JmStr(host) | " is larger than " |
                    JmStr(static_cast<int>(_maxReply), "%d") | " bytes";
            return FETCH_FAILED;
        }
        if (cancelled())
            return FETCH_FAILED;
    }
    // A completed reply ends the run of resets that getURL counts.
    _retry = 0;
    result = JmStr(reply.data(), static_cast<unsigned int>(reply.size()));
    cutHeader(result);
    return FETCH_DONE;
}
