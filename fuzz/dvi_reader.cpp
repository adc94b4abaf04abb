// Fuzzes the DVI reader: the document loaded as a region of a file with bytes around it, then
// walked twice at two magnifications with a push callback that moves the pen; and loaded again
// as a whole file of its own, which must come out the same.
#include <fcntl.h>
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>

#include <string>

#include "engine/base/bio.h"
#include "engine/base/err.h"
#include "fuzz_support.h"
#include "engine/dvi/dvi.h"

static void push(_Dvi*, void* client, double* h, double* v)
{
    double* pen = static_cast<double*>(client);
    *h = pen[0]++;
    *v = pen[1]--;
}

// Walks a loaded document at two magnifications; a sum over the commands of the walks.
static long walk(_Dvi* dvi)
{
    long commands = 0;
    for (double mag : {1.0, 2.75}) {
        DVIsetMag(dvi, mag);
        double w, h, d;
        DVIgetGeometry(dvi, &w, &h, &d);
        DVIgetFontSize(dvi);
        DviCommand* c;
        DVIstartSeq(dvi);
        while (DVInextSeq(dvi, &c))
            commands += c->kind + 1;
    }
    return commands;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::quiet();
    ERRrouteErrors(nullptr, nullptr);
    if (size > (1 << 16))
        return 0;
    std::string bytes((const char*)data, size);
    std::string path = fuzz::writeFile("eq.dvi", "AB" + bytes);
    double pen[2] = {0, 0};
    _Dvi* dvi = DVInew(pen, push);
    _Bio* file = BIOnew(nullptr, path.c_str(), O_RDONLY);
    if (!dvi || !file) {
        DVIdestroy(dvi);
        BIOdestroy(file);
        return 0;
    }
    int region = DVIload(dvi, file, 2, (long)size + 1);
    long commands = region == 0 ? walk(dvi) : 0;
    DVIdestroy(dvi);
    BIOdestroy(file);

    _Dvi* whole = DVInew(pen, push);
    if (!whole)
        return 0;
    int loaded = DVIloadFile(whole, fuzz::writeFile("whole.dvi", bytes).c_str());
    if (loaded != region || (loaded == 0 && walk(whole) != commands))
        abort();
    DVIdestroy(whole);
    return 0;
}
