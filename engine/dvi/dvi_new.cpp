/* A reader's life: made empty, loaded once from a region of a block-cached file or from a whole
 * file, destroyed. The bytes are read into memory once; the postamble and the program are parsed from there. */
#include <fcntl.h>
#include <math.h>
#include <string.h>
#include <sys/stat.h>

#include "engine/base/bio.h"
#include "engine/base/err.h"
#include "engine/base/fal.h"
#include "engine/base/hsh.h"
#include "engine/base/os.h"
#include "engine/dvi/dvi_private.h"

_Dvi* DVInew(void* client, DviPushProc callback)
{
    _Falloc* arena = FALLOCnew();
    _Dvi* dvi = arena ? (_Dvi*)FALLOCalloc(arena, sizeof(_Dvi), 1) : nullptr;
    if (!dvi) {
        FALLOCdestroy(arena);
        return nullptr;
    }
    dvi->arena = arena;
    dvi->client = client;
    dvi->pushCallback = callback;
    dvi->errors = ERRnew("DVI");
    dvi->zoom = 1000;
    return dvi;
}

void DVIdestroy(_Dvi* dvi)
{
    if (!dvi)
        return;
    OSfree(dvi->commands);
    HASHdestroy(dvi->fonts);
    ERRdestroy(dvi->errors);
    FALLOCdestroy(dvi->arena);
}

/* DVI units per point at the file's and the reader's magnification; 0 when they make none. */
static int unitsPerPoint(const _Dvi* dvi)
{
    double mag = (double)dvi->magnification * dvi->zoom / 1000.0;
    if (mag <= 0)
        return 0;
    double units = 254000.0 / dvi->numerator * (dvi->denominator / 72.27) * 1000.0 / mag;
    return units >= 1 && units < 2147483647.0 ? (int)units : 0;
}

static int malformed(_Dvi* dvi)
{
    ERRraise(dvi->errors, DVI_ERR_MALFORMED);
    return -1;
}

int _DVIrefuse(_Dvi* dvi, const char* what, long bound)
{
    dvi->refusal = what;
    dvi->refusalBound = bound;
    return 0;
}

/* A failed load: refused with the bound it met, else malformed. */
static int failed(_Dvi* dvi)
{
    if (!dvi->refusal)
        return malformed(dvi);
    ERRraise(dvi->errors, DVI_ERR_REFUSED, dvi->refusalBound, dvi->refusal);
    return -1;
}

/* The bytes of [start, start + length - 1), cut at the end of the file; null when there are
 * none, too many (said) or they cannot be read. */
static uint8_t* readRegion(_Dvi* dvi, _Bio* data, long start, long length, long* size)
{
    long fileSize = BIOsetSeek(data, 0, 2);
    if (start < 0 || length < 2 || fileSize <= start)
        return nullptr;
    long end = length - 1 > fileSize - start ? fileSize : start + length - 1;
    *size = end - start;
    if (*size > DVI_MAX_BYTES) {
        _DVIrefuse(dvi, "bytes", DVI_MAX_BYTES);
        return nullptr;
    }
    uint8_t* bytes = (uint8_t*)OSmalloc((size_t)*size);
    if (!bytes)
        return nullptr;
    if (BIOsetSeek(data, start, 0) != start || BIOread(data, bytes, (int)*size) != *size) {
        OSfree(bytes);
        return nullptr;
    }
    return bytes;
}

/* Parses the document whose bytes were read from [start, start + size) of its file; the bytes
 * are freed. */
static int parse(_Dvi* dvi, uint8_t* bytes, long start, long size)
{
    dvi->start = start;
    dvi->end = start + size;
    int ok = _DVIreadPostamble(dvi, bytes, size) && (dvi->unitsX = unitsPerPoint(dvi)) > 0;
    if (ok) {
        dvi->unitsY = dvi->unitsX;
        dvi->stack =
            (DviFrame*)FALLOCalloc(dvi->arena, (dvi->maxStack + 1) * (int)sizeof(DviFrame), 1);
        ok = dvi->stack && _DVIparse(dvi, bytes, size);
    }
    OSfree(bytes);
    if (!ok)
        return failed(dvi);
    DVIstartSeq(dvi);
    return 0;
}

int DVIload(_Dvi* dvi, _Bio* data, long start, long length)
{
    if (!dvi || !data || dvi->commands)
        return -1;
    long size = 0;
    uint8_t* bytes = readRegion(dvi, data, start, length, &size);
    if (!bytes)
        return failed(dvi);
    return parse(dvi, bytes, start, size);
}

/* Every byte of the opened file, bounded as a region is; null when there are none, too many
 * (said) or they cannot be read. */
static uint8_t* readWhole(_Dvi* dvi, int fd, long* size)
{
    struct stat file;
    if (fstat(fd, &file) != 0 || file.st_size <= 0)
        return nullptr;
    if (file.st_size > DVI_MAX_BYTES) {
        _DVIrefuse(dvi, "bytes", DVI_MAX_BYTES);
        return nullptr;
    }
    *size = (long)file.st_size;
    uint8_t* bytes = (uint8_t*)OSmalloc((size_t)*size);
    long got = 0;
    while (bytes && got < *size) {
        long n = OSread(fd, bytes + got, *size - got);
        if (n <= 0)
            break;
        got += n;
    }
    if (bytes && got == *size)
        return bytes;
    OSfree(bytes);
    return nullptr;
}

int DVIloadFile(_Dvi* dvi, const char* path)
{
    if (!dvi || !path || dvi->commands)
        return -1;
    // Read through one descriptor, opened only if the name still leads to the file checked.
    int fd = OSopenChecked(path, O_RDONLY);
    if (fd < 0) {
        ERRraiseUnreadable(dvi->errors, path);
        return -2;
    }
    long size = 0;
    uint8_t* bytes = readWhole(dvi, fd, &size);
    OSclose(fd);
    if (!bytes)
        return failed(dvi);
    return parse(dvi, bytes, 0, size);
}

void DVIsetMag(_Dvi* dvi, double magnification)
{
    double zoom = magnification * 1000;
    /* Positions are multiplied by it: keep it a count that cannot overflow. */
    if (dvi && isfinite(zoom) && zoom >= 0 && zoom <= 1e6)
        dvi->zoom = (int)zoom;
}

static double toPoints(const _Dvi* dvi, double value)
{
    return dvi->unitsX ? value * dvi->zoom / 1000.0 / dvi->unitsX : 0;
}

void DVIgetGeometry(_Dvi* dvi, double* width, double* height, double* depth)
{
    double w = toPoints(dvi, dvi->widest), h = toPoints(dvi, dvi->tallest),
           d = toPoints(dvi, dvi->counters[0]);
    if (h > 100000)
        w = h = d = 10;
    if (width)
        *width = w;
    if (height)
        *height = h;
    if (depth)
        *depth = d;
}

int DVIgetFontSize(_Dvi* dvi)
{
    return dvi ? dvi->largestFontSize : 0;
}
