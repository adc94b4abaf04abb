// Decoding an image file and converting its pixels for the display into the view's pixmap.
#include "jqr/raster/Raster.h"

#include <vector>

#include "engine/image/img.h"
#include "jqr/pcolors/Pcolors.h"
#include "jqr/pg/Pg.h"
#include "jqr/raster/RasterPixels.h"

namespace {

const double kMaxPixelBytes = 1 << 30;

bool trueColour(const Visual* visual)
{
    return visual->c_class == TrueColor || visual->c_class == DirectColor;
}

// The cells of a colour-mapped display, one per index: the entries the file filled get cells of
// their own; the rest, and indices beyond the table, the first cell allocated.
void allocateCells(Raster* raster, const RasterLut& lut, int used, bool pseudoColour,
                   unsigned long cells[RasterPixels::VALUES])
{
    Pcolors* colors = raster->imageColors;
    if (pseudoColour)
        colors->dedicateColormap(raster->hostColors);
    bool filled[RasterPixels::VALUES] = {};
    unsigned long first = 0;
    bool any = false;
    for (int i = 0; i < used && i < lut.size && i < RasterPixels::VALUES; i++) {
        const unsigned char* e = lut.entries + 4 * i;
        if (!e[3] || !raster->pdraw)
            continue;
        cells[i] = raster->pdraw->allocColor(colors, e[0], e[1], e[2]);
        filled[i] = true;
        if (!any)
            first = cells[i];
        any = true;
    }
    for (int i = 0; i < RasterPixels::VALUES; i++)
        if (!filled[i])
            cells[i] = first;
    if (pseudoColour && raster->shallowDisplay)
        colors->copyAndFreeColors();
    if (raster->pdraw)
        raster->pdraw->setColors(colors);
    raster->flags |= RASTER_INSTALL_COLORMAP;
}

} // namespace

int Raster::_loadImage(FILE* file)
{
    _Image* decoded = IMAGEnew(file, 0);
    if (!decoded)
        return -1;
    int displayDepth = pg->display ? pg->depth : 1;
    if (displayDepth < 2)
        IMAGEdither(decoded);
    int bitsPerPixel = displayDepth < 2 ? 1 : pg->inqBitsPerPixel();
    // The display copy must fit in memory beside the decoded one.
    if ((double)IMAGEinqWidth(decoded) * IMAGEinqHeight(decoded) * bitsPerPixel / 8 >
        kMaxPixelBytes) {
        IMAGEdestroy(decoded);
        return -1;
    }
    depth = IMAGEinqDepth(decoded);
    width = IMAGEinqWidth(decoded);
    height = IMAGEinqHeight(decoded);
    originX = originY = 0;
    RasterLut lut;
    int used = 0;
    lut.entries = IMAGEinqLut(decoded, &lut.size, &used);
    // The decoders' default two entries (0 black, 1 white) are not what a bitmap's bits mean.
    if (depth == 1 && used == 0) {
        lut = RasterPixels::inkTable();
        used = lut.size;
    }

    // A view that shared its master's image gets one of its own.
    if (flags & RASTER_SHARED_IMAGE) {
        image = nullptr;
        imageColors = nullptr;
        flags &= ~RASTER_SHARED_IMAGE;
    }
    delete image;
    image = nullptr;

    if (displayDepth < 2) {
        // One bit a pixel on a one-bit display: the bits as they are.
        image = new Pdraw(pg, width, height, 1, nullptr);
        image->copyImage(decoded, IMAGEinqBits(decoded), width, height, 1, 0, 0, 0, 0, width,
                         height);
        IMAGEdestroy(decoded);
        return 0;
    }

    // Every other display gets pixels of its own size from the colour table, bitmaps included,
    // so that a bitmap's two colours are the ones its file names.
    Visual* visual = DefaultVisual(pg->display, pg->screen);
    unsigned long values[RasterPixels::VALUES];
    if (trueColour(visual)) {
        RasterPixels::trueColorValues(
            lut, {visual->red_mask, visual->green_mask, visual->blue_mask}, values);
    } else {
        if (!imageColors)
            imageColors = new Pcolors(pg);
        allocateCells(this, lut, used, visual->c_class == PseudoColor, values);
    }
    std::vector<unsigned char> pixels((size_t)width * height * (bitsPerPixel / 8));
    RasterPixels::writePixels(
        {IMAGEinqBits(decoded), width, height, IMAGEinqStride(decoded), depth}, values,
        bitsPerPixel / 8, pixels.data());
    depth = bitsPerPixel;
    image = new Pdraw(pg, width, height, displayDepth, nullptr);
    image->copyImage(decoded, pixels.data(), width, height, bitsPerPixel, 0, 0, 0, 0, width,
                     height);
    IMAGEdestroy(decoded);
    return 0;
}
