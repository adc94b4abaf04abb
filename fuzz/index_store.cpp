// Fuzz target: a record store made of the input's bytes is opened read-only (head checked and
// unchecked), keys are looked up in every way, streams read, and the stop list walked.
#include <stdint.h>
#include <stdio.h>
#include <string>
#include "engine/base/err.h"
#include "engine/base/ili.h"
#include "engine/base/os.h"
#include "engine/index/ibs.h"
#include "fuzz_support.h"

namespace {
const size_t kMaxInput = 1 << 18;
const char* const kKeys[] = {"",         "a",      "m",       "\1the",     "\1a",
                             "\4STRING", "\4WRAP", "\13elan", "key0000001"};

void silent(void*, const char*, const char*, int)
{
}

void lookUp(_Ibase* store, const std::string& key)
{
    char* data = nullptr;
    long v1, v2;
    IBASEmatchSmallRec(store, key.data(), (int)key.size(), &data, &v1, &v2);
    OSfree(data);
    _Ilist* list = ILISTnew(0, 1, nullptr, nullptr);
    IBASEmatchRec(store, key.data(), (int)key.size(), list, &v1, &v2);
    for (int n = 1; IbasePiece* piece = (IbasePiece*)ILISTinqDataN(list, n); n++) {
        OSfree(piece->bytes);
        OSfree(piece);
    }
    ILISTdestroy(list);
    if (_IbaseRecStream* stream = IBASEnewRecStream(store, key.data(), (int)key.size())) {
        char buffer[512];
        while (IBASEreadRecStream(stream, buffer, sizeof buffer) > 0) { }
        IBASEseekRecStream(stream, 1, 0);
        IBASEdestroyRecStream(stream);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::quiet();
    ERRrouteErrors(nullptr, nullptr);
    ERRsetMessageCallback(nullptr, silent, nullptr);
    if (size > kMaxInput)
        return 0;
    std::string path = fuzz::writeFile("store", std::string((const char*)data, size));
    for (int check : {1, 0}) {
        _Ibase* store = IBASEnewRead(path.c_str(), check);
        if (!store)
            continue;
        for (const char* key : kKeys)
            lookUp(store, std::string(key, key[0] ? strlen(key) : 0));
        // A key from the input's end, so that the fuzzer can reach stored keys.
        if (size > 8)
            lookUp(store, std::string((const char*)data + size - 8, 8));
        if (FILE* out = fopen("/dev/null", "w")) {
            IBASEreproduceStopList(store, out);
            fclose(out);
        }
        IBASEdestroyRead(store);
    }
    return 0;
}
