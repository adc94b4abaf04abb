// Path-link files: a file whose first line names another path ("#absolute", "@relative to the
// link") is followed; the result fits the caller's buffer and is never cut.
#include "fuzz_support.h"

#include "engine/base/os.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::quiet();
    if (size > 8192)
        return 0;
    std::string link =
        fuzz::writeFile("a/b/link", std::string(reinterpret_cast<const char*>(data), size));
    // A roomy buffer and one that is barely larger than the link's own path.
    for (size_t room : {size_t(4096), link.size() + 8}) {
        std::vector<char> path(room + 1, '\x7f');
        memcpy(path.data(), link.c_str(), link.size() + 1);
        OSmapPath(path.data(), (int)room);
        if (path[room] != '\x7f' || strnlen(path.data(), room) == room)
            fuzz::fail("path link", "the mapped path overran its buffer");
    }
    return 0;
}
