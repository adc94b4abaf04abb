/* The two strip decompressors of the TIFF reader: LZW (codes most significant bit first, 256
 * Clear, 257 EndOfInformation, the width growing one code early) and PackBits. */
#include <string.h>

#include "engine/base/os.h"
#include "engine/image/img_private.h"
#include "engine/image/img_tiffsink.h"

namespace {

enum { LZW_CLEAR = 256, LZW_EOI = 257, LZW_FIRST = 258, LZW_CODES = 4096 };

struct LzwState {
    const unsigned char* data;
    long bytes;
    long at; /* the next byte of data to take into bits */
    uint32_t bits; /* the low bitCount bits are those not yet read */
    int bitCount;
    int width;
    int next;
    int16_t prefix[LZW_CODES];
    unsigned char suffix[LZW_CODES];
    unsigned char first[LZW_CODES];
    uint16_t length[LZW_CODES];
    unsigned char out[LZW_CODES];
};

/* The next code, or EndOfInformation when the data holds fewer bits than a code. */
int nextCode(LzwState& s)
{
    while (s.bitCount < s.width) {
        if (s.at >= s.bytes)
            return LZW_EOI;
        s.bits = s.bits << 8 | s.data[s.at++];
        s.bitCount += 8;
    }
    s.bitCount -= s.width;
    return (int)(s.bits >> s.bitCount) & ((1 << s.width) - 1);
}

void resetTable(LzwState& s)
{
    s.width = 9;
    s.next = LZW_FIRST;
}

void initialiseTable(LzwState& s)
{
    for (int i = 0; i < 256; i++) {
        s.prefix[i] = -1;
        s.suffix[i] = s.first[i] = (unsigned char)i;
        s.length[i] = 1;
    }
    resetTable(s);
}

/* The code's string, spelled backwards along its prefixes, goes to the sink in one piece. */
bool writeString(LzwState& s, TiffSink& sink, int code)
{
    int n = s.length[code];
    if (n == 1)
        return tiffPut(sink, s.suffix[code]);
    unsigned char* end = s.out + LZW_CODES;
    unsigned char* at = end;
    for (int c = code; at > end - n; c = s.prefix[c])
        *--at = s.suffix[c];
    return tiffPutBytes(sink, at, n);
}

void addString(LzwState& s, int prefix, unsigned char byte)
{
    if (s.next >= LZW_CODES)
        return;
    s.prefix[s.next] = (int16_t)prefix;
    s.suffix[s.next] = byte;
    s.first[s.next] = s.first[prefix];
    s.length[s.next] = (uint16_t)(s.length[prefix] + 1);
    s.next++;
    if (s.next == 511 || s.next == 1023 || s.next == 2047)
        s.width++;
}

void decode(LzwState& s, TiffSink& sink)
{
    int previous = -1;
    for (;;) {
        int code = nextCode(s);
        if (code == LZW_EOI)
            return;
        if (code == LZW_CLEAR) {
            resetTable(s);
            previous = -1;
            continue;
        }
        if (previous < 0) {
            if (code > 255 || !writeString(s, sink, code))
                return;
        } else if (code < s.next) {
            if (!writeString(s, sink, code))
                return;
            addString(s, previous, s.first[code]);
        } else if (code == s.next) {
            addString(s, previous, s.first[previous]);
            if (!writeString(s, sink, code))
                return;
        } else {
            return; /* a code the table cannot hold yet: the strip is broken */
        }
        previous = code;
    }
}

unsigned char* readStrip(FILE* file, long bytes)
{
    if (bytes <= 0)
        return nullptr;
    unsigned char* data = (unsigned char*)OSmalloc((size_t)bytes);
    if (data && _IMAGEfread(data, (size_t)bytes, file) < (size_t)bytes) {
        OSfree(data);
        return nullptr;
    }
    return data;
}

} // namespace

/* The strip's bytes through LZW into the sink. */
int _IMAGElzwDec(FILE* file, long stripBytes, TiffSink& sink)
{
    unsigned char* data = readStrip(file, stripBytes);
    LzwState* s = (LzwState*)OSmalloc(sizeof(LzwState));
    if (data && s) {
        s->data = data;
        s->bytes = stripBytes;
        s->at = 0;
        s->bits = 0;
        s->bitCount = 0;
        initialiseTable(*s);
        decode(*s, sink);
    }
    OSfree(s);
    OSfree(data);
    return 1;
}

/* PackBits: n 0..127 copies n + 1 bytes, -1..-127 repeats the next byte 1 - n times, -128 is
 * skipped. */
int _IMAGEunpackbits(FILE* file, long stripBytes, TiffSink& sink)
{
    unsigned char* data = readStrip(file, stripBytes);
    if (!data)
        return 0;
    long i = 0;
    bool room = true;
    while (room && i < stripBytes) {
        int n = (signed char)data[i++];
        if (n >= 0) {
            for (int k = 0; k <= n && i < stripBytes && room; k++)
                room = tiffPut(sink, data[i++]);
        } else if (n != -128 && i < stripBytes) {
            unsigned char v = data[i++];
            for (int k = 0; k < 1 - n && room; k++)
                room = tiffPut(sink, v);
        }
    }
    OSfree(data);
    return 1;
}
