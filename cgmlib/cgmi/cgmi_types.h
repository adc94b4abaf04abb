// Value records of the CGM interpreter, the records its driver slots receive and the driver
// table a caller hands to a run.
#pragma once

#include <cstdint>
#pragma GCC visibility push(default)

namespace cgm {

struct cgm_vdc_value {
    int32_t int_value; // integer VDC
    double float_value; // real VDC, floating form
    int32_t whole; // real VDC, fixed form: raw parts
    uint32_t fraction;
    double value; // real VDC in either form
};

struct cgm_point_value {
    cgm_vdc_value x;
    cgm_vdc_value y;
};

struct cgm_real_value {
    double float_value;
    int32_t whole;
    uint32_t fraction;
    double value;
};

struct cgm_fixed_pair {
    int32_t whole;
    uint32_t fraction;
};

struct cgm_rgb_value {
    int32_t red;
    int32_t green;
    int32_t blue;
};

struct cgm_colour_value {
    int32_t index;
    int32_t red;
    int32_t green;
    int32_t blue;
};

// text is owned by whoever the reader handed it to; null for an empty string.
struct cgm_string_value {
    int32_t length;
    char* text;
};

struct cgm_polygon_set_vertex {
    cgm_point_value point;
    int32_t edge_flag; // 0 invisible, 1 visible, 2 close invisible, 3 close visible
};

struct cgm_cell_run {
    int32_t count;
    cgm_colour_value colour;
};

struct cgm_cell_list {
    cgm_colour_value* packed; // packed mode, nx * ny cells
    cgm_cell_run* runs; // run-length mode, nx * ny runs
};

// The table holds slots of one pointer type; each element's handler calls its slot with the
// signature below (a driver stores its functions with reinterpret_cast to cgm_slot).
using cgm_slot = void (*)();
using cgm_slot_none = int (*)();
using cgm_slot_int = int (*)(int);
using cgm_slot_int2 = int (*)(int, int);
using cgm_slot_string = int (*)(cgm_string_value*);
using cgm_slot_points = int (*)(cgm_point_value*, int);
using cgm_slot_point = int (*)(cgm_point_value*);
using cgm_slot_text = int (*)(cgm_point_value*, int, cgm_string_value*);
using cgm_slot_rtext = int (*)(cgm_vdc_value*, cgm_point_value*, int, cgm_string_value*);
using cgm_slot_atext = int (*)(int, cgm_string_value*);
using cgm_slot_pset = int (*)(cgm_polygon_set_vertex*, int);
using cgm_slot_cells = int (*)(cgm_point_value*, cgm_point_value*, cgm_point_value*, int, int,
                               void*, int);
using cgm_slot_circle = int (*)(cgm_point_value*, cgm_vdc_value*);
using cgm_slot_arc3 = int (*)(cgm_point_value*, cgm_point_value*, cgm_point_value*);
using cgm_slot_arc3_close = int (*)(cgm_point_value*, cgm_point_value*, cgm_point_value*, int);
using cgm_slot_arc_ctr = int (*)(cgm_point_value*, cgm_vdc_value*, cgm_vdc_value*, cgm_vdc_value*,
                                 cgm_vdc_value*, cgm_vdc_value*);
using cgm_slot_arc_ctr_close = int (*)(cgm_point_value*, cgm_vdc_value*, cgm_vdc_value*,
                                       cgm_vdc_value*, cgm_vdc_value*, cgm_vdc_value*, int);
using cgm_slot_ellarc = int (*)(cgm_point_value*, cgm_point_value*, cgm_point_value*,
                                cgm_vdc_value*, cgm_vdc_value*, cgm_vdc_value*, cgm_vdc_value*);
using cgm_slot_ellarc_close = int (*)(cgm_point_value*, cgm_point_value*, cgm_point_value*,
                                      cgm_vdc_value*, cgm_vdc_value*, cgm_vdc_value*,
                                      cgm_vdc_value*, int);

// A driver's function as a table slot; the interpreter calls it with the element's signature.
template <class F>
cgm_slot cgm_as_slot(F f)
{
    return reinterpret_cast<cgm_slot>(f);
}

constexpr int CGM_DRIVER_ROWS = 5;
constexpr int CGM_DRIVER_SLOTS = 35;

// Rows serve element classes 0, 2, 3, 4, 5; slot n serves element id n + 1.
struct cgm_driver_table {
    cgm_slot slot[CGM_DRIVER_ROWS][CGM_DRIVER_SLOTS];
};

} // namespace cgm
#pragma GCC visibility pop
