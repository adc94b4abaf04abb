// Loads fuzzed bytes into the CGM picture model through a view's first replay, then replays
// every picture, looks up objects, zooms and prints it as EPS, with a display whose slots read
// everything they are handed.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <initializer_list>

#include "cgmlib/cgmi/cgmi_err.h"
#include "cgmlib/eps/zv_print.h"
#include "cgmlib/meta/meta.h"
#include "cgmlib/zv/zv.h"
#include "cgmlib/zv/zv_parse.h"

using namespace cgm;

namespace {

// Each input becomes a metafile with a view on it, and a driver is installed whose number k the
// later calls need. A nonzero result from the first zv_cgm_meta_parse starts a loop that redraws,
// hit-tests, zooms and prints one picture per pass, until zv_next_pict returns zero. The slots
// store what they read in this volatile sink, which keeps the reads from being optimised away.
// Teardown runs in reverse order: driver, view, metafile, then the stream.
volatile double sink;

int quiet(int, ...)
{
    return 0;
}

void touch(zv* view, const cl_point* p, int n)
{
    // A null array is skipped whatever n says.
    for (int i = 0; p && i < n; i++)
        sink = zv_scale(view, p[i].x, 0) + zv_scale(view, p[i].y, 1);
}

void points(zv* v, cl_point* p, int n)
{
    touch(v, p, n);
}

void text(zv* v, cl_point* p, int, char* s)
{
    touch(v, p, 1);
    for (; s && *s; s++)
        sink = *s;
}

void atext(zv*, int, char* s)
{
    for (; s && *s; s++)
        sink = *s;
}

void pset(zv* v, cl_point* p, int* flags, int n)
{
    touch(v, p, n);
    // Flags run parallel to the points, one for each vertex.
    for (int i = 0; i < n; i++)
        sink = flags[i];
}

void cells(zv* v, cl_point* p, cl_point* q, cl_point* r, int nx, int ny, void* pm, int, int, int)
{
    touch(v, p, 1);
    touch(v, q, 1);
    touch(v, r, 1);
    auto* pixmap = static_cast<cl_pixmap*>(pm);
    if (!pixmap)
        return;
    // Each pixel value indexes the colour map, so a value beyond the map becomes a read out of
    // bounds.
    for (int y = 0; y < ny; y++)
        for (int x = 0; x < nx; x++)
            sink = pixmap->cmap->colors[cpm_get_pix(pixmap, x, y)].red;
}

void table(zv*, int start, int end, cl_rgb* c)
{
    // The end is exclusive and c is indexed from zero: start 2 and end 5 read c[0] to c[2].
    for (int i = 0; i < end - start; i++)
        sink = c[i].red + c[i].green + c[i].blue;
}

template <class F>
cgm_slot as(F f)
{
    return reinterpret_cast<cgm_slot>(f);
}

cgm_driver_table display()
{
    // Slots not assigned below stay null.
    cgm_driver_table t = {};
    for (int id : {1, 2, 3, 7})
        t.slot[3][id - 1] = as(points);
    t.slot[3][3] = as(text);
    t.slot[3][5] = as(atext);
    t.slot[3][7] = as(pset);
    t.slot[3][8] = as(cells);
    t.slot[4][33] = as(table);
    return t;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > (1 << 20))
        return 0;
    FILE* f = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (!f)
        return 0;
    cgm_metafile* meta = meta_create(f);
    zv* view = zv_create(meta);
    int k = zv_install_parse_driver(view, display());
    zv_set_disp_ext(view, k, 0, 300, 300, 0);
    cgm_install_err_func(quiet);
    if (zv_cgm_meta_parse(view, nullptr)) {
        zv_set_disp_ext_nozoom(view, k, 0, 200, 400, 0);
        do {
            zv_cgm_meta_parse(view, nullptr);
            cl_point p = {zv_scale2cgm(view, 100, 0), zv_scale2cgm(view, 100, 1)};
            // Passing the last hit back in continues the search from it, until null ends the loop.
            for (cgm_obj* o = zv_obj_at_pt(view, &p, nullptr); o; o = zv_obj_at_pt(view, &p, o))
                sink = o->obj_type;
            zv_zoom(view, 10, 10, 100, 50);
            zv_cgm_meta_parse(view, nullptr);
            zv_unzoom(view);
            // Within this block sink is the output stream and hides the global one.
            if (FILE* sink = std::fopen("/dev/null", "w")) {
                zv_print(view, sink, 1, 1);
                std::fclose(sink);
            }
        } while (zv_next_pict(view));
    }
    zv_uninstall_parse_driver(view, k);
    zv_destroy(view);
    meta_destroy(meta);
    std::fclose(f);
    return 0;
}
