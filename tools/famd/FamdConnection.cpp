/*
 * Moves framed messages between a client's socket and two buffers without blocking: received bytes
 * gather in _reader, and queue adds to _out what flush sends. The connection owns the socket and
 * closes it.
 */
#include "tools/famd/FamdConnection.h"

#include "platform/famd/FamdPeer.h"

#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>

// famdPeerUid fills _peerUid while _peerKnown is initialised; an initialiser on _peerUid, which is
// declared later, would overwrite the result.
FamdConnection::FamdConnection(int fd)
    : _fd(fd), _peerKnown(famdPeerUid(fd, &_peerUid)), _reader(MAX_REQUEST)
{
    if (!_peerKnown)
        _peerUid = (uid_t)-1;
    _user = famdUser(_peerUid);
}

FamdConnection::~FamdConnection()
{
    close(_fd);
}

bool FamdConnection::receive()
{
    // One read per wake-up: a client that floods is read no faster than it is answered.
    char buf[4096];
    ssize_t n;
    do
        n = recv(_fd, buf, sizeof buf, MSG_DONTWAIT);
    while (n < 0 && errno == EINTR);
    if (n > 0)
        _reader.append(buf, (size_t)n);
    return n > 0 || (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK));
}

bool FamdConnection::queue(const std::string& text)
{
    _out += famdFrame(text);
    return _out.size() <= MAX_BACKLOG;
}

bool FamdConnection::flush()
{
    while (!_out.empty()) {
        ssize_t n = send(_fd, _out.data(), _out.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        // A full socket is no failure: the rest stays in _out for the next flush.
        if (n < 0)
            return errno == EAGAIN || errno == EWOULDBLOCK;
        _out.erase(0, (size_t)n);
    }
    return true;
}
