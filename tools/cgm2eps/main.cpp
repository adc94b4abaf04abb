// cgm2eps: writes one picture of a binary CGM metafile as EPS.
//
//   cgm2eps [-p] [-c] [-n picture] file.cgm out.eps
//
// The exit status is 0 when the document was written from a whole file. A file cut short (or
// stopped by damage) before its END METAFILE is reported and exits 1; a picture of it that
// was read to its END PICTURE is still written.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cgmlib/eps/zv_print.h"
#include "cgmlib/meta/meta.h"
#include "cgmlib/zv/zv.h"
#include "cgmlib/zv/zv_parse.h"

using namespace cgm;

namespace {

const char kUsage[] =
    "usage: cgm2eps [-p] [-c] [-n picture] file.cgm out.eps\n"
    "Writes one picture of a binary CGM metafile as an EPS document.\n"
    "  -p          an encapsulated document with a one-bit EPSI preview\n"
    "              (else a plain document that fits itself to the page)\n"
    "  -c          cell arrays in colour (else in grey)\n"
    "  -n picture  the picture to write, counted from 1 (default 1)\n"
    "  --help      this text\n"
    "Exit status: 0 written, 1 not written or the file is cut short or damaged, 2 bad usage.\n";

int usage(FILE* out, int status)
{
    std::fputs(kUsage, out);
    return status;
}

// Why a loaded metafile holds less than its file meant to; null when it is whole.
const char* unfinished(const cgm_metafile* meta, FILE* in)
{
    if (meta->whole)
        return nullptr;
    return std::feof(in) ? "is cut short: it ends before END METAFILE"
                         : "is damaged: reading stopped before END METAFILE";
}

int write_picture(zv* view, cgm_pict* pict, const char* name, int preview, int colour)
{
    zv_set_pict_num(view, pict->number);
    FILE* out = std::fopen(name, "wb");
    if (!out) {
        std::perror(name);
        return 1;
    }
    int written = zv_print(view, out, preview, colour);
    return std::fclose(out) == 0 && written ? 0 : 1;
}

int convert(cgm_metafile* meta, zv* view, FILE* in, char** files, int picture, int preview,
            int colour)
{
    // The first replay loads the model; a view without a display draws nothing meanwhile.
    if (!view || !zv_cgm_meta_parse(view, nullptr)) {
        std::fprintf(stderr, "cgm2eps: %s is not a binary CGM metafile\n", files[0]);
        return 1;
    }
    const char* problem = unfinished(meta, in);
    if (problem)
        std::fprintf(stderr, "cgm2eps: %s %s\n", files[0], problem);
    cgm_pict* pict = picture >= 1 ? get_pict(meta, picture) : nullptr;
    if (!pict) {
        std::fprintf(stderr, "cgm2eps: %s has no picture %d\n", files[0], picture);
        return 1;
    }
    if (!pict->whole) {
        std::fprintf(stderr, "cgm2eps: picture %d of %s is incomplete: nothing written\n", picture,
                     files[0]);
        return 1;
    }
    if (!zv_printable(pict)) {
        std::fprintf(stderr,
                     "cgm2eps: picture %d of %s has a VDC extent without width or height: "
                     "nothing written\n",
                     picture, files[0]);
        return 1;
    }
    int status = write_picture(view, pict, files[1], preview, colour);
    return problem ? 1 : status;
}

} // namespace

int main(int argc, char** argv)
{
    int preview = 0, colour = 0, picture = 1, i = 1;
    for (; i < argc && argv[i][0] == '-'; i++) {
        if (!std::strcmp(argv[i], "--help"))
            return usage(stdout, 0);
        if (!std::strcmp(argv[i], "-p"))
            preview = 1;
        else if (!std::strcmp(argv[i], "-c"))
            colour = 1;
        else if (!std::strcmp(argv[i], "-n") && i + 1 < argc)
            picture = std::atoi(argv[++i]);
        else
            return usage(stderr, 2);
    }
    if (argc - i != 2)
        return usage(stderr, 2);
    FILE* in = std::fopen(argv[i], "rb");
    if (!in) {
        std::perror(argv[i]);
        return 1;
    }
    cgm_metafile* meta = meta_create(in);
    zv* view = meta ? zv_create(meta) : nullptr;
    int status = convert(meta, view, in, argv + i, picture, preview, colour);
    zv_destroy(view);
    meta_destroy(meta);
    std::fclose(in);
    return status;
}
