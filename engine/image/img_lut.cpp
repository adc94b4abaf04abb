/* The colour-table builders: every distinct grey or RGB value gets the next table index, in
 * order of first appearance; the pixels store the indices. A picture of more colours than the
 * table holds keeps the first ones; the others are drawn in the nearest of those, and the
 * caller is told from which row on. */
#include <stdint.h>
#include <string.h>

#include "engine/base/err.h"
#include "engine/base/os.h"
#include "engine/image/img_private.h"

namespace {

/* Open addressing over four times the largest table, so probes stay short and never fill. */
enum { KNOWN_SLOTS = 1024, KNOWN_SHIFT = 22 };

/* The nearest entries found for colours the full table has no room for, one per slot: a
 * photograph has tens of thousands of colours, and each is looked for once or twice. */
enum { NEAREST_SLOTS = 1 << 14, NEAREST_SHIFT = 18 };

/* Bytes of grey samples read at a time straight into the picture, when its rows allow. */
enum { GREY_READ_BYTES = 256 << 10 };

struct NearestSlot {
    int32_t key; /* -1 for none */
    unsigned char index;
};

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
    long firstOverflowRow = -1;
    NearestSlot* nearest = nullptr;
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

/* The entry of the full table nearest to the colour (squared distance). */
int nearestEntry(const _Image* image, int red, int green, int blue)
{
    int best = 0;
    long bestDistance = -1;
    for (int i = 0; i < image->lutUsed; i++) {
        const unsigned char* e = image->lut + i * 4;
        long dr = e[0] - red, dg = e[1] - green, db = e[2] - blue;
        long distance = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

/* The index for a value the table has no room for: its nearest entry; the first such value
 * marks the row from which the picture is not what the file holds. */
int overflowIndex(LutBuilder& builder, int red, int green, int blue)
{
    if (builder.firstOverflowRow < 0) {
        builder.firstOverflowRow = builder.row;
        builder.nearest = (NearestSlot*)OSmalloc(sizeof(NearestSlot) * NEAREST_SLOTS);
        for (int i = 0; builder.nearest && i < NEAREST_SLOTS; i++)
            builder.nearest[i].key = -1;
    }
    int32_t key = red << 16 | green << 8 | blue;
    if (!builder.nearest)
        return nearestEntry(builder.image, red, green, blue);
    NearestSlot& slot = builder.nearest[((uint32_t)key * 2654435761u) >> NEAREST_SHIFT];
    if (slot.key != key) {
        slot.key = key;
        slot.index = (unsigned char)nearestEntry(builder.image, red, green, blue);
    }
    return slot.index;
}

/* Says how the picture was reduced, when it was. */
void reportOverflow(const LutBuilder& builder, const char* kind)
{
    if (builder.firstOverflowRow >= 0)
        ERRraise(nullptr, IMAGE_ERR_LUT_FULL, kind, (int)builder.limit,
                 builder.firstOverflowRow + 1, (long)builder.image->height);
}

void finishBuilder(LutBuilder& builder, const char* kind)
{
    reportOverflow(builder, kind);
    OSfree(builder.nearest);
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

/* Stores the indices of one row of RGB samples (3 bytes a pixel). */
int storeColourRow(LutBuilder& builder, const unsigned char* samples, unsigned char* out)
{
    _Image* image = builder.image;
    if (!isImageSpaceOK(out, image, 0, image->width))
        return 0;
    for (int x = 0; x < image->width; x++) {
        const unsigned char* s = samples + (long)x * 3;
        int index = colourIndexOf(builder, s[0], s[1], s[2]);
        if (index < 0)
            index = overflowIndex(builder, s[0], s[1], s[2]);
        out[x] = (unsigned char)index;
    }
    return 1;
}

bool startBuilder(LutBuilder& builder, _Image* image)
{
    builder.image = image;
    memset(builder.keys, 0xff, sizeof builder.keys);
    memset(builder.grey, 0xff, sizeof builder.grey);
    builder.greyRamp = image->lutUsed == 0;
    int capacity = image->depth >= 8 ? 256 : 1 << image->depth;
    builder.limit = capacity < image->lutSize ? capacity : image->lutSize;
    return image->lut != nullptr;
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

/* Samples of two bytes, and RGB, go through a row of their own. */
int convertThroughRow(LutBuilder& builder, FILE* file, int maxval, int channels,
                      const unsigned char* scale)
{
    _Image* image = builder.image;
    long count = (long)image->width * channels;
    unsigned char* samples = (unsigned char*)OSmalloc((size_t)count * (maxval > 255 ? 2 : 1));
    int ok = samples != nullptr;
    for (long y = 0; ok && y < image->height; y++) {
        unsigned char* out = _IMAGErowAt(image, y);
        ok = isImageSpaceOK(out, image, 0, image->width);
        if (ok && !readSamples(file, samples, count, maxval, scale)) {
            _IMAGEkeepRows(image, y);
            _IMAGEreportDamage(channels == 1 ? "greymap" : "pixmap");
            ok = 0;
        }
        builder.row = y;
        if (ok && channels == 1) {
            memcpy(out, samples, (size_t)image->width);
            storeGreyRow(builder, out);
        } else if (ok) {
            ok = storeColourRow(builder, samples, out);
        }
    }
    OSfree(samples);
    return ok;
}

int convertStream(_Image* image, FILE* file, int maxval, int channels)
{
    LutBuilder builder;
    if (!startBuilder(builder, image))
        return 0;
    unsigned char scale[256];
    for (int v = 0; v < 256; v++)
        scale[v] = (unsigned char)scaled(v, maxval);
    int ok = channels == 1 && maxval <= 255
                 ? convertGreyInPlace(builder, file, maxval, scale)
                 : convertThroughRow(builder, file, maxval, channels, scale);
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
    long rowBytes = (long)image->width * 3;
    /* Rows past those the data reached are dropped afterwards: they cost nothing. */
    for (long y = 0; y < image->rowsFilled; y++) {
        builder.row = y;
        storeColourRow(builder, rgbRows + y * rowBytes, _IMAGErowAt(image, y));
    }
    finishBuilder(builder, "TIFF");
    return 1;
}
