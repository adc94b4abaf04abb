// One-byte-per-pixel pixmaps indexing a colour map (x across, y down the rows).
#pragma once

#include <cstdint>

#include "cgmlib/general/cgm_cmap.h"
#pragma GCC visibility push(default)

namespace cgm {

struct cl_pixmap {
    uint8_t* data;
    int32_t width;
    int32_t height;
    int32_t mode;
    cl_cmap* cmap; // not owned
};

// Null for a size below 1 or one that cannot be allocated.
cl_pixmap* cpm_create_pm(int width, int height, int mode, cl_cmap* map);
void cl_free_pm(cl_pixmap* pixmap);
void cpm_set_pix(cl_pixmap* pixmap, int x, int y, int value);
int cpm_get_pix(const cl_pixmap* pixmap, int x, int y);
int cpm_fill_pm(cl_pixmap* pixmap, int value);
int cpm_fill_pm_rect(cl_pixmap* pixmap, int value, int x0, int y0, int x1, int y1);
int cpm_overlay_pm(cl_pixmap* dst, const cl_pixmap* src, int x, int y);
int cpm_overlay_pm_trans(cl_pixmap* dst, const cl_pixmap* src, int x, int y);
int cpm_overlay_pm_trans_mask(cl_pixmap* dst, const cl_pixmap* src, const cl_pixmap* mask, int x,
                              int y);
// Refuses (0) a source without pixels, which could never cover the destination.
int cpm_tile_pm(cl_pixmap* dst, const cl_pixmap* src);

} // namespace cgm
#pragma GCC visibility pop
