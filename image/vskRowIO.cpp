/*
 * Reads and writes single rows of samples, stored verbatim or run-length encoded, in samples of
 * one or two bytes. A call checks its arguments and the open mode, clamps row and channel to the
 * image's dimension, seeks and then transfers one row. Compressed rows and some verbatim ones pass
 * through image->rowbuf, so calls on one image overwrite each other's buffer contents. The tables
 * rowStart and rowLength tie writing to reading: a writer sets them before it seeks, and a reader
 * takes offset and length from them. The public calls answer the X size, or -1 with VSKerrno set.
 */
#include "image/vskI.h"

#include <cerrno>
#include <cstring>

namespace {

enum { RLE_LITERAL = 0x80, RLE_COUNT = 0x7F };
// A packet's count has to fit the seven bits of RLE_COUNT, and zero is taken by the terminator.
constexpr size_t RLE_PACKET = 126;

size_t getUnit(const uint8_t* p, int unitBytes)
{
    return unitBytes == 1 ? p[0] : size_t(p[0] << 8 | p[1]);
}

void putUnit(uint8_t* p, unsigned v, int unitBytes)
{
    if (unitBytes == 1) {
        p[0] = uint8_t(v);
    } else {
        p[0] = uint8_t(v >> 8);
        p[1] = uint8_t(v);
    }
}

// Encodes n values into units of unitBytes and answers the length in bytes, terminator
// included. Literal stretches run up to the first three equal values; each stretch goes out
// in packets of at most 126 values.
template <typename Src>
size_t rleCompactRow(const Src* in, size_t n, uint8_t* out, int unitBytes)
{
    uint8_t* o = out;
    auto emit = [&](unsigned v) {
        putUnit(o, v, unitBytes);
        o += unitBytes;
    };
    size_t c = 0;
    // For 5 7 7 7 7 the scan stops at index 1: a literal packet 81 05, a run packet 04 07 and the
    // terminator 00, five units in hexadecimal.
    while (c < n) {
        size_t p = c;
        // The test needs three values in view, so without a run of three the scan stops two short
        // of the end and the last values go out as runs of one or two: 5 6 7 becomes 81 05, 01 06,
        // 01 07, 00.
        while (p + 2 < n && !(in[p] == in[p + 1] && in[p + 1] == in[p + 2]))
            p++;
        for (size_t left = p - c; left > 0;) {
            size_t count = left > RLE_PACKET ? RLE_PACKET : left;
            emit(unsigned(count) | RLE_LITERAL);
            for (size_t i = 0; i < count; i++)
                emit(in[c++]);
            left -= count;
        }
        size_t end = p;
        while (end < n && in[end] == in[p])
            end++;
        for (size_t left = end - p; left > 0;) {
            size_t count = left > RLE_PACKET ? RLE_PACKET : left;
            emit(unsigned(count));
            emit(in[p]);
            left -= count;
        }
        c = end;
    }
    emit(0);
    return size_t(o - out);
}

// Decodes into exactly the caller's X values; false for an encoding that ends early, runs
// past the end of its bytes or yields more than X values.
template <typename Out>
bool rleExpandRow(const uint8_t* in, size_t inBytes, int unitBytes, Out* out, size_t xsize)
{
    size_t units = inBytes / unitBytes;
    size_t i = 0, made = 0;
    while (i < units) {
        size_t ctl = getUnit(in + i++ * unitBytes, unitBytes);
        // The low seven bits of a control unit are the count and bit 0x80 marks literals; in
        // two-byte units the high byte of a control is ignored.
        size_t count = ctl & RLE_COUNT;
        // The terminator may come before the row is full, and the rest is then zero: 02 09 00 read
        // into four values gives 9 9 0 0.
        if (count == 0) {
            for (; made < xsize; made++)
                out[made] = 0;
            return true;
        }
        // made never exceeds xsize, so the subtraction can't wrap, and the test comes before any
        // value of the packet is stored.
        if (count > xsize - made)
            return false;
        if (ctl & RLE_LITERAL) {
            if (count > units - i)
                return false;
            for (size_t k = 0; k < count; k++)
                out[made++] = Out(getUnit(in + i++ * unitBytes, unitBytes));
        } else {
            if (i >= units)
                return false;
            Out v = Out(getUnit(in + i++ * unitBytes, unitBytes));
            for (size_t k = 0; k < count; k++)
                out[made++] = v;
        }
    }
    // The units ran out without a terminator, so even a full row is refused.
    return false;
}

uint32_t rleGetRowSize(const _vskImage* image, uint32_t index)
{
    return image->rowLength[index];
}

// Gives the row's new encoding a place after everything written so far; the old encoding
// stays in the file and is counted as discarded.
bool rleSetRowSize(_vskImage* image, uint32_t index, size_t length)
{
    // Offsets and lengths are kept as 32-bit values, so a row that would end past UINT32_MAX is
    // refused before the tables change.
    if (image->nextFree + length > UINT32_MAX) {
        VSKerrno = EFBIG;
        return false;
    }
    image->rowStart[index] = uint32_t(image->nextFree);
    // The old length is added up before it is overwritten; a first write has nothing to discard.
    if (image->rowLength[index] != VSK_ROW_UNWRITTEN)
        image->discarded += image->rowLength[index];
    image->rowLength[index] = uint32_t(length);
    image->nextFree += length;
    return true;
}

bool checkArgs(const _vskImage* image, const void* buffer)
{
    if (image && buffer)
        return true;
    VSKerrno = EINVAL;
    return false;
}

int readExactly(_vskImage* image, void* mem, size_t length)
{
    ssize_t n = _vskRead(image, mem, length);
    if (n < 0)
        return -1;
    if (size_t(n) != length) {
        VSKerrno = VSK_E_SHORTREAD;
        return -1;
    }
    return 0;
}

int writeExactly(_vskImage* image, const void* mem, size_t length)
{
    ssize_t n = _vskWrite(image, mem, length);
    if (n < 0)
        return -1;
    if (size_t(n) != length) {
        VSKerrno = VSK_E_SHORTWRITE;
        return -1;
    }
    return 0;
}

// Positions on a row and reads its compressed bytes into the row buffer; answers their
// length or -1.
ssize_t readCompressed(_vskImage* image, unsigned row, unsigned channel)
{
    int64_t index = vskRowIndex(image, row, channel);
    if (index < 0)
        return -1;
    uint32_t length = rleGetRowSize(image, uint32_t(index));
    // The length comes from the table, so it is held against rowbufSize before anything is read
    // into rowbuf.
    if (length == VSK_ROW_UNWRITTEN || length > image->rowbufSize) {
        VSKerrno = VSK_E_ROWDATA;
        return -1;
    }
    if (_vskSeekRow(image, row, channel) < 0 || readExactly(image, image->rowbuf, length) < 0)
        return -1;
    // getUnit expects big-endian pairs, so the units of a swapped file are turned in place before
    // decoding.
    if (image->swapped && vskBpp(image) == 2)
        _vskSwapShorts(image->rowbuf, length);
    return length;
}

template <typename Out>
int expandInto(_vskImage* image, ssize_t length, Out* out)
{
    if (!rleExpandRow(image->rowbuf, size_t(length), int(vskBpp(image)), out, image->xsize)) {
        VSKerrno = VSK_E_ROWDATA;
        return -1;
    }
    return image->xsize;
}

int startRead(_vskImage* image, unsigned* row, unsigned* channel)
{
    if (!(image->flags & VSK_OPEN_READ)) {
        VSKerrno = VSK_E_NOTREAD;
        return -1;
    }
    vskClampRow(image, row, channel);
    // Verbatim rows are positioned here; a compressed row is left to readCompressed, which needs
    // its table length as well.
    if (vskStorage(image) == 0 && _vskSeekRow(image, *row, *channel) < 0)
        return -1;
    if (vskStorage(image) > 1) {
        VSKerrno = VSK_E_TYPE;
        return -1;
    }
    return 0;
}

template <typename Src>
void trackRange(_vskImage* image, const Src* values, size_t n, unsigned mask)
{
    for (size_t i = 0; i < n; i++) {
        // The mask keeps just the bits that get stored: for one-byte samples 0x1FF counts as 255.
        int32_t v = int32_t(values[i] & mask);
        if (v < image->min)
            image->min = v;
        if (v > image->max)
            image->max = v;
    }
}

// Writes the row: verbatim bytes as given, or compressed from the values.
template <typename Src>
int writeRowData(_vskImage* image, const Src* values, const uint8_t* verbatim, unsigned row,
                 unsigned channel)
{
    size_t length;
    if (vskStorage(image) == 0) {
        length = size_t(image->xsize) * vskBpp(image);
        if (_vskSeekRow(image, row, channel) < 0 || writeExactly(image, verbatim, length) < 0)
            return -1;
        return image->xsize;
    }
    if (vskStorage(image) > 1) {
        VSKerrno = VSK_E_TYPE;
        return -1;
    }
    int64_t index = vskRowIndex(image, row, channel);
    if (index < 0)
        return -1;
    length = rleCompactRow(values, image->xsize, image->rowbuf, int(vskBpp(image)));
    // The order matters: _vskSeekRow takes the offset from rowStart, which rleSetRowSize has just
    // pointed at the free end.
    if (!rleSetRowSize(image, uint32_t(index), length) || _vskSeekRow(image, row, channel) < 0 ||
        writeExactly(image, image->rowbuf, length) < 0)
        return -1;
    return image->xsize;
}

int startWrite(_vskImage* image, unsigned* row, unsigned* channel)
{
    if (!(image->flags & VSK_OPEN_WRITE)) {
        VSKerrno = VSK_E_NOTWRITE;
        return -1;
    }
    vskClampRow(image, row, channel);
    return 0;
}

int badBpp()
{
    VSKerrno = VSK_E_BPP;
    return -1;
}

} // namespace

int vskReadRow(_vskImage* image, unsigned short* buffer, unsigned row, unsigned channel)
{
    // The argument check has to come first, since startRead already uses the image.
    if (!checkArgs(image, buffer) || startRead(image, &row, &channel) < 0)
        return -1;
    size_t x = image->xsize;
    unsigned bpp = vskBpp(image);
    if (bpp != 1 && bpp != 2)
        return badBpp();
    if (vskStorage(image) == 1) {
        ssize_t length = readCompressed(image, row, channel);
        return length < 0 ? -1 : expandInto(image, length, buffer);
    }
    if (bpp == 1) {
        if (readExactly(image, image->rowbuf, x) < 0)
            return -1;
        for (size_t i = 0; i < x; i++)
            buffer[i] = image->rowbuf[i];
        return int(x);
    }
    uint8_t* raw = reinterpret_cast<uint8_t*>(buffer);
    if (readExactly(image, raw, 2 * x) < 0)
        return -1;
    if (image->swapped)
        _vskSwapShorts(raw, 2 * x);
    // Converts in place: value i is built from bytes 2i and 2i + 1 and stored over those same two,
    // so no unread byte is lost. Bytes 01 02 give 258 whatever the host's byte order.
    for (size_t i = 0; i < x; i++)
        buffer[i] = uint16_t(raw[2 * i] << 8 | raw[2 * i + 1]);
    return int(x);
}

int vskReadRowB(_vskImage* image, unsigned char* buffer, unsigned row, unsigned channel)
{
    if (!checkArgs(image, buffer))
        return -1;
    if (vskBpp(image) != 1)
        return badBpp();
    if (startRead(image, &row, &channel) < 0)
        return -1;
    if (vskStorage(image) == 1) {
        ssize_t length = readCompressed(image, row, channel);
        return length < 0 ? -1 : expandInto(image, length, buffer);
    }
    return readExactly(image, buffer, image->xsize) < 0 ? -1 : int(image->xsize);
}

int vskWriteRow(_vskImage* image, const unsigned short* buffer, unsigned row, unsigned channel)
{
    if (!checkArgs(image, buffer) || startWrite(image, &row, &channel) < 0)
        return -1;
    size_t x = image->xsize;
    unsigned bpp = vskBpp(image);
    if (bpp != 1 && bpp != 2)
        return badBpp();
    // Verbatim bytes in file order: the low bytes, or each sample big-endian.
    for (size_t i = 0; i < x && vskStorage(image) == 0; i++)
        putUnit(image->rowbuf + bpp * i, buffer[i], int(bpp));
    trackRange(image, buffer, x, bpp == 1 ? 0xFFu : 0xFFFFu);
    // For a compressed image rowbuf wasn't filled above; writeRowData encodes from buffer into it
    // and leaves the verbatim argument alone.
    return writeRowData(image, buffer, image->rowbuf, row, channel);
}

int vskWriteRowB(_vskImage* image, const unsigned char* buffer, unsigned row, unsigned channel)
{
    if (!checkArgs(image, buffer))
        return -1;
    if (vskBpp(image) != 1)
        return badBpp();
    if (startWrite(image, &row, &channel) < 0)
        return -1;
    trackRange(image, buffer, image->xsize, 0xFFu);
    // One-byte samples are already in file form, so buffer serves both as the values and as the
    // verbatim bytes.
    return writeRowData(image, buffer, buffer, row, channel);
}
