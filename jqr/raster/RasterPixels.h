// Pixel conversion for the raster view: the image decoders give colour-table indices of 1 to 8
// bits, the display wants pixel values. Every index gets one value: on true-colour visuals the
// entry's components placed by the visual's channel masks (so red and blue land where the
// server reads them whatever its channel order), on colour-mapped visuals the cell allocated
// for the entry. An index beyond the table takes entry 0's value (only damaged files have
// such pixels).
#ifndef VORDIX_JQR_RASTER_PIXELS_H
#define VORDIX_JQR_RASTER_PIXELS_H
#pragma GCC visibility push(default)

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

// Decoded indices: `depth` bits a pixel (1 to 8), packed from the most significant bit, rows
// `stride` bytes apart.
struct RasterIndices {
    const unsigned char* bits = nullptr;
    int width = 0, height = 0;
    long stride = 0;
    int depth = 0;
};

class RasterPixels {
public:
    enum { VALUES = 256 };

    // The pixel value of an 8-bit-per-channel colour on a visual with these masks: each
    // component keeps as many of its top bits as its mask has bits.
    static unsigned long trueColor(const RasterMasks& masks, unsigned char red, unsigned char green,
                                   unsigned char blue);

    // The table a bitmap is shown through when its file gives none: 1 bits are ink (black) on
    // white, as every one-bit format the decoders read stores them.
    static RasterLut inkTable();

    // values[i] = the true-colour value of entry i, for every possible index.
    static void trueColorValues(const RasterLut& lut, const RasterMasks& masks,
                                unsigned long values[VALUES]);

    // Writes each pixel's value in `bytesPerPixel` bytes (1 to 4), most significant first, rows
    // packed without padding: out holds width × height × bytesPerPixel bytes.
    static void writePixels(const RasterIndices& in, const unsigned long values[VALUES],
                            int bytesPerPixel, unsigned char* out);

private:
    // The index of pixel x of a row.
    static unsigned indexAt(const unsigned char* row, int x, int depth);
};

#pragma GCC visibility pop
#endif
