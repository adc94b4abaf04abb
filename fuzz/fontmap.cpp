// Font map files come from the data directory, where a user or a book package may put them:
// any bytes are read as a map file, then a few names are looked up.
#include <stdint.h>

#include <string>

#include "engine/base/err.h"
#include "fuzz_support.h"
#include "jqr/fontmap/FontMap.h"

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
        fuzz::writeFile("fontmap", std::string(reinterpret_cast<const char*>(data), size));
    FontMap map;
    map.loadMapFile(&path[0]);
    for (const char* asked : {"times", "Times Roman", "*", ""}) {
        char* name = (char*)asked;
        char weight = 'm', slant = 'r';
        map.mapFont(&name, &weight, &slant);
    }
    return 0;
}
