// Effective attributes of the picture record for a driver slot: each flagged attribute comes
// from the individual field or the current bundle entry by its aspect source flag; values
// are turned into doubles, colours with 0..255 components and range-checked integers.
#pragma once

#include <cstdint>

#include "cgmlib/cgmi/cgmi_types.h"
#pragma GCC visibility push(default)

namespace cgm {

constexpr int32_t CL_COLOR_INDEXED = 2000;
constexpr int32_t CL_COLOR_DIRECT = 2001;

struct cl_color_spec {
    int32_t kind; // CL_COLOR_INDEXED or CL_COLOR_DIRECT
    int32_t index;
    int32_t red;
    int32_t green;
    int32_t blue;
};

void cgm_get_line_attr(int32_t* type, double* width, cl_color_spec* colour);
void cgm_get_edge_attr(int32_t* type, cl_color_spec* colour, double* width, int32_t* visibility);
void cgm_get_fill_attr(int32_t* style, cl_color_spec* colour, int32_t* hatch, int32_t* pattern);
void cgm_get_text_attr(int32_t* font, double* spacing, double* height, double* expansion,
                       int32_t* path, int32_t* align_h, int32_t* align_v, double* base, double* up,
                       cl_color_spec* colour);
void cgm_get_marker_attr2(int32_t* type, cl_color_spec* colour, double* size);
void cgm_get_marker_attr(int32_t* type, float* red, float* green, float* blue, double* size);
void get_real(const cgm_real_value* r, double* out);
// The names of the metafile's FONT LIST as the run has read them (CGM_FONTS entries).
char* const* cgm_get_font_list();

} // namespace cgm
#pragma GCC visibility pop
