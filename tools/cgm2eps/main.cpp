// cgm2eps: writes one picture of a binary CGM metafile as EPS.
//
//   cgm2eps [-p] [-c] [-n picture] file.cgm out.eps
//
// -p writes an encapsulated document with a one-bit EPSI preview (else a plain document that
// fits itself to the page), -c writes cell arrays in colour (else in grey), -n chooses the
// picture (from 1; default 1). The exit status is 0 when the document was written.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cgmlib/eps/zv_print.h"
#include "cgmlib/meta/meta.h"
#include "cgmlib/zv/zv.h"
#include "cgmlib/zv/zv_parse.h"

using namespace cgm;

namespace {

int usage()
{
    std::fprintf(stderr, "usage: cgm2eps [-p] [-c] [-n picture] file.cgm out.eps\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    int preview = 0, colour = 0, picture = 1, i = 1;
    for (; i < argc && argv[i][0] == '-'; i++) {
        if (!std::strcmp(argv[i], "-p"))
            preview = 1;
        else if (!std::strcmp(argv[i], "-c"))
            colour = 1;
        else if (!std::strcmp(argv[i], "-n") && i + 1 < argc)
            picture = std::atoi(argv[++i]);
        else
            return usage();
    }
    if (argc - i != 2)
        return usage();
    FILE* in = std::fopen(argv[i], "rb");
    if (!in) {
        std::perror(argv[i]);
        return 1;
    }
    cgm_metafile* meta = meta_create(in);
    zv* view = meta ? zv_create(meta) : nullptr;
    int status = 1;
    // The first replay loads the model; a view without a display draws nothing meanwhile.
    if (view && zv_cgm_meta_parse(view, nullptr)) {
        if (picture >= 1 && picture <= meta_get_num_pict(meta, 0)) {
            zv_set_pict_num(view, picture);
            FILE* out = std::fopen(argv[i + 1], "wb");
            if (!out)
                std::perror(argv[i + 1]);
            else if (zv_print(view, out, preview, colour) && std::fclose(out) == 0)
                status = 0;
        } else {
            std::fprintf(stderr, "cgm2eps: %s has no picture %d\n", argv[i], picture);
        }
    } else {
        std::fprintf(stderr, "cgm2eps: %s is not a binary CGM metafile\n", argv[i]);
    }
    zv_destroy(view);
    meta_destroy(meta);
    std::fclose(in);
    return status;
}
