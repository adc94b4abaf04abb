// The file of an external entity opened for reading: as it stands, or, when it is
// gzip-compressed (as Debian installs its documentation), unpacked into an anonymous
// temporary file, so that the reader can still seek in it and take its length.
#include <stdio.h>
#include <unistd.h>
#include <zlib.h>
#include "engine/sgml/tokpriv.h"

static bool gzipped(FILE* f)
{
    unsigned char magic[2];
    bool yes = fread(magic, 1, 2, f) == 2 && magic[0] == 0x1f && magic[1] == 0x8b;
    rewind(f);
    return yes;
}

// The unpacked text of the compressed file in a temporary file that vanishes when closed;
// null when it cannot be read whole.
static FILE* unpacked(FILE* packed)
{
    FILE* out = tmpfile();
    int fd = dup(fileno(packed));
    gzFile in = fd >= 0 ? gzdopen(fd, "rb") : nullptr;
    if (!in && fd >= 0)
        close(fd);
    bool ok = out && in;
    char chunk[1 << 14];
    int n = 0;
    while (ok && (n = gzread(in, chunk, sizeof chunk)) > 0)
        ok = fwrite(chunk, 1, (size_t)n, out) == (size_t)n;
    ok = ok && n == 0;
    if (in)
        gzclose(in);
    if (ok && fflush(out) == 0) {
        rewind(out);
        return out;
    }
    if (out)
        fclose(out);
    return nullptr;
}

FILE* _TOKopenInput(const char* path)
{
    FILE* f = fopen(path, "rb");
    if (!f || !gzipped(f))
        return f;
    FILE* plain = unpacked(f);
    fclose(f);
    return plain;
}
