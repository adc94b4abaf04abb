// cgm2eps: writes one picture of a binary CGM metafile as EPS.
//
//   cgm2eps [-p] [-c] [-n picture] file.cgm out.eps
//
// The exit status is 0 when the document was written from a whole file. A file cut short (or
// stopped by damage) before its END METAFILE is reported and exits 1; a picture of it that
// was read to its END PICTURE is still written.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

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

// The picture written after the whole metafile is loaded: for outputs that cannot be replaced
// by a new file (a device, a pipe, a link, another's file).
int convert_loaded(cgm_metafile* meta, zv* view, FILE* in, char** files, int picture,
                   int preview, int colour)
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
    FILE* out = std::fopen(files[1], "wb");
    if (!out) {
        std::perror(files[1]);
        return 1;
    }
    widen_buffer(out);
    int written = zv_print(view, out, preview, colour);
    int status = std::fclose(out) == 0 && written ? 0 : 1;
    return cut ? 1 : status;
}

// A new file beside the output that takes its place once the document is whole, so that a
// conversion that fails leaves the output as it was. Only for an output that is absent or a
// plain file of this user's with one name: replacing it keeps what its readers see.
struct Replacement {
    std::string temp;
    FILE* file = nullptr;

    bool open(const char* path)
    {
        struct stat st;
        mode_t mode;
        if (lstat(path, &st) == 0) {
            if (!S_ISREG(st.st_mode) || st.st_nlink != 1 || st.st_uid != geteuid())
                return false;
            mode = st.st_mode & 07777;
        } else {
            mode_t mask = umask(0);
            umask(mask);
            mode = 0666 & ~mask;
        }
        temp = std::string(path) + ".XXXXXX";
        int fd = mkstemp(&temp[0]);
        if (fd < 0)
            return false;
        file = fchmod(fd, mode) == 0 ? fdopen(fd, "wb") : nullptr;
        if (!file) {
            close(fd);
            unlink(temp.c_str());
            return false;
        }
        widen_buffer(file);
        return true;
    }
    // 0 when the document took the output's place.
    int keep(const char* path)
    {
        int closed = std::fclose(file);
        file = nullptr;
        if (closed == 0 && std::rename(temp.c_str(), path) == 0)
            return 0;
        std::perror(path);
        unlink(temp.c_str());
        return 1;
    }
    ~Replacement()
    {
        if (file) {
            std::fclose(file);
            unlink(temp.c_str());
        }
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
    int status = printed ? out.keep(files[1]) : 1;
    return cut ? 1 : status;
}

int convert(cgm_metafile* meta, zv* view, FILE* in, char** files, int picture, int preview,
            int colour)
{
    if (!view) {
        not_cgm(files);
        return 1;
    }
    Replacement out;
    if (out.open(files[1]))
        return convert_streaming(meta, view, in, files, picture, preview, colour, out);
    return convert_loaded(meta, view, in, files, picture, preview, colour);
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
