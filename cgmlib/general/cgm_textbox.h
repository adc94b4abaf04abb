// Text boxes: the rectangle a string takes under the CGM text attributes, its alignment
// point, its rotation, and appended text bounded once the whole text is known.
#pragma once

#include "cgmlib/general/cgm_geom.h"
#pragma GCC visibility push(default)

namespace cgm {

// The part of a text object's attributes that its box depends on.
struct cl_text_attrs {
    double char_spacing;
    double char_height;
    double char_expansion;
    int text_path;
    int align_h;
    int align_v;
    cl_vector base_vector;
    cl_vector up_vector;
};

constexpr int CL_MAX_APP_PIECES = 50;

struct cl_app_piece {
    cl_rect box;
    cl_rect* target;
};

struct cl_app_text {
    int align_h;
    int align_v;
    int text_path;
    cl_vector base_vector;
    cl_vector up_vector;
    cl_app_piece pieces[CL_MAX_APP_PIECES];
    cl_rect box;
    int count;
    cl_point start;
};

// What bounding a text needs between its pieces: the attributes of the piece at hand and the
// appended text in progress. Each load keeps its own.
struct cl_text_state {
    cl_text_attrs attrs;
    cl_app_text app;
};

void get_text_rect(cl_rect* box, int n, int path, double h, double e, double s);
void add_text_rect(cl_rect* box, int n, int path, double h, double e, double s);
void get_align_point(const cl_rect* box, cl_point* point, int halign, int valign, int path);
// The box of a string under state->attrs, in VDC: the text's own frame runs along the base
// and the up vector as the metafile gives them, whichever way the picture's extent runs (a
// mirrored orientation or extent mirrors the text).
void brect_text(const cl_text_state* state, const char* string, int n, cl_point position,
                cl_rect* out);
// A piece of an appended text under state->attrs; start is null for every piece but the
// first. Returns 0 when the piece was refused (the table is full), else 1.
int set_app_text(cl_text_state* state, const char* string, int n, const cl_point* start,
                 cl_rect* target);
// Bounds every piece of the appended text once it is whole, and empties the table.
void brect_app_text(cl_text_state* state);

} // namespace cgm
#pragma GCC visibility pop
