// The encoders' big-endian writer, bounded by its buffer.

#include "movie/mv_qt.h"

namespace {

// Writes the whole value or nothing, high byte first: 0x012345 in 3 bytes gives 01 23 45. Once
// overflow is set, later and shorter values are dropped too.
void put(QTOutput* o, unsigned v, int bytes)
{
    if (o->overflow || o->size - o->pos < static_cast<size_t>(bytes)) {
        o->overflow = true;
        return;
    }
    for (int i = bytes - 1; i >= 0; i--)
        o->start[o->pos++] = static_cast<unsigned char>(v >> (8 * i));
}

// Overwrites bytes at a given place, leaving pos and overflow alone; a patch that does not fit is
// ignored.
void patch(QTOutput* o, size_t at, unsigned v, int bytes)
{
    if (at > o->size || o->size - at < static_cast<size_t>(bytes))
        return;
    for (int i = 0; i < bytes; i++)
        o->start[at + static_cast<size_t>(i)] =
            static_cast<unsigned char>(v >> (8 * (bytes - 1 - i)));
}

} // namespace

// A null buffer gets size 0, so the first write sets overflow instead of touching memory.
void InitQTOutput(QTOutput* o, unsigned char* buffer, size_t size)
{
    *o = QTOutput {buffer, buffer ? size : 0, 0, false};
}

void PutByte(QTOutput* o, unsigned v)
{
    put(o, v, 1);
}
void PutShort(QTOutput* o, unsigned v)
{
    put(o, v, 2);
}
void PutMedium(QTOutput* o, unsigned v)
{
    put(o, v, 3);
}
void PutLong(QTOutput* o, unsigned v)
{
    put(o, v, 4);
}
void PatchMedium(QTOutput* o, size_t at, unsigned v)
{
    patch(o, at, v, 3);
}
void PatchLong(QTOutput* o, size_t at, unsigned v)
{
    patch(o, at, v, 4);
}

// Sum of the squared differences of the three low bytes; the top byte is ignored. 0x000010 against
// 0x000013 gives 9.
int PixelDifference(uint32_t a, uint32_t b)
{
    int d = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        int x = static_cast<int>((a >> shift) & 0xff) - static_cast<int>((b >> shift) & 0xff);
        d += x * x;
    }
    return d;
}
