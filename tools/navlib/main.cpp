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

bool makeDir(const std::string& dir)
{
    struct stat st;
    return mkdir(dir.c_str(), 0755) == 0 || (stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode));
}

int fail(const std::string& why)
{
    std::cerr << "navlib-make: " << why << "\n";
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
        return fail("usage: navlib-make LIBRARY_DIR TASKCARD_DIR");
    std::string release = NavlibProbe::debianRelease();
    if (release.empty())
        return fail("cannot read the Debian release from /etc/debian_version");
    std::string libDir = std::string(argv[1]) + "/" + release;
    std::string cardDir = std::string(argv[2]) + "/" + release;
    if (!makeDir(argv[1]) || !makeDir(libDir) || !makeDir(argv[2]) || !makeDir(cardDir))
        return fail("cannot make the release directories " + libDir + " and " + cardDir);

    std::string message;
    if (!NavlibTaskCards::write(cardDir, message))
        return fail(message);
    NavlibLocations locations;
    locations.collect(std::cerr);
    NavlibStructure structure(release,
                              [&locations](const std::string& c) { return locations.has(c); });
    locations.setPointers(structure.pointers());
    if (!locations.write(libDir))
        return fail("cannot write the location database in " + libDir);
    if (!structure.write(libDir))
        return fail("cannot write the structure files in " + libDir);
    std::cout << "navlib-make: wrote " << libDir << " and " << cardDir << "\n";
    return 0;
}
