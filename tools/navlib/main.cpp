// navlib-make: makes the sample navigation library and its task-card library from what this
// machine has installed. Usage: navlib-make LIBRARY_DIR TASKCARD_DIR
// Both get one release directory, named after the running Debian release.
#include <sys/stat.h>

#include <iostream>
#include <string>

#include "NavlibLocations.h"
#include "NavlibProbe.h"
#include "NavlibStructure.h"
#include "NavlibTaskCards.h"

namespace {

// Accepts a directory that is already there, so the tool can be run again. It makes one level
// only; the parent has to exist.
bool makeDir(const std::string& dir)
{
    struct stat st;
    return mkdir(dir.c_str(), 0755) == 0 || (stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode));
}

// Returns 1 so that main can report and leave in one statement; wrong usage returns 2 instead.
int fail(const std::string& why)
{
    std::cerr << "navlib-make: " << why << "\n";
    return 1;
}

const char kUsage[] = "usage: navlib-make LIBRARY_DIR TASKCARD_DIR\n"
                      "Makes the sample navigation library in LIBRARY_DIR and its task-card\n"
                      "library in TASKCARD_DIR, each in a folder named after the Debian release.\n";

} // namespace

int main(int argc, char** argv)
{
    std::string first = argc > 1 ? argv[1] : "";
    if (argc == 2 && (first == "--help" || first == "-h")) {
        std::cout << kUsage;
        return 0;
    }
    // With no arguments first is empty, and first[0] is then the null character, so control goes
    // on to the count check below.
    if (first[0] == '-') {
        std::cerr << "navlib-make: unknown option " << first << "\n" << kUsage;
        return 2;
    }
    if (argc != 3) {
        std::cerr << "navlib-make: expected a library and a task-card folder\n" << kUsage;
        return 2;
    }
    std::string release = NavlibProbe::debianRelease();
    if (release.empty())
        return fail("cannot read the Debian release from /etc/debian_version");
    std::string libDir = std::string(argv[1]) + "/" + release;
    std::string cardDir = std::string(argv[2]) + "/" + release;
    // Each given folder comes before its release folder, since makeDir() does not create parents.
    if (!makeDir(argv[1]) || !makeDir(libDir) || !makeDir(argv[2]) || !makeDir(cardDir))
        return fail("cannot make the release directories " + libDir + " and " + cardDir);

    std::string message;
    if (!NavlibTaskCards::write(cardDir, message))
        return fail(message);
    NavlibLocations locations;
    locations.collect(std::cerr);
    // The constructor asks has() at once, so the locations must be collected by now; otherwise
    // every topic would lose its refs and be dropped.
    NavlibStructure structure(release,
                              [&locations](const std::string& c) { return locations.has(c); });
    // The pointers are part of the stored lines and so shift the offsets after them, which is why
    // they are set before the database is written.
    locations.setPointers(structure.pointers());
    if (!locations.write(libDir))
        return fail("cannot write the location database in " + libDir);
    if (!structure.write(libDir))
        return fail("cannot write the structure files in " + libDir);
    std::cout << "navlib-make: wrote " << libDir << " and " << cardDir << "\n";
    return 0;
}
