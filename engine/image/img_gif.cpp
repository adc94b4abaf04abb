/* The GIF87a reader: the first image of the file, one byte per pixel holding the colour index.
 *
 * File layout (little-endian):
 *   0   6  signature "GIF87a"
 *   6   2  screen width          8   2  screen height
 *  10   1  flags: bit 7 global table, bits 4-6 colour resolution - 1, bits 0-2 table bits - 1
 *  11   1  background index     12   1  must be 0
 *  13      global table, 3 x 2^bits bytes, when present
 *  then blocks: '!' code sub-blocks... 0 | ',' image descriptor | ';' trailer
 *  image descriptor: left 2, top 2, width 2, height 2, flags 1 (bit 7 local table, bit 6
 *  interlaced, bits 0-2 table bits - 1), local table, code size byte, data sub-blocks.
 */
#include <string.h>

#include "engine/base/err.h"
#include "engine/base/os.h"
#include "engine/image/img_private.h"

namespace {

/* GIF_MOST_PER_BYTE: four codes of the narrowest width, each at most a string of GIF_CODES. */
enum { GIF_CODES = 4096, GIF_MAX_WIDTH = 12, GIF_MOST_PER_BYTE = 4 * GIF_CODES };

enum {
    GIF_OK = 0,
    GIF_TRAILER = 1,
    GIF_SCREEN_BYTE = -1,
    GIF_BAD_BLOCK = -2,
    GIF_SIGNATURE = -3,
    GIF_EMPTY_BLOCK = -4,
    GIF_READ = -5
};

struct ColourTable {
    unsigned char red[256], green[256], blue[256];
    int count;
};

struct GifWork {
    FILE* file;
    bool reading; /* the reading pass, not the header pass */
    /* LZW */
    int initialCodeSize, clearCode, endCode, codeWidth, codeMask, previousCode, nextCode;
    /* bit input */
    uint32_t bitBuffer;
    int bitCount;
    unsigned char block[255];
    int blockLength, blockPos;
    bool blocksEnded;
    /* string table and the stack of the string being output */
    int16_t prefix[GIF_CODES];
    unsigned char suffix[GIF_CODES];
    unsigned char stack[GIF_CODES + 1];
    int stackCount;
    /* screen and image */
    ColourTable global, local;
    bool hasLocal, interlaced;
    int tableBits;
    int left, top, width, height;
    long rowsReached; /* one past the lowest row a pixel went to */
};

int readByte(GifWork& w)
{
    return getc(w.file);
}

int loadCmap(GifWork& w, ColourTable& table, int bits)
{
    table.count = 1 << bits;
    if (!w.reading)
        return fseek(w.file, 3L * table.count, SEEK_CUR) == 0 ? GIF_OK : GIF_READ;
    for (int i = 0; i < table.count; i++) {
        unsigned char rgb[3];
        if (_IMAGEfread(rgb, 3, w.file) < 3)
            return GIF_READ;
        table.red[i] = rgb[0];
        table.green[i] = rgb[1];
        table.blue[i] = rgb[2];
    }
    return GIF_OK;
}

int readHeader(GifWork& w)
{
    unsigned char head[13];
    if (_IMAGEfread(head, sizeof head, w.file) < sizeof head)
        return GIF_READ;
    if (memcmp(head, "GIF87a", 6) != 0)
        return GIF_SIGNATURE;
    if (head[12] != 0)
        return GIF_SCREEN_BYTE;
    w.global.count = 0;
    w.tableBits = (head[10] & 7) + 1;
    if (head[10] & 0x80)
        return loadCmap(w, w.global, w.tableBits);
    return GIF_OK;
}

int skipExtension(GifWork& w)
{
    if (readByte(w) == EOF)
        return GIF_READ;
    for (;;) {
        int length = readByte(w);
        if (length == EOF)
            return GIF_READ;
        if (length == 0)
            return GIF_OK;
        if (fseek(w.file, length, SEEK_CUR) != 0)
            return GIF_READ;
    }
}

void resetTable(GifWork& w)
{
    w.codeWidth = w.initialCodeSize + 1;
    w.codeMask = (1 << w.codeWidth) - 1;
    w.previousCode = -1;
    w.nextCode = w.endCode + 1;
}

int startDecoder(GifWork& w)
{
    int c = readByte(w);
    if (c == EOF)
        return GIF_READ;
    /* Beyond 11 bits the clear code leaves no room in a 12-bit table. */
    if (c < 1 || c > 11)
        return GIF_READ;
    w.initialCodeSize = c;
    w.clearCode = 1 << c;
    w.endCode = w.clearCode + 1;
    w.bitBuffer = 0;
    w.bitCount = 0;
    w.blockLength = w.blockPos = 0;
    w.blocksEnded = false;
    w.stackCount = 0;
    for (int i = 0; i < w.clearCode; i++) {
        w.prefix[i] = -1;
        w.suffix[i] = (unsigned char)i;
    }
    resetTable(w);
    return GIF_OK;
}

int checkImage(GifWork& w)
{
    for (;;) {
        int c = readByte(w);
        if (c == EOF)
            return GIF_READ;
        if (c == ';')
            return GIF_TRAILER;
        if (c == '!') {
            int result = skipExtension(w);
            if (result != GIF_OK)
                return result;
            continue;
        }
        if (c != ',')
            return GIF_BAD_BLOCK;
        break;
    }
    unsigned char d[9];
    if (_IMAGEfread(d, sizeof d, w.file) < sizeof d)
        return GIF_READ;
    w.left = d[0] | d[1] << 8;
    w.top = d[2] | d[3] << 8;
    w.width = d[4] | d[5] << 8;
    w.height = d[6] | d[7] << 8;
    w.hasLocal = (d[8] & 0x80) != 0;
    w.interlaced = (d[8] & 0x40) != 0;
    if (w.hasLocal)
        w.tableBits = (d[8] & 7) + 1;
    if (!w.reading)
        return GIF_OK;
    w.local.count = 0;
    if (w.hasLocal) {
        int result = loadCmap(w, w.local, w.tableBits);
        if (result != GIF_OK)
            return result;
    }
    return startDecoder(w);
}

int readBlock(GifWork& w)
{
    int length = readByte(w);
    if (length == EOF)
        return GIF_READ;
    if (length == 0)
        return GIF_EMPTY_BLOCK;
    /* A block the file cuts short still gives the codes it holds; the next read fails. */
    size_t got = _IMAGEfread(w.block, (size_t)length, w.file);
    if (got == 0)
        return GIF_READ;
    w.blockLength = (int)got;
    w.blockPos = 0;
    return GIF_OK;
}

int nextCode(GifWork& w, int* code)
{
    while (w.bitCount < w.codeWidth) {
        if (w.blockPos >= w.blockLength) {
            int result = readBlock(w);
            if (result != GIF_OK)
                return result;
        }
        w.bitBuffer |= (uint32_t)w.block[w.blockPos++] << w.bitCount;
        w.bitCount += 8;
    }
    *code = (int)(w.bitBuffer & (uint32_t)w.codeMask);
    w.bitBuffer >>= w.codeWidth;
    w.bitCount -= w.codeWidth;
    return GIF_OK;
}

/* Pushes the string of a code, last byte first; returns its first byte. */
int pushString(GifWork& w, int code)
{
    int first = 0;
    while (code >= 0 && w.stackCount < GIF_CODES) {
        first = w.suffix[code];
        w.stack[w.stackCount++] = (unsigned char)first;
        code = w.prefix[code];
    }
    return first;
}

void addString(GifWork& w, int prefix, int suffix)
{
    if (w.nextCode < GIF_CODES) {
        w.prefix[w.nextCode] = (int16_t)prefix;
        w.suffix[w.nextCode] = (unsigned char)suffix;
        if (w.nextCode == w.codeMask && w.codeWidth < GIF_MAX_WIDTH) {
            w.codeWidth++;
            w.codeMask = (1 << w.codeWidth) - 1;
        }
        w.nextCode++;
    }
}

/* Fills the stack with the next code's string. A code past the table's next entry cannot be
 * decoded and stops the image as a data error, as does a first code that is not a root. */
int decodeCode(GifWork& w)
{
    int code;
    for (;;) {
        int result = nextCode(w, &code);
        if (result != GIF_OK)
            return result;
        if (code != w.clearCode)
            break;
        resetTable(w);
    }
    if (code == w.endCode)
        return GIF_READ;
    if (w.previousCode < 0) {
        if (code >= w.clearCode)
            return GIF_READ;
        pushString(w, code);
    } else if (code < w.nextCode) {
        int first = pushString(w, code);
        addString(w, w.previousCode, first);
    } else if (code == w.nextCode && w.nextCode < GIF_CODES) {
        /* The string of the previous code followed by its own first byte. */
        int base = w.stackCount;
        int first = pushString(w, w.previousCode);
        memmove(w.stack + base + 1, w.stack + base, (size_t)(w.stackCount - base));
        w.stack[base] = (unsigned char)first;
        w.stackCount++;
        addString(w, w.previousCode, first);
    } else {
        return GIF_READ;
    }
    w.previousCode = code;
    return GIF_OK;
}

bool setSize(_Image* image, const GifWork& w)
{
    if (_IMAGErefuseOversize("Gif", w.width, w.height))
        return false;
    image->width = w.width;
    image->height = w.height;
    image->depth = (int16_t)w.tableBits;
    image->lutSize = 1 << w.tableBits;
    /* Rows past what the file can hold cannot be there; interlaced rows spread over the whole
     * height, so it stays. */
    if (!w.interlaced)
        image->height = (int32_t)_IMAGErowsTheFileCanHold(image, w.file, GIF_MOST_PER_BYTE);
    return true;
}

void copyTable(_Image* image, const ColourTable& table)
{
    int count = table.count < image->lutSize ? table.count : image->lutSize;
    for (int i = 0; i < count; i++) {
        unsigned char* entry = image->lut + i * 4;
        entry[0] = table.red[i];
        entry[1] = table.green[i];
        entry[2] = table.blue[i];
        entry[3] = 1;
    }
    image->lutUsed = table.count;
}

/* The row of the file's n-th row, interlaced in four passes. */
long interlacedRow(long n, long height)
{
    static const int first[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; pass++) {
        long rows = first[pass] < height ? (height - first[pass] + step[pass] - 1) / step[pass] : 0;
        if (n < rows)
            return first[pass] + n * step[pass];
        n -= rows;
    }
    return -1;
}

/* Stores a colour index in a pixel of `bytes` bytes, most significant first. */
void storePixel(unsigned char* out, int bytes, int pixel)
{
    if (bytes == 1) {
        *out = (unsigned char)pixel;
        return;
    }
    for (int b = bytes - 1; b >= 0; b--)
        out[bytes - 1 - b] = (unsigned char)(b < 4 ? (pixel >> (8 * b)) & 0xff : 0);
}

/* A row's pixels go out a code's string at a time. */
int readRow(GifWork& w, unsigned char* out, long width, int bytes, long row)
{
    for (long x = 0; x < width;) {
        if (w.stackCount == 0) {
            int result = decodeCode(w);
            if (result != GIF_OK)
                return result;
        }
        if (row >= w.rowsReached)
            w.rowsReached = row + 1;
        long n = width - x < w.stackCount ? width - x : w.stackCount;
        for (long i = 0; i < n; i++, out += bytes)
            storePixel(out, bytes, w.stack[--w.stackCount]);
        x += n;
    }
    return GIF_OK;
}

int readPixels(_Image* image, GifWork& w)
{
    int bytes = _IMAGEbytesPerPixel(image);
    for (long n = 0; n < image->height; n++) {
        long row = w.interlaced ? interlacedRow(n, image->height) : n;
        unsigned char* out = _IMAGErowAt(image, row);
        if (!isImageSpaceOK(out, image, 0, (long)image->width * bytes))
            return GIF_READ;
        int result = readRow(w, out, image->width, bytes, row);
        if (result != GIF_OK)
            return result;
    }
    return GIF_OK;
}

GifWork* newWork(FILE* file, bool reading)
{
    GifWork* w = (GifWork*)OScalloc(sizeof(GifWork));
    if (w) {
        w->file = file;
        w->reading = reading;
    }
    return w;
}

} // namespace

int _IMAGEreadGIFheader(_Image* image, FILE* file)
{
    GifWork* w = newWork(file, false);
    if (!w)
        return 0;
    int ok = readHeader(*w) == GIF_OK && checkImage(*w) == GIF_OK;
    int result = ok && !setSize(image, *w) ? IMAGE_FAIL : ok;
    OSfree(w);
    return result;
}

int _IMAGEreadGIF(_Image* image, FILE* file)
{
    GifWork* w = newWork(file, true);
    if (!w)
        return 0;
    rewind(file);
    int result = readHeader(*w);
    if (result == GIF_OK)
        result = checkImage(*w);
    if (result == GIF_OK && w->width == image->width && w->height >= image->height) {
        copyTable(image, w->global);
        if (w->hasLocal)
            copyTable(image, w->local);
        result = readPixels(image, *w);
        /* The rows the file cannot hold are lost. */
        if (result == GIF_OK && w->height > image->height)
            result = GIF_READ;
    } else if (result == GIF_OK) {
        result = GIF_READ;
    }
    if (result != GIF_OK) {
        _IMAGEkeepRows(image, w->rowsReached);
        ERRraise(nullptr, IMAGE_ERR_DATA, "Gif");
    }
    OSfree(w);
    return result == GIF_OK;
}
