/*
 * Answers from the local files and the man program what is installed, keeping no state between
 * calls.
 */
#include "NavlibProbe.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "locations/sources/ProcessRunner.h"
#include "locations/sources/ProgramPath.h"

bool NavlibProbe::manPageInstalled(const std::string& name, const std::string& section)
{
    std::string out;
    // A zero result alone is not enough; man must also have printed something.
    return ProcessRunner::run({"man", "-w", section, name}, out, 10000) == 0 && !out.empty();
}

bool NavlibProbe::fileExists(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool NavlibProbe::programExists(const std::string& path)
{
    return ProgramPath::isExecutable(path);
}

std::string NavlibProbe::relNotesFile(const std::string& app)
{
    // The first existing name wins, so NEWS is preferred to a changelog.
    for (const char* name : {"NEWS.gz", "NEWS.md.gz", "changelog.Debian.gz", "changelog.gz"}) {
        std::string path = "/usr/share/doc/" + app + "/" + name;
        if (fileExists(path))
            return path;
    }
    return "";
}

std::string NavlibProbe::debianRelease()
{
    std::ifstream in("/etc/debian_version");
    std::string version;
    std::getline(in, version);
    // Keeps the leading digits: 12.5 gives 12, while trixie/sid or an unreadable file gives "".
    return version.substr(0, version.find_first_not_of("0123456789"));
}
