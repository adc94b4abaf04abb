// Style entity files: the public and system identifiers on the first line of a book's
// "styles.ent" lead the search for its style folder.
#include "fuzz_support.h"

#include "engine/base/utlderive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::quiet();
    if (size > 16384)
        return 0;
    static const bool made = [] {
        fuzz::writeFile("data/ents/map.txt", "-//JQR//GENERIC STYLES//EN $DATA/styles\n");
        fuzz::writeFile("coll/ents/shared/a.rev", "");
        fuzz::writeFile("data/styles/a.rev", "");
        return true;
    }();
    (void)made;
    fuzz::writeFile("coll/books/b/styles.ent",
                    std::string(reinterpret_cast<const char*>(data), size));
    std::string dataDir = fuzz::dir() + "/data", coll = fuzz::dir() + "/coll";
    char out[UTIL_PATH_MAX];
    int how = -1;
    UTILderiveStyleDir(dataDir.c_str(), coll.c_str(), "b", nullptr, out, &how);
    return 0;
}
