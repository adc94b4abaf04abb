// Ownership and write permission of settings files.
#include "engine/base/os_trust.h"

#include <sys/stat.h>
#include <unistd.h>

int OSfileTrusted(const char* path)
{
    struct stat info;
    if (!path || stat(path, &info) != 0)
        return 0;
    return info.st_uid == geteuid() && !(info.st_mode & (S_IWGRP | S_IWOTH));
}
