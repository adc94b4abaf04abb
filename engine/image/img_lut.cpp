/* The colour-table builders: every distinct grey or RGB value gets the next table index, in
 * order of first appearance; the pixels store the indices. A colour picture of more colours
 * than the table holds is read again: its colours are counted, the table is chosen to cover
 * them all, and every pixel stores its nearest entry; the caller is told. A picture opened for
 * its greys stores each pixel's own luminance in a table of the 256 greys. */
#include <stdint.h>
#include <string.h>

#include "engine/base/err.h"
#include "engine/base/os.h"
#include "engine/image/img_private.h"

namespace {

/* Open addressing over four times the largest table, so probes stay short and never fill. */
enum { KNOWN_SLOTS = 1024, KNOWN_SHIFT = 22 };

/* Bytes of grey samples read at a time straight into the picture, when its rows allow. */
enum { GREY_READ_BYTES = 256 << 10 };

/* Grey values index a table of their own directly; colours go through the hash, after a check
 * of the last colour looked up (neighbouring pixels mostly share it). While every grey value
 * met is its own index (a ramp from black met in order), a row of values met before is its own
 * indices already. */
struct LutBuilder {
    _Image* image;
    int32_t keys[KNOWN_SLOTS]; /* the value (24 bits), or -1 for a free slot */
    unsigned char index[KNOWN_SLOTS];
    int16_t grey[256]; /* the index of each grey value, -1 until it appears */
    bool greyRamp; /* grey[v] == v for every value met, and only colours 0..lutUsed-1 */
    int32_t lastKey = -1;
    int lastIndex = 0;
    int limit;
    long row = 0; /* the file row being stored */
    bool overflowed = false; /* a colour met had no entry of its own */
    _ImageNearest* nearest = nullptr; /* over the full table, once it is full */
};

/* Where RGB rows come from: the file, from the data's start (-1 when it cannot be read again),
 * or rows in memory. */
struct RgbRows {
    FILE* file;
    long start;
    int maxval;
    const unsigned char* scale;
    unsigned char* buffer; /* one row read from the file */
    const unsigned char* memory;
    long count; /* the rows there should be */
};

int32_t* slotOf(LutBuilder& builder, int32_t key)
{
    unsigned slot = ((uint32_t)key * 2654435761u) >> KNOWN_SHIFT;
    while (builder.keys[slot] != key && builder.keys[slot] != -1)
        slot = (slot + 1) % KNOWN_SLOTS;
    return &builder.keys[slot];
}

/* The next table index, filled with the colour; -1 when the table is full. */
int addEntry(LutBuilder& builder, int red, int green, int blue)
{
    _Image* image = builder.image;
    if (image->lutUsed >= builder.limit)
        return -1;
    int index = image->lutUsed++;
    unsigned char* entry = image->lut + index * 4;
    entry[0] = (unsigned char)red;
    entry[1] = (unsigned char)green;
    entry[2] = (unsigned char)blue;
    entry[3] = 1;
    return index;
}

/* The index of a grey value, added to the table when new; -1 when the table is full. */
int greyIndexOf(LutBuilder& builder, int grey)
{
    if (builder.grey[grey] < 0) {
        int index = addEntry(builder, grey, grey, grey);
        if (index < 0)
            return -1;
        builder.grey[grey] = (int16_t)index;
    }
    return builder.grey[grey];
}

/* The index of a colour, added to the table when new; -1 when the table is full. */
int colourIndexOf(LutBuilder& builder, int red, int green, int blue)
{
    int32_t key = red << 16 | green << 8 | blue;
    if (key == builder.lastKey)
        return builder.lastIndex;
    int32_t* slot = slotOf(builder, key);
    int index;
    if (*slot == key) {
        index = builder.index[slot - builder.keys];
    } else {
        index = addEntry(builder, red, green, blue);
        if (index < 0)
            return -1;
        *slot = key;
        builder.index[slot - builder.keys] = (unsigned char)index;
    }
    builder.lastKey = key;
    builder.lastIndex = index;
    return index;
}

/* A sample scaled from 0..maxval to 0..255. */
int scaled(int sample, int maxval)
{
    if (maxval == 255)
        return sample;
    if (sample > maxval)
        sample = maxval;
    return (sample * 255 + maxval / 2) / maxval;
}

/* Scales count one-byte samples to 8 bits in place. */
void scaleSamples(unsigned char* row, long count, int maxval, const unsigned char* scale)
{
    if (maxval != 255)
        for (long i = 0; i < count; i++)
            row[i] = scale[row[i]];
}

/* Reads one row of count sample values (two bytes each above maxval 255) in one read, and
   scales them to 8 bits in place; the raw bytes need count x 2 bytes of room above 255. */
int readSamples(FILE* file, unsigned char* row, long count, int maxval, const unsigned char* scale)
{
    size_t bytes = (size_t)count * (maxval > 255 ? 2 : 1);
    if (_IMAGEfread(row, bytes, file) < bytes)
        return 0;
    if (maxval > 255) {
        for (long i = 0; i < count; i++)
            row[i] = (unsigned char)scaled(row[2 * i] << 8 | row[2 * i + 1], maxval);
    } else {
        scaleSamples(row, count, maxval, scale);
    }
    return 1;
}

/* The index for a value the table has no room for: its nearest entry. */
int overflowIndex(LutBuilder& builder, int red, int green, int blue)
{
    builder.overflowed = true;
    if (!builder.nearest)
        builder.nearest = _IMAGEnewNearest(builder.image->lut, builder.image->lutUsed);
    return builder.nearest ? _IMAGEnearest(builder.nearest, red, green, blue) : 0;
}

/* Says how the picture was reduced, when it was. */
void reportOverflow(const LutBuilder& builder, const char* kind)
{
    if (builder.overflowed)
        ERRraise(nullptr, IMAGE_ERR_LUT_FULL, kind, (int)builder.limit,
                 (int)builder.image->lutUsed);
}

void finishBuilder(LutBuilder& builder, const char* kind)
{
    reportOverflow(builder, kind);
    _IMAGEdestroyNearest(builder.nearest);
    builder.nearest = nullptr;
}

/* The index of a grey value not met before: a new entry, or the nearest when the table is full. */
int newGreyIndex(LutBuilder& builder, int grey)
{
    int index = greyIndexOf(builder, grey);
    if (index < 0)
        index = overflowIndex(builder, grey, grey, grey);
    builder.greyRamp = builder.greyRamp && index == grey && builder.grey[grey] == grey;
    return index;
}

unsigned char largestSample(const unsigned char* row, long width)
{
    unsigned char largest = 0;
    for (long x = 0; x < width; x++)
        largest = row[x] > largest ? row[x] : largest;
    return largest;
}

/* Turns a row of grey samples into their indices in place. */
void storeGreyRow(LutBuilder& builder, unsigned char* row)
{
    long width = builder.image->width;
    if (builder.greyRamp && largestSample(row, width) < builder.image->lutUsed)
        return;
    const int16_t* known = builder.grey;
    for (long x = 0; x < width; x++) {
        int index = known[row[x]];
        row[x] = (unsigned char)(index >= 0 ? index : newGreyIndex(builder, row[x]));
    }
}

/* The luminance of a colour, 0 to 255. */
unsigned char luminance(const unsigned char* rgb)
{
    return (unsigned char)((299 * rgb[0] + 587 * rgb[1] + 114 * rgb[2] + 500) / 1000);
}

/* Stores the indices of one row of RGB samples (3 bytes a pixel). */
int storeColourRow(LutBuilder& builder, const unsigned char* samples, unsigned char* out)
{
    _Image* image = builder.image;
    if (!isImageSpaceOK(out, image, 0, image->width))
        return 0;
    for (int x = 0; x < image->width; x++) {
        const unsigned char* s = samples + (long)x * 3;
        int index = image->greys ? luminance(s) : colourIndexOf(builder, s[0], s[1], s[2]);
        if (index < 0)
            index = overflowIndex(builder, s[0], s[1], s[2]);
        out[x] = (unsigned char)index;
    }
    return 1;
}

/* Stores the nearest entry of each pixel of a row, the table being chosen. */
int storeNearestRow(LutBuilder& builder, const unsigned char* samples, unsigned char* out)
{
    _Image* image = builder.image;
    if (!isImageSpaceOK(out, image, 0, image->width))
        return 0;
    for (int x = 0; x < image->width; x++) {
        const unsigned char* s = samples + (long)x * 3;
        int32_t key = s[0] << 16 | s[1] << 8 | s[2];
        if (key != builder.lastKey) {
            builder.lastKey = key;
            builder.lastIndex = _IMAGEnearest(builder.nearest, s[0], s[1], s[2]);
        }
        out[x] = (unsigned char)builder.lastIndex;
    }
    return 1;
}

/* A picture opened for its greys: the table is the 256 greys, each its own index. */
void startGreys(LutBuilder& builder)
{
    _Image* image = builder.image;
    for (int v = 0; v < builder.limit; v++) {
        memset(image->lut + v * 4, v, 3);
        image->lut[v * 4 + 3] = 1;
        builder.grey[v] = (int16_t)v;
    }
    image->lutUsed = builder.limit;
    builder.greyRamp = true;
}

bool startBuilder(LutBuilder& builder, _Image* image)
{
    builder.image = image;
    memset(builder.keys, 0xff, sizeof builder.keys);
    memset(builder.grey, 0xff, sizeof builder.grey);
    builder.greyRamp = image->lutUsed == 0;
    int capacity = image->depth >= 8 ? 256 : 1 << image->depth;
    builder.limit = capacity < image->lutSize ? capacity : image->lutSize;
    if (image->lut && image->greys && builder.limit == 256)
        startGreys(builder);
    else
        image->greys = 0;
    return image->lut != nullptr;
}

/* Row y of the RGB rows, read in turn; null when the file ends before it. */
const unsigned char* rgbRow(RgbRows& rows, long y, long width)
{
    if (rows.memory)
        return rows.memory + y * width * 3;
    return readSamples(rows.file, rows.buffer, width * 3, rows.maxval, rows.scale) ? rows.buffer
                                                                                   : nullptr;
}

bool rewindRows(RgbRows& rows)
{
    return rows.memory || (rows.start >= 0 && fseek(rows.file, rows.start, SEEK_SET) == 0);
}

/* Counts the colours of the rows there are; returns how many rows there were. */
long countColours(RgbRows& rows, long width, _ImageColours* colours)
{
    long y = 0;
    for (const unsigned char* row; y < rows.count && (row = rgbRow(rows, y, width)); y++)
        _IMAGEcountColours(colours, row, width);
    return y;
}

/* The table chosen to cover the whole picture, and every row stored again in it; the rows
 * that were there. 0 and nothing changed when the rows cannot be read again; -1 when they were
 * read but could not be stored (none is then kept). */
long coverColours(LutBuilder& builder, RgbRows& rows)
{
    _Image* image = builder.image;
    _ImageColours* colours = _IMAGEnewColours();
    if (!colours || !rewindRows(rows)) {
        _IMAGEdestroyColours(colours);
        return 0;
    }
    long reached = countColours(rows, image->width, colours);
    int used = _IMAGEchooseColours(colours, image->lut, builder.limit);
    _IMAGEdestroyColours(colours);
    _IMAGEdestroyNearest(builder.nearest);
    builder.nearest = _IMAGEnewNearest(image->lut, used);
    if (!builder.nearest || !rewindRows(rows))
        return -1;
    image->lutUsed = used;
    builder.lastKey = -1;
    for (long y = 0; y < reached; y++) {
        const unsigned char* row = rgbRow(rows, y, image->width);
        if (!row || !storeNearestRow(builder, row, _IMAGErowAt(image, y)))
            return y;
    }
    return reached;
}

/* Stores every RGB row; the rows stored. A picture of more colours than the table is covered
 * by a table of its own, when its rows can be read again. */
long convertColourRows(LutBuilder& builder, RgbRows& rows)
{
    _Image* image = builder.image;
    long y = 0;
    bool covering = !image->greys;
    for (const unsigned char* row; y < rows.count && (row = rgbRow(rows, y, image->width)); y++) {
        builder.row = y;
        if (!storeColourRow(builder, row, _IMAGErowAt(image, y)))
            return y;
        if (builder.overflowed && covering) {
            long covered = coverColours(builder, rows);
            if (covered != 0)
                return covered > 0 ? covered : 0;
            covering = false;
        }
    }
    return y;
}

/* Grey samples of one byte are read straight into the picture's rows and turned into indices
 * there, as many rows a read as lie one after another in the buffer (a part of the picture that
 * stays in the cache while its indices are stored). */
int convertGreyInPlace(LutBuilder& builder, FILE* file, int maxval, const unsigned char* scale)
{
    _Image* image = builder.image;
    long width = image->width;
    long rowsPerRead = 1;
    if (_IMAGEstride(image) == width && image->rowFormat != 1 && width > 0)
        rowsPerRead = GREY_READ_BYTES / width > 1 ? GREY_READ_BYTES / width : 1;
    for (long y = 0; y < image->height; y += rowsPerRead) {
        long rows = image->height - y < rowsPerRead ? image->height - y : rowsPerRead;
        unsigned char* out = _IMAGErowAt(image, y);
        if (!isImageSpaceOK(out, image, 0, rows * width))
            return 0;
        size_t got = _IMAGEfread(out, (size_t)(rows * width), file);
        long whole = (long)(got / (size_t)width);
        for (long i = 0; i < whole; i++) {
            builder.row = y + i;
            scaleSamples(out + i * width, width, maxval, scale);
            storeGreyRow(builder, out + i * width);
        }
        if (whole < rows) {
            /* A row begun is dropped; cleared, should it be the one row a picture keeps. */
            memset(out + whole * width, 0, got % (size_t)width);
            _IMAGEkeepRows(image, y + whole);
            _IMAGEreportDamage("greymap");
            return 0;
        }
    }
    return 1;
}

/* Samples of two bytes go through a row of their own. */
int convertGreyThroughRow(LutBuilder& builder, FILE* file, int maxval, const unsigned char* scale)
{
    _Image* image = builder.image;
    unsigned char* samples = (unsigned char*)OSmalloc((size_t)image->width * 2);
    int ok = samples != nullptr;
    for (long y = 0; ok && y < image->height; y++) {
        unsigned char* out = _IMAGErowAt(image, y);
        ok = isImageSpaceOK(out, image, 0, image->width);
        if (ok && !readSamples(file, samples, image->width, maxval, scale)) {
            _IMAGEkeepRows(image, y);
            _IMAGEreportDamage("greymap");
            ok = 0;
        }
        builder.row = y;
        if (ok) {
            memcpy(out, samples, (size_t)image->width);
            storeGreyRow(builder, out);
        }
    }
    OSfree(samples);
    return ok;
}

/* RGB samples go through a row of their own; a file cut short keeps the rows it holds. */
int convertColourStream(LutBuilder& builder, FILE* file, int maxval, const unsigned char* scale)
{
    _Image* image = builder.image;
    long count = (long)image->width * 3;
    unsigned char* samples = (unsigned char*)OSmalloc((size_t)count * (maxval > 255 ? 2 : 1));
    if (!samples)
        return 0;
    RgbRows rows = {file, ftell(file), maxval, scale, samples, nullptr, image->height};
    long stored = convertColourRows(builder, rows);
    OSfree(samples);
    if (stored < image->height) {
        _IMAGEkeepRows(image, stored);
        _IMAGEreportDamage("pixmap");
        return 0;
    }
    return 1;
}

int convertStream(_Image* image, FILE* file, int maxval, int channels)
{
    LutBuilder builder;
    if (!startBuilder(builder, image))
        return 0;
    unsigned char scale[256];
    for (int v = 0; v < 256; v++)
        scale[v] = (unsigned char)scaled(v, maxval);
    int ok = channels == 3   ? convertColourStream(builder, file, maxval, scale)
             : maxval <= 255 ? convertGreyInPlace(builder, file, maxval, scale)
                             : convertGreyThroughRow(builder, file, maxval, scale);
    finishBuilder(builder, channels == 1 ? "greymap" : "pixmap");
    return ok;
}

} // namespace

int _IMAGEconvertGrayscale(_Image* image, FILE* file, int maxval)
{
    return convertStream(image, file, maxval, 1);
}

int _IMAGEconvertRGB(_Image* image, FILE* file, int maxval)
{
    return convertStream(image, file, maxval, 3);
}

int _IMAGEconvertRGBfromBits(_Image* image, const unsigned char* rgbRows)
{
    LutBuilder builder;
    if (!startBuilder(builder, image))
        return 0;
    /* Rows past those the data reached are dropped afterwards: they cost nothing. */
    RgbRows rows = {nullptr, -1, 255, nullptr, nullptr, rgbRows, image->rowsFilled};
    convertColourRows(builder, rows);
    finishBuilder(builder, "TIFF");
    return 1;
}
