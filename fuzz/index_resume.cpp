// Fuzz target: an interrupted build left as fuzzed files (index.log, vocab.1, index.1) is
// resumed: the log is read, the earlier flush's wrap markers counted, a few words added, and
// the build ended, which merges the flush files into index.dat and vocab.dat.
// Input: index.log, vocab.1 and index.1, cut at "\n#--\n".
#include <limits.h>
#include <stdint.h>
#include <string>
#include "engine/base/err.h"
#include "engine/base/os.h"
#include "engine/index/ind.h"
#include "fuzz_support.h"

namespace {
const size_t kMaxInput = 1 << 18;

void silent(void*, const char*, const char*, int)
{
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::quiet();
    ERRrouteErrors(nullptr, nullptr);
    ERRsetMessageCallback(nullptr, silent, nullptr);
    if (size > kMaxInput)
        return 0;
    std::vector<std::string> parts = fuzz::split(data, size, 3);
    fuzz::clearDir();
    fuzz::writeFile("ix/index.log", parts[0]);
    fuzz::writeFile("ix/vocab.1", parts[1]);
    fuzz::writeFile("ix/index.1", parts[2]);
    _Index* index = INDEXnew(nullptr, (fuzz::dir() + "/ix").c_str(), INDEX_BUILD, nullptr);
    if (!index)
        return 0;
    INDEXsetMemoryLimit(index, 60000);
    long element = 0, offset = 0;
    if (INDEXstart(index, 0, &element, &offset) >= 0) {
        const char* words[] = {"alpha", "beta", "WRAP", "alpha"};
        // A damaged log may resume at the largest element there is: the words follow it
        // without counting past it.
        const long last = LONG_MAX - static_cast<long>(sizeof words / sizeof *words);
        long at = element > 0 && element <= last ? element : 1;
        for (const char* word : words) {
            std::string copy = word;
            INDEXaddWord(index, &copy[0], INDEX_KIND_TEXT, at++, 40000);
        }
        INDEXend(index);
    }
    INDEXdestroy(index);
    return 0;
}
