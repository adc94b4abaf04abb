#include "platform/famd/FamdPeer.h"

#include <cerrno>
#include <cstring>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

bool endpoints(int fd, sockaddr_in* mine, sockaddr_in* peer)
{
    socklen_t n = sizeof *mine;
    if (getsockname(fd, (sockaddr*)mine, &n) < 0 || mine->sin_family != AF_INET)
        return false;
    n = sizeof *peer;
    return getpeername(fd, (sockaddr*)peer, &n) == 0 && peer->sin_family == AF_INET;
}

// Puts an IPv4 address where a socket of family sees it: as it is, or as ::ffff:a.b.c.d.
void place(__be32* words, int family, in_addr_t addr)
{
    memset(words, 0, 4 * sizeof *words);
    if (family == AF_INET) {
        words[0] = addr;
        return;
    }
    words[2] = htonl(0xffff);
    words[3] = addr;
}

struct Row {
    uid_t uid;
    unsigned inode;
};

// Asks the kernel's socket diagnostics for the one TCP socket of family whose own end is
// `own` and whose other end is `other`; a zero port and address in `other` asks for the
// listener at `own`. False when there is none.
bool socketRow(int family, const sockaddr_in& own, const sockaddr_in& other, Row* row)
{
    int nl = socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
    if (nl < 0)
        return false;
    struct {
        nlmsghdr header;
        inet_diag_req_v2 req;
    } ask;
    memset(&ask, 0, sizeof ask);
    ask.header.nlmsg_len = sizeof ask;
    ask.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    ask.header.nlmsg_flags = NLM_F_REQUEST;
    ask.req.sdiag_family = (__u8)family;
    ask.req.sdiag_protocol = IPPROTO_TCP;
    ask.req.idiag_states = ~0u;
    ask.req.id.idiag_sport = own.sin_port;
    ask.req.id.idiag_dport = other.sin_port;
    place(ask.req.id.idiag_src, family, own.sin_addr.s_addr);
    place(ask.req.id.idiag_dst, family, other.sin_addr.s_addr);
    ask.req.id.idiag_cookie[0] = ask.req.id.idiag_cookie[1] = INET_DIAG_NOCOOKIE;
    sockaddr_nl kernel;
    memset(&kernel, 0, sizeof kernel);
    kernel.nl_family = AF_NETLINK;
    alignas(nlmsghdr) char reply[8192];
    ssize_t n = -1;
    if (sendto(nl, &ask, sizeof ask, 0, (sockaddr*)&kernel, sizeof kernel) == (ssize_t)sizeof ask)
        do
            n = recv(nl, reply, sizeof reply, 0);
        while (n < 0 && errno == EINTR);
    close(nl);
    const nlmsghdr* h = (const nlmsghdr*)reply;
    if (n < (ssize_t)sizeof *h || !NLMSG_OK(h, (size_t)n) || h->nlmsg_type != SOCK_DIAG_BY_FAMILY ||
        h->nlmsg_len < NLMSG_LENGTH(sizeof(inet_diag_msg)))
        return false;
    const inet_diag_msg* msg = (const inet_diag_msg*)NLMSG_DATA(h);
    // The kernel answers with the socket it found: it must be the one asked for.
    if (msg->id.idiag_sport != own.sin_port || msg->id.idiag_dport != other.sin_port)
        return false;
    row->uid = (uid_t)msg->idiag_uid;
    row->inode = msg->idiag_inode;
    return true;
}

// The row of the socket at `own` talking to `other`, whichever family its owner made it with.
bool anyFamilyRow(const sockaddr_in& own, const sockaddr_in& other, Row* row)
{
    return socketRow(AF_INET, own, other, row) || socketRow(AF_INET6, own, other, row);
}

} // namespace

bool famdPeerUid(int fd, uid_t* uid)
{
    sockaddr_in mine, peer;
    Row row;
    // A socket whose owner has closed it lives on in the kernel without an inode, and its row
    // then names no one (often root): only a socket still open somewhere has an owner.
    if (!endpoints(fd, &mine, &peer) || !anyFamilyRow(peer, mine, &row) || row.inode == 0)
        return false;
    *uid = row.uid;
    return true;
}

bool famdServerUid(int fd, uid_t* uid)
{
    if (famdPeerUid(fd, uid))
        return true;
    // Not taken yet by the server: the connection waits at the listener, whose owner serves it.
    sockaddr_in mine, peer, none;
    Row row;
    memset(&none, 0, sizeof none);
    if (!endpoints(fd, &mine, &peer) || !anyFamilyRow(peer, none, &row) || row.inode == 0)
        return false;
    *uid = row.uid;
    return true;
}

bool famdPeerTrusted(int fd)
{
    uid_t owner;
    return famdServerUid(fd, &owner) &&
           (owner == 0 || owner == geteuid() || owner == famdDaemonUid());
}

uid_t famdDaemonUid()
{
    passwd pw, *found = nullptr;
    char buf[4096];
    if (getpwnam_r(FAMD_USER, &pw, buf, sizeof buf, &found) != 0 || !found)
        return (uid_t)-1;
    return pw.pw_uid;
}
