/*
 * Creates byte-per-pixel images, reads and writes single pixels, and fills, overlays and tiles
 * them. Pixels lie row by row without padding, at y * width + x. Coordinates outside an image are
 * tolerated throughout: single accesses ignore them, fills clamp them and overlays skip the pixels
 * concerned. Tiling is repeated overlaying and relies on that clipping at the right and bottom
 * edges.
 */
#include "cgmlib/general/cgm_pixmap.h"

#include <cstdlib>
#include <cstring>

#include "cgmlib/general/cgm_err.h"

namespace cgm {

namespace {

bool inside(const cl_pixmap* p, long x, long y)
{
    return x >= 0 && x < p->width && y >= 0 && y < p->height;
}

// hi itself is allowed, since the results serve as exclusive end coordinates as well as starts.
int clamp(int v, int hi)
{
    return v < 0 ? 0 : (v > hi ? hi : v);
}

// mask null: every pixel; trans: pixels of value 0 stay transparent.
int overlay(cl_pixmap* dst, const cl_pixmap* src, const cl_pixmap* mask, bool trans, int x, int y)
{
    if (!dst || !src)
        return 0;
    for (int j = 0; j < src->height; j++) {
        for (int i = 0; i < src->width; i++) {
            // Widened before adding, so that a large offset is less likely to overflow int;
            // negative results are rejected by inside.
            long dx = long(x) + i, dy = long(y) + j;
            if (!inside(dst, dx, dy))
                continue;
            uint8_t v = src->data[size_t(j) * size_t(src->width) + size_t(i)];
            if (trans && v == 0)
                continue;
            // The mask is addressed in source coordinates. Reading outside it gives 0, so source
            // pixels beyond a smaller mask are not drawn.
            if (mask && !cpm_get_pix(mask, i, j))
                continue;
            dst->data[size_t(dy) * size_t(dst->width) + size_t(dx)] = v;
        }
    }
    // The source height is returned even if clipping dropped some or all rows.
    return src->height;
}

} // namespace

cl_pixmap* cpm_create_pm(int width, int height, int mode, cl_cmap* map)
{
    if (width < 1 || height < 1)
        return nullptr;
    auto* p = static_cast<cl_pixmap*>(std::malloc(sizeof(cl_pixmap)));
    auto* data = static_cast<uint8_t*>(std::calloc(size_t(width), size_t(height)));
    // Both allocations are checked together; free accepts null, so whichever one succeeded is
    // released.
    if (!p || !data) {
        std::free(p);
        std::free(data);
        err_fatal_msg(-1);
        return nullptr;
    }
    *p = {data, width, height, mode, map};
    return p;
}

void cl_free_pm(cl_pixmap* pixmap)
{
    if (!pixmap)
        return;
    std::free(pixmap->data);
    std::free(pixmap);
}

void cpm_set_pix(cl_pixmap* pixmap, int x, int y, int value)
{
    // Only the low eight bits are kept: 256 is stored as 0.
    if (pixmap && inside(pixmap, x, y))
        pixmap->data[size_t(y) * size_t(pixmap->width) + size_t(x)] = uint8_t(value);
}

// A missing pixmap or a position outside gives 0, which cannot be told from a stored 0.
int cpm_get_pix(const cl_pixmap* pixmap, int x, int y)
{
    if (!pixmap || !inside(pixmap, x, y))
        return 0;
    return pixmap->data[size_t(y) * size_t(pixmap->width) + size_t(x)];
}

int cpm_fill_pm(cl_pixmap* pixmap, int value)
{
    if (!pixmap)
        return 0;
    std::memset(pixmap->data, uint8_t(value), size_t(pixmap->width) * size_t(pixmap->height));
    return pixmap->height;
}

// Fills x0 to x1 - 1 and y0 to y1 - 1, and returns the row where it stopped. On a pixmap 10 high,
// rows 2 to 20 are clamped to 2 to 10, so the result is 10. An empty range writes nothing and
// returns the clamped y0.
int cpm_fill_pm_rect(cl_pixmap* pixmap, int value, int x0, int y0, int x1, int y1)
{
    if (!pixmap)
        return y0;
    x0 = clamp(x0, pixmap->width);
    x1 = clamp(x1, pixmap->width);
    y0 = clamp(y0, pixmap->height);
    y1 = clamp(y1, pixmap->height);
    int y = y0;
    for (; y < y1; y++) {
        for (int x = x0; x < x1; x++)
            pixmap->data[size_t(y) * size_t(pixmap->width) + size_t(x)] = uint8_t(value);
    }
    return y;
}

int cpm_overlay_pm(cl_pixmap* dst, const cl_pixmap* src, int x, int y)
{
    return overlay(dst, src, nullptr, false, x, y);
}

int cpm_overlay_pm_trans(cl_pixmap* dst, const cl_pixmap* src, int x, int y)
{
    return overlay(dst, src, nullptr, true, x, y);
}

int cpm_overlay_pm_trans_mask(cl_pixmap* dst, const cl_pixmap* src, const cl_pixmap* mask, int x,
                              int y)
{
    if (!mask)
        return 0;
    return overlay(dst, src, mask, true, x, y);
}

int cpm_tile_pm(cl_pixmap* dst, const cl_pixmap* src)
{
    if (!dst || !src || src->width < 1 || src->height < 1)
        return 0;
    // A source 5 wide on a destination 12 wide is placed at x = 0, 5 and 10, the last copy losing
    // three columns to clipping.
    for (int y = 0; y < dst->height; y += src->height) {
        for (int x = 0; x < dst->width; x += src->width)
            cpm_overlay_pm(dst, src, x, y);
    }
    return 1;
}

} // namespace cgm
