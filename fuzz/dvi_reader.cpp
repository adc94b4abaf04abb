// Fuzzes the DVI reader: the document loaded as a region of a file with bytes around it, then
// walked twice at two magnifications with a push callback that moves the pen.
#include <fcntl.h>
#include <stddef.h>
#include <stdint.h>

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

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::quiet();
    ERRrouteErrors(nullptr, nullptr);
    if (size > (1 << 16))
        return 0;
    std::string path = fuzz::writeFile("eq.dvi", "AB" + std::string((const char*)data, size));
    double pen[2] = {0, 0};
    _Dvi* dvi = DVInew(pen, push);
    _Bio* file = BIOnew(nullptr, path.c_str(), O_RDONLY);
    if (!dvi || !file) {
        DVIdestroy(dvi);
        BIOdestroy(file);
        return 0;
    }
    if (DVIload(dvi, file, 2, (long)size + 1) == 0) {
        for (double mag : {1.0, 2.75}) {
            DVIsetMag(dvi, mag);
            double w, h, d;
            DVIgetGeometry(dvi, &w, &h, &d);
            DVIgetFontSize(dvi);
            DviCommand* c;
            DVIstartSeq(dvi);
            while (DVInextSeq(dvi, &c))
                (void)c->kind;
        }
    }
    DVIdestroy(dvi);
    BIOdestroy(file);
    return 0;
}
