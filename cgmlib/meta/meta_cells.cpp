// Records copied from the interpreter state while their element is read: colour tables and
// cell arrays (as a pixmap on its own colour map, as a 1-bit mask, or as the raw cells).
#include <cstdint>
#include <cstdlib>

#include "cgmlib/cgmi/cgmi_handler_util.h"
#include "cgmlib/cgmi/cgmi_read.h"
#include "cgmlib/cgmi/cgmi_run.h"
#include "cgmlib/cgmi/cgmi_state.h"
#include "cgmlib/meta/meta_build.h"
#include "cgmlib/meta/meta_obj.h"

namespace cgm {

namespace {

cl_point cell_pt(const cgm_point_value* p)
{
    double d[2];
    get_point(p, d);
    return {d[0], d[1]};
}

cgm_cell_array_rec* cell_record(const cgm_point_value* p, const cgm_point_value* q,
                                const cgm_point_value* r, int nx, int ny, int rep_mode)
{
    auto* c = static_cast<cgm_cell_array_rec*>(std::calloc(1, sizeof(cgm_cell_array_rec)));
    if (!c)
        return nullptr;
    init_cgm_obj_hdr(c, CGM_OBJ_PRIMITIVE, CGM_CELL_ARRAY, CGM_ATTR_NONE);
    c->p = cell_pt(p);
    c->q = cell_pt(q);
    c->r = cell_pt(r);
    c->nx = nx;
    c->ny = ny;
    c->rep_mode = rep_mode;
    const cgm_meta_state& s = cgm_run->meta_state;
    c->color_prec = s.colour_selection_mode == 1 ? s.colour_precision : s.colour_index_precision;
    return c;
}

// A component in the colour value extent's units as 0..255 (an empty extent keeps it).
int32_t scale_component(int32_t v, int32_t min, int32_t max)
{
    if (max <= min)
        return v < 0 ? 0 : v > 255 ? 255 : v;
    double t = double(v - min) * 255.0 / double(max - min);
    return t < 0 ? 0 : t > 255 ? 255 : int32_t(t);
}

cl_rgb scaled(int32_t red, int32_t green, int32_t blue)
{
    const int32_t* e = cgm_run->meta_state.colour_value_extent;
    return {scale_component(red, e[0], e[3]), scale_component(green, e[1], e[4]),
            scale_component(blue, e[2], e[5])};
}

bool indexed()
{
    return cgm_run->meta_state.colour_selection_mode != 1;
}

bool index_ok(int32_t index)
{
    return index >= 0 && index < CGM_COLOURS;
}

// The colour of one cell as 0..255 components; false for an index past the colour table,
// whose cell is skipped.
bool cell_rgb(const cgm_colour_value& c, int color_prec, cl_rgb* out)
{
    if (indexed()) {
        if (!index_ok(c.index))
            return false;
        const cgm_rgb_value& t = cgm_run->meta_state.colour_table[c.index];
        *out = scaled(t.red, t.green, t.blue);
    } else if (color_prec == 1) {
        *out = {c.red ? 255 : 0, c.green ? 255 : 0, c.blue ? 255 : 0};
    } else {
        *out = scaled(c.red, c.green, c.blue);
    }
    return true;
}

// The cell's red as the element gives it (direct) or as the colour table holds it.
bool cell_red(const cgm_colour_value& c, int32_t* red)
{
    if (!indexed()) {
        *red = c.red;
        return true;
    }
    if (!index_ok(c.index))
        return false;
    *red = cgm_run->meta_state.colour_table[c.index].red;
    return true;
}

// Calls fn(x, y, colour) for every cell, rows from the first. Runs cover `count` cells each
// until their row is full, as the interpreter read them; a run never reaches into the next
// row.
template <class Fn>
void for_each_cell(const cgm_cell_list* list, int rep_mode, int nx, int ny, Fn fn)
{
    if (!list)
        return;
    if (rep_mode == 1) {
        if (!list->packed)
            return;
        for (int y = 0; y < ny; y++)
            for (int x = 0; x < nx; x++)
                fn(x, y, list->packed[size_t(y) * size_t(nx) + size_t(x)]);
        return;
    }
    const cgm_cell_run* run = list->runs;
    if (!run)
        return;
    for (int y = 0; y < ny; y++) {
        long covered = 0;
        while (covered < nx) {
            long count = run->count > 0 ? run->count : 1;
            for (long i = 0; i < count && covered + i < nx; i++)
                fn(int(covered + i), y, run->colour);
            covered += count;
            run++;
        }
    }
}

int pixel_for(cl_cmap* map, const cl_rgb& rgb)
{
    int index = cl_find_the_color(map, &rgb);
    if (index >= 0)
        return index;
    index = add_color(map, &rgb);
    return index >= 0 ? index : find_closest_color(map, &rgb);
}

} // namespace

cgm_color_table_rec* make_cgm_color_table(int start_index, int end_index)
{
    auto* t = static_cast<cgm_color_table_rec*>(std::calloc(1, sizeof(cgm_color_table_rec)));
    if (!t)
        return nullptr;
    init_cgm_obj_hdr(t, CGM_OBJ_COLOR_TABLE, CGM_COLOR_TABLE, CGM_ATTR_NONE);
    int n = end_index > start_index ? end_index - start_index : 0;
    t->colors = static_cast<cl_rgb*>(std::calloc(size_t(n) + 1, sizeof(cl_rgb)));
    if (!t->colors) {
        std::free(t);
        return nullptr;
    }
    const cgm_meta_state& s = cgm_target();
    for (int i = 0; i < n; i++) {
        // Indexes past the table were refused by the interpreter: they stay black here.
        int index = start_index + i;
        if (index_ok(index))
            t->colors[i] = {s.colour_table[index].red, s.colour_table[index].green,
                            s.colour_table[index].blue};
    }
    t->start_index = start_index;
    t->end_index = start_index + n;
    const int32_t* e = s.colour_value_extent;
    t->extent_min = {e[0], e[1], e[2]};
    t->extent_max = {e[3], e[4], e[5]};
    return t;
}

cgm_cell_array_rec* make_cgm_cell_array_pm(const cgm_point_value* p, const cgm_point_value* q,
                                           const cgm_point_value* r, int nx, int ny,
                                           const cgm_cell_list* list, int rep_mode)
{
    cgm_cell_array_rec* c = cell_record(p, q, r, nx, ny, rep_mode);
    if (!c)
        return nullptr;
    cl_cmap* map = create_cmap(256);
    cl_pixmap* pm = map ? cpm_create_pm(nx, ny, 1, map) : nullptr;
    if (!pm) {
        free_cmap(map);
        return c;
    }
    int prec = c->color_prec;
    for_each_cell(list, rep_mode, nx, ny, [&](int x, int y, const cgm_colour_value& v) {
        cl_rgb rgb;
        if (cell_rgb(v, prec, &rgb))
            cpm_set_pix(pm, x, ny - 1 - y, pixel_for(map, rgb));
    });
    c->pixmap = pm;
    return c;
}

cgm_cell_array_rec* make_cgm_cell_array(const cgm_point_value* p, const cgm_point_value* q,
                                        const cgm_point_value* r, int nx, int ny,
                                        const cgm_cell_list* list, int rep_mode)
{
    cgm_cell_array_rec* c = cell_record(p, q, r, nx, ny, rep_mode);
    if (!c)
        return nullptr;
    size_t cells = size_t(nx) * size_t(ny);
    auto* mask = static_cast<uint8_t*>(std::calloc((cells + 7) / 8 + 1, 1));
    if (!mask)
        return c;
    // Every cell, the last partial byte included, lands at its own bit.
    for_each_cell(list, rep_mode, nx, ny, [&](int x, int y, const cgm_colour_value& v) {
        int32_t red;
        size_t bit = size_t(y) * size_t(nx) + size_t(x);
        if (cell_red(v, &red) && red != 0)
            mask[bit / 8] |= uint8_t(0x80u >> (bit % 8));
    });
    c->cells = mask;
    return c;
}

cgm_cell_array_rec* make_cgm_cell_array_char(const cgm_point_value* p, const cgm_point_value* q,
                                             const cgm_point_value* r, int nx, int ny, void* raw,
                                             int rep_mode)
{
    cgm_cell_array_rec* c = cell_record(p, q, r, nx, ny, rep_mode);
    if (!c) {
        std::free(raw);
        return nullptr;
    }
    c->cells = raw;
    return c;
}

} // namespace cgm
