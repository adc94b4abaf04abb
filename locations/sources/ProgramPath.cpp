/*
 * Looks a program up as a shell does, directory by directory along PATH, and requires a regular
 * file, since folders carry execute permission too.
 */
#include "locations/sources/ProgramPath.h"

#include <cstdlib>

#include <sys/stat.h>
#include <unistd.h>

bool ProgramPath::isExecutable(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           access(path.c_str(), X_OK) == 0;
}

bool ProgramPath::found(const std::string& program)
{
    if (program.empty())
        return false;
    if (program.find('/') != std::string::npos)
        return isExecutable(program);
    const char* path = getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    for (;;) {
        size_t end = dirs.find(':', start);
        std::string dir = dirs.substr(start, end == std::string::npos ? end : end - start);
        // An empty PATH entry means the current directory: "/bin::/opt" and program "vi" give
        // /bin/vi, ./vi and /opt/vi in turn.
        if (isExecutable((dir.empty() ? std::string(".") : dir) + "/" + program))
            return true;
        if (end == std::string::npos)
            return false;
        start = end + 1;
    }
}
