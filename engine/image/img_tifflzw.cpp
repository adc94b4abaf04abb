/* The two strip decompressors of the TIFF reader: LZW (codes most significant bit first, 256
 * Clear, 257 EndOfInformation, the width growing one code early) and PackBits. */
#include <string.h>

#include "engine/base/os.h"
#include "engine/image/img_private.h"
#include "engine/image/img_tiffsink.h"

namespace {

enum { LZW_CLEAR = 256, LZW_EOI = 257, LZW_FIRST = 258, LZW_CODES = 4096 };

/* A code's string is a copy of bytes already decoded: the previous code's string and the byte
 * after it. So the table keeps where in the output each string was written, not the string. */
struct LzwState {
    const unsigned char* data;
    long bytes;
    long at; /* the next byte of data to take into bits */
    uint32_t bits; /* the low bitCount bits are those not yet read */
    int bitCount;
    int width;
    int next;
    long start[LZW_CODES];
    uint16_t length[LZW_CODES];
};

/* The strip's decoded bytes, one after another: the rows themselves when they follow each
 * other in memory, else a buffer that goes to the sink at the end. */
struct LzwOutput {
    unsigned char* bytes;
    long size;
    long used;
    bool own;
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

void addString(LzwState& s, long start, int length)
{
    if (s.next >= LZW_CODES)
        return;
    s.start[s.next] = start;
    s.length[s.next] = (uint16_t)length;
    s.next++;
    if (s.next == 511 || s.next == 1023 || s.next == 2047)
        s.width++;
}

/* Appends the code's string; false once the output is full (the bytes that fitted stay). A
 * string may end just where it is being written (the code added by this very step): its last
 * byte is then its own first. */
bool writeString(const LzwState& s, LzwOutput& out, int code)
{
    unsigned char* to = out.bytes + out.used;
    long room = out.size - out.used;
    if (code < 256) {
        if (room < 1)
            return false;
        *to = (unsigned char)code;
        out.used++;
        return true;
    }
    long n = s.length[code];
    const unsigned char* from = out.bytes + s.start[code];
    long before = from + n > to ? n - 1 : n;
    long take = before < room ? before : room;
    if (take <= 16) /* most strings are short: a call costs more than the copy */
        for (long i = 0; i < take; i++)
            to[i] = from[i];
    else
        memcpy(to, from, (size_t)take);
    if (take < n && take < room)
        to[take++] = *from;
    out.used += take;
    return take == n;
}

void decode(LzwState& s, LzwOutput& out)
{
    long previousStart = -1;
    int previousLength = 0;
    for (;;) {
        int code = nextCode(s);
        if (code == LZW_EOI)
            return;
        if (code == LZW_CLEAR) {
            resetTable(s);
            previousStart = -1;
            continue;
        }
        if (previousStart < 0 ? code > 255 : code > s.next)
            return; /* a code the table cannot hold yet: the strip is broken */
        if (previousStart >= 0)
            addString(s, previousStart, previousLength + 1);
        long start = out.used;
        if (!writeString(s, out, code))
            return;
        previousStart = start;
        previousLength = (int)(out.used - start);
    }
}

/* How many of the sink's rows lie inside its bounds, from its current row on. */
long rowsInside(const TiffSink& sink)
{
    long rows = 0;
    if (sink.step > 0 && sink.row >= sink.low)
        rows = (sink.high - sink.row + sink.step - 1) / sink.step;
    else if (sink.step < 0 && sink.row < sink.high && sink.row >= sink.low)
        rows = (sink.row - sink.low) / -sink.step + 1;
    if (rows < 0)
        rows = 0;
    return rows < sink.rowsLeft ? rows : sink.rowsLeft;
}

bool openOutput(TiffSink& sink, LzwOutput& out)
{
    long rows = rowsInside(sink);
    out.used = 0;
    out.own = sink.step != sink.rowBytes || sink.column != 0;
    if (!out.own) {
        long size = rows * sink.rowBytes;
        out.bytes = sink.row;
        out.size = size < sink.high - sink.row ? size : sink.high - sink.row;
        return true;
    }
    out.size = rows * sink.rowBytes;
    out.bytes = out.size > 0 ? (unsigned char*)OSmalloc((size_t)out.size) : nullptr;
    return out.bytes != nullptr;
}

/* The decoded bytes become the sink's: as if each had been put in turn. */
void closeOutput(TiffSink& sink, LzwOutput& out)
{
    if (out.own) {
        tiffPutBytes(sink, out.bytes, out.used);
        OSfree(out.bytes);
        return;
    }
    long rows = out.used / sink.rowBytes;
    sink.rowsLeft -= rows;
    sink.row += rows * sink.step;
    sink.column = out.used % sink.rowBytes;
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
    LzwOutput out;
    if (data && s && sink.rowBytes > 0 && openOutput(sink, out)) {
        s->data = data;
        s->bytes = stripBytes;
        s->at = 0;
        s->bits = 0;
        s->bitCount = 0;
        resetTable(*s);
        decode(*s, out);
        closeOutput(sink, out);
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
