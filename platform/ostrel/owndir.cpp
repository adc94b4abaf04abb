// A folder of the user's own: made, or taken after the checks on the opened folder itself, so
// that a link or folder swapped in between cannot pass.
#include "platform/ostrel/owndir.h"

#include <errno.h>
#include <fcntl.h>
#include <pwd.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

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

// Missing folders above the one asked for are made as any folder is: only the last is checked.
void makeParents(const char* path)
{
    std::string prefix;
    for (const char* slash = strchr(path + 1, '/'); slash; slash = strchr(slash + 1, '/')) {
        prefix.assign(path, (size_t)(slash - path));
        mkdir(prefix.c_str(), 0777);
    }
}

} // namespace

int OWNDIRmake(const char* path, mode_t mode, char* why, int size)
{
    if (!path || !*path)
        return refuse(why, size, "", "no folder");
    bool made = mkdir(path, mode & 0777) == 0;
    if (!made && errno == ENOENT) {
        makeParents(path);
        made = mkdir(path, mode & 0777) == 0;
    }
    if (!made && errno != EEXIST)
        return refuse(why, size, path, strerror(errno));
    int fd = open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        struct stat st;
        bool link = errno == ELOOP || (lstat(path, &st) == 0 && S_ISLNK(st.st_mode));
        return refuse(why, size, path, link ? "it is a link" : errno == ENOTDIR ? "it is not a folder"
                                                                                : strerror(errno));
    }
    struct stat st;
    std::string reason = fstat(fd, &st) == 0 ? problem(st) : strerror(errno);
    // A new folder gets its mode whatever the umask; one taken loses what the mode does not allow.
    if (reason.empty()) {
        mode_t wanted = made ? (mode & 0777) : (st.st_mode & mode & 0777);
        if ((st.st_mode & 0777) != wanted && fchmod(fd, wanted) != 0)
            reason = strerror(errno);
    }
    close(fd);
    return reason.empty() ? 0 : refuse(why, size, path, reason);
}
