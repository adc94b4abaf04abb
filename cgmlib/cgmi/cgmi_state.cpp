/*
 * Fills, copies and frees the two metafile records of the run installed as cgm_run.
 * cgm_set_defaults empties both records and fills the default one; cgm_set_binary_defaults then
 * adds the precisions to that same record, so it has to come second or the clearing would wipe
 * them. cgm_set_meta_state makes the picture record a deep copy of the default record, after which
 * a change to one leaves the other alone. The remaining functions free owned memory, compare the
 * state register with an expected state, and read the extent from the picture record.
 */
#include "cgmlib/cgmi/cgmi_state.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "cgmlib/cgmi/cgmi_err.h"
#include "cgmlib/cgmi/cgmi_loop.h"
#include "cgmlib/cgmi/cgmi_run.h"

namespace cgm {


namespace {

const char* const kDefaultFont = "NBS HERSHEY:CARTOGRAPHIC_ROMAN";

// The real number goes into both float_value and value, while whole and fraction give the same
// number in fixed form. The fraction counts 65536ths: 0.01 is passed with 655, and 655 / 65536 is
// about 0.00999.
cgm_vdc_value vdc(int32_t i, double real, int32_t whole, uint32_t fraction)
{
    return {i, real, whole, fraction, real};
}

cgm_real_value real(double v, int32_t whole, uint32_t fraction)
{
    return {v, whole, fraction, v};
}

cgm_colour_value colour(int32_t index, const cgm_rgb_value& rgb)
{
    return {index, rgb.red, rgb.green, rgb.blue};
}

// Pointer and length are reset with the release, so a second call on the same string only frees
// null.
void free_string(cgm_string_value& s)
{
    std::free(s.text);
    s.text = nullptr;
    s.length = 0;
}

// Releases each heap block a record holds and nulls its pointer, so it may run on a zero-filled
// record or twice on the same one. A pattern keeps its nx and ny although its cells are gone.
void free_owned(cgm_meta_state& s)
{
    free_string(s.metafile_name);
    free_string(s.metafile_description);
    for (char*& f : s.font_list) {
        std::free(f);
        f = nullptr;
    }
    for (cgm_char_set& c : s.character_set_list)
        free_string(c.designation);
    for (cgm_pattern& p : s.pattern_table) {
        std::free(p.cells);
        p.cells = nullptr;
    }
}

// Overwrites s.text without freeing it, so s must not own a text on entry. A null text gives an
// empty string without an error; a failed allocation is reported and also ends as null with length
// 0.
void set_string(cgm_string_value& s, const char* text)
{
    s.text = cgm_new_string(text);
    if (text && !s.text)
        cgm_err_no_mem();
    s.length = s.text ? int32_t(std::strlen(s.text)) : 0;
}

// Fills the first 20 of the CGM_BUNDLES entries; the others stay zero from cgm_set_defaults.
void set_bundles(cgm_meta_state& s)
{
    const cgm_rgb_value& fg = s.foreground_colour;
    const cgm_vdc_value width = vdc(32, 0.001, 0, 65), size = vdc(327, 0.01, 0, 655);
    const cgm_real_value one = real(1.0, 1, 0), zero = real(0.0, 0, 0);
    for (int i = 0; i < 20; i++) {
        // Remainder 0 is no type here and is replaced below. Line types run 1, 2, 3, 4, 5, 5 and
        // start again at 1, since i = 5 gives 6 % 6 = 0 and then 5; markers use 3 in that place,
        // and edges run 1 to 5 evenly.
        int line = (i + 1) % 6, marker = (i + 1) % 6, edge = (i + 1) % 5;
        s.line_bundle_table[i] = {line ? line : 5, width, one, colour(i, fg)};
        s.marker_bundle_table[i] = {marker ? marker : 3, size, one, colour(i, fg)};
        s.text_bundle_table[i] = {i + 1, 0, one, zero, colour(i, fg)};
        s.fill_bundle_table[i] = {i % 6, i, i, colour(i, fg)};
        s.edge_bundle_table[i] = {edge ? edge : 5, width, one, colour(i, fg)};
    }
}

// Sets only the attributes whose default is not zero. The rest, such as text_path,
// character_spacing, interior_style and edge_visibility, rely on the memset in cgm_set_defaults.
void set_attributes(cgm_meta_state& s)
{
    const cgm_rgb_value& fg = s.foreground_colour;
    const cgm_real_value one = real(1.0, 1, 0);
    set_bundles(s);
    s.line_bundle_index = s.marker_bundle_index = s.text_bundle_index = 1;
    s.fill_bundle_index = s.edge_bundle_index = 1;
    s.line_type = 1;
    s.line_width = s.edge_width = vdc(32, 0.001, 0, 65);
    s.line_width_scale = s.marker_size_scale = s.edge_width_scale = one;
    s.character_expansion_factor = one;
    s.line_colour = s.marker_colour = s.text_colour = colour(1, fg);
    s.fill_colour = s.edge_colour = colour(1, fg);
    s.marker_type = 3;
    s.marker_size = s.character_height = vdc(327, 0.01, 0, 655);
    s.text_font_index = 1;
    // Up vector (0, 1) and base vector (1, 0), which is upright text running to the right.
    s.character_orientation[0] = vdc(0, 0.0, 0, 0);
    s.character_orientation[1] = vdc(1, 1.0, 1, 0);
    s.character_orientation[2] = vdc(1, 1.0, 1, 0);
    s.character_orientation[3] = vdc(0, 0.0, 0, 0);
    s.character_set_index = s.alternate_character_set_index = 1;
    s.hatch_index = s.pattern_index = s.edge_type = 1;
    s.pattern_size[0] = vdc(0, 0.0, 0, 0);
    s.pattern_size[1] = vdc(32768, 2.0, 2, 0);
    s.pattern_size[2] = vdc(32768, 2.0, 2, 0);
    s.pattern_size[3] = vdc(0, 0.0, 0, 0);
    // Value 0 marks each attribute as individual, so the bundle tables are filled but not selected
    // by default.
    for (int i = 0; i < CGM_ASFS; i++)
        s.aspect_source_flags[i] = {i, 0};
}

// Pattern 0 becomes a single cell in the foreground colour. The old cells pointer is overwritten,
// so it must have been freed before.
void set_pattern_zero(cgm_meta_state& s)
{
    cgm_pattern& p = s.pattern_table[0];
    p = {1, 1, 32, nullptr};
    p.cells = static_cast<cgm_colour_value*>(std::calloc(1, 64));
    if (!p.cells) {
        cgm_err_no_mem();
        // With zero dimensions the entry counts as empty, and cgm_set_meta_state skips it.
        p.nx = p.ny = 0;
        return;
    }
    p.cells[0] = colour(1, s.foreground_colour);
}

// Entries 0 and 1 repeat the background and foreground colours, so both must be settled before
// this runs. Entries from 10 on stay black from the memset.
void set_colour_table(cgm_meta_state& s)
{
    const cgm_rgb_value first[10] = {
        s.background_colour, s.foreground_colour, {255, 0, 0},   {0, 255, 0}, {0, 0, 255},
        {255, 255, 0},       {255, 0, 255},       {0, 255, 255}, {0, 0, 0},   {255, 255, 255}};
    for (int i = 0; i < 10; i++)
        s.colour_table[i] = first[i];
}

// Frees what dst holds, so dst must own its text or be null; a pointer shared with src would be
// freed before it is read. The length is counted afresh, up to the first zero byte.
void copy_string(cgm_string_value& dst, const cgm_string_value& src)
{
    free_string(dst);
    if (!src.text)
        return;
    set_string(dst, src.text);
}

} // namespace

// Null in gives null out, so a null result means lack of memory only when s was not null. The
// result is released with free.
char* cgm_new_string(const char* s)
{
    return s ? strdup(s) : nullptr;
}

// Everything of the previous run is cleared, bundle entries and colours beyond the defaults
// included, so a run never sees another metafile's values.
void cgm_set_defaults()
{
    // The owned blocks have to go before the memset, which would erase the only pointers to them.
    cgm_free_meta_state();
    std::memset(&cgm_run->meta_default_state, 0, sizeof cgm_run->meta_default_state);
    std::memset(&cgm_run->meta_state, 0, sizeof cgm_run->meta_state);
    // Only the default record is filled; the picture record stays zero until cgm_set_meta_state.
    cgm_meta_state& s = cgm_run->meta_default_state;
    s.max_colour_index = 63;
    // Slot 1 matches the default text_font_index of 1; slot 0 stays null.
    s.font_list[1] = cgm_new_string(kDefaultFont);
    s.character_set_list[0].type = 0;
    set_string(s.character_set_list[0].designation, "4/2");
    s.character_set_list[1].type = 1;
    set_string(s.character_set_list[1].designation, "4/1");
    s.line_width_specification_mode = 1;
    s.marker_size_specification_mode = 1;
    s.edge_width_specification_mode = 1;
    s.vdc_extent[0] = s.vdc_extent[1] = vdc(0, 0.0, 0, 0);
    s.vdc_extent[2] = s.vdc_extent[3] = vdc(32767, 1.0, 1, 0);
    // foreground_colour is not assigned here and keeps the zeros of the memset, which is black.
    s.background_colour = {255, 255, 255};
    s.auxiliary_colour = {1, 0, 0, 0};
    s.transparency = 1;
    // The clip rectangle and the fill reference point below are taken from the extent, so the
    // extent must be set first.
    for (int i = 0; i < 4; i++)
        s.clip_rectangle[i] = s.vdc_extent[i];
    s.clip_indicator = 1;
    set_attributes(s);
    s.fill_reference_point = {s.vdc_extent[0], s.vdc_extent[1]};
    set_pattern_zero(s);
    set_colour_table(s);
    cgm_run->error_status = 0;
}

// Writes to the default record only; the picture record sees these precisions after the next
// cgm_set_meta_state.
void cgm_set_binary_defaults()
{
    cgm_meta_state& s = cgm_run->meta_default_state;
    s.integer_precision = 16;
    // Form 1 is fixed point, here with 16 bits for the whole part and 16 for the fraction.
    s.real_precision[0] = 1;
    s.real_precision[1] = s.real_precision[2] = 16;
    s.index_precision = 16;
    s.colour_precision = 8;
    s.colour_index_precision = 8;
    const int32_t extent[6] = {0, 0, 0, 255, 255, 255};
    std::memcpy(s.colour_value_extent, extent, sizeof extent);
    s.vdc_integer_precision = 16;
    s.vdc_real_precision[0] = 1;
    s.vdc_real_precision[1] = s.vdc_real_precision[2] = 16;
    // Clearing the table first leaves zeros after the widths listed in each row and in the rows
    // not used.
    std::memset(cgm_run->range_table, 0, sizeof cgm_run->range_table);
    const int32_t widths[4] = {8, 16, 24, 32};
    for (int list :
         {RANGE_INTEGER, RANGE_INDEX, RANGE_COLOUR, RANGE_COLOUR_INDEX, RANGE_VDC_INTEGER})
        std::memcpy(cgm_run->range_table[list], widths, sizeof widths);
    const int32_t reals[12] = {0, 9, 23, 0, 12, 52, 0, 16, 16, 0, 32, 32};
    std::memcpy(cgm_run->range_table[RANGE_REAL], reals, sizeof reals);
    std::memcpy(cgm_run->range_table[RANGE_VDC_REAL], reals, sizeof reals);
    const int32_t cells[7] = {1, 2, 4, 8, 16, 24, 32};
    std::memcpy(cgm_run->range_table[RANGE_CELL], cells, sizeof cells);
}

void cgm_set_char_defaults()
{
}

void cgm_set_cleartext_defaults()
{
}

// Starts a picture from the defaults: it frees the old picture values, copies the record byte by
// byte, then replaces each shared pointer with a copy of what it points to.
void cgm_set_meta_state()
{
    cgm_meta_state& d = cgm_run->meta_default_state;
    cgm_meta_state& p = cgm_run->meta_state;
    // Must precede the memcpy, which overwrites the pointers to the previous picture's blocks.
    free_owned(p);
    std::memcpy(&p, &d, sizeof p);
    // The copy shares every owned pointer; give the picture record its own.
    p.metafile_name = {0, nullptr};
    p.metafile_description = {0, nullptr};
    copy_string(p.metafile_name, d.metafile_name);
    copy_string(p.metafile_description, d.metafile_description);
    for (int i = 0; i < CGM_FONTS; i++) {
        p.font_list[i] = cgm_new_string(d.font_list[i]);
        if (d.font_list[i] && !p.font_list[i])
            cgm_err_no_mem();
    }
    for (int i = 0; i < CGM_CHAR_SETS; i++) {
        // Without this reset copy_string would free the designation that still belongs to the
        // default record.
        p.character_set_list[i].designation = {0, nullptr};
        copy_string(p.character_set_list[i].designation, d.character_set_list[i].designation);
    }
    for (int i = 0; i < CGM_PATTERNS; i++) {
        cgm_pattern& pp = p.pattern_table[i];
        pp.cells = nullptr;
        const cgm_pattern& dp = d.pattern_table[i];
        if (!dp.cells || dp.nx <= 0 || dp.ny <= 0)
            continue;
        // Multiplied as size_t because the product of two int32_t dimensions can exceed 32 bits.
        size_t n = size_t(dp.nx) * size_t(dp.ny);
        pp.cells = static_cast<cgm_colour_value*>(std::malloc(n * sizeof(cgm_colour_value)));
        if (!pp.cells) {
            cgm_err_no_mem();
            pp.nx = pp.ny = 0;
            continue;
        }
        std::memcpy(pp.cells, dp.cells, n * sizeof(cgm_colour_value));
    }
}

void cgm_free_meta_state()
{
    free_owned(cgm_run->meta_default_state);
    free_owned(cgm_run->meta_state);
}

// Drops the fonts of both records and leaves everything else. The nulled slots let a later
// cgm_free_meta_state pass over them.
void cgm_free_meta_state_font_list()
{
    for (cgm_meta_state* s : {&cgm_run->meta_default_state, &cgm_run->meta_state}) {
        for (char*& f : s->font_list) {
            std::free(f);
            f = nullptr;
        }
    }
}

void cgm_free_meta_state_char_set_list()
{
    for (cgm_meta_state* s : {&cgm_run->meta_default_state, &cgm_run->meta_state}) {
        for (cgm_char_set& c : s->character_set_list)
            free_string(c.designation);
    }
}

// Returns 0 when the register holds the expected state, or when expected is outside 1 to 6;
// otherwise the error number for that state. Expecting PICTOPEN (3) while the register is
// METACLOSE (6) gives 81. It neither reports the error nor changes the state.
int cgm_check_state(int expected)
{
    static const int errors[7] = {0, 78, 79, 81, 83, 80, 76};
    if (expected < 1 || expected > 6 || cgm_run->state_register == expected)
        return 0;
    return errors[expected];
}

// Picks the member of each value that fits the VDC type in force: the integer for type 0,
// float_value for floating reals, value for fixed ones. Any other type leaves the outputs as the
// caller had them.
void get_vdc_extent(double* x1, double* y1, double* x2, double* y2)
{
    const cgm_vdc_value* e = cgm_run->meta_state.vdc_extent;
    double* out[4] = {x1, y1, x2, y2};
    for (int i = 0; i < 4; i++) {
        if (cgm_run->meta_state.vdc_type == 0)
            *out[i] = e[i].int_value;
        else if (cgm_run->meta_state.vdc_type == 1 &&
                 cgm_run->meta_state.vdc_real_precision[0] == 0)
            *out[i] = e[i].float_value;
        else if (cgm_run->meta_state.vdc_type == 1)
            *out[i] = e[i].value;
    }
}

// Fills seven doubles: width, height, height / width, then x1, y1, x2, y2. The corners may come in
// any order, as the differences are made positive. The default integer extent gives 32767, 32767,
// 1, 0, 0, 32767, 32767.
void get_vdc_extent2(double* out)
{
    get_vdc_extent(&out[3], &out[4], &out[5], &out[6]);
    out[0] = out[5] > out[3] ? out[5] - out[3] : out[3] - out[5];
    out[1] = out[6] > out[4] ? out[6] - out[4] : out[4] - out[6];
    // A zero width gives ratio 0 instead of a division by zero.
    out[2] = out[0] != 0 ? out[1] / out[0] : 0;
}

} // namespace cgm
