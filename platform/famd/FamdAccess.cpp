/*
 * Finds out which user is at the other end of a connection and whether a user's permissions let
 * him watch a path. famdPeerUid() matches the two ends of the socket against /proc/net/tcp, while
 * famdMayWatch() checks mode bits directory by directory, using the groups the user database
 * gives. Neither keeps state, and both answer false when a lookup they need fails.
 */
#include "platform/famd/FamdAccess.h"

#include <arpa/inet.h>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <grp.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <vector>

namespace {

bool endpoints(int fd, sockaddr_in* mine, sockaddr_in* peer)
{
    socklen_t n = sizeof *mine;
    if (getsockname(fd, (sockaddr*)mine, &n) < 0 || mine->sin_family != AF_INET)
        return false;
    n = sizeof *peer;
    return getpeername(fd, (sockaddr*)peer, &n) == 0 && peer->sin_family == AF_INET;
}

// The kernel prints each address as the raw 32-bit word in hex and the port in host order.
bool sameEnd(unsigned long addr, unsigned port, const sockaddr_in& end)
{
    return addr == (unsigned long)end.sin_addr.s_addr && port == ntohs(end.sin_port);
}

std::vector<gid_t> groupsOf(uid_t uid)
{
    std::vector<gid_t> groups;
    passwd pw, *found = nullptr;
    std::vector<char> buf(16384);
    // An unknown uid gives an empty list, so only the owner and other bits can then admit it.
    if (getpwuid_r(uid, &pw, buf.data(), buf.size(), &found) != 0 || !found)
        return groups;
    int n = 64;
    groups.resize(n);
    // When the list is too short, n comes back as the count needed, which gives the second call
    // room.
    if (getgrouplist(pw.pw_name, pw.pw_gid, groups.data(), &n) < 0) {
        groups.resize(n);
        getgrouplist(pw.pw_name, pw.pw_gid, groups.data(), &n);
    }
    groups.resize(n);
    return groups;
}

// Only one class of bits counts, owner before group before others. For a group member, mode 0750
// gives (0750 >> 3) & 7 = 5, which contains S_IXOTH (1). want uses the lowest three bits because
// the mode is shifted down to them.
bool allowed(const struct stat& st, uid_t uid, const std::vector<gid_t>& groups, mode_t want)
{
    int shift = 0;
    if (st.st_uid == uid) {
        shift = 6;
    } else {
        for (gid_t g : groups)
            if (g == st.st_gid)
                shift = 3;
    }
    mode_t bits = (st.st_mode >> shift) & 7;
    return (bits & want) == want;
}

std::string directoryOf(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}

// "/", "/a", "/a/b" for "/a/b".
std::vector<std::string> directoriesOnTheWay(const std::string& path)
{
    std::vector<std::string> steps {"/"};
    for (size_t pos = path.find('/', 1); pos != std::string::npos; pos = path.find('/', pos + 1))
        steps.push_back(path.substr(0, pos));
    if (path != "/")
        steps.push_back(path);
    return steps;
}

} // namespace

bool famdPeerUid(int fd, uid_t* uid)
{
    sockaddr_in mine, peer;
    if (!endpoints(fd, &mine, &peer))
        return false;
    FILE* f = fopen("/proc/net/tcp", "re");
    if (!f)
        return false;
    char line[512];
    bool found = false;
    if (!fgets(line, sizeof line, f)) // heading
        line[0] = '\0';
    while (!found && fgets(line, sizeof line, f)) {
        unsigned long laddr, raddr, owner;
        unsigned lport, rport;
        if (sscanf(line, " %*d: %lx:%x %lx:%x %*x %*x:%*x %*x:%*x %*x %lu", &laddr, &lport, &raddr,
                   &rport, &owner) != 5)
            continue;
        // The row wanted is the peer's own, so its local end is our peer and its remote end is
        // ours.
        if (sameEnd(laddr, lport, peer) && sameEnd(raddr, rport, mine)) {
            *uid = (uid_t)owner;
            found = true;
        }
    }
    fclose(f);
    return found;
}

bool famdMayWatch(uid_t uid, const std::string& path, bool fileWatch)
{
    if (uid == 0)
        return true;
    char resolved[PATH_MAX];
    std::string dir = fileWatch ? directoryOf(path) : path;
    // Links are resolved first, so the steps below are real directories; a directory that does not
    // exist is refused.
    if (!realpath(dir.c_str(), resolved))
        return false;
    std::vector<gid_t> groups = groupsOf(uid);
    for (const std::string& step : directoriesOnTheWay(resolved)) {
        struct stat st;
        if (stat(step.c_str(), &st) < 0 || !allowed(st, uid, groups, S_IXOTH))
            return false;
    }
    struct stat st;
    return fileWatch || (stat(resolved, &st) == 0 && allowed(st, uid, groups, S_IROTH));
}
