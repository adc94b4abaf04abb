// A shelf list as a user's settings give it: every path split from it survives being joined and
// split again.
#include "fuzz_support.h"

#include <string>

#include "locations/books/JmShelfList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::quiet();
    if (size > 65536)
        return 0;
    std::string list(reinterpret_cast<const char*>(data), size);
    JmStrArray paths;
    jmSplitShelves(list.c_str(), paths);
    JmStrArray again;
    jmSplitShelves(jmJoinShelves(paths), again);
    if (again.length() != paths.length())
        fuzz::fail("shelf list", "a joined list splits into another number of paths");
    for (unsigned int i = 0; i < paths.length() && i < again.length(); i++)
        if (!(again[i] == paths[i]))
            fuzz::fail("shelf list", "a path changed in the joined list");
    return 0;
}
