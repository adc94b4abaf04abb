// Fuzz target: a compiled book made of fuzzed files is opened, walked and read.
// Input: three big-endian 32-bit lengths (element directory, tag file, toc directory), those
// three files' bytes, and the data file in what remains.
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <string>
#include "engine/base/err.h"
#include "engine/base/os.h"
#include "engine/book/et.h"
#include "book_walk.h"
#include "fuzz_support.h"

namespace {
const size_t kMaxInput = 1 << 20;

void quiet(void*, const char*, const char*, int)
{
}

const std::string& database()
{
    static bool made = false;
    if (!made) {
        OSmkdir((fuzz::dir() + "/books/b/jqr").c_str());
        ERRrouteErrors(nullptr, nullptr);
        ERRsetMessageCallback(nullptr, quiet, nullptr);
        made = true;
    }
    return fuzz::dir();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > kMaxInput || !fuzz::putBook(database() + "/books/b/jqr/", "b", data, size))
        return 0;
    if (_Et* et = ETnew(database().c_str(), "b")) {
        fuzz::walkBook(et);
        ETdestroy(et);
    }
    return 0;
}
