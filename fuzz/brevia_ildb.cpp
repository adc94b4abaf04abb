// The per-book location index of the online-book source: an ".ildb" text read, then the
// containers of a few elements of every book it names looked up.
#include "fuzz_support.h"

#include "locations/brevia/BreviaLocDB.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::quiet();
    if (size > 65536)
        return 0;
    BreviaLocDB db(nullptr);
    db.parse(reinterpret_cast<const char*>(data), size);
    const char* books[] = {"X", "A", "", "BOOK"};
    for (const char* book : books) {
        for (unsigned long eid : {0ul, 1ul, 2ul, 13ul, 4294967295ul}) {
            JmStrArray found;
            db.getContainers(book, eid, found);
        }
    }
    return 0;
}
