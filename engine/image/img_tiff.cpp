/* The TIFF header step: the first directory into the list of known tags. */
#include <stdio.h>
#include <string.h>

#include "engine/base/err.h"
#include "engine/base/os.h"
#include "engine/image/img_tiff_private.h"

namespace {

// Turns the first directory of a TIFF file into a list with one node per known tag, then sets the
// picture's size, depth and strip layout from that list. The header step builds the list with
// default values, lets the file's entries overwrite them, and refuses by name the layouts that
// cannot be read; no pixels are decoded here. The list and the byte order are module state that
// outlives the header step, so later code can look tags up until the list is destroyed. A new
// header step replaces both, so only one TIFF can be in progress at a time.
struct KnownTag {
    uint16_t tag;
    const char* name;
    uint16_t type;
    int32_t value;
};

// Each row gives the tag, its name, a type and the value that holds while the file has no such
// entry. The header step uses lookups of these tags without a null test, so a row it relies on
// must not be removed.
const KnownTag KNOWN_TAGS[] = {{254, "NewSubfileType", 4, 0},
                               {255, "SubfileType", 3, -1},
                               {256, "ImageWidth", 4, -1},
                               {257, "ImageLength", 4, -1},
                               {258, "BitsPerSample", 3, 1},
                               {259, "Compression", 3, 1},
                               {262, "PhotometricInterpretation", 3, -1},
                               {263, "Threshholding", 3, 1},
                               {264, "CellWidth", 3, -1},
                               {265, "CellLength", 3, -1},
                               {266, "FillOrder", 3, 1},
                               {269, "DocumentName", 2, 0},
                               {270, "ImageDescription", 2, 0},
                               {271, "Make", 2, 0},
                               {272, "Model", 2, 0},
                               {273, "StripOffsets", 4, -1},
                               {274, "Orientation", 3, 1},
                               {277, "SamplesPerPixel", 3, 1},
                               {278, "RowsPerStrip", 4, -1},
                               {279, "StripByteCounts", 4, -1},
                               {280, "MinSampleValue", 3, 0},
                               {281, "MaxSampleValue", 3, -1},
                               {282, "XResolution", 5, -1},
                               {283, "YResolution", 5, -1},
                               {284, "PlanarConfiguration", 3, 1},
                               {285, "PageName", 2, 0},
                               {286, "XPosition", 5, -1},
                               {287, "YPosition", 5, -1},
                               {288, "FreeOffsets", 4, 0},
                               {289, "FreeByteCounts", 4, -1},
                               {290, "GrayResponseUnit", 3, 2},
                               {291, "GrayResponseCurve", 3, 0},
                               {292, "Group3Options", 4, 0},
                               {293, "Group4Options", 4, 0},
                               {296, "ResolutionUnit", 3, 2},
                               {297, "PageNumber", 3, 0},
                               {301, "ColorResponseCurves", 3, 0},
                               {305, "Software", 2, 0},
                               {306, "DateTime", 2, 0},
                               {315, "Artist", 2, 0},
                               {316, "HostComputer", 2, 0},
                               {317, "Predictor", 3, 1},
                               {318, "WhitePoint", 5, 0},
                               {319, "PrimaryChromaticities", 5, 0},
                               {320, "ColorMap", 3, 0}};
const int KNOWN_COUNT = sizeof KNOWN_TAGS / sizeof KNOWN_TAGS[0];

_TiffIfd* ifdList = nullptr;
// Set from the first two bytes of the file before any other number is read; get16 and get32 depend
// on it.
bool bigEndian = false;

// The bytes 01 00 give 256 in a big-endian file and 1 in a little-endian one.
uint16_t get16(const unsigned char* b)
{
    return bigEndian ? (uint16_t)(b[0] << 8 | b[1]) : (uint16_t)(b[1] << 8 | b[0]);
}

uint32_t get32(const unsigned char* b)
{
    // The top byte is widened before the shift: as a plain int, a byte of 0x80 or more would be
    // shifted into the sign bit.
    return bigEndian ? (uint32_t)b[0] << 24 | b[1] << 16 | b[2] << 8 | b[3]
                     : (uint32_t)b[3] << 24 | b[2] << 16 | b[1] << 8 | b[0];
}

int _IMAGEinitTIFF()
{
    // Frees the list and arrays of an earlier picture, which would otherwise leak and let its
    // values show through.
    _IMAGEdestroyIfd();
    ifdList = (_TiffIfd*)OScalloc(sizeof(_TiffIfd) * KNOWN_COUNT);
    if (!ifdList)
        return 0;
    // The count of 0 marks every tag as absent until storeEntry finds it in the file.
    for (int i = 0; i < KNOWN_COUNT; i++)
        ifdList[i] = _TiffIfd {KNOWN_TAGS[i].tag, KNOWN_TAGS[i].type, 0, KNOWN_TAGS[i].value,
                               nullptr,           KNOWN_TAGS[i].name};
    return 1;
}

/* Reads count values of the given width at the offset; the count is bounded by the file size
 * before anything is allocated. */
uint32_t* readArray(FILE* file, long fileSize, uint32_t offset, uint32_t count, int width)
{
    // Summed in 64 bits so that a huge count cannot wrap past the test. Three values of width 2 at
    // offset 100 need a file of at least 106 bytes.
    if ((uint64_t)offset + (uint64_t)count * width > (uint64_t)fileSize ||
        fseek(file, offset, SEEK_SET) != 0)
        return nullptr;
    // Values are widened to 32 bits whatever their width in the file, so callers index one kind of
    // array. The caller owns it.
    uint32_t* array = (uint32_t*)OSmalloc(sizeof(uint32_t) * count);
    if (!array)
        return nullptr;
    for (uint32_t i = 0; i < count; i++) {
        unsigned char b[4];
        if (_IMAGEfread(b, (size_t)width, file) < (size_t)width) {
            OSfree(array);
            return nullptr;
        }
        array[i] = width == 2 ? get16(b) : get32(b);
    }
    return array;
}

/* The bytes one value of a TIFF type takes; 0 for a type the format does not define. */
int typeSize(uint16_t type)
{
    static const int SIZES[] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8};
    // The index is the type's number: 3 (short) gives 2 bytes, 4 (long) gives 4, and 0 or anything
    // above 12 gives 0.
    return type < sizeof SIZES / sizeof SIZES[0] ? SIZES[type] : 0;
}

/* Converts one 12-byte entry into its node; false when the values of a number tag cannot be
 * read. Entries of unknown types, and other values past the end of the file, are skipped as
 * if absent: so every count kept is bounded by the file's size. */
bool storeEntry(FILE* file, long fileSize, const unsigned char* e)
{
    _TiffIfd* node = _IMAGEgetTIFFifd(nullptr, get16(e));
    uint16_t type = get16(e + 2);
    uint32_t count = get32(e + 4);
    uint64_t bytes = (uint64_t)count * typeSize(type);
    if (!node || typeSize(type) == 0)
        return true;
    bool numbers = type == TIFF_SHORT || type == TIFF_LONG;
    // Up to 4 bytes of values sit in the entry itself; more are stored elsewhere, and the last
    // four bytes are then their offset. Two shorts (4 bytes) are inline, three (6 bytes) are not.
    // Number tags out of range fail the whole directory, other types keep what the node already
    // held.
    if (bytes > 4 && (uint64_t)get32(e + 8) + bytes > (uint64_t)fileSize)
        return !numbers;
    node->type = type;
    node->count = count;
    node->value = (int32_t)get32(e + 8);
    // A tag that occurs twice has its node filled again, so the array from the earlier entry is
    // released first.
    OSfree(node->array);
    node->array = nullptr;
    if (node->type == TIFF_SHORT) {
        // A single short fills only the first two bytes of the field. Read as 32 bits, a
        // big-endian 1 would come out as 65536.
        node->value = get16(e + 8);
        if (node->count == 2) {
            node->array = (uint32_t*)OSmalloc(2 * sizeof(uint32_t));
            if (!node->array)
                return false;
            node->array[0] = get16(e + 8);
            node->array[1] = get16(e + 10);
        } else if (node->count > 2) {
            node->array = readArray(file, fileSize, get32(e + 8), node->count, 2);
            return node->array != nullptr;
        }
    } else if (node->type == TIFF_LONG && node->count >= 2) {
        node->array = readArray(file, fileSize, get32(e + 8), node->count, 4);
        return node->array != nullptr;
    }
    return true;
}

// Returns false as soon as the header, the directory or a number entry cannot be read. Entries
// stored before that stay in the list until it is destroyed.
bool readDirectory(FILE* file)
{
    long fileSize = _IMAGEfileSize(file);
    unsigned char head[8];
    rewind(file);
    if (_IMAGEfread(head, 8, file) < 8)
        return false;
    // Anything other than "MM" is read as little-endian. This has to come before the offset is
    // decoded.
    bigEndian = head[0] == 'M' && head[1] == 'M';
    uint32_t offset = get32(head + 4);
    unsigned char countBytes[2];
    if ((long)offset + 2 > fileSize || fseek(file, offset, SEEK_SET) != 0 ||
        _IMAGEfread(countBytes, 2, file) < 2)
        return false;
    int n = get16(countBytes);
    // The whole directory must fit before any entry is read: 10 entries at offset 8 need 8 + 2 +
    // 120 = 130 bytes.
    if ((int64_t)offset + 2 + 12LL * n > fileSize)
        return false;
    for (int i = 0; i < n; i++) {
        unsigned char e[12];
        // Seeks for each entry because storeEntry may have moved the file position to read an
        // array.
        if (fseek(file, (long)offset + 2 + 12L * i, SEEK_SET) != 0 ||
            _IMAGEfread(e, 12, file) < 12 || !storeEntry(file, fileSize, e))
            return false;
    }
    return true;
}

/* BitsPerSample: all values equal, or 0. */
int bitsPerSample()
{
    _TiffIfd* node = _IMAGEgetTIFFifd(nullptr, TAG_BITS);
    // An absent tag means one bit a sample. Otherwise 8, 8, 8 gives 8, while 5, 6, 5 gives 0,
    // which the header step refuses.
    if (node->count == 0)
        return 1;
    uint32_t first = _IMAGEtiffValue(node, 0);
    for (uint32_t i = 1; i < node->count; i++)
        if (_IMAGEtiffValue(node, i) != first)
            return 0;
    return (int)first;
}

/* The common name of a compression the reader does not decode, with its leading blank. */
const char* compressionName(int compression)
{
    // The leading blank lets the name, or the empty default, follow the number directly: "its
    // compression 7 (JPEG) is not supported".
    switch (compression) {
    case 2:
        return " (CCITT modified Huffman)";
    case 3:
        return " (CCITT Group 3)";
    case 6:
    case 7:
        return " (JPEG)";
    case 8:
    case 32946:
        return " (Deflate)";
    default:
        return "";
    }
}

/* What the strip readers cannot turn into the right picture is refused by name, never read as
 * a wrong one: the reason, or null when the picture is ours to read. */
const char* unsupportedLayout(int bits, int samples, int compression)
{
    // Static because the pointer is returned; the next call may overwrite the text, so the caller
    // must use it at once.
    static char reason[96];
    if (compression != 1 && compression != 4 && compression != 5 && compression != 32773) {
        snprintf(reason, sizeof reason, "its compression %d%s is not supported", compression,
                 compressionName(compression));
        return reason;
    }
    if (bits > 8) {
        snprintf(reason, sizeof reason, "its samples of %d bits are not supported", bits);
        return reason;
    }
    _TiffIfd* predictor = _IMAGEgetTIFFifd(nullptr, TAG_PREDICTOR);
    if (predictor->count && predictor->value != 1) {
        snprintf(reason, sizeof reason,
                 "its samples are stored with predictor %ld, and predictors are not supported",
                 (long)predictor->value);
        return reason;
    }
    _TiffIfd* planar = _IMAGEgetTIFFifd(nullptr, TAG_PLANAR);
    // With a single sample there is only one plane, so the planar setting makes no difference and
    // is let through.
    if (samples > 1 && planar->count && planar->value == 2)
        return "its samples in separate planes are not supported";
    return nullptr;
}

} // namespace

// Null for a tag not in the table, or when no list exists. The node belongs to the list and is
// gone after _IMAGEdestroyIfd or the next header step.
_TiffIfd* _IMAGEgetTIFFifd(_Image*, int tag)
{
    for (int i = 0; ifdList && i < KNOWN_COUNT; i++)
        if (ifdList[i].tag == tag)
            return &ifdList[i];
    return nullptr;
}

uint32_t _IMAGEtiffValue(const _TiffIfd* node, uint32_t i)
{
    // An index past the values gives 0 instead of reading outside the array. Without an array only
    // index 0 has a value, which is the default when the tag is absent.
    if (node->array)
        return i < node->count ? node->array[i] : 0;
    return i == 0 ? (uint32_t)node->value : 0;
}

int _IMAGEtiffBigEndian(void)
{
    return bigEndian;
}

void _IMAGEdestroyIfd(void)
{
    for (int i = 0; ifdList && i < KNOWN_COUNT; i++)
        OSfree(ifdList[i].array);
    OSfree(ifdList);
    // Cleared so that lookups return null and a second call does not free the nodes again.
    ifdList = nullptr;
}

// Returns 0 on success and IMAGE_FAIL on refusal, unlike the Sun header step, where 0 is failure.
// The tag list is kept either way.
int _IMAGEreadTIFFheader(_Image* image, FILE* file)
{
    if (!_IMAGEinitTIFF())
        return IMAGE_FAIL;
    if (!readDirectory(file)) {
        _IMAGEreportRefusal("TIFF",
                            "its directory cannot be read (the file is cut short or damaged)");
        return IMAGE_FAIL;
    }
    int bits = bitsPerSample();
    if (bits <= 0) {
        _IMAGEreportRefusal("TIFF", "its samples differ in size");
        return IMAGE_FAIL;
    }
    long width = (long)_IMAGEgetTIFFifd(image, TAG_WIDTH)->value;
    long height = (long)_IMAGEgetTIFFifd(image, TAG_LENGTH)->value;
    if (_IMAGErefuseOversize("TIFF", width, height))
        return IMAGE_FAIL;
    image->width = (int32_t)width;
    image->height = (int32_t)height;
    image->bitsPerSample = bits;
    _TiffIfd* samples = _IMAGEgetTIFFifd(image, TAG_SAMPLES);
    image->samplesPerPixel = samples->count ? samples->value : 1;
    _TiffIfd* photometric = _IMAGEgetTIFFifd(image, TAG_PHOTOMETRIC);
    // -1 records that the file does not state its photometric interpretation.
    image->photometric = photometric->count ? photometric->value : -1;
    image->compression = _IMAGEgetTIFFifd(image, TAG_COMPRESSION)->value;
    if (const char* reason = unsupportedLayout(bits, image->samplesPerPixel, image->compression)) {
        _IMAGEreportRefusal("TIFF", reason);
        return IMAGE_FAIL;
    }
    /* Strips that are missing or run past the end of the file are not refused here: the reader
     * keeps the rows the others hold and reports the damage. */
    image->stripCount = (int32_t)_IMAGEgetTIFFifd(image, TAG_STRIP_OFFSETS)->count;
    _TiffIfd* rows = _IMAGEgetTIFFifd(image, TAG_ROWS_PER_STRIP);
    // A stored 0xFFFFFFFF becomes -1 here and counts as not given. The rows are then shared out:
    // height 100 in 4 strips gives 25.
    image->rowsPerStrip = rows->count && rows->value > 0 ? rows->value
                          : image->stripCount > 0        ? image->height / image->stripCount
                                                         : image->height;
    // More strips than rows would make the division give 0. The result is at least 1, even for a
    // picture without rows, and otherwise at most the height.
    if (image->rowsPerStrip <= 0 || image->rowsPerStrip > image->height)
        image->rowsPerStrip = image->height > 0 ? image->height : 1;
    image->depth = (int16_t)(bits > 8 ? 8 : bits);
    // Larger samples were refused above, so the depth is 1 to 8 and the table has 2 to 256
    // entries; 4 bits give 16.
    image->lutSize = 1 << image->depth;
    return 0;
}

// Writes nothing: each call raises an error and returns -1.
int IMAGEwriteTIFF(_Image*, FILE*)
{
    ERRerr(nullptr, 2000, "writeTIFF not yet supported");
    return -1;
}
