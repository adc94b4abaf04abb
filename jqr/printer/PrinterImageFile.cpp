// The platform's own raster image files (".rgb" and its kin), which the engine's decoders do not
// take, on paper: read through the image-file library as greys, as every picture prints.
#include <fcntl.h>
#include <unistd.h>

#include "engine/base/os.h"
#include "image/vsk.h"
#include "jqr/printer/printer_private.h"

namespace {

// The largest picture printed, as the engine's decoders allocate at most: 256 MB of greys.
const size_t MAX_GREY_BYTES = size_t(1) << 28;

// Two-byte samples run to 65535: their high byte.
unsigned sampleByte(unsigned short value, bool wide)
{
    return wide ? value >> 8 : value & 255;
}

// The greys of the file's row (row 0 the bottom one) into out; false when a channel of it
// cannot be read.
bool readGreyRow(_vskImage* image, unsigned row, std::vector<unsigned short> (&channels)[3],
                 unsigned char* out)
{
    bool colour = vskZsize(image) >= 3, wide = (vskType(image) & 0xff) == VSK_BPP2;
    unsigned used = colour ? 3 : 1, width = vskXsize(image);
    for (unsigned c = 0; c < used; c++)
        if (vskReadRow(image, channels[c].data(), row, c) < 0)
            return false;
    for (unsigned x = 0; x < width; x++) {
        unsigned r = sampleByte(channels[0][x], wide);
        if (!colour) {
            out[x] = static_cast<unsigned char>(r);
            continue;
        }
        unsigned g = sampleByte(channels[1][x], wide), b = sampleByte(channels[2][x], wide);
        out[x] = static_cast<unsigned char>((299 * r + 587 * g + 114 * b + 500) / 1000);
    }
    return true;
}

// Whether the file begins with the image files' magic number, in either byte order.
bool ofImageFileKind(int fd)
{
    unsigned char magic[2];
    if (pread(fd, magic, 2, 0) != 2)
        return false;
    unsigned word = magic[0] << 8 | magic[1];
    return word == VSK_MAGIC || word == ((VSK_MAGIC & 255) << 8 | VSK_MAGIC >> 8);
}

} // namespace

int printerReadImageFileGreys(const char* path, PrinterGreys* greys)
{
    // A checked name is read only while it leads to the file checked; closing the image closes
    // the descriptor.
    int fd = OSopenChecked(path, O_RDONLY);
    if (fd < 0)
        return PRINTER_IMAGE_FILE_BAD;
    if (!ofImageFileKind(fd)) {
        close(fd);
        return PRINTER_NOT_IMAGE_FILE;
    }
    _vskImage* image = vskOpenFd(fd, "r");
    if (!image) {
        close(fd);
        return PRINTER_IMAGE_FILE_BAD;
    }
    unsigned width = vskXsize(image), height = vskYsize(image);
    bool fits = width > 0 && height > 0 && width <= 0xffff && height <= 0xffff &&
                size_t(width) * height <= MAX_GREY_BYTES;
    int answer = fits ? PRINTER_GREYS_READ : PRINTER_IMAGE_FILE_BAD;
    if (fits) {
        greys->width = static_cast<int>(width);
        greys->height = static_cast<int>(height);
        greys->bits.assign(size_t(width) * height, 0);
        std::vector<unsigned short> channels[3];
        for (auto& channel : channels)
            channel.resize(width);
        // Paper takes the top row first; the file keeps the bottom one first.
        for (unsigned y = 0; y < height && answer == PRINTER_GREYS_READ; y++)
            if (!readGreyRow(image, height - 1 - y, channels, &greys->bits[size_t(y) * width]))
                answer = PRINTER_IMAGE_FILE_BAD;
    }
    vskClose(image);
    return answer;
}
