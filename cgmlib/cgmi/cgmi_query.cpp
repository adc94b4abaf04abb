/*
 * Answers attribute queries from the record cgm_run points to at the moment of the call, without
 * changing it. A getter asks source for a pointer to the value in force and passes it on to
 * checked, colour_spec, width or get_real, which turn it into the caller's form. A null pointer
 * from source means that the output is not written, so callers preset their outputs with the
 * values they want to keep. The integer limits and the VDC conversion come from the reader module,
 * and the font list is taken from the default record instead of the picture's.
 */
#include "cgmlib/cgmi/cgmi_query.h"

#include "cgmlib/cgmi/cgmi_read.h"
#include "cgmlib/cgmi/cgmi_run.h"
#include "cgmlib/cgmi/cgmi_state.h"

namespace cgm {

namespace {

using S = cgm_meta_state;

// The source of a flagged attribute, or null when the flag holds neither 0 nor 1.
template <class T, class B>
const T* source(int flag, T S::*field, B (S::*table)[CGM_BUNDLES], int32_t S::*index, T B::*member)
{
    // The bundle index is used directly as a zero-based subscript, so it is tested against
    // 0..CGM_BUNDLES-1 first. The test applies only to flag value 1: an individual field is
    // returned whatever the index holds.
    const S& s = cgm_run->meta_state;
    int v = s.aspect_source_flags[flag].value;
    if (v == 0)
        return &(s.*field);
    int i = s.*index;
    if (v != 1 || i < 0 || i >= CGM_BUNDLES)
        return nullptr;
    return &((s.*table)[i].*member);
}

// Writes *v when it lies in the given row of check_range's table, else the fallback. With row 6
// (1..5) and fallback 3, a value of 4 stays 4 and 7 becomes 3. A null v leaves *out as the caller
// set it.
void checked(int32_t* out, const int32_t* v, int row, int fallback)
{
    if (!v)
        return;
    int r = check_range(row, *v);
    *out = r == -999 ? fallback : r;
}

// Components scaled from the colour value extent to 0..255; a maximum of 0 gives 0, and a
// component beyond the maximum gives 255.
int32_t scale(int32_t v, int32_t max)
{
    if (uint32_t(max) == 0)
        return 0;
    // The casts read components as unsigned, so one that uses all 32 bits does not turn negative.
    // The result is cut, not rounded: 1 of a maximum of 2 gives 127.5 and so 127.
    double c = double(uint32_t(v)) / double(uint32_t(max)) * 255;
    // The limit is applied to the double, before the conversion, because a double too large for
    // int32_t has no defined integer value.
    return c >= 255 ? 255 : int32_t(c);
}

// Fills out by the colour selection mode. Mode 0 looks the index up in the colour table and
// delivers both index and components; any other mode delivers components only and leaves
// out->index untouched.
void colour_spec(const cgm_colour_value* c, cl_color_spec* out)
{
    if (!c)
        return;
    const S& s = cgm_run->meta_state;
    const int32_t* e = s.colour_value_extent;
    if (s.colour_selection_mode == 0) {
        out->kind = CL_COLOR_INDEXED;
        out->index = c->index;
        const cgm_rgb_value zero = {0, 0, 0};
        // An index outside the table is still reported in out->index, but its components come out
        // as 0, 0, 0.
        const cgm_rgb_value& t =
            (c->index >= 0 && c->index < CGM_COLOURS) ? s.colour_table[c->index] : zero;
        // Entries 3 to 5 of the extent are the red, green and blue maxima that scale divides by.
        out->red = scale(t.red, e[3]);
        out->green = scale(t.green, e[4]);
        out->blue = scale(t.blue, e[5]);
    } else {
        out->kind = CL_COLOR_DIRECT;
        out->red = scale(c->red, e[3]);
        out->green = scale(c->green, e[4]);
        out->blue = scale(c->blue, e[5]);
    }
}

// Both candidates are passed in and the specification mode picks one: 0 takes the VDC width,
// anything else the real scale factor. The caller gets no sign of which it was, and *out stays
// unchanged when the picked one is null.
void width(int32_t mode, const cgm_vdc_value* vdc, const cgm_real_value* scale_value, double* out)
{
    if (mode != 0) {
        if (scale_value)
            get_real(scale_value, out);
    } else if (vdc) {
        get_vdc(vdc, out);
    }
}

} // namespace

// Uses the picture's current real precision to choose between the float and the whole/fraction
// pair. For a pair of 32 bits in all, whole 1 and fraction 32768 give 1.5. Fixed-point precisions
// that add up to neither 32 nor 64 leave *out unwritten.
void get_real(const cgm_real_value* r, double* out)
{
    const int32_t* p = cgm_run->meta_state.real_precision;
    if (p[0] == 0)
        *out = r->float_value;
    else if (p[1] + p[2] == 32)
        *out = r->whole + r->fraction / 65536.0;
    else if (p[1] + p[2] == 64)
        *out = r->whole + r->fraction / 4294967296.0;
}

void cgm_get_line_attr(int32_t* type, double* w, cl_color_spec* colour)
{
    using B = cgm_line_bundle;
    checked(type,
            source(0, &S::line_type, &S::line_bundle_table, &S::line_bundle_index, &B::line_type),
            5, 1);
    // Width and width scale share flag 1, so both come from the same place, field or bundle.
    width(cgm_run->meta_state.line_width_specification_mode,
          source(1, &S::line_width, &S::line_bundle_table, &S::line_bundle_index, &B::line_width),
          source(1, &S::line_width_scale, &S::line_bundle_table, &S::line_bundle_index,
                 &B::line_width_scale),
          w);
    colour_spec(
        source(2, &S::line_colour, &S::line_bundle_table, &S::line_bundle_index, &B::line_colour),
        colour);
}

// Type, width and colour follow flags 15, 16 and 17. Visibility has no flag here: it is read
// straight from the state, and a value other than 0 or 1 is reported as 1.
void cgm_get_edge_attr(int32_t* type, cl_color_spec* colour, double* w, int32_t* visibility)
{
    using B = cgm_edge_bundle;
    checked(type,
            source(15, &S::edge_type, &S::edge_bundle_table, &S::edge_bundle_index, &B::edge_type),
            0, 1);
    colour_spec(
        source(17, &S::edge_colour, &S::edge_bundle_table, &S::edge_bundle_index, &B::edge_colour),
        colour);
    width(cgm_run->meta_state.edge_width_specification_mode,
          source(16, &S::edge_width, &S::edge_bundle_table, &S::edge_bundle_index, &B::edge_width),
          source(16, &S::edge_width_scale, &S::edge_bundle_table, &S::edge_bundle_index,
                 &B::edge_width_scale),
          w);
    checked(visibility, &cgm_run->meta_state.edge_visibility, 1, 1);
}

// The fallbacks differ by output: a style outside 0..5 becomes 0, while a hatch or pattern index
// outside 0..1000 becomes 1. All four values share the fill bundle index but have a flag each, so
// one call can mix fields and bundle values.
void cgm_get_fill_attr(int32_t* style, cl_color_spec* colour, int32_t* hatch, int32_t* pattern)
{
    using B = cgm_fill_bundle;
    checked(style,
            source(11, &S::interior_style, &S::fill_bundle_table, &S::fill_bundle_index,
                   &B::interior_style),
            2, 0);
    colour_spec(
        source(12, &S::fill_colour, &S::fill_bundle_table, &S::fill_bundle_index, &B::fill_colour),
        colour);
    checked(
        hatch,
        source(13, &S::hatch_index, &S::fill_bundle_table, &S::fill_bundle_index, &B::hatch_index),
        3, 1);
    checked(pattern,
            source(14, &S::pattern_index, &S::fill_bundle_table, &S::fill_bundle_index,
                   &B::pattern_index),
            4, 1);
}

// Only font, expansion, spacing and colour go through source; height, path, alignment and
// orientation come straight from the state and are written on every call. base and up must each
// have room for two doubles.
void cgm_get_text_attr(int32_t* font, double* spacing, double* height, double* expansion,
                       int32_t* path, int32_t* align_h, int32_t* align_v, double* base, double* up,
                       cl_color_spec* colour)
{
    using B = cgm_text_bundle;
    const S& s = cgm_run->meta_state;
    checked(font,
            source(6, &S::text_font_index, &S::text_bundle_table, &S::text_bundle_index,
                   &B::text_font_index),
            7, 1);
    if (auto v = source(9, &S::character_spacing, &S::text_bundle_table, &S::text_bundle_index,
                        &B::character_spacing))
        get_real(v, spacing);
    get_vdc(&s.character_height, height);
    if (auto v = source(8, &S::character_expansion_factor, &S::text_bundle_table,
                        &S::text_bundle_index, &B::character_expansion_factor))
        get_real(v, expansion);
    checked(path, &s.text_path, 8, 0);
    checked(align_h, &s.text_alignment.horizontal, 9, 0);
    checked(align_v, &s.text_alignment.vertical, 10, 0);
    // The orientation holds the up vector in entries 0 and 1 and the base vector in 2 and 3, so
    // the base is taken from the second half.
    get_vdc(&s.character_orientation[2], &base[0]);
    get_vdc(&s.character_orientation[3], &base[1]);
    get_vdc(&s.character_orientation[0], &up[0]);
    get_vdc(&s.character_orientation[1], &up[1]);
    colour_spec(
        source(10, &S::text_colour, &S::text_bundle_table, &S::text_bundle_index, &B::text_colour),
        colour);
}

void cgm_get_marker_attr2(int32_t* type, cl_color_spec* colour, double* size)
{
    using B = cgm_marker_bundle;
    checked(type,
            source(3, &S::marker_type, &S::marker_bundle_table, &S::marker_bundle_index,
                   &B::marker_type),
            6, 3);
    colour_spec(source(5, &S::marker_colour, &S::marker_bundle_table, &S::marker_bundle_index,
                       &B::marker_colour),
                colour);
    width(cgm_run->meta_state.marker_size_specification_mode,
          source(4, &S::marker_size, &S::marker_bundle_table, &S::marker_bundle_index,
                 &B::marker_size),
          source(4, &S::marker_size_scale, &S::marker_bundle_table, &S::marker_bundle_index,
                 &B::marker_size_scale),
          size);
}

// Takes type and size from cgm_get_marker_attr2 but works the colour out again, as fractions of
// the maximum: the components in c are already cut to whole steps of 0..255.
void cgm_get_marker_attr(int32_t* type, float* red, float* green, float* blue, double* size)
{
    cl_color_spec c = {};
    // Starts from the caller's value so that it survives when the marker type has no source.
    int32_t t = *type;
    cgm_get_marker_attr2(&t, &c, size);
    *type = t;
    const S& s = cgm_run->meta_state;
    const int32_t* e = s.colour_value_extent;
    // Unlike scale, this sets no upper limit: a component above its maximum gives a fraction above
    // 1.
    auto frac = [](int32_t v, int32_t max) {
        return uint32_t(max) == 0 ? 0.0f : float(uint32_t(v)) / float(uint32_t(max));
    };
    using B = cgm_marker_bundle;
    const cgm_colour_value* src = source(5, &S::marker_colour, &S::marker_bundle_table,
                                         &S::marker_bundle_index, &B::marker_colour);
    if (!src)
        return;
    cgm_rgb_value rgb = {src->red, src->green, src->blue};
    if (s.colour_selection_mode == 0)
        rgb = (src->index >= 0 && src->index < CGM_COLOURS) ? s.colour_table[src->index]
                                                            : cgm_rgb_value {0, 0, 0};
    *red = frac(rgb.red, e[3]);
    *green = frac(rgb.green, e[4]);
    *blue = frac(rgb.blue, e[5]);
}

// The pointer belongs to the run that is current at the call; a later cgm_use_run does not
// redirect it.
char* const* cgm_get_font_list()
{
    return cgm_run->meta_default_state.font_list;
}

} // namespace cgm
