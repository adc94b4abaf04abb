// Folders of the user's own, and the top folders many users share: made, or taken after the
// checks on the opened folder itself, and handed back open, so that what is written goes to the
// folder checked even when a link or folder is swapped in between.
#include "platform/ostrel/owndir.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <pwd.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <string>

namespace {

int refuse(char* why, int size, const char* path, const std::string& reason)
{
    if (why && size > 0)
        snprintf(why, (size_t)size, "%s: %s", path, reason.c_str());
    return -1;
}

std::string ownerName(uid_t uid)
{
    struct passwd* entry = getpwuid(uid);
    return entry && entry->pw_name ? entry->pw_name : std::to_string(uid);
}

// Why the opened folder is not the user's alone, or empty.
std::string problem(const struct stat& st)
{
    if (!S_ISDIR(st.st_mode))
        return "it is not a folder";
    if (st.st_uid != geteuid())
        return "the folder belongs to another user (" + ownerName(st.st_uid) + ")";
    if (st.st_mode & (S_IWGRP | S_IWOTH))
        return "others may write in the folder";
    return "";
}

std::string notShared(const struct stat& st, const char* path)
{
    return "the folder belongs to " + ownerName(st.st_uid) +
           " and is not shared by all users as /tmp is; its owner or an administrator shares it "
           "with \"chmod 1777 " +
           path + "\"";
}

// Why the opened folder may not hold the folders of many users, or empty. As /tmp: root's or
// the user's own, where only its owner moves what others put in, or open to all with the sticky
// bit, where no one moves another's entries (the owner of the folder aside).
std::string sharedProblem(const struct stat& st, const char* path)
{
    if (!S_ISDIR(st.st_mode))
        return "it is not a folder";
    bool sticky = st.st_mode & S_ISVTX;
    bool trusted = st.st_uid == geteuid() || st.st_uid == 0;
    if (trusted && (sticky || !(st.st_mode & (S_IWGRP | S_IWOTH))))
        return "";
    if (sticky && (st.st_mode & S_IWOTH))
        return "";
    return notShared(st, path);
}

// Missing folders above the one asked for are made as any folder is: only the last is checked.
void makeParents(const char* path)
{
    std::string prefix;
    for (const char* slash = strchr(path + 1, '/'); slash; slash = strchr(slash + 1, '/')) {
        prefix.assign(path, (size_t)(slash - path));
        mkdir(prefix.c_str(), 0777);
    }
}

// The folder name of at, made with mode when missing: 1 made, 0 there already, -1 (errno).
int makeFolder(int at, const char* name, mode_t mode)
{
    if (mkdirat(at, name, mode) == 0)
        return 1;
    if (errno == ENOENT && at == AT_FDCWD) {
        makeParents(name);
        if (mkdirat(at, name, mode) == 0)
            return 1;
    }
    return errno == EEXIST ? 0 : -1;
}

// The folder name of at, opened without following a link: a descriptor, or -1 (reason set).
int openFolder(int at, const char* name, std::string* reason)
{
    int fd = openat(at, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0)
        return fd;
    struct stat st;
    bool link =
        errno == ELOOP || (fstatat(at, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode));
    *reason = link ? "it is a link" : errno == ENOTDIR ? "it is not a folder" : strerror(errno);
    return -1;
}

int handBack(int fd, const std::string& reason, char* why, int size, const char* path)
{
    if (reason.empty())
        return fd;
    if (fd >= 0)
        close(fd);
    return refuse(why, size, path, reason);
}

// A list the user saved in the top folder itself, before each user had a folder there: still
// offered as the user's, and read from there until the user saves it again.
bool earlierFile(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid();
}

// The logins of the users met, by user id: a folder's owner is looked up once.
using Logins = std::map<uid_t, std::string>;

// Whether folder is a folder of shared files: a folder (not a link to one) whose owner's login
// is its name, login; its owner in *owner.
bool sharedFolder(const std::string& folder, const std::string& login, uid_t* owner, Logins& logins)
{
    struct stat in;
    if (lstat(folder.c_str(), &in) != 0 || !S_ISDIR(in.st_mode))
        return false;
    auto name = logins.emplace(in.st_uid, std::string()).first;
    if (name->second.empty())
        name->second = ownerName(in.st_uid);
    *owner = in.st_uid;
    return name->second == login;
}

// Whether path is a file its folder's owner shares: a regular file (not a link) of that owner.
bool sharedFile(const std::string& path, uid_t owner)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == owner;
}

// The names of another user's folder looked at, at most: one user filling a folder with names
// must not hold up every other user's list of what is shared.
const int OTHERS_NAMES_MAX = 1024;

// Calls each with the shared files of the folder of login (whose user is uid): the user's own by
// name, another user's as "<login>/<name>", of which OTHERS_NAMES_MAX names at most are looked at.
void offerFiles(const std::string& folder, const char* login, uid_t uid, bool mine,
                void (*each)(const char* shown, void* data), void* data)
{
    DIR* files = opendir(folder.c_str());
    for (int looked = 0; files && (mine || looked < OTHERS_NAMES_MAX); looked++) {
        struct dirent* file = readdir(files);
        if (!file)
            break;
        if (file->d_name[0] == '.' || !sharedFile(folder + "/" + file->d_name, uid))
            continue;
        std::string shown = std::string(login) + "/" + file->d_name;
        each(mine ? file->d_name : shown.c_str(), data);
    }
    if (files)
        closedir(files);
}

} // namespace

int OWNDIRmakeAt(int at, const char* name, mode_t mode, char* why, int size)
{
    if (!name || !*name)
        return refuse(why, size, "", "no folder");
    int made = makeFolder(at, name, mode & 0777);
    if (made < 0)
        return refuse(why, size, name, strerror(errno));
    std::string reason;
    int fd = openFolder(at, name, &reason);
    struct stat st;
    if (fd >= 0)
        reason = fstat(fd, &st) == 0 ? problem(st) : strerror(errno);
    // A new folder gets its mode whatever the umask; one taken loses what the mode does not allow.
    if (fd >= 0 && reason.empty()) {
        mode_t wanted = made ? (mode & 0777) : (st.st_mode & mode & 0777);
        if ((st.st_mode & 0777) != wanted && fchmod(fd, wanted) != 0)
            reason = strerror(errno);
    }
    return handBack(fd, reason, why, size, name);
}

int OWNDIRmake(const char* path, mode_t mode, char* why, int size)
{
    return OWNDIRmakeAt(AT_FDCWD, path, mode, why, size);
}

int OWNDIRshared(const char* path, mode_t newMode, char* why, int size)
{
    if (!path || !*path)
        return refuse(why, size, "", "no folder");
    int made = makeFolder(AT_FDCWD, path, newMode & 07777);
    if (made < 0)
        return refuse(why, size, path, strerror(errno));
    std::string reason;
    int fd = openFolder(AT_FDCWD, path, &reason);
    struct stat st;
    if (fd >= 0 && made && fchmod(fd, newMode & 07777) != 0)
        reason = strerror(errno);
    else if (fd >= 0)
        reason = fstat(fd, &st) == 0 ? sharedProblem(st, path) : strerror(errno);
    return handBack(fd, reason, why, size, path);
}

const char* OWNDIRlogin(void)
{
    static char login[256];
    snprintf(login, sizeof login, "%s", ownerName(geteuid()).c_str());
    return login;
}

int OWNDIRmine(const char* top, mode_t topMode, mode_t mode, char* why, int size)
{
    int shared = OWNDIRshared(top, topMode, why, size);
    if (shared < 0)
        return -1;
    // A top folder of root's that only root writes in serves root alone: the others are told how
    // it is shared rather than refused a folder of their own.
    struct stat st, own;
    if (fstatat(shared, OWNDIRlogin(), &own, AT_SYMLINK_NOFOLLOW) != 0 &&
        faccessat(shared, ".", W_OK, AT_EACCESS) != 0 && fstat(shared, &st) == 0) {
        close(shared);
        return refuse(why, size, top, notShared(st, top));
    }
    int mine = OWNDIRmakeAt(shared, OWNDIRlogin(), mode, why, size);
    close(shared);
    // The reason names the user's folder whole.
    if (mine < 0 && why && size > 0) {
        std::string reason = why;
        snprintf(why, (size_t)size, "%s/%s", top, reason.c_str());
    }
    return mine;
}

int OWNDIRsharedBy(const char* top, const char* shown)
{
    const char* slash = shown ? strchr(shown, '/') : nullptr;
    if (!top || !slash || slash == shown || strchr(slash + 1, '/') || !slash[1] ||
        !strcmp(slash + 1, ".") || !strcmp(slash + 1, ".."))
        return 0;
    std::string login(shown, (size_t)(slash - shown));
    std::string folder = std::string(top) + "/" + login;
    Logins logins;
    uid_t owner;
    return sharedFolder(folder, login, &owner, logins) &&
           sharedFile(folder + "/" + (slash + 1), owner);
}

void OWNDIRforEachShared(const char* top, void (*each)(const char* shown, void* data), void* data)
{
    DIR* users = top ? opendir(top) : nullptr;
    if (!users)
        return;
    std::string me = OWNDIRlogin();
    Logins logins;
    while (struct dirent* user = readdir(users)) {
        if (user->d_name[0] == '.')
            continue;
        std::string folder = std::string(top) + "/" + user->d_name;
        if (earlierFile(folder)) {
            each(user->d_name, data);
            continue;
        }
        uid_t owner;
        if (sharedFolder(folder, user->d_name, &owner, logins))
            offerFiles(folder, user->d_name, owner, user->d_name == me, each, data);
    }
    closedir(users);
}

int OWNDIRsharedPath(const char* top, const char* shown, char* path, int size)
{
    if (!top || !shown || !*shown || size <= 0)
        return 0;
    bool others = strchr(shown, '/') != nullptr;
    if (others ? !OWNDIRsharedBy(top, shown) : !strcmp(shown, ".") || !strcmp(shown, ".."))
        return 0;
    std::string own = std::string(top) + "/" + OWNDIRlogin() + "/" + shown;
    std::string earlier = std::string(top) + "/" + shown;
    struct stat st;
    if (!others && lstat(own.c_str(), &st) != 0 && earlierFile(earlier))
        own = earlier;
    int length = snprintf(path, (size_t)size, "%s",
                          others ? (std::string(top) + "/" + shown).c_str() : own.c_str());
    return length > 0 && length < size;
}
