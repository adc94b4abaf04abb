/*
 * Exchanges length-prefixed messages over stream sockets, one ServerEntry with its own input
 * buffer per socket. DoClientIn does a single read and updates the entry's flags; ReadFromServer
 * takes one message out and updates them again. Between calls readPos stands at the start of a
 * length word, or at endPos while the rest of an oversized message is being skipped.
 */
#include "vordix/watch/Client.h"

#include "platform/famd/FamdPeer.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <rpc/rpc.h>
#include <rpc/pmap_clnt.h>
#include <sys/socket.h>
#include <unistd.h>

long getword(const unsigned char* src)
{
    // The bytes 0, 0, 1, 4 give 260; putword(dst, 260) writes the same four.
    return (long)(((unsigned long)src[0] << 24) | ((unsigned long)src[1] << 16) |
                  ((unsigned long)src[2] << 8) | (unsigned long)src[3]);
}

void putword(unsigned char* dst, long value)
{
    dst[0] = (unsigned char)(value >> 24);
    dst[1] = (unsigned char)(value >> 16);
    dst[2] = (unsigned char)(value >> 8);
    dst[3] = (unsigned char)value;
}

namespace {

size_t unread(const ServerEntry* e)
{
    return (size_t)(e->endPos - e->readPos);
}

// Length announced by the word at readPos; only meaningful with at least 4 unread bytes.
size_t announced(const ServerEntry* e)
{
    return (size_t)(unsigned long)getword((const unsigned char*)e->readPos);
}

bool messageComplete(const ServerEntry* e)
{
    // The first test must come first: announced reads four bytes, which may not have arrived yet.
    return unread(e) >= CLIENT_WORD_SIZE && unread(e) >= announced(e) + CLIENT_WORD_SIZE;
}

// A message that can never fit the buffer would stall the stream for good: skip it as it
// arrives instead.
void skipOversized(ServerEntry* e)
{
    // Loops because another length word may follow the skipped bytes. With 100 bytes unread and a
    // length of 5000, discard becomes 5004, the 100 are dropped and 4904 are left for later reads.
    for (;;) {
        if (e->discard > 0) {
            size_t n = e->discard < unread(e) ? e->discard : unread(e);
            e->readPos += n;
            e->discard -= n;
            if (e->discard > 0)
                return;
        }
        if (unread(e) < CLIENT_WORD_SIZE ||
            announced(e) + CLIENT_WORD_SIZE <= (size_t)CLIENT_INPUT_SIZE)
            return;
        e->discard = announced(e) + CLIENT_WORD_SIZE;
    }
}

int sendAll(int fd, const char* data, size_t length)
{
    size_t done = 0;
    while (done < length) {
        // MSG_NOSIGNAL turns a closed peer into an error return instead of a SIGPIPE that would
        // end the process. send may take only part of the data, hence the loop.
        ssize_t n = send(fd, data + done, length - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return -1;
        done += (size_t)n;
    }
    return (int)done;
}

} // namespace

Client::Client() : _entries(nullptr)
{
}

Client::~Client()
{
    while (_entries) {
        ServerEntry* next = _entries->nextEntry;
        close(_entries->fd);
        delete _entries;
        _entries = next;
    }
}

int Client::AddServer(long address, unsigned long program, unsigned long version)
{
    sockaddr_in addr;
    memset(&addr, 0, sizeof addr);
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl((uint32_t)address);
    // pmap_getport answers in host byte order, so the port is converted before connect; 0 means
    // that no port was found.
    unsigned short port = pmap_getport(&addr, program, version, IPPROTO_TCP);
    if (port == 0)
        return -1;
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -2;
    addr.sin_port = htons(port);
    // A registration can outlive its daemon, and anyone may then listen on its port: such a
    // listener would be told every watched path.
    if (connect(fd, (sockaddr*)&addr, sizeof addr) < 0 || !famdPeerTrusted(fd)) {
        close(fd);
        return -3;
    }
    return AddSocket(fd);
}

int Client::AddSocket(int fd)
{
    // The parentheses zero the entry, so ready, full, eof and discard start clear.
    ServerEntry* e = new ServerEntry();
    e->fd = fd;
    e->readPos = e->endPos = e->buffer;
    e->nextEntry = _entries;
    _entries = e;
    return fd;
}

ServerEntry* Client::findEntry(int fd) const
{
    for (ServerEntry* e = _entries; e; e = e->nextEntry)
        if (e->fd == fd)
            return e;
    return nullptr;
}

int Client::WriteToServer(int fd, const char* data, int length)
{
    unsigned char word[CLIENT_WORD_SIZE];
    // The length word counts only the data: 12 bytes of data put 16 on the wire, and the result is
    // 12.
    putword(word, length);
    if (sendAll(fd, (const char*)word, sizeof word) != CLIENT_WORD_SIZE)
        return -1;
    return sendAll(fd, data, (size_t)length);
}

int Client::DoClientIn(ServerEntry* e)
{
    if (e->full)
        return 0;
    size_t left = unread(e);
    // Moves the unread bytes to the front, so that the whole rest of the buffer is free for the
    // read.
    memmove(e->buffer, e->readPos, left);
    e->readPos = e->buffer;
    e->endPos = e->buffer + left;
    ssize_t n;
    do
        n = read(e->fd, e->endPos, (size_t)(e->buffer + CLIENT_INPUT_SIZE - e->endPos));
    while (n < 0 && errno == EINTR);
    if (n < 0)
        return -1;
    // A full buffer has returned above, so the read had room for at least one byte and 0 can only
    // mean the end of the stream.
    if (n == 0) {
        e->eof = 1;
        return 0;
    }
    e->endPos += n;
    // Must run before the flags are set: afterwards the message at readPos is known to fit, so a
    // full buffer holds a complete one.
    skipOversized(e);
    e->full = unread(e) >= CLIENT_INPUT_SIZE;
    e->ready = messageComplete(e);
    return 0;
}

int Client::ReadFromServer(int fd, char* dst, int max)
{
    ServerEntry* e = findEntry(fd);
    if (!e) {
        errno = ENOENT;
        return -1;
    }
    if (!e->ready && DoClientIn(e) < 0)
        return -1;
    size_t length = unread(e) >= CLIENT_WORD_SIZE ? announced(e) : 0;
    if (unread(e) < length + CLIENT_WORD_SIZE) {
        errno = ENOLINK;
        return -1;
    }
    e->readPos += CLIENT_WORD_SIZE;
    // Copies at most max bytes, but the whole message is consumed and its full length returned; a
    // caller must clamp the result before using it as the count of bytes in dst.
    memcpy(dst, e->readPos, length < (size_t)max ? length : (size_t)max);
    e->readPos += length;
    skipOversized(e);
    e->ready = messageComplete(e);
    e->full = 0;
    return (int)length;
}
