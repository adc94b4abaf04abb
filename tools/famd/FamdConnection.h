// One client of the daemon: its socket, the user behind it, and its unsent output.
#ifndef FAMD_CONNECTION_H
#define FAMD_CONNECTION_H

#include "tools/famd/FamdAccess.h"
#include "tools/famd/FamdFrame.h"

#include <string>
#include <sys/types.h>

class FamdConnection {
public:
    // Largest request taken; a longer one ends the connection.
    enum { MAX_REQUEST = 16384 };
    // Output a client leaves unread beyond this ends the connection.
    enum { MAX_BACKLOG = 8 << 20 };
    // Output unread beyond this holds back the connection's further requests until the client
    // reads: what it asks for is made no faster than it takes it.
    enum { BACKED_UP = 256 << 10 };

    explicit FamdConnection(int fd);
    ~FamdConnection();
    FamdConnection(const FamdConnection&) = delete;
    FamdConnection& operator=(const FamdConnection&) = delete;

    int fd() const { return _fd; }
    // Whether the request's claimed uid is the connection's own.
    bool isOwnUid(uid_t claimed) const { return _peerKnown && claimed == _peerUid; }
    uid_t uid() const { return _peerUid; }
    // The user behind the connection, with its groups, as its watches are checked.
    const FamdUser& user() const { return _user; }

    void setName(const std::string& name) { _name = name; }
    const std::string& name() const { return _name; }

    // false when the peer has gone or broke the framing.
    bool receive();
    // 1: a request was taken; 0: none complete; -1: too long.
    int nextRequest(std::string* message) { return _reader.next(message); }
    bool requestWaiting() const { return _reader.complete(); }

    // false when the client has fallen too far behind.
    bool queue(const std::string& text);
    bool hasOutput() const { return !_out.empty(); }
    size_t outputSize() const { return _out.size(); }
    bool backedUp() const { return _out.size() > BACKED_UP; }
    bool flush();

    // A connection that has failed is closed once the current round of work is done.
    void setBroken() { _broken = true; }
    bool broken() const { return _broken; }

private:
    int _fd;
    bool _peerKnown;
    uid_t _peerUid;
    FamdUser _user;
    std::string _name;
    FamdFrameReader _reader;
    std::string _out;
    bool _broken = false;
};

#endif
