// The print driver of the zoom view: the picture a view shows, replayed into the EPS writer
// on a display of its own, in document units (the longer side 550) and colour fractions.
#pragma once

#include <cstdio>

#include "cgmlib/zv/zv.h"
#pragma GCC visibility push(default)

namespace cgm {

extern const cgm_driver_table print_driver_table;

// Whether a picture has a place on paper: its VDC extent has a width and a height.
int zv_printable(const cgm_pict* pict);

// Writes the view's current picture to `out` as one EPS document: with `preview` an
// encapsulated one with a one-bit preview, else a plain one fitting itself to the page; cell
// arrays in colour or in grey. A child view prints only its own region. `out` stays open.
// 1 when the document was written; 0, with nothing written, when the picture is not printable
// or no display or writer could be had.
int zv_print(zv* view, FILE* out, int preview, int color_images);
// Loads the view's metafile (not loaded yet) and writes its picture `number` to `out` as it
// is read, as zv_print would write it once loaded; the loaded pictures keep none of their
// objects, so the metafile is never held whole. 1 when the metafile was read (its pictures,
// whole or not, are known), else 0; *printed is 1 when the picture was written to its end.
int zv_print_loading(zv* view, int number, FILE* out, int preview, int color_images,
                     int* printed);

// Maps n points of the view into `out` (device units of its current display).
void ps_scale_pts2(zv* view, const cl_point* points, int n, cl_point* out);
// The same into a new array (null when it cannot be allocated); the caller frees it.
cl_point* ps_scale_pts(zv* view, int n, const cl_point* points);
// A replay colour (0..255 components) in the metafile's colour value range, as fractions.
void ps_convert_color(const cgm_metafile* meta, const cl_color_spec* color, double out[3]);

} // namespace cgm
#pragma GCC visibility pop
