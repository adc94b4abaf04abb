// The file of an external entity opened for reading: as it stands, or, when it is
// gzip-compressed (as Debian installs its documentation), unpacked into an anonymous
// temporary file, so that the reader can still seek in it and take its length.
#include <errno.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <zlib.h>
#include <string>
#include "engine/sgml/tokpriv.h"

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

// Offsets into an entity are 32 bits wide, and an entity unpacked takes at most half of the
// temporary folder's free space, so that a small compressed file cannot fill it.
static long long unpackBound(FILE* out)
{
    long long bound = INT32_MAX;
    struct statvfs fs;
    if (fstatvfs(fileno(out), &fs) == 0) {
        long long half = (long long)(fs.f_bavail / 2) * (long long)fs.f_frsize;
        if (half < bound)
            bound = half;
    }
    return bound;
}

FILE* _TOKunpack(_Tok* tok, FILE* packed, const char* path, long long bound)
{
    const char* folder = tempFolder();
    FILE* out = anonymousFile(folder);
    int fd = out ? dup(fileno(packed)) : -1;
    gzFile in = fd >= 0 ? gzdopen(fd, "rb") : nullptr;
    if (!in && fd >= 0)
        close(fd);
    if (!in) {
        ERRraise(tok->err, TOK_ERR_GZIP_NOT_UNPACKED, path, folder, strerror(errno));
        if (out)
            fclose(out);
        return nullptr;
    }
    if (bound < 0)
        bound = unpackBound(out);
    char chunk[1 << 14];
    long long total = 0;
    int n = 0;
    bool written = true;
    while (written && total <= bound && (n = gzread(in, chunk, sizeof chunk)) > 0) {
        total += n;
        written = total <= bound && fwrite(chunk, 1, (size_t)n, out) == (size_t)n;
    }
    written = written && fflush(out) == 0;
    int readFault = Z_OK;
    gzerror(in, &readFault);
    int closed = gzclose(in);
    bool ok = false;
    if (total > bound)
        ERRraise(tok->err, TOK_ERR_GZIP_TOO_LARGE, path, (long)(bound >> 20), folder);
    else if (!written)
        ERRraise(tok->err, TOK_ERR_GZIP_NOT_UNPACKED, path, folder, strerror(errno));
    else if (readFault == Z_BUF_ERROR || closed == Z_BUF_ERROR) // the stream was cut short
        ERRraise(tok->err, TOK_ERR_GZIP_CUT, path, (long)total);
    else if (n < 0 || readFault != Z_OK || closed != Z_OK)
        ERRraise(tok->err, TOK_ERR_GZIP_DAMAGED, path, (long)total);
    else
        ok = true;
    if (ok) {
        rewind(out);
        return out;
    }
    fclose(out);
    return nullptr;
}

FILE* _TOKopenInput(_Tok* tok, const char* path, const char* entity)
{
    FILE* f = fopen(path, "rb");
    if (!f)
        ERRraise(tok->err, TOK_ERR_ENTITY_FILE_NOT_FOUND, entity);
    if (!f || !gzipped(f))
        return f;
    FILE* plain = _TOKunpack(tok, f, path, -1);
    fclose(f);
    return plain;
}
