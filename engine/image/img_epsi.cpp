/* The bitmap preview of an EPSI file: hexadecimal rows between "%%BeginPreview: w h d n" and
 * "%%EndPreview", stored as the file has them. */
#include <ctype.h>
#include <stdio.h>
#include <string.h>

#include "engine/base/os.h"
#include "engine/image/img_private.h"

namespace {

// Recognises an EPSI file, takes the picture's size from its BeginPreview line and turns the hex
// digits that follow into packed rows. _IMAGEreadEPSIheader stops just past that line, and
// _IMAGEreadEPSI does no seeking, so it must be called with the file still there.
int hexValue(int c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = tolower(c);
    return (c >= 'a' && c <= 'f') ? c - 'a' + 10 : -1;
}

/* The next character that is not white space or '%'. */
int nextDataChar(FILE* file)
{
    int c;
    do
        c = getc(file);
    while (c != EOF && (isspace(c) || c == '%'));
    return c;
}

} // namespace

int _IMAGEfileLooksLikeEPSI(FILE* file, const char* firstLine)
{
    if (!strstr(firstLine, "EPS"))
        return 0;
    long here = ftell(file);
    char line[IMAGE_LINE_MAX];
    int found = 0;
    while (OSreadLine(file, line, sizeof line) >= 0) {
        if (strstr(line, "BeginPreview")) {
            found = 1;
            break;
        }
        // The search covers only the unbroken run of '%' lines at the top, so a BeginPreview
        // further down is not found.
        if (line[0] != '%')
            break;
    }
    fseek(file, here, SEEK_SET);
    return found;
}

int _IMAGEreadEPSIheader(_Image* image, FILE* file)
{
    char line[IMAGE_LINE_MAX];
    image->depth = 1;
    image->lutSize = 2;
    while (OSreadLine(file, line, sizeof line) > 0) {
        if (!strstr(line, "BeginPreview"))
            continue;
        const char* colon = strchr(line, ':');
        long width = 0, height = 0;
        int depth = 1, lines = 0;
        // Width and height are enough; a missing depth stays 1. Without a usable size the image's
        // dimensions are left as they were, and the result is still 0.
        if (colon && sscanf(colon + 1, "%ld %ld %d %d", &width, &height, &depth, &lines) >= 2 &&
            width > 0 && height > 0) {
            if (_IMAGErefuseOversize("EPSI", width, height))
                return IMAGE_FAIL;
            image->width = (int32_t)width;
            image->height = (int32_t)height;
            /* A depth outside 1..8 cannot pack rows; one bit is what previews hold. */
            image->depth = (int16_t)(depth < 1 ? 1 : depth > 8 ? 8 : depth);
            image->lutSize = 1 << image->depth;
        }
        break;
    }
    return 0;
}

int _IMAGEreadEPSI(_Image* image, FILE* file)
{
    // Each row starts on a whole byte: 10 pixels of depth 4 are 40 bits, 5 bytes; 10 of depth 1
    // take 2.
    long rowBytes = ((long)image->width * image->depth + 7) / 8;
    long stride = _IMAGEstride(image);
    long row = 0, column = 0, stored = 0;
    for (;;) {
        int high = nextDataChar(file);
        int low = high == EOF ? EOF : getc(file);
        // In "%%EndPreview" the '%' signs are skipped and 'E' would pass as a hex digit, so the
        // 'n' after it marks the end.
        if (low == EOF || low == 'n')
            break;
        int a = hexValue(high), b = hexValue(low);
        if (a < 0 || b < 0)
            break;
        unsigned char* at = _IMAGErowAt(image, row) + column;
        if (isImageSpaceOK(at, image, stride, 1))
            *at = (unsigned char)(a << 4 | b);
        stored++;
        if (++column == rowBytes) {
            column = 0;
            // Surplus data stays on the last row instead of moving past the image.
            if (row < image->height - 1)
                row++;
        }
    }
    // Too little data keeps the rows reached, counting a partly filled one.
    if (stored < rowBytes * image->height) {
        _IMAGEkeepRows(image, row + (column > 0));
        _IMAGEreportDamage("EPSI");
        return 0;
    }
    return 1;
}
