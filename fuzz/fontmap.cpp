// Font map files come from the data directory, where a user or a book package may put them:
// any bytes are read as a map file, then a few names are looked up.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "engine/base/err.h"
#include "jqr/fontmap/FontMap.h"

namespace {

const size_t MAX_INPUT = 64 * 1024;

std::string tempPattern()
{
    const char* dir = getenv("TMPDIR");
    return std::string(dir && *dir ? dir : "/tmp") + "/fontmap-fuzz-XXXXXX";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool quiet = [] {
        ERRrouteErrors(nullptr, nullptr);
        return true;
    }();
    (void)quiet;
    if (size > MAX_INPUT)
        return 0;
    std::string path = tempPattern();
    int fd = mkstemp(&path[0]);
    if (fd < 0)
        return 0;
    bool written = write(fd, data, size) == (ssize_t)size;
    close(fd);
    if (written) {
        FontMap map;
        map.loadMapFile(&path[0]);
        for (const char* asked : {"times", "Times Roman", "*", ""}) {
            char* name = (char*)asked;
            char weight = 'm', slant = 'r';
            map.mapFont(&name, &weight, &slant);
        }
    }
    unlink(path.c_str());
    return 0;
}
