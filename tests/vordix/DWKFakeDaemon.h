// A client connection whose daemon end is held by the test, over a socket pair.
#ifndef VORDIX_TESTS_DWKFAKEDAEMON_H
#define VORDIX_TESTS_DWKFAKEDAEMON_H

#include "vordix/watch/Client.h"
#include "vordix/watch/DWK.h"
#include "support/FamdHarness.h"

#include <sys/socket.h>

class DWKFakeDaemon {
public:
    DWKFakeDaemon()
    {
        int fds[2];
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) < 0)
            return;
        conn.client = new Client();
        conn.fd = conn.client->AddSocket(fds[0]);
        _peer = new famdtest::FramedSocket(fds[1]);
    }
    ~DWKFakeDaemon()
    {
        DWKClose(&conn);
        delete _peer;
    }

    famdtest::FramedSocket& peer() { return *_peer; }
    ServerEntry* entry() const { return conn.client->FirstEntry(); }

    // The daemon's end sends an event text with its newline and zero byte.
    void sendEvent(const std::string& text)
    {
        _peer->sendFramed(text + "\n" + std::string(1, '\0'));
    }

    // Waits (bounded) until DWKNextEvent gives something other than 0.
    int nextEvent(DWKEvent* ev)
    {
        int r = 0;
        eventually([&] { return DWKPending(&conn) && (r = DWKNextEvent(&conn, ev)) != 0; });
        return r;
    }

    void closePeer()
    {
        delete _peer;
        _peer = nullptr;
    }

    DWKConnection conn {-1, nullptr};

private:
    famdtest::FramedSocket* _peer = nullptr;
};

#endif
