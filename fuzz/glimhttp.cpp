// The web-site search's HTTP/1.0 client: the input is what a server on 127.0.0.1 answers to
// a search request (status line, header, body in any pieces); the body is then read as result
// lines into locations.
#include "fuzz_support.h"
#include "registry.h"

#include "locations/sources/GlimLocMgr.h"
#include "locations/framework/InfoLoc.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <mutex>
#include <thread>

namespace {

// A server that answers every connection with the current reply and closes it.
class ReplyServer {
public:
    ReplyServer()
    {
        _fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (_fd < 0 || bind(_fd, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            listen(_fd, 16) != 0 ||
            getsockname(_fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            abort();
        _host = "127.0.0.1:" + std::to_string(ntohs(address.sin_port));
        std::thread([this] { serve(); }).detach();
    }

    const std::string& host() const { return _host; }
    void setReply(const std::string& reply)
    {
        std::lock_guard<std::mutex> hold(_lock);
        _reply = reply;
    }

private:
    void serve()
    {
        for (;;) {
            int client = accept(_fd, nullptr, nullptr);
            if (client < 0)
                continue;
            readRequest(client);
            std::string reply;
            {
                std::lock_guard<std::mutex> hold(_lock);
                reply = _reply;
            }
            for (size_t at = 0; at < reply.size();) {
                ssize_t n = send(client, reply.data() + at, reply.size() - at, MSG_NOSIGNAL);
                if (n <= 0)
                    break;
                at += static_cast<size_t>(n);
            }
            shutdown(client, SHUT_WR);
            close(client);
        }
    }
    // Up to the empty line that ends the request's header, so closing never resets it.
    static void readRequest(int client)
    {
        std::string request;
        char piece[512];
        while (request.find("\r\n\r\n") == std::string::npos) {
            ssize_t n = recv(client, piece, sizeof piece, 0);
            if (n <= 0)
                return;
            request.append(piece, static_cast<size_t>(n));
        }
    }

    int _fd;
    std::string _host;
    std::mutex _lock;
    std::string _reply;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::quiet();
    if (size > 65536)
        return 0;
    static ReplyServer* server = new ReplyServer;
    static GlimLocMgr* mgr = [] {
        fuzz::registry();
        GlimLocMgr* made = new GlimLocMgr;
        made->searchTimeout(5);
        made->maxReply(32768);
        return made;
    }();
    server->setReply(std::string(reinterpret_cast<const char*>(data), size));
    JmStr result, error;
    std::string host = server->host();
    char path[] = "/cgi-bin/search?q=printer";
    if (mgr->getURL(result, &host[0], path, nullptr, 0, error) != 1)
        return 0;
    InfoLocArray found;
    mgr->parseResults(result, &found);
    for (unsigned int i = 0; i < found.length(); i++)
        delete found[i];
    return 0;
}
