// Pixel conversion for the raster view: decoded images hold colour-table indices, the display
// wants pixel values. On true-colour visuals (12 and 24 bits) the value is built from the
// entry's components placed by the visual's masks, so that red and blue land where the server
// reads them whatever its channel order; on colour-mapped visuals each index becomes the cell
// allocated for its entry.
//
// Pixels are stored as the drawing layer hands them to X: `bytesPerPixel` bytes, most
// significant first, rows `stride` bytes apart. The index is the pixel's last (least
// significant) byte. An index beyond the table takes entry 0 (only damaged files have such
// pixels).
#ifndef VORDIX_JQR_RASTER_PIXELS_H
#define VORDIX_JQR_RASTER_PIXELS_H

#include <cstdint>

// A true-colour visual's channel masks.
struct RasterMasks {
    unsigned long red = 0, green = 0, blue = 0;
};

// A colour table as the image decoders give it: four bytes an entry (red, green, blue, and 1
// for entries the file filled), `size` entries.
struct RasterLut {
    const unsigned char* entries = nullptr;
    int size = 0;
};

// Where the pixels are.
struct RasterPixelArea {
    unsigned char* bits = nullptr;
    int width = 0, height = 0;
    long stride = 0;
    int bytesPerPixel = 0;
};

class RasterPixels {
public:
    // The pixel value of an 8-bit-per-channel colour on a visual with these masks: each
    // component keeps as many of its top bits as its mask has bits.
    static unsigned long trueColor(const RasterMasks& masks, unsigned char red,
                                   unsigned char green, unsigned char blue);

    // Replaces every index by the true-colour value of its table entry.
    static void indexToTrueColor(const RasterPixelArea& area, const RasterLut& lut,
                                 const RasterMasks& masks);

    // Replaces every index by its allocated cell; `cells` has one value per table entry.
    static void indexToCells(const RasterPixelArea& area, const unsigned long* cells,
                             int cellCount);

private:
    static void write(unsigned char* pixel, int bytes, unsigned long value);
    template <typename Map> static void mapIndices(const RasterPixelArea& area, Map map);
};

#endif
