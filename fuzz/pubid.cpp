// The public-identifier map: a map file (first part) searched for an identifier (second part),
// the mapped path expanded and resolved into a caller's buffer.
#include "fuzz_support.h"

#include "engine/base/utlpubid.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::quiet();
    if (size > 8192)
        return 0;
    std::vector<std::string> parts = fuzz::split(data, size, 2);
    fuzz::writeFile("data/ents/map.txt", parts[0]);
    std::string dataDir = fuzz::dir() + "/data", collection = fuzz::dir() + "/coll";
    std::string publicId = parts[1].substr(0, parts[1].find('\0'));
    char output[UTIL_PATH_MAX];
    UTILmapPublicID(dataDir.c_str(), collection.c_str(), "guide", publicId.c_str(), output);
    return 0;
}
