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
#include <string>

#include "cgmlib/eps/zv_print.h"
#include "cgmlib/meta/meta.h"
#include "cgmlib/zv/zv.h"
#include "cgmlib/zv/zv_parse.h"
#include "platform/ostrel/readdoor.h"
#include "platform/ostrel/savedoor.h"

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

// The document goes through a buffer larger than the C library's page-sized one: a plot's
// document is several times its metafile, and a system call for every page of it shows.
void widen_buffer(FILE* f)
{
    static char buffer[1 << 16];
    std::setvbuf(f, buffer, _IOFBF, sizeof buffer);
}

int usage(FILE* out, int status)
{
    std::fputs(kUsage, out);
    return status;
}

// A wrong command line: what is wrong in one line, then the usage.
int refuse(const std::string& why)
{
    std::fprintf(stderr, "cgm2eps: %s\n", why.c_str());
    return usage(stderr, 2);
}

// Why a loaded metafile holds less than its file meant to; null when it is whole.
const char* unfinished(const cgm_metafile* meta, FILE* in)
{
    if (meta->whole)
        return nullptr;
    return std::feof(in) ? "is cut short: it ends before END METAFILE"
                         : "is damaged: reading stopped before END METAFILE";
}

// The checks of a loaded metafile and its picture before its document may be kept; the
// message of the first that fails, with 1, else 0.
int check_picture(cgm_metafile* meta, FILE* in, char** files, int picture, bool* unfinished_file)
{
    const char* problem = unfinished(meta, in);
    *unfinished_file = problem != nullptr;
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
    return 0;
}

void not_cgm(char** files)
{
    std::fprintf(stderr, "cgm2eps: %s is not a binary CGM metafile\n", files[0]);
}

// The picture written after the whole metafile is loaded: for an output that no file can
// replace (a device or a pipe), which gets the document only once it is known to be whole.
int convert_loaded(cgm_metafile* meta, zv* view, FILE* in, char** files, int picture,
                   int preview, int colour, FILE* out)
{
    // The first replay loads the model; a view without a display draws nothing meanwhile.
    if (!zv_cgm_meta_parse(view, nullptr)) {
        not_cgm(files);
        return 1;
    }
    bool cut = false;
    if (check_picture(meta, in, files, picture, &cut))
        return 1;
    zv_set_pict_num(view, picture);
    widen_buffer(out);
    int written = zv_print(view, out, preview, colour);
    int status = std::fflush(out) == 0 && written ? 0 : 1;
    if (status)
        std::perror(files[1]);
    return cut ? 1 : status;
}

// The document goes to a temporary file beside the output through the save door, and takes
// the output's place once it is whole, so that a conversion that fails leaves the output as it
// was.
struct Replacement {
    _SaveDoor* save = nullptr;
    FILE* file = nullptr;

    bool begin(const char* path)
    {
        char why[SAVEDOOR_WHY_MAX];
        save = SAVEDOORopen(path, SAVEDOOR_DOCUMENT, why, sizeof why);
        if (!save) {
            std::fprintf(stderr, "cgm2eps: %s\n", why);
            return false;
        }
        file = SAVEDOORstream(save);
        widen_buffer(file);
        return true;
    }
    // 0 when the document took the output's place.
    int keep()
    {
        char why[SAVEDOOR_WHY_MAX];
        int kept = SAVEDOORcommit(save, why, sizeof why);
        save = nullptr;
        if (kept == 0)
            return 0;
        std::fprintf(stderr, "cgm2eps: %s\n", why);
        return 1;
    }
    ~Replacement()
    {
        if (save)
            SAVEDOORabandon(save);
    }
};

// The picture written while the metafile loads, so that the metafile is never held whole.
int convert_streaming(cgm_metafile* meta, zv* view, FILE* in, char** files, int picture,
                      int preview, int colour, Replacement& out)
{
    int printed = 0;
    if (!zv_print_loading(view, picture, out.file, preview, colour, &printed)) {
        not_cgm(files);
        return 1;
    }
    bool cut = false;
    if (check_picture(meta, in, files, picture, &cut))
        return 1;
    int status = printed ? out.keep() : 1;
    return cut ? 1 : status;
}

int convert(cgm_metafile* meta, zv* view, FILE* in, char** files, int picture, int preview,
            int colour)
{
    if (!view) {
        not_cgm(files);
        return 1;
    }
    // A device or a pipe is written as it is; anything else the save door replaces.
    FILE* device = nullptr;
    char why[SAVEDOOR_WHY_MAX];
    int reached = SAVEDOORopenDevice(files[1], &device, why, sizeof why);
    if (reached < 0) {
        std::fprintf(stderr, "cgm2eps: %s\n", why);
        return 1;
    }
    if (reached > 0) {
        int status = convert_loaded(meta, view, in, files, picture, preview, colour, device);
        return std::fclose(device) == 0 ? status : 1;
    }
    Replacement out;
    if (!out.begin(files[1]))
        return 1;
    return convert_streaming(meta, view, in, files, picture, preview, colour, out);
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
        else if (!std::strcmp(argv[i], "-n"))
            return refuse("-n takes a picture number");
        else
            return refuse(std::string("unknown option ") + argv[i]);
    }
    if (argc - i != 2)
        return refuse("expected a metafile and an output file");
    std::string why;
    FILE* in = RDfopen(argv[i], &why);
    if (!in) {
        std::fprintf(stderr, "%s\n", why.c_str());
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
