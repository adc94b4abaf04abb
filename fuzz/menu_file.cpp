// Menu files come from the data directory, where a user or a package may put them: any bytes
// are read as a menu file and every entry's texts are walked.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>

#include "engine/base/err.h"
#include "jqr/menu/MenuFile.h"

namespace {

const size_t MAX_INPUT = 64 * 1024;

std::string tempPattern()
{
    const char* dir = getenv("TMPDIR");
    return std::string(dir && *dir ? dir : "/tmp") + "/menufile-fuzz-XXXXXX";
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
        MenuFile file(nullptr);
        file.read(path.c_str());
        size_t total = 0;
        for (const _MenuFileEntry& entry : file.entries)
            total += strlen(entry.command) + strlen(entry.parent) + strlen(entry.label) +
                     strlen(entry.help) + (size_t)entry.genre;
        (void)total;
    }
    unlink(path.c_str());
    return 0;
}
