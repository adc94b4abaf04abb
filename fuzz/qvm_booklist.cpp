// Fuzz target: a collection file ("booklist.txt" of a book database) read by the engine
// interface's database search. Every "colldir" it names is learned, none longer than the
// reader keeps, and no book is found where none exists.
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>

#include "engine/base/err.h"
#include "engine/base/stp.h"
#include "fuzz_support.h"
#include "jqr/qvm/qvm.h"
#include "jqr/qvm/qvm_private.h"

namespace {

const size_t kMaxInput = 1 << 16;

int quietCallback(QvmContextId, void*, void*, void*, void*, void*)
{
    return 0;
}

struct Setup {
    std::string dir;
    QvmContextId context = nullptr;
};

Setup& setup()
{
    static Setup s;
    if (s.context)
        return s;
    fuzz::quiet();
    s.dir = fuzz::dir();
    mkdir((s.dir + "/data").c_str(), 0700);
    mkdir((s.dir + "/shelf").c_str(), 0700);
    QVMsetErrCallback(nullptr, quietCallback, nullptr);
    s.context = QVMnewContextServer((s.dir + "/data").c_str(), (s.dir + "/private").c_str(),
                                    (s.dir + "/public").c_str(), 0);
    if (!s.context)
        abort();
    QVMsetErrCallback(s.context, quietCallback, nullptr);
    return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > kMaxInput)
        return 0;
    Setup& s = setup();
    std::string file = s.dir + "/shelf/booklist.txt";
    FILE* out = fopen(file.c_str(), "wb");
    if (!out)
        abort();
    if (size)
        fwrite(data, 1, size, out);
    fclose(out);
    // Setting the list again forgets what earlier inputs taught.
    QVMsetBookDatabases(s.context, (s.dir + "/shelf").c_str());
    if (QVMnewBook(s.context, nullptr, "no-such-book", nullptr, nullptr, 0))
        fuzz::fail("qvm_booklist", "a book was found that does not exist");
    char* directory;
    STRPOOLstartSeq(s.context->colldirCache);
    while (STRPOOLnextSeq(s.context->colldirCache, &directory, nullptr))
        if (strlen(directory) >= 256)
            fuzz::fail("qvm_booklist", "a collection directory longer than the reader keeps");
    return 0;
}
