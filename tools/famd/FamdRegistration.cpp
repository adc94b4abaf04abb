/*
 * Looks up, clears and sets the daemon's entry with the portmapper. famdClaim has to come before
 * famdRegister, because the portmapper refuses a new port for a program, version and protocol that
 * already have one. famdUnregister takes the entry out again when the daemon no longer serves.
 */
#include "tools/famd/FamdRegistration.h"

#include "platform/famd/FamdPeer.h"

#include <arpa/inet.h>
#include <cstring>
#include <netinet/in.h>
#include <rpc/rpc.h>
#include <rpc/pmap_clnt.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

sockaddr_in loopback(unsigned short port)
{
    sockaddr_in addr;
    memset(&addr, 0, sizeof addr);
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(port);
    return addr;
}

// Whether a daemon of root's or of this user's serves port; anyone else listening there on a
// port left registered is no monitor daemon to yield to.
bool servedByADaemon(unsigned short port)
{
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_in addr = loopback(port);
    bool ok = connect(fd, (sockaddr*)&addr, sizeof addr) == 0 && famdPeerTrusted(fd);
    close(fd);
    return ok;
}

} // namespace

bool famdClaim(std::string* error, unsigned long program)
{
    // Port 0 will do here: pmap_getport puts in the portmapper's own port.
    sockaddr_in pm = loopback(0);
    unsigned short registered = pmap_getport(&pm, program, FAMD_VERSION, IPPROTO_TCP);
    // A result of 0 means that no entry was found or that the portmapper could not be asked;
    // neither is reported here, and the claim goes on.
    if (registered != 0 && servedByADaemon(registered)) {
        *error = "another monitor daemon is registered at port " + std::to_string(registered);
        return false;
    }
    pmap_unset(program, FAMD_VERSION);
    return true;
}

bool famdRegister(unsigned short port, std::string* error, unsigned long program)
{
    if (!pmap_set(program, FAMD_VERSION, IPPROTO_TCP, port)) {
        *error = "the portmapper refused the registration (is rpcbind running?)";
        return false;
    }
    return true;
}

void famdUnregister(unsigned long program)
{
    pmap_unset(program, FAMD_VERSION);
}
