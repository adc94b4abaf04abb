/*
 * Decides from uid, groups and mode bits whether a user may search or list a folder, and walks
 * paths on that basis. famdResolve holds an O_PATH descriptor for the folder reached so far and a
 * queue of names still to follow; a link puts its target's names at the front of the queue.
 * famdOpenFolder then opens what the walk ended at. A returned descriptor belongs to the caller.
 */
#include "tools/famd/FamdAccess.h"

#include <climits>
#include <deque>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Links followed on one path at most, as the kernel does.
const int MAX_LINKS = 40;

// want is given as the bits for others (S_IXOTH, S_IROTH); the mode is shifted so that the user's
// class lines up with them.
bool allowed(const FamdUser& user, int fd, mode_t want)
{
    if (user.uid == 0)
        return true;
    struct stat st;
    if (fstat(fd, &st) < 0)
        return false;
    // Only one class counts: an owner without the right is refused even when others have it. For a
    // group member, 0750 shifted by 3 ends in 5, which grants search (1) and listing (4).
    int shift = 0;
    if (st.st_uid == user.uid) {
        shift = 6;
    } else {
        for (gid_t g : user.groups)
            if (g == st.st_gid)
                shift = 3;
    }
    return ((st.st_mode >> shift) & want) == want;
}

// The names of path in front of those still to follow.
void prepend(std::deque<std::string>* rest, const std::string& path)
{
    std::deque<std::string> names;
    for (size_t at = 0; at < path.size();) {
        size_t slash = path.find('/', at);
        size_t end = slash == std::string::npos ? path.size() : slash;
        std::string name = path.substr(at, end - at);
        // Doubled slashes and "." add no name; ".." stays and is looked up like any folder.
        if (!name.empty() && name != ".")
            names.push_back(name);
        at = end + 1;
    }
    rest->insert(rest->begin(), names.begin(), names.end());
}

int openRoot()
{
    return open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
}

// The target of the link name in the folder dir, or "" when it cannot be read.
std::string linkTarget(int dir, const std::string& name)
{
    char buf[PATH_MAX];
    ssize_t n = readlinkat(dir, name.c_str(), buf, sizeof buf);
    // A target that fills the whole buffer may be cut short, so it counts as unreadable.
    return n <= 0 || (size_t)n >= sizeof buf ? std::string() : std::string(buf, (size_t)n);
}

// Goes on at a link's target: from the root for an absolute one, else from dir.
bool followLink(int* dir, const std::string& target, std::deque<std::string>* rest, int* links)
{
    if (target.empty() || ++*links > MAX_LINKS)
        return false;
    if (target[0] == '/') {
        int root = openRoot();
        if (root < 0)
            return false;
        // Closed only once the root is open: after a failure famdResolve still closes *dir itself.
        close(*dir);
        *dir = root;
    }
    prepend(rest, target);
    return true;
}

} // namespace

FamdUser famdUser(uid_t uid)
{
    FamdUser user {uid, {}};
    passwd pw, *found = nullptr;
    std::vector<char> buf(16384);
    if (getpwuid_r(uid, &pw, buf.data(), buf.size(), &found) != 0 || !found)
        return user;
    int n = 64;
    user.groups.resize(n);
    // With more than 64 groups the call fails and sets n to the number needed for the second try.
    if (getgrouplist(pw.pw_name, pw.pw_gid, user.groups.data(), &n) < 0) {
        user.groups.resize(n);
        getgrouplist(pw.pw_name, pw.pw_gid, user.groups.data(), &n);
    }
    user.groups.resize(n);
    return user;
}

bool famdMaySearch(const FamdUser& user, int fd)
{
    return allowed(user, fd, S_IXOTH);
}

bool famdMayList(const FamdUser& user, int fd)
{
    return allowed(user, fd, S_IROTH);
}

int famdResolve(const FamdUser& user, const std::string& path, bool followLast, std::string* last)
{
    if (path.empty() || path[0] != '/')
        return -1;
    int dir = openRoot();
    std::deque<std::string> rest;
    prepend(&rest, path);
    int links = 0;
    // If /a links to /x/y, the path /a/b queues a, b; taking a restarts at the root with x, y, b,
    // and the walk ends in folder y with "b" as the last name.
    while (dir >= 0 && !rest.empty()) {
        std::string name = rest.front();
        rest.pop_front();
        struct stat st;
        bool refused = !famdMaySearch(user, dir);
        if (!refused && (followLast || !rest.empty()) &&
            fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode)) {
            refused = !followLink(&dir, linkTarget(dir, name), &rest, &links);
        } else if (!refused && rest.empty()) {
            *last = name;
            return dir;
        } else if (!refused) {
            // O_NOFOLLOW makes this fail if the name has become a link since fstatat looked.
            int next = openat(dir, name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            close(dir);
            dir = next;
        }
        if (refused) {
            close(dir);
            return -1;
        }
    }
    last->clear();
    return dir;
}

int famdOpenFolder(const FamdUser& user, const std::string& path, bool followLast)
{
    std::string last;
    int dir = famdResolve(user, path, followLast, &last);
    if (dir < 0)
        return -1;
    // An O_PATH descriptor cannot be listed, so the folder is opened anew through ".".
    int fd = last.empty() ? openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                          : famdOpenSubfolder(user, dir, last.c_str());
    close(dir);
    if (fd >= 0 && !famdMayList(user, fd)) {
        close(fd);
        return -1;
    }
    return fd;
}

int famdOpenSubfolder(const FamdUser& user, int dir, const char* name)
{
    if (!famdMaySearch(user, dir))
        return -1;
    int fd = openat(dir, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0 && !famdMayList(user, fd)) {
        close(fd);
        return -1;
    }
    return fd;
}
