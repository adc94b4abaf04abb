// What this machine has: the checks that decide which candidate locations the sample
// library keeps.
#ifndef NAVLIB_PROBE_H
#define NAVLIB_PROBE_H

#include <string>

class NavlibProbe {
public:
    // The manual program knows the page (it looks in the installed page files, not in its
    // keyword index, which a fresh machine may not have built yet).
    static bool manPageInstalled(const std::string& name, const std::string& section);
    static bool fileExists(const std::string& path);
    static bool programExists(const std::string& path);
    // The release notes the stand-in viewer shows for a package, or "" when it has none.
    static std::string relNotesFile(const std::string& app);
    // The major number of the running Debian release ("12"), or "" when it cannot be read.
    static std::string debianRelease();
};

#endif
