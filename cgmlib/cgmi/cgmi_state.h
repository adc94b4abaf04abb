// What the metafile has said so far: the default record (metafile descriptor and the values
// every picture starts from) and the picture record (values in force in the current picture),
// the state register and the accepted precisions of the binary encoding.
#pragma once

#include <cstdint>

#include "cgmlib/cgmi/cgmi_types.h"
#pragma GCC visibility push(default)

namespace cgm {

// At 8 bytes an entry this list alone takes 256 KiB in each cgm_meta_state, so a record is too
// large to be put casually on the stack.
constexpr int CGM_ELEMENT_LIST = 32768;
constexpr int CGM_FONTS = 256;
constexpr int CGM_CHAR_SETS = 5;
// Size of each of the five bundle tables; the defaults fill only the first 20 entries.
constexpr int CGM_BUNDLES = 256;
constexpr int CGM_PATTERNS = 64;
constexpr int CGM_COLOURS = 801;
constexpr int CGM_ASFS = 18;

struct cgm_element_ref {
    int16_t cls;
    int32_t id;
};

// The designation is owned by the record that holds the set, and is freed and copied along with
// it.
struct cgm_char_set {
    int32_t type;
    cgm_string_value designation;
};

// The width is kept both as a VDC length and as a scale factor. The marker and edge bundles do the
// same with their sizes.
struct cgm_line_bundle {
    int32_t line_type;
    cgm_vdc_value line_width;
    cgm_real_value line_width_scale;
    cgm_colour_value line_colour;
};

struct cgm_marker_bundle {
    int32_t marker_type;
    cgm_vdc_value marker_size;
    cgm_real_value marker_size_scale;
    cgm_colour_value marker_colour;
};

struct cgm_text_bundle {
    int32_t text_font_index;
    int32_t text_precision;
    cgm_real_value character_expansion_factor;
    cgm_real_value character_spacing;
    cgm_colour_value text_colour;
};

struct cgm_fill_bundle {
    int32_t interior_style;
    int32_t hatch_index;
    int32_t pattern_index;
    cgm_colour_value fill_colour;
};

struct cgm_edge_bundle {
    int32_t edge_type;
    cgm_vdc_value edge_width;
    cgm_real_value edge_width_scale;
    cgm_colour_value edge_colour;
};

// Assigning this struct shares cells between the two copies. cgm_set_meta_state therefore
// allocates separate cells, and treats null cells or a dimension of 0 or less as an empty pattern.
struct cgm_pattern {
    int32_t nx;
    int32_t ny;
    int32_t local_colour_precision;
    cgm_colour_value* cells; // owned, nx * ny
};

struct cgm_asf {
    int32_t number;
    int32_t value; // 0 individual, 1 from the bundle
};

struct cgm_text_align {
    int32_t horizontal;
    int32_t vertical;
    cgm_real_value continuous_horizontal;
    cgm_real_value continuous_vertical;
};

// The record is cleared with memset and duplicated with memcpy, so its members must stay plain
// data for which all zero bytes mean empty. The owning members are the two metafile strings, the
// fonts, the character set designations and the pattern cells. A new owning member needs a place
// in both free_owned and cgm_set_meta_state, or it will leak or be freed twice.
struct cgm_meta_state {
    // metafile descriptor
    int32_t metafile_version;
    cgm_string_value metafile_name;
    cgm_string_value metafile_description;
    // 0 is integer and 1 is real; get_vdc_extent chooses the member to read by it.
    int32_t vdc_type;
    int32_t integer_precision;
    int32_t real_precision[3]; // form (0 floating, 1 fixed), first width, second width
    int32_t index_precision;
    int32_t colour_precision;
    int32_t colour_index_precision;
    int32_t max_colour_index;
    int32_t colour_value_extent[6]; // min r, g, b; max r, g, b
    cgm_element_ref element_list[CGM_ELEMENT_LIST];
    // Owned strings; a null slot has no name.
    char* font_list[CGM_FONTS];
    cgm_char_set character_set_list[CGM_CHAR_SETS];
    int32_t character_coding_announcer;
    // picture descriptor
    int32_t scaling_mode;
    cgm_real_value metric_scale_factor;
    int32_t colour_selection_mode;
    // In CGM mode 0 is absolute, in VDC, and 1 is scaled. The defaults set 1 for lines, markers
    // and edges alike.
    int32_t line_width_specification_mode;
    int32_t marker_size_specification_mode;
    int32_t edge_width_specification_mode;
    // The second corner may lie below or left of the first, so a width or height needs the
    // absolute difference.
    cgm_vdc_value vdc_extent[4]; // x1, y1, x2, y2
    cgm_rgb_value background_colour;
    cgm_rgb_value foreground_colour;
    // control
    int32_t vdc_integer_precision;
    int32_t vdc_real_precision[3];
    cgm_colour_value auxiliary_colour;
    int32_t transparency;
    cgm_vdc_value clip_rectangle[4];
    int32_t clip_indicator;
    // attributes
    cgm_line_bundle line_bundle_table[CGM_BUNDLES];
    int32_t line_bundle_index;
    int32_t line_type;
    cgm_vdc_value line_width;
    cgm_real_value line_width_scale;
    cgm_colour_value line_colour;
    cgm_marker_bundle marker_bundle_table[CGM_BUNDLES];
    int32_t marker_bundle_index;
    int32_t marker_type;
    cgm_vdc_value marker_size;
    cgm_real_value marker_size_scale;
    cgm_colour_value marker_colour;
    cgm_text_bundle text_bundle_table[CGM_BUNDLES];
    int32_t text_bundle_index;
    int32_t text_font_index;
    int32_t text_precision;
    cgm_real_value character_expansion_factor;
    cgm_real_value character_spacing;
    cgm_colour_value text_colour;
    cgm_vdc_value character_height;
    cgm_vdc_value character_orientation[4]; // up x, up y, base x, base y
    int32_t text_path;
    cgm_text_align text_alignment;
    int32_t character_set_index;
    int32_t alternate_character_set_index;
    cgm_fill_bundle fill_bundle_table[CGM_BUNDLES];
    int32_t fill_bundle_index;
    int32_t interior_style;
    cgm_colour_value fill_colour;
    int32_t hatch_index;
    int32_t pattern_index;
    cgm_edge_bundle edge_bundle_table[CGM_BUNDLES];
    int32_t edge_bundle_index;
    int32_t edge_type;
    cgm_vdc_value edge_width;
    cgm_real_value edge_width_scale;
    cgm_colour_value edge_colour;
    int32_t edge_visibility;
    cgm_point_value fill_reference_point;
    cgm_pattern pattern_table[CGM_PATTERNS];
    cgm_vdc_value pattern_size[4];
    // Entries 0 and 1 start as copies of the background and foreground colours, but are separate
    // values afterwards.
    cgm_rgb_value colour_table[CGM_COLOURS];
    cgm_asf aspect_source_flags[CGM_ASFS];
};

// The numbers index the error table in cgm_check_state, so a changed or added state means changing
// that table and its bounds too. A new run record starts in METACLOSE.
enum cgm_state_code : int16_t {
    METADSCRP = 1,
    PICTDSCRP = 2,
    PICTOPEN = 3,
    PARTTEXT = 4,
    PICTCLOSE = 5,
    METACLOSE = 6,
};


// Accepted precisions; list numbers as used by the element handlers.
constexpr int CGM_RANGE_LISTS = 12;
// Room for each row of the range table; the rows filled by the binary defaults use 4, 7 or 12
// words, and zeros follow.
constexpr int CGM_RANGE_WORDS = 65;
// Each value is a row of range_table and must stay below CGM_RANGE_LISTS. Rows 2, 3, 9 and 10 have
// no name here and are left zero by cgm_set_binary_defaults.
enum cgm_range_list {
    RANGE_INTEGER = 0,
    RANGE_REAL = 1,
    RANGE_INDEX = 4,
    RANGE_COLOUR = 5,
    RANGE_COLOUR_INDEX = 6,
    RANGE_VDC_INTEGER = 7,
    RANGE_VDC_REAL = 8,
    RANGE_CELL = 11,
};

// Call this first, then the function for the encoding, and cgm_set_meta_state once the default
// record is complete.
void cgm_set_defaults();
void cgm_set_binary_defaults();
void cgm_set_char_defaults();
void cgm_set_cleartext_defaults();
// The caller owns the result and releases it with free.
char* cgm_new_string(const char* s);
void cgm_set_meta_state();
void cgm_free_meta_state();
void cgm_free_meta_state_font_list();
void cgm_free_meta_state_char_set_list();
// Returns 0 or an error number; acting on it is left to the caller.
int cgm_check_state(int expected);
void get_vdc_extent(double* x1, double* y1, double* x2, double* y2);
// out must have room for seven doubles.
void get_vdc_extent2(double* out);

} // namespace cgm
#pragma GCC visibility pop
