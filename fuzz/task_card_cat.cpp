// The task-card library's catalogue: a card count, then one "number name title" line a card.
// A damaged file is refused before anything is allocated for it; a file read must answer for
// every number below its size.
#include "fuzz_support.h"

#include "locations/sources/TaskCardCat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::quiet();
    if (size > 65536)
        return 0;
    std::string path =
        fuzz::writeFile("catalog", std::string(reinterpret_cast<const char*>(data), size));
    TaskCardCat cat;
    JmStr error;
    if (!cat.init(JmStr(path.c_str()), error)) {
        if (cat.size() != 0)
            fuzz::fail("task-card catalogue", "a refused file left cards behind");
        return 0;
    }
    if (static_cast<size_t>(cat.size()) > size)
        fuzz::fail("task-card catalogue", "more cards than the file has bytes");
    size_t total = 0;
    for (int i = 0; i < cat.size(); i++)
        total += cat.name(i).length() + cat.title(i).length();
    (void)total;
    return 0;
}
