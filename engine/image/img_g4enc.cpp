/* The two-dimensional fax encoder (T.6) and the raw "G4" file writer. */
#include <string.h>

#include "engine/base/os.h"
#include "engine/image/img_g4codes.h"
#include "engine/image/img_private.h"

namespace {

// Codes one-bit rows as T.6 data behind a short text header. Each row is expanded to one byte per
// pixel, and encodeLine describes it by its differences from the row above, sending code strings
// through putBits into the Encoder's buffer. The buffer goes to the file when full and once more
// in flushBits, which must come after the last code. Write errors collect in the Encoder and are
// reported at the end.
enum { BIT_BUFFER = 512 };

struct Encoder {
    FILE* file;
    unsigned char buffer[BIT_BUFFER];
    int bytes;
    int bitsInByte;
    bool failed;
};

void putBits(Encoder& e, const char* bits)
{
    for (const char* b = bits; *b; b++) {
        // Bytes are cleared as they are begun, since the buffer is reused after each write and
        // bits are only ever set.
        if (e.bitsInByte == 0)
            e.buffer[e.bytes] = 0;
        if (*b == '1')
            e.buffer[e.bytes] |= (unsigned char)(0x80 >> e.bitsInByte);
        if (++e.bitsInByte == 8) {
            e.bitsInByte = 0;
            if (++e.bytes == BIT_BUFFER) {
                e.failed |= fwrite(e.buffer, 1, BIT_BUFFER, e.file) != BIT_BUFFER;
                e.bytes = 0;
            }
        }
    }
}

void flushBits(Encoder& e)
{
    // A partly filled last byte goes out too, its unused low bits 0.
    size_t n = (size_t)e.bytes + (e.bitsInByte ? 1 : 0);
    if (n)
        e.failed |= fwrite(e.buffer, 1, n, e.file) != n;
    e.bytes = e.bitsInByte = 0;
}

void putRun(Encoder& e, int run, unsigned char colour)
{
    int units = run / 64;
    // Long code 12 stands for 2560 pixels, 40 units of 64. A run of 2700 has 42 units: 2560 first,
    // then make-up 128, then terminating code 12.
    while (units > 40) {
        putBits(e, _IMAGEgetLongCode(12));
        units -= 40;
    }
    if (units > 27)
        putBits(e, _IMAGEgetLongCode(units - 28));
    else if (units > 0)
        putBits(e, _IMAGEgetMakeupCode(colour, units - 1));
    int rest = run % 64;
    // The terminating code is sent even for a rest of 0, because it is what ends a run for the
    // decoder.
    putBits(e, colour == G4_WHITE ? _IMAGEgetWhiteCode(rest) : _IMAGEgetBlackCode(rest));
}

// Finds the first pixel after pos that differs from the one before it, or width + 1 if there is
// none; a pos already at width + 1 gives width + 1 again.
int change(const unsigned char* line, int width, int pos)
{
    int i = pos + 1;
    while (i <= width && line[i] == line[i - 1])
        i++;
    return i <= width ? i : width + 1;
}

/* Expands an image row (1 black) into the working line. */
void _IMAGEnextLine(unsigned char* line, const unsigned char* row, int width)
{
    // The imaginary white pixel 0 makes a black first pixel count as a change at 1.
    line[0] = G4_WHITE;
    for (int x = 0; x < width; x++)
        line[x + 1] = (row[x >> 3] & (0x80 >> (x & 7))) ? G4_BLACK : G4_WHITE;
}

void encodeLine(Encoder& e, const unsigned char* cur, const unsigned char* ref, int width)
{
    static const char* const VERTICAL[7] = {"0000010", "000010", "010",    "1",
                                            "011",     "000011", "0000011"};
    int a0 = 0;
    unsigned char colour = G4_WHITE;
    while (a0 <= width) {
        int a1 = change(cur, width, a0);
        int b1 = change(ref, width, a0);
        // b1 must turn to the colour opposite to the current one; a change to the same colour is
        // passed over for the next.
        if (b1 <= width && ref[b1] == colour)
            b1 = change(ref, width, b1);
        int b2 = change(ref, width, b1);
        if (b2 < a1) {
            putBits(e, "0001");
            // Pass mode moves a0 but keeps the colour, as the current run goes on below b2.
            a0 = b2;
        } else if (a1 - b1 <= 3 && b1 - a1 <= 3) {
            // The offset -3..3 becomes index 0..6: a1 = 10 and b1 = 12 give index 1, "000010".
            putBits(e, VERTICAL[a1 - b1 + 3]);
            a0 = a1;
            colour = (unsigned char)~colour;
        } else {
            int a2 = change(cur, width, a1);
            putBits(e, "001");
            // At the start of a line a0 is 0 but the run counts from pixel 1: a1 = 5 means 4 white
            // pixels.
            putRun(e, a1 - (a0 < 1 ? 1 : a0), colour);
            putRun(e, a2 - a1, (unsigned char)~colour);
            a0 = a2;
        }
    }
}

} // namespace

int _IMAGEg4menc(FILE* file, unsigned char* rows, int width, int height, int rowPad)
{
    if (fprintf(file, "G4\n%d %d\n", width, height) < 0)
        return -1;
    // rowPad is in bits, and less than 8 counts as one byte. Ten pixels need 2 bytes, which a
    // rowPad of 32 rounds up to a stride of 4.
    long unit = rowPad / 8 > 0 ? rowPad / 8 : 1;
    long stride = ((width + 7) / 8 + unit - 1) / unit * unit;
    // The first row is coded against this line as allocated, so it has to start all zero, which is
    // white.
    unsigned char* ref = (unsigned char*)OScalloc((size_t)width + G4_LINE_EXTRA);
    unsigned char* cur = (unsigned char*)OScalloc((size_t)width + G4_LINE_EXTRA);
    Encoder* e = (Encoder*)OScalloc(sizeof(Encoder));
    int result = -1;
    if (ref && cur && e) {
        e->file = file;
        for (int y = 0; y < height; y++) {
            _IMAGEnextLine(cur, rows + (long)y * stride, width);
            encodeLine(*e, cur, ref, width);
            // The row just coded becomes the reference for the next one; the old reference is
            // overwritten.
            unsigned char* done = cur;
            cur = ref;
            ref = done;
        }
        // Two end-of-line codes in a row mark the end of the data.
        putBits(*e, "000000000001000000000001");
        flushBits(*e);
        result = e->failed || fflush(file) != 0 ? -1 : 0;
    }
    OSfree(ref);
    OSfree(cur);
    OSfree(e);
    return result;
}

int IMAGEwriteG4(_Image* image, FILE* file)
{
    if (!image || !image->bits || image->depth != 1)
        return -1;
    return _IMAGEg4menc(file, image->bits, image->width, image->height, image->rowPad);
}

int _IMAGEreadG4(_Image* image, FILE* file)
{
    // The decoder returns how many rows it reached, and that count is passed on; the result is 1
    // even when the data broke off early.
    _IMAGEkeepRows(image, _IMAGEg4mdec(image, file, _IMAGErowAt(image, 0), image->width,
                                        image->height, image->rowPad, 0));
    return 1;
}
