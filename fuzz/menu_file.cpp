// Menu files come from the data directory, where a user or a package may put them: any bytes
// are read as a menu file and every entry's texts are walked.
#include <stdint.h>
#include <string.h>

#include <string>

#include "engine/base/err.h"
#include "fuzz_support.h"
#include "jqr/menu/MenuFile.h"

namespace {

const size_t kMaxInput = 64 * 1024;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::quiet();
    ERRrouteErrors(nullptr, nullptr);
    if (size > kMaxInput)
        return 0;
    std::string path =
        fuzz::writeFile("menu", std::string(reinterpret_cast<const char*>(data), size));
    MenuFile file(nullptr);
    file.read(path.c_str());
    size_t total = 0;
    for (const _MenuFileEntry& entry : file.entries)
        total += strlen(entry.command) + strlen(entry.parent) + strlen(entry.label) +
                 strlen(entry.help) + (size_t)entry.genre;
    (void)total;
    return 0;
}
