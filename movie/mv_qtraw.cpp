// Packing 1001 and 1005 frames to and from QuickTime's uncompressed 32-bit layout.

#include "movie/mv_qtraw.h"

#include "movie/mv_params.h"

#include <cstring>

namespace {

int width(MVimageTrack t)
{
    return dmParamsGetInt(t->params, "DM_IMAGE_WIDTH");
}

int height(MVimageTrack t)
{
    return dmParamsGetInt(t->params, "DM_IMAGE_HEIGHT");
}

// Red, green and blue of pixel i of a frame.
void colourOf(MVimageTrack t, const unsigned char* frame, size_t i, unsigned char rgb[3])
{
    // The single grey byte is repeated in all three colours.
    if (t->packing == DM_PACKING_GRAYSCALE) {
        rgb[0] = rgb[1] = rgb[2] = frame[i];
        return;
    }
    uint32_t v;
    // Copied bytewise, so the frame need not be aligned for 32-bit access. 0x00332211 gives red
    // 0x11, green 0x22 and blue 0x33.
    memcpy(&v, frame + 4 * i, 4);
    rgb[0] = static_cast<unsigned char>(v);
    rgb[1] = static_cast<unsigned char>(v >> 8);
    rgb[2] = static_cast<unsigned char>(v >> 16);
}

void setColour(MVimageTrack t, unsigned char* frame, size_t i, const unsigned char* argb)
{
    if (t->packing == DM_PACKING_GRAYSCALE) {
        // Green stands for the grey. __mvQR_ToFile writes three equal colours, so a grey frame
        // comes back unchanged.
        frame[i] = argb[2];
        return;
    }
    // The stored alpha is dropped and the top byte of the word is 0.
    uint32_t v = argb[1] | static_cast<uint32_t>(argb[2]) << 8 | static_cast<uint32_t>(argb[3]) << 16;
    memcpy(frame + 4 * i, &v, 4);
}

} // namespace

bool __mvQR_Converts(MVimageTrack t)
{
    return t->isQT && !t->codec &&
           (t->packing == DM_PACKING_RGBX || t->packing == DM_PACKING_GRAYSCALE);
}

// Four bytes a pixel for both packings, so a grey frame takes four times its own size in the file.
int __mvQR_StoredSize(MVimageTrack t)
{
    return 4 * width(t) * height(t); // bounded by the parameter checks
}

void __mvQR_ToFile(MVimageTrack t, const unsigned char* frame, unsigned char* stored)
{
    size_t w = static_cast<size_t>(width(t));
    int h = height(t);
    for (int y = 0; y < h; y++)
        for (size_t x = 0; x < w; x++) {
            // Flips the rows. With w 2 and h 3, pixel x 1 of row 0 goes to byte 4 * (2 * 2 + 1) =
            // 20, in the last stored row.
            unsigned char* argb = stored + 4 * (static_cast<size_t>(h - 1 - y) * w + x);
            argb[0] = 255; // opaque
            colourOf(t, frame, static_cast<size_t>(y) * w + x, argb + 1);
        }
}

// Uses the same row flip as __mvQR_ToFile; the two must change together or pictures come back
// upside down.
void __mvQR_FromFile(MVimageTrack t, const unsigned char* stored, unsigned char* frame)
{
    size_t w = static_cast<size_t>(width(t));
    int h = height(t);
    for (int y = 0; y < h; y++)
        for (size_t x = 0; x < w; x++)
            setColour(t, frame, static_cast<size_t>(y) * w + x,
                      stored + 4 * (static_cast<size_t>(h - 1 - y) * w + x));
}
