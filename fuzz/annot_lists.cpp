// Reads an untrusted file as an annotation list and as a history list, then saves what was
// read and reads it back: the saved file must give as many items as were read.

#include "annot_count.h"
#include "fuzz_support.h"
#include "engine/annot/ann.h"
#include "engine/annot/his.h"
#include "engine/base/err.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// The input is written to one file, which is then read first as annotations and then as history.
// Each round trip loads it, saves to a second file, loads that into a fresh object and compares
// the item counts, but only when the save and the reload both return 0. A difference aborts, which
// the fuzzer records as a crash.
const size_t maxInput = 1 << 18;

void quiet(void*, const char*, const char*, int)
{
}

void annotRoundTrip(const std::string& input, const std::string& saved)
{
    _Annot* store = ANNOTnew("fuzz", "book", 0);
    if (!store)
        return;
    // The result is not checked: whatever the store holds after a failed load must still survive
    // the round trip.
    ANNOTloadOffset(store, input.c_str(), "book", -1, 0);
    int read = fuzz::annotCount(store);
    if (ANNOTsave(store, saved.c_str(), ANNOT_MASK_ALL) == 0) {
        _Annot* again = ANNOTnew("fuzz", "book", 0);
        if (again && ANNOTload(again, saved.c_str()) == 0 && fuzz::annotCount(again) != read)
            abort();
        ANNOTdestroy(again);
    }
    ANNOTdestroy(store);
}

void histRoundTrip(const std::string& input, const std::string& saved)
{
    _Hist* list = HISTnew(nullptr);
    if (!list)
        return;
    HISTload(list, input.c_str());
    if (HISTsave(list, saved.c_str()) == 0) {
        _Hist* again = HISTnew(nullptr);
        if (again && HISTload(again, saved.c_str()) == 0 && HISTinqSize(again) != HISTinqSize(list))
            abort();
        HISTdestroy(again);
    }
    HISTdestroy(list);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An input of exactly 262144 bytes still runs; one byte more is skipped.
    if (size > maxInput)
        return 0;
    ERRrouteErrors(nullptr, nullptr);
    ERRsetMessageCallback(nullptr, quiet, nullptr);
    std::string input = fuzz::dir() + "/input", saved = fuzz::dir() + "/saved";
    FILE* f = fopen(input.c_str(), "wb");
    if (!f)
        return 0;
    fwrite(data, 1, size, f);
    // Closing flushes the buffered bytes, so it must come before the loaders open the file by
    // name.
    if (fclose(f) != 0)
        return 0;
    annotRoundTrip(input, saved);
    histRoundTrip(input, saved);
    return 0;
}
