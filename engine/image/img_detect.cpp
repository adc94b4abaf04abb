/* Recognising an image file by its first line and reading the header of its type. */
#include <stdio.h>
#include <string.h>

#include "engine/base/err.h"
#include "engine/base/os.h"
#include "engine/image/img_private.h"

namespace {

struct Magic {
    const char* text;
    int type;
};

/* First match wins; GIF87a exactly, later GIF versions are not ours (and are told so). */
const Magic MAGICS[] = {
    {"P4", IMAGE_P4}, {"P6", IMAGE_P6},          {"P5", IMAGE_P5},
    {"G4", IMAGE_G4}, {"srcdocid:", IMAGE_CALS}, {"GIF87a", IMAGE_GIF},
};

/* A TIFF names its byte order and then the version, 42, in that order. */
bool isTiff(const char* line, int length)
{
    return length >= 4 && (memcmp(line, "MM\0*", 4) == 0 || memcmp(line, "II*\0", 4) == 0);
}

int typeOfLine(FILE* file, const char* line, int length)
{
    for (const Magic& magic : MAGICS)
        if (strncmp(line, magic.text, strlen(magic.text)) == 0)
            return magic.type;
    if (isTiff(line, length))
        return IMAGE_TIFF;
    if (length >= 4 && _IMAGEmemToVal((const unsigned char*)line, 4) == IMAGE_SUN_MAGIC)
        return IMAGE_SUN;
    if (_IMAGEfileLooksLikeEPSI(file, line))
        return IMAGE_EPSI;
    return IMAGE_FAIL;
}

int readDimensions(_Image* image, FILE* file, const char* kind)
{
    char line[IMAGE_LINE_MAX];
    int width = 0, height = 0;
    if (!_IMAGEreadDataLine(file, line, sizeof line) ||
        sscanf(line, "%d %d", &width, &height) < 2) {
        _IMAGEreportDimension();
        return IMAGE_FAIL;
    }
    if (_IMAGErefuseOversize(kind, width, height))
        return IMAGE_FAIL;
    image->width = width;
    image->height = height;
    return 0;
}

/* A greymap or pixmap whose largest sample cannot be read or lies outside what the format
 * allows has no sample that could be scaled: the file is refused. */
int readMaxval(_Image* image, FILE* file, const char* kind)
{
    enum { PNM_MAXVAL_MAX = 65535 };
    char line[IMAGE_LINE_MAX];
    int maxval = 0;
    if (!_IMAGEreadDataLine(file, line, sizeof line) || sscanf(line, "%d", &maxval) != 1 ||
        maxval < 1 || maxval > PNM_MAXVAL_MAX) {
        _IMAGEreportRefusal(kind, "its maximum sample value is not a whole number from 1 to 65535");
        return IMAGE_FAIL;
    }
    image->maxval = maxval;
    return 0;
}

int readHeader(_Image* image, FILE* file, int type)
{
    switch (type) {
    case IMAGE_P5:
    case IMAGE_P6: {
        image->depth = 8;
        image->lutSize = 256;
        const char* kind = type == IMAGE_P5 ? "greymap" : "pixmap";
        if (readDimensions(image, file, kind) == IMAGE_FAIL)
            return IMAGE_FAIL;
        return readMaxval(image, file, kind);
    }
    case IMAGE_P4:
        return readDimensions(image, file, "bitmap");
    case IMAGE_G4:
        return readDimensions(image, file, "Group 4");
    case IMAGE_CALS:
        rewind(file);
        return _IMAGEreadCALSheader(image, file) == IMAGE_FAIL ? IMAGE_FAIL : 0;
    case IMAGE_TIFF:
        rewind(file);
        return _IMAGEreadTIFFheader(image, file) == IMAGE_FAIL ? IMAGE_FAIL : 0;
    case IMAGE_GIF:
        rewind(file);
        return _IMAGEreadGIFheader(image, file) == IMAGE_FAIL ? IMAGE_FAIL : 0;
    case IMAGE_SUN:
        rewind(file);
        return _IMAGEreadSunHeader(image, file) > 0 ? 0 : IMAGE_FAIL;
    case IMAGE_EPSI:
        rewind(file);
        return _IMAGEreadEPSIheader(image, file) == IMAGE_FAIL ? IMAGE_FAIL : 0;
    default:
        return IMAGE_FAIL;
    }
}

/* Kinds of picture that are not read, known by their first bytes so that the refusal can name
 * them; null for none of them. */
const char* unreadKind(const char* line, int length)
{
    static const struct {
        const char* bytes;
        int length, at;
        const char* kind;
    } KINDS[] = {
        {"\xff\xd8\xff", 3, 0, "JPEG"},
        {"\x89PNG", 4, 0, "PNG"},
        /* The dump's header words are big-endian; the fourth is its version, 7. */
        {"\0\0\0\x07", 4, 4, "XWD"},
    };
    for (const auto& k : KINDS)
        if (length >= k.at + k.length && memcmp(line + k.at, k.bytes, (size_t)k.length) == 0)
            return k.kind;
    return nullptr;
}

} // namespace

int _IMAGEfileType(_Image* image, FILE* file, int)
{
    char line[IMAGE_LINE_MAX];
    int length;
    do {
        length = OSreadLine(file, line, sizeof line);
        if (length < 0) {
            ERRraise(nullptr, IMAGE_ERR_TYPE, "bitmap");
            return IMAGE_FAIL;
        }
    } while (line[0] == '#');
    int type = typeOfLine(file, line, length);
    if (type == IMAGE_FAIL) {
        const char* kind = unreadKind(line, length);
        if (strncmp(line, "GIF89a", 6) == 0)
            _IMAGEreportRefusal("GIF", "it is a GIF89a picture, and only GIF87a pictures are read");
        else if (kind)
            _IMAGEreportRefusal(kind, "pictures of this kind are not read");
        else
            ERRraise(nullptr, IMAGE_ERR_TYPE, "bitmap");
        return IMAGE_FAIL;
    }
    image->fileType = type;
    return readHeader(image, file, type) == IMAGE_FAIL ? IMAGE_FAIL : type;
}
