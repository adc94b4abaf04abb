// Runs the CGM interpreter on fuzzed bytes with a driver whose slots read everything they
// are handed, so that a record or array handed out too short shows up.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <initializer_list>

#include "cgmlib/cgmi/cgmi_err.h"
#include "cgmlib/cgmi/cgmi_loop.h"
#include "cgmlib/cgmi/cgmi_query.h"
#include "cgmlib/cgmi/cgmi_state.h"

using namespace cgm;

namespace {

// Feeds one input to cgm_interpreter as an in-memory stream, with a driver table that is built
// once and reused for later inputs. The slot functions read the points, strings, vertices or cells
// they receive and store the values in this volatile sink, so the compiler cannot drop the reads.
// Several of them also query the current attributes in the middle of a drawing call. After the run
// the stream is closed and the interpreter's state is freed.
volatile double sink;

int quiet(int, ...)
{
    return 0;
}

void touch(const cgm_point_value* p, int n)
{
    for (int i = 0; i < n; i++)
        sink = p[i].x.value + p[i].y.value + p[i].x.int_value;
}

void touch_string(const cgm_string_value* s)
{
    // Bounded by the length, not by a zero byte; null text is skipped whatever its length.
    for (int i = 0; s->text && i < s->length; i++)
        sink = s->text[i];
}

void touch_attrs()
{
    int32_t i32[4];
    double d[8];
    float f[3];
    cl_color_spec c;
    cgm_get_line_attr(&i32[0], &d[0], &c);
    cgm_get_edge_attr(&i32[0], &c, &d[0], &i32[1]);
    cgm_get_fill_attr(&i32[0], &c, &i32[1], &i32[2]);
    cgm_get_text_attr(&i32[0], &d[0], &d[1], &d[2], &i32[1], &i32[2], &i32[3], &d[3], &d[5], &c);
    cgm_get_marker_attr(&i32[0], &f[0], &f[1], &f[2], &d[0]);
}

int points(cgm_point_value* p, int n)
{
    touch(p, n);
    touch_attrs();
    return 0;
}

int text(cgm_point_value* p, int, cgm_string_value* s)
{
    touch(p, 1);
    touch_string(s);
    touch_attrs();
    return 0;
}

int rtext(cgm_vdc_value*, cgm_point_value* p, int f, cgm_string_value* s)
{
    return text(p, f, s);
}

int atext(int, cgm_string_value* s)
{
    touch_string(s);
    return 0;
}

int pset(cgm_polygon_set_vertex* v, int n)
{
    for (int i = 0; i < n; i++)
        touch(&v[i].point, 1);
    return 0;
}

int cells(cgm_point_value* p, cgm_point_value*, cgm_point_value*, int nx, int ny, void* c, int mode)
{
    touch(p, 1);
    const cgm_cell_list* list = static_cast<const cgm_cell_list*>(c);
    if (mode == 1) {
        // Widened to long before multiplying, so large nx and ny do not overflow int.
        for (long i = 0; i < long(nx) * ny; i++)
            sink = list->packed[i].index;
    } else {
        // Runs carry their own end, a count of 0, so nx and ny are not consulted here.
        for (const cgm_cell_run* r = list->runs; r->count != 0; r++)
            sink = r->colour.index;
    }
    return 0;
}

int none()
{
    touch_attrs();
    return 0;
}

template <class F>
cgm_slot as(F f)
{
    return reinterpret_cast<cgm_slot>(f);
}

cgm_driver_table table()
{
    cgm_driver_table t = {};
    // Filled first, so that only the slots cleared below are null.
    for (auto& row : t.slot)
        for (auto& s : row)
            s = as(none);
    // Ids count from one: id 7 goes to index 6.
    for (int id : {1, 2, 3, 7})
        t.slot[3][id - 1] = as(points);
    t.slot[0][2] = nullptr;
    t.slot[2][4] = nullptr;
    t.slot[2][5] = nullptr;
    t.slot[3][3] = as(text);
    t.slot[3][4] = as(rtext);
    t.slot[3][5] = as(atext);
    t.slot[3][7] = as(pset);
    t.slot[3][8] = as(cells);
    for (int id = 10; id <= 19; id++)
        t.slot[3][id - 1] = nullptr;
    t.slot[4][33] = nullptr;
    t.slot[4][34] = nullptr;
    return t;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > (1 << 20))
        return 0;
    cgm_install_err_func(quiet);
    // The const_cast is sound because a stream opened for reading never writes to the buffer.
    FILE* f = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (!f)
        return 0;
    static const cgm_driver_table t = table();
    cgm_interpreter(f, t);
    std::fclose(f);
    cgm_free_meta_state();
    return 0;
}
