// A shared annotation file of a virtual book's part, read with the part's offset: the first
// eight bytes of the input are the offset (little-endian), the rest the file. Whatever both
// hold, the load ends cleanly, and what it took saves with the offset taken back and reads
// again to as many items.
#include "fuzz_support.h"

#include "annot_count.h"
#include "engine/annot/ann.h"

#include <climits>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::quiet();
    fuzz::quietEngine();
    uint64_t raw = 0;
    if (size < sizeof raw || size > (1 << 18))
        return 0;
    for (size_t i = 0; i < sizeof raw; i++)
        raw |= static_cast<uint64_t>(data[i]) << (8 * i);
    long offset;
    memcpy(&offset, &raw, sizeof offset);
    std::string input =
        fuzz::writeFile("part.ann", std::string(reinterpret_cast<const char*>(data) + sizeof raw,
                                                size - sizeof raw));
    std::string saved = fuzz::writeFile("saved.ann", "");
    _Annot* store = ANNOTnew("fuzz", "book", 0);
    if (!store)
        return 0;
    if (ANNOTloadOffset(store, input.c_str(), "book", -1, offset) == 0 && offset != LONG_MIN &&
        ANNOTsaveRange(store, saved.c_str(), ANNOT_MASK_ALL, "book", 0, -1, -1, -offset) == 0) {
        _Annot* again = ANNOTnew("fuzz", "book", 0);
        if (again && ANNOTloadOffset(again, saved.c_str(), "book", -1, offset) == 0 &&
            fuzz::annotCount(again) != fuzz::annotCount(store))
            fuzz::fail("annotation offset", "a saved part reads back to another number of items");
        ANNOTdestroy(again);
    }
    ANNOTdestroy(store);
    return 0;
}
