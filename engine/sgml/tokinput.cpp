// The file of an external entity opened for reading: as it stands, or, when it is
// gzip-compressed (as Debian installs its documentation), unpacked into an anonymous
// temporary file, so that the reader can still seek in it and take its length. The book
// compiler unpacks its compressed sources with the same function, under the same bound.
#include <errno.h>
#include <stdarg.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <zlib.h>
#include <string>
#include <vector>
#include "engine/base/os.h"
#include "engine/sgml/tok.h"
#include "engine/sgml/tokpriv.h"
#include "platform/ostrel/readdoor.h"

static bool gzipped(FILE* f)
{
    unsigned char magic[2];
    bool yes = fread(magic, 1, 2, f) == 2 && magic[0] == 0x1f && magic[1] == 0x8b;
    rewind(f);
    return yes;
}

static const char* tempFolder()
{
    const char* dir = getenv("TMPDIR");
    return dir && *dir ? dir : "/tmp";
}

// A new file in the temporary folder that vanishes when closed; null when none can be made.
static FILE* anonymousFile(const char* folder)
{
    std::string path = std::string(folder) + "/jqrgzXXXXXX";
    int fd = mkstemp(&path[0]);
    if (fd < 0)
        return nullptr;
    unlink(path.c_str());
    FILE* f = fdopen(fd, "w+b");
    if (!f)
        close(fd);
    return f;
}

// Offsets into an entity are 32 bits wide; a small compressed file must not fill the folder
// it unpacks into, so it takes at most half of the free space there; and a file larger than
// the process may write would end it.
long long TOKentityBound(int fd)
{
    long long bound = INT32_MAX;
    struct statvfs fs;
    if (fstatvfs(fd, &fs) == 0) {
        long long half = (long long)(fs.f_bavail / 2) * (long long)fs.f_frsize;
        if (half < bound)
            bound = half;
    }
    struct rlimit limit;
    if (getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        (long long)limit.rlim_cur < bound)
        bound = (long long)limit.rlim_cur;
    return bound;
}

namespace {
struct Unpacking {
    gzFile in;
    FILE* out; // null: the stream is only measured
    long long bound;
    long long total = 0;
    int readFault = Z_OK;
    bool written = true;
};
} // namespace

// Reads the stream through from its start, writing it when there is a file to write; stops
// once the bound is passed. False when reading failed.
static bool pass(Unpacking& u, std::vector<char>& chunk)
{
    u.total = 0;
    int n = 0;
    if (gzrewind(u.in) != 0)
        return false;
    while (u.written && u.total <= u.bound &&
           (n = gzread(u.in, chunk.data(), (unsigned)chunk.size())) > 0) {
        u.total += n;
        if (u.out)
            u.written =
                u.total <= u.bound && fwrite(chunk.data(), 1, (size_t)n, u.out) == (size_t)n;
    }
    gzerror(u.in, &u.readFault);
    return n >= 0 && u.readFault == Z_OK;
}

// A name as a reason shows it: cut to its first characters, with its length, when long.
static std::string shownName(const char* name)
{
    enum { SHOWN_MAX = 160 };
    size_t length = strlen(name);
    if (length <= SHOWN_MAX)
        return name;
    return std::string(name, SHOWN_MAX) + "... (" + std::to_string(length) + " characters)";
}

int TOKunpackTo(_Err* err, const char* path, FILE* out, const char* folder, long long bound,
                char* why, int size)
{
    char ignored[1];
    if (!why || size < 1) {
        why = ignored;
        size = sizeof ignored;
    }
    // Opened as the engine opens files, so that a name below a checked folder is read from there.
    int fd = out ? OSopen(path, O_RDONLY | O_CLOEXEC) : -1;
    gzFile in = fd >= 0 ? gzdopen(fd, "rb") : nullptr;
    if (!in && fd >= 0) {
        int saved = errno;
        close(fd);
        errno = saved;
    }
    if (!in) {
        const char* reason = strerror(errno ? errno : EINVAL);
        ERRraise(err, TOK_ERR_GZIP_NOT_UNPACKED, path, folder, reason);
        snprintf(why, size, "it cannot be unpacked into %s: %s", shownName(folder).c_str(), reason);
        return 0;
    }
    Unpacking u {in, nullptr, bound < 0 ? TOKentityBound(fileno(out)) : bound};
    std::vector<char> chunk(1 << 16);
    // Measured first: one that unpacks beyond the bound takes no space at all.
    bool read = pass(u, chunk);
    if (read && u.total <= u.bound) {
        u.out = out;
        read = pass(u, chunk);
        u.written = u.written && fflush(out) == 0;
    }
    int saved = errno;
    int closed = gzclose(in);
    if (u.total > u.bound) {
        ERRraise(err, TOK_ERR_GZIP_TOO_LARGE, path, (long)(u.bound >> 20), folder);
        snprintf(why, size, "it unpacks to more than %ld MB, the most it may take in %s",
                 (long)(u.bound >> 20), shownName(folder).c_str());
    } else if (!u.written) {
        ERRraise(err, TOK_ERR_GZIP_NOT_UNPACKED, path, folder, strerror(saved));
        snprintf(why, size, "it cannot be unpacked into %s: %s", shownName(folder).c_str(),
                 strerror(saved));
    } else if (u.readFault == Z_BUF_ERROR || closed == Z_BUF_ERROR) { // the stream was cut short
        ERRraise(err, TOK_ERR_GZIP_CUT, path, (long)u.total);
        snprintf(why, size, "it is damaged: it ends early, after %ld bytes unpacked",
                 (long)u.total);
    } else if (!read || closed != Z_OK) {
        ERRraise(err, TOK_ERR_GZIP_DAMAGED, path);
        snprintf(why, size, "it is damaged: its data fails its check");
    } else {
        return 1;
    }
    return 0;
}

void _TOKsetOpenFault(_Tok* tok, const char* format, ...)
{
    // An entity the open document reads later is reported on its own.
    if (tok->documentOpen)
        return;
    va_list args;
    va_start(args, format);
    vsnprintf(tok->openFault, sizeof tok->openFault, format, args);
    va_end(args);
}

FILE* _TOKunpack(_Tok* tok, const char* path, long long bound)
{
    const char* folder = tempFolder();
    FILE* out = anonymousFile(folder);
    int made = errno;
    char why[TOK_OPEN_FAULT_MAX];
    if (TOKunpackTo(tok->err, path, out, folder, bound, why, sizeof why)) {
        rewind(out);
        return out;
    }
    if (out) {
        fclose(out);
        _TOKsetOpenFault(tok, "%s", why);
    } else {
        // The file is whole: the place it would be unpacked into is what fails.
        _TOKsetOpenFault(tok,
                         "no file to unpack it into can be made in the temporary folder %s: %s",
                         shownName(folder).c_str(), strerror(made));
    }
    return nullptr;
}

FILE* _TOKopenInput(_Tok* tok, const char* path, const char* entity)
{
    FILE* f = OSfopen(path, "rb");
    // Found, but not a file that can be read (a named pipe, a folder, no permission).
    if (!f) {
        int why = errno;
        ERRraise(tok->err, TOK_ERR_ENTITY_FILE_UNREADABLE, entity, RDwhy(path).c_str());
        errno = why;
        _TOKsetOpenFault(tok, "%s", RDreason(path).c_str());
    }
    // The frame reloads a little at a time: a larger stream buffer saves most of the reads
    // from the system.
    if (f)
        setvbuf(f, nullptr, _IOFBF, 1 << 16);
    if (!f || !gzipped(f))
        return f;
    fclose(f);
    return _TOKunpack(tok, path, -1);
}
