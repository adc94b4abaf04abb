#include "locations/media/JmImage.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <vector>

#include "engine/base/os.h"
#include "image/vsk.h"
#include "locations/media/JmEngineReport.h"

namespace {

// Channel values of two-byte images run to 65535; the picture keeps their high byte.
uint8_t channelByte(unsigned short value, bool wide)
{
    return static_cast<uint8_t>(wide ? value >> 8 : value);
}

void packPixel(uint8_t* out, uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    out[0] = r;
    out[1] = g;
    out[2] = b;
    out[3] = a;
}

// Reads every row into pixels; a row that cannot be read stays black, and the others are still
// read. The number of such rows.
unsigned tocpack(_vskImage* image, uint32_t* pixels, unsigned width, unsigned height)
{
    unsigned channels = vskZsize(image);
    unsigned used = channels >= 4 ? 4 : channels >= 3 ? 3 : 1;
    bool wide = (vskType(image) & 0xff) == VSK_BPP2;
    std::vector<std::vector<unsigned short>> rows(used, std::vector<unsigned short>(width));
    uint8_t* out = reinterpret_cast<uint8_t*>(pixels);
    unsigned bad = 0;
    for (unsigned y = 0; y < height; y++) {
        bool read = true;
        for (unsigned c = 0; c < used && read; c++)
            read = vskReadRow(image, rows[c].data(), y, c) >= 0;
        if (!read) {
            bad++;
            for (unsigned x = 0; x < width; x++, out += 4)
                packPixel(out, 0, 0, 0, 255);
            continue;
        }
        for (unsigned x = 0; x < width; x++, out += 4) {
            uint8_t r = channelByte(rows[0][x], wide);
            if (used == 1) {
                packPixel(out, r, r, r, 255);
                continue;
            }
            uint8_t g = channelByte(rows[1][x], wide);
            uint8_t b = channelByte(rows[2][x], wide);
            packPixel(out, r, g, b, used == 4 ? channelByte(rows[3][x], wide) : 255);
        }
    }
    return bad;
}

// Why a picture of this size is not read, naming the size (a sentence); empty when it is read.
JmStr refusal(unsigned width, unsigned height, size_t bytes)
{
    char why[160] = "";
    if (!width || !height || width > 0xffff || height > 0xffff)
        snprintf(why, sizeof why, "%u by %u pixels is not a size a picture can be shown at.", width,
                 height);
    else if (bytes > JmImage::MAX_IMAGE_BYTES)
        snprintf(why, sizeof why,
                 "%u by %u pixels take %zu MB, more than the %zu MB a picture may take.", width,
                 height, (bytes + (1 << 20) - 1) >> 20, JmImage::MAX_IMAGE_BYTES >> 20);
    return JmStr(why);
}

} // namespace

JmImage::JmImage()
    : _gId(nullptr), _bits(nullptr), _width(0), _height(0), _imgsize(0), _badRows(0),
      _damaged(false)
{
}

// An engine graphic goes with its window (close); pixels are the picture's own.
JmImage::~JmImage()
{
    free(_bits);
}

const char* JmImage::className()
{
    return "JmImage";
}

int JmImage::createGID(QvmContextId context, QvmGui* gui, const char* path, int vector)
{
    _gId = QVMnewGraphicFromGUI(context, gui, vector ? 1 : 0);
    JmEngineReport report(context);
    int loaded = _gId ? QVMloadGraphicFile(_gId, path) : -1;
    _reason = report.text();
    _damaged = loaded == 0 && report.damage();
    _reduction = loaded == 0 ? report.reduction() : JmStr();
    if (loaded != 0) {
        if (_gId)
            QVMdestroyGraphic(_gId);
        _gId = nullptr;
        return 0;
    }
    int w = 0, h = 0;
    if (QVMgetGraphicDimensions(_gId, &w, &h) == 0 && w > 0 && h > 0) {
        _width = static_cast<unsigned short>(w > 0xffff ? 0xffff : w);
        _height = static_cast<unsigned short>(h > 0xffff ? 0xffff : h);
    }
    return 1;
}

int JmImage::read(const char* path)
{
    // A checked name is read only while it leads to the file checked; closing the image closes
    // the descriptor.
    int fd = OSopenChecked(path, O_RDONLY);
    _vskImage* image = fd >= 0 ? vskOpenFd(fd, "r") : nullptr;
    if (!image) {
        if (fd >= 0)
            ::close(fd);
        return 0;
    }
    unsigned width = vskXsize(image), height = vskYsize(image);
    size_t bytes = size_t(width) * height * 4;
    uint32_t* pixels = nullptr;
    _reason = refusal(width, height, bytes);
    if (_reason.length() == 0)
        pixels = static_cast<uint32_t*>(malloc(bytes));
    unsigned bad = pixels ? tocpack(image, pixels, width, height) : height;
    vskClose(image);
    if (bad == height) {
        free(pixels);
        return 0;
    }
    close();
    _bits = pixels;
    _width = static_cast<unsigned short>(width);
    _height = static_cast<unsigned short>(height);
    _imgsize = bytes;
    _badRows = bad;
    _damaged = bad > 0;
    return 1;
}

void JmImage::close()
{
    if (_gId) {
        QVMdestroyGraphic(_gId);
        _gId = nullptr;
    } else if (_bits) {
        free(_bits);
        _bits = nullptr;
        _imgsize = 0;
        _badRows = 0;
    }
    _damaged = false;
    _reduction = JmStr();
}
