// Attribute elements (class 5). An attribute with an aspect source flag is written where it
// will be read: the individual field when its flag says individual, else the same field of
// the bundle entry the group's bundle index selects.
#include <cstdlib>
#include <vector>

#include "cgmlib/cgmi/cgmi_err.h"
#include "cgmlib/cgmi/cgmi_handler_util.h"
#include "cgmlib/cgmi/cgmi_handlers.h"
#include "cgmlib/cgmi/cgmi_loop.h"
#include "cgmlib/cgmi/cgmi_read.h"
#include "cgmlib/cgmi/cgmi_run.h"

namespace cgm {

namespace {

// The class number handed to the acceptance check and to every error report here; the callback
// slots are numbered apart, by kAttrRow.
constexpr int kAttrClass = 5;
constexpr int kAttrRow = 4;
using S = cgm_meta_state;

// Text attributes (ids 9..20) are accepted in a partial text too.
bool accepted(int id)
{
    // While in_meta_def_rep is set the picture state is not consulted, so every id of this class
    // passes.
    if (cgm_run->in_meta_def_rep)
        return true;
    if (id >= 9 && id <= 20) {
        if (cgm_run->state_register == PICTOPEN || cgm_run->state_register == PARTTEXT)
            return true;
        // The refusal is logged here for these ids, so the handlers return 1 without reporting
        // anything more.
        cgm_log_error(kAttrClass, id, 83);
        return false;
    }
    return cgm_accept(kAttrClass, id, PICTOPEN);
}

// The destination of a flagged attribute.
template <class T, class B>
T& flagged(S& s, int flag, T S::*field, B (S::*table)[CGM_BUNDLES], int32_t S::*index, T B::*member)
{
    // The bundle index is the subscript as it stands, not shifted to base zero. An index outside
    // the table falls back to the individual field, so the reference returned is valid in every
    // case. With flag value 1 and index 3, the member of entry 3 is written and the individual
    // field keeps its value.
    int i = s.*index;
    if (s.aspect_source_flags[flag].value == 0 || i < 0 || i >= CGM_BUNDLES)
        return s.*field;
    return (s.*table)[i].*member;
}

// An integer attribute: read, checked by `ok` (else `error`), stored at the destination
// `dest(record)` chose before the read.
template <class Reader, class Ok, class Dest>
int integer_attr(int id, Reader reader, Ok ok, int error, Dest dest, int read_error = 0)
{
    // Each handler clears the status of the element before it, then checks acceptance, reads,
    // checks the value, stores it and calls the slot, in that order; a failure at any step leaves
    // the stored value as it was.
    cgm_run->error_status = 0;
    if (!accepted(id))
        return 1;
    int32_t& to = dest(cgm_target());
    int v;
    int status = reader(1, &v);
    // A given `read_error` replaces every failure status except 27, which is passed on as it is.
    // With read_error 127, a status of 134 is reported as 127 and 27 stays 27; with 0 the status
    // itself is reported.
    if (status != 0)
        return cgm_read_failed(kAttrClass, id, read_error && status != 27 ? read_error : status);
    if (!ok(v))
        return cgm_refuse(kAttrClass, id, error);
    to = v;
    // The slot is called only after the store, so the record already holds the new value by then.
    cgm_call_slot(kAttrRow, id);
    return 0;
}

// Both ends are included: in(1, 25) takes 1 and 25 and refuses 0 and 26.
auto in(int lo, int hi)
{
    return [lo, hi](int v) { return v >= lo && v <= hi; };
}

// Any negative value passes, whatever the range. negative_or(1, 5) takes -7 and 5 but refuses 0
// and 6; with a lower end of 0, zero passes as well.
auto negative_or(int lo, int hi)
{
    return [lo, hi](int v) { return v < 0 || (v >= lo && v <= hi); };
}

// The destination of an attribute that has no aspect source flag: the same field of the record
// whatever the flags and bundle indexes say. As a plain function it can be passed where the
// flagged attributes pass a lambda.
template <int32_t S::*F>
int32_t& field(S& s)
{
    return s.*F;
}

// Checks only the part that the selection mode in force makes current: the direct triple for a
// nonzero mode, else the index. Index 800 is the last one allowed, the same limit that
// cgm_colour_table keeps.
bool colour_ok(const S& s, const cgm_colour_value& c)
{
    if (s.colour_selection_mode != 0)
        return cgm_check_rgb(c.red, c.green, c.blue) == 0;
    return c.index >= 0 && c.index <= 800;
}

// A colour attribute: the direct part or the index is written, the other part kept.
template <class Dest>
int colour_attr(int id, int error, Dest dest)
{
    cgm_run->error_status = 0;
    if (!accepted(id))
        return 1;
    S& s = cgm_target();
    cgm_colour_value& to = dest(s);
    // Starting from the stored colour gives the parts that the read does not fill a defined value;
    // `to` itself is untouched until the check has passed.
    cgm_colour_value c = to;
    int status = cgm_get_colour(1, &c);
    if (status != 0)
        return cgm_read_failed(kAttrClass, id, status);
    if (!colour_ok(s, c))
        return cgm_refuse(kAttrClass, id, error);
    if (s.colour_selection_mode != 0) {
        to.red = c.red;
        to.green = c.green;
        to.blue = c.blue;
    } else {
        to.index = c.index;
    }
    cgm_call_slot(kAttrRow, id);
    return 0;
}

// Writes the fields of the real form in force; the others keep their values.
void store_real(cgm_real_value& to, const cgm_real_value& v, const int32_t* prec)
{
    // A first precision entry of 0 selects the floating form, any other the pair of whole and
    // fraction. Only the fields of that form are current afterwards.
    if (prec[0] == 0) {
        to.float_value = v.float_value;
    } else {
        to.whole = v.whole;
        to.fraction = v.fraction;
    }
    // `value` is written for both forms, so code that needs only the number can read it without
    // knowing the precision.
    to.value = v.value;
}

// Stores by the type and precision held in `s`, so `s` must be the record whose settings were in
// force for the read.
void store_vdc(cgm_vdc_value& to, const cgm_vdc_value& v, const S& s)
{
    // An integer VDC updates int_value alone: the real fields, `value` among them, keep what an
    // earlier real VDC left there. Look at vdc_type before using any of them.
    if (s.vdc_type == 0) {
        to.int_value = v.int_value;
        return;
    }
    if (s.vdc_real_precision[0] == 0) {
        to.float_value = v.float_value;
    } else {
        to.whole = v.whole;
        to.fraction = v.fraction;
    }
    to.value = v.value;
}

// Tests the field that store_vdc treats as current for the type, since `value` does not count for
// an integer VDC.
bool vdc_negative(const S& s, const cgm_vdc_value& v)
{
    return s.vdc_type == 0 ? v.int_value < 0 : v.value < 0;
}

// A VDC value: absolute widths and sizes, and the character height.
template <class Dest>
int vdc_attr(int id, int error, Dest dest)
{
    cgm_run->error_status = 0;
    if (!accepted(id))
        return 1;
    S& s = cgm_target();
    cgm_vdc_value& to = dest(s);
    cgm_vdc_value v = {};
    int status = cgm_get_vdc(1, &v);
    if (status != 0)
        return cgm_read_failed(kAttrClass, id, status);
    // Only values below zero are refused; a width, size or height of 0 is stored.
    if (vdc_negative(s, v))
        return cgm_refuse(kAttrClass, id, error);
    store_vdc(to, v, s);
    cgm_call_slot(kAttrRow, id);
    return 0;
}

// A real value (scaled widths and sizes, expansion, spacing); `negative_error` 0: any value.
template <class Dest>
int real_attr(int id, int negative_error, Dest dest)
{
    cgm_run->error_status = 0;
    if (!accepted(id))
        return 1;
    S& s = cgm_target();
    cgm_real_value& to = dest(s);
    cgm_real_value v = {};
    int status = cgm_get_real(1, &v);
    if (status != 0)
        return cgm_read_failed(kAttrClass, id, status);
    // The error number doubles as the switch for the check. cgm_char_spacing passes 0, so -0.5 is
    // stored; cgm_char_exp_factor passes 119, so -0.5 is refused with that number, while 0 is
    // accepted.
    if (negative_error && v.value < 0)
        return cgm_refuse(kAttrClass, id, negative_error);
    store_real(to, v, s.real_precision);
    cgm_call_slot(kAttrRow, id);
    return 0;
}

// Widths and sizes by the group's specification mode.
template <class VdcDest, class RealDest>
int width_attr(int id, int error, int32_t S::*mode, VdcDest vdc_dest, RealDest real_dest)
{
    // Mode 0 reads a VDC value, any other mode a real one. The two go to separate fields, so a
    // value set under one mode survives a later one set under the other.
    if (cgm_target().*mode == 0)
        return vdc_attr(id, error, vdc_dest);
    return real_attr(id, error, real_dest);
}

// `dest` must give the first of at least four consecutive values. All four are read into a local
// array first, so an element that ends after two of them changes none. No sign is checked:
// negative components are stored.
template <class Dest>
int four_vdc(int id, Dest dest)
{
    cgm_run->error_status = 0;
    if (!accepted(id))
        return 1;
    S& s = cgm_target();
    cgm_vdc_value v[4] = {};
    int status = cgm_get_vdc(4, v);
    if (status != 0)
        return cgm_read_failed(kAttrClass, id, status);
    cgm_vdc_value* to = dest(s);
    for (int i = 0; i < 4; i++)
        store_vdc(to[i], v[i], s);
    cgm_call_slot(kAttrRow, id);
    return 0;
}

} // namespace

// line
int cgm_line_bund_ind()
{
    // The index is written without a flag, since it is what flagged() uses to pick the entry. A
    // line attribute that follows goes to the entry selected at that moment, so the order of the
    // elements matters.
    return integer_attr(1, cgm_get_index, in(1, 25), 91, field<&S::line_bundle_index>);
}

int cgm_line_type()
{
    return integer_attr(2, cgm_get_index, negative_or(1, 5), 92, [](S& s) -> int32_t& {
        return flagged(s, 0, &S::line_type, &S::line_bundle_table, &S::line_bundle_index,
                       &cgm_line_bundle::line_type);
    });
}

// Two independent choices meet here: the specification mode picks the VDC width or the scale, and
// flag 1, shared by both, picks the individual field or the bundle entry.
int cgm_line_width()
{
    return width_attr(
        3, 94, &S::line_width_specification_mode,
        [](S& s) -> cgm_vdc_value& {
            return flagged(s, 1, &S::line_width, &S::line_bundle_table, &S::line_bundle_index,
                           &cgm_line_bundle::line_width);
        },
        [](S& s) -> cgm_real_value& {
            return flagged(s, 1, &S::line_width_scale, &S::line_bundle_table, &S::line_bundle_index,
                           &cgm_line_bundle::line_width_scale);
        });
}

int cgm_line_colour()
{
    return colour_attr(4, 93, [](S& s) -> cgm_colour_value& {
        return flagged(s, 2, &S::line_colour, &S::line_bundle_table, &S::line_bundle_index,
                       &cgm_line_bundle::line_colour);
    });
}

// marker
int cgm_marker_bund_ind()
{
    return integer_attr(5, cgm_get_index, in(1, 25), 106, field<&S::marker_bundle_index>);
}

// Follows the line type, with flag 3 and the marker group's own table and index: 1 to 5 or any
// negative value.
int cgm_marker_type()
{
    return integer_attr(6, cgm_get_index, negative_or(1, 5), 107, [](S& s) -> int32_t& {
        return flagged(s, 3, &S::marker_type, &S::marker_bundle_table, &S::marker_bundle_index,
                       &cgm_marker_bundle::marker_type);
    });
}

// As for the line width, one flag (4) governs both forms of the size, and the marker's own mode
// chooses between them.
int cgm_marker_size()
{
    return width_attr(
        7, 109, &S::marker_size_specification_mode,
        [](S& s) -> cgm_vdc_value& {
            return flagged(s, 4, &S::marker_size, &S::marker_bundle_table, &S::marker_bundle_index,
                           &cgm_marker_bundle::marker_size);
        },
        [](S& s) -> cgm_real_value& {
            return flagged(s, 4, &S::marker_size_scale, &S::marker_bundle_table,
                           &S::marker_bundle_index, &cgm_marker_bundle::marker_size_scale);
        });
}

int cgm_marker_colour()
{
    return colour_attr(8, 108, [](S& s) -> cgm_colour_value& {
        return flagged(s, 5, &S::marker_colour, &S::marker_bundle_table, &S::marker_bundle_index,
                       &cgm_marker_bundle::marker_colour);
    });
}

// text
int cgm_text_bund_ind()
{
    return integer_attr(9, cgm_get_index, in(1, 25), 98, field<&S::text_bundle_index>);
}

// There is no upper limit, as nothing here compares the index with a list of fonts. A failed read
// is reported as 127 unless its status is 27.
int cgm_text_font_ind()
{
    return integer_attr(
        10, cgm_get_index, [](int v) { return v >= 0; }, 99,
        [](S& s) -> int32_t& {
            return flagged(s, 6, &S::text_font_index, &S::text_bundle_table, &S::text_bundle_index,
                           &cgm_text_bundle::text_font_index);
        },
        127);
}

// Takes 0, 1 or 2. The last argument makes 128 the error of a failed read, again except for status
// 27.
int cgm_text_prec()
{
    return integer_attr(
        11, cgm_get_enumeration, in(0, 2), 100,
        [](S& s) -> int32_t& {
            return flagged(s, 7, &S::text_precision, &S::text_bundle_table, &S::text_bundle_index,
                           &cgm_text_bundle::text_precision);
        },
        128);
}

int cgm_char_exp_factor()
{
    return real_attr(12, 119, [](S& s) -> cgm_real_value& {
        return flagged(s, 8, &S::character_expansion_factor, &S::text_bundle_table,
                       &S::text_bundle_index, &cgm_text_bundle::character_expansion_factor);
    });
}

// The 0 turns the sign check off, as a negative spacing is a legitimate value that draws
// characters closer together.
int cgm_char_spacing()
{
    return real_attr(13, 0, [](S& s) -> cgm_real_value& {
        return flagged(s, 9, &S::character_spacing, &S::text_bundle_table, &S::text_bundle_index,
                       &cgm_text_bundle::character_spacing);
    });
}

int cgm_text_colour()
{
    return colour_attr(14, 101, [](S& s) -> cgm_colour_value& {
        return flagged(s, 10, &S::text_colour, &S::text_bundle_table, &S::text_bundle_index,
                       &cgm_text_bundle::text_colour);
    });
}

// The height has no aspect source flag, so it goes to the record itself even when the other text
// attributes are written to a bundle.
int cgm_char_height()
{
    return vdc_attr(15, 105, [](S& s) -> cgm_vdc_value& { return s.character_height; });
}

// The array member decays to a pointer to its first value, which is what four_vdc expects; the
// four are kept in the order they are read.
int cgm_char_orientation()
{
    return four_vdc(16, [](S& s) { return s.character_orientation; });
}

int cgm_text_path()
{
    return integer_attr(17, cgm_get_enumeration, in(0, 3), 102, field<&S::text_path>);
}

int cgm_text_alignment()
{
    cgm_run->error_status = 0;
    if (!accepted(18))
        return 1;
    S& s = cgm_target();
    int hv[2];
    cgm_real_value c[2] = {};
    cgm_get_enumeration(2, hv);
    int status = cgm_get_real(2, c);
    if (status != 0)
        return cgm_read_failed(kAttrClass, 18, status);
    // Both enumerations are checked before the first store, so a bad vertical value does not leave
    // a new horizontal one behind.
    if (hv[0] < 0 || hv[0] > 4)
        return cgm_refuse(kAttrClass, 18, 103);
    if (hv[1] < 0 || hv[1] > 6)
        return cgm_refuse(kAttrClass, 18, 104);
    s.text_alignment.horizontal = hv[0];
    s.text_alignment.vertical = hv[1];
    // The continuous values are stored whichever alignment was chosen, and with no range check.
    store_real(s.text_alignment.continuous_horizontal, c[0], s.real_precision);
    store_real(s.text_alignment.continuous_vertical, c[1], s.real_precision);
    cgm_call_slot(kAttrRow, 18);
    return 0;
}

int cgm_char_set_ind()
{
    return integer_attr(19, cgm_get_index, in(0, 4), 6, field<&S::character_set_index>);
}

int cgm_alter_char_set_ind()
{
    return integer_attr(20, cgm_get_index, in(0, 4), 7, field<&S::alternate_character_set_index>);
}

// fill
int cgm_fill_bund_ind()
{
    // This group stops at 15, where the line, marker, text and edge indexes go up to 25.
    return integer_attr(21, cgm_get_index, in(1, 15), 115, field<&S::fill_bundle_index>);
}

// Zero is a valid style here, unlike the line, marker and edge types, whose range starts at 1.
int cgm_interior_style()
{
    return integer_attr(22, cgm_get_enumeration, negative_or(0, 4), 116, [](S& s) -> int32_t& {
        return flagged(s, 11, &S::interior_style, &S::fill_bundle_table, &S::fill_bundle_index,
                       &cgm_fill_bundle::interior_style);
    });
}

int cgm_fill_colour()
{
    return colour_attr(23, 117, [](S& s) -> cgm_colour_value& {
        return flagged(s, 12, &S::fill_colour, &S::fill_bundle_table, &S::fill_bundle_index,
                       &cgm_fill_bundle::fill_colour);
    });
}

// 1 to 6 or any negative value; 0 is refused with 118.
int cgm_hatch_ind()
{
    return integer_attr(24, cgm_get_index, negative_or(1, 6), 118, [](S& s) -> int32_t& {
        return flagged(s, 13, &S::hatch_index, &S::fill_bundle_table, &S::fill_bundle_index,
                       &cgm_fill_bundle::hatch_index);
    });
}

int cgm_pattern_ind()
{
    return integer_attr(25, cgm_get_index, in(0, 64), 120, [](S& s) -> int32_t& {
        return flagged(s, 14, &S::pattern_index, &S::fill_bundle_table, &S::fill_bundle_index,
                       &cgm_fill_bundle::pattern_index);
    });
}

// edge
int cgm_edge_bund_ind()
{
    return integer_attr(26, cgm_get_index, in(1, 25), 110, field<&S::edge_bundle_index>);
}

int cgm_edge_type()
{
    return integer_attr(27, cgm_get_index, negative_or(1, 5), 111, [](S& s) -> int32_t& {
        return flagged(s, 15, &S::edge_type, &S::edge_bundle_table, &S::edge_bundle_index,
                       &cgm_edge_bundle::edge_type);
    });
}

// Mode 0 writes edge_width, any other mode edge_width_scale; flag 16 decides for both whether the
// individual field or the edge bundle entry gets it.
int cgm_edge_width()
{
    return width_attr(
        28, 113, &S::edge_width_specification_mode,
        [](S& s) -> cgm_vdc_value& {
            return flagged(s, 16, &S::edge_width, &S::edge_bundle_table, &S::edge_bundle_index,
                           &cgm_edge_bundle::edge_width);
        },
        [](S& s) -> cgm_real_value& {
            return flagged(s, 16, &S::edge_width_scale, &S::edge_bundle_table,
                           &S::edge_bundle_index, &cgm_edge_bundle::edge_width_scale);
        });
}

int cgm_edge_colour()
{
    return colour_attr(29, 112, [](S& s) -> cgm_colour_value& {
        return flagged(s, 17, &S::edge_colour, &S::edge_bundle_table, &S::edge_bundle_index,
                       &cgm_edge_bundle::edge_colour);
    });
}

int cgm_edge_visibility()
{
    return integer_attr(30, cgm_get_index, in(0, 1), 114, field<&S::edge_visibility>);
}

int cgm_fill_ref_point()
{
    cgm_run->error_status = 0;
    if (!accepted(31))
        return 1;
    S& s = cgm_target();
    cgm_point_value p = {};
    int status = cgm_get_point(1, &p);
    // Any failure but 27 is reported as 127, whatever status the point reader gave.
    if (status != 0)
        return cgm_read_failed(kAttrClass, 31, status == 27 ? 27 : 127);
    store_vdc(s.fill_reference_point.x, p.x, s);
    store_vdc(s.fill_reference_point.y, p.y, s);
    cgm_call_slot(kAttrRow, 31);
    return 0;
}

// The pattern index must name one of the table's 64 entries; the cells must fit the data.
int cgm_pattern_table()
{
    cgm_run->error_status = 0;
    if (!accepted(32))
        return 1;
    S& s = cgm_target();
    // A reference, not a copy: the element may bring a precision of its own for its cells, which
    // has to stand in the record while cgm_get_colour reads them. The selection mode decides which
    // of the two precisions that is.
    int32_t& prec = s.colour_selection_mode ? s.colour_precision : s.colour_index_precision;
    const int32_t remembered = prec;
    int index, dims[3];
    cgm_get_index(1, &index);
    int status = cgm_get_integer(3, dims);
    if (status != 0)
        return cgm_read_failed(kAttrClass, 32, status);
    if (index < 0 || index >= CGM_PATTERNS || dims[0] < 0 || dims[1] < 0)
        return cgm_refuse(kAttrClass, 32, 120);
    // Multiplied as size_t because the product can pass the range of int: 50000 by 50000 is
    // 2500000000.
    size_t n = size_t(dims[0]) * size_t(dims[1]);
    // A cell takes at least one bit, so 10 bytes left can hold 80 cells at most. Larger dimensions
    // are refused before the old pattern is freed or memory is asked for.
    if (n > size_t(cgm_bytes_available()) * 8)
        return cgm_refuse(kAttrClass, 32, 120);
    cgm_pattern& entry = s.pattern_table[index];
    // The entry owns its cells. From here on the old pattern is gone, even if a later read fails;
    // the null pointer in the new entry keeps it from pointing at freed memory meanwhile.
    std::free(entry.cells);
    entry = {dims[0], dims[1], dims[2], nullptr};
    // One cell more than needed, so that a 0 by 5 pattern still gets a block: calloc of nothing
    // may return null, which would be taken for lack of memory. The zero fill also gives the cells
    // after a failed read a defined value.
    entry.cells = static_cast<cgm_colour_value*>(std::calloc(n + 1, sizeof(cgm_colour_value)));
    if (!entry.cells) {
        // Without cells the entry must not claim any, so its dimensions become 0.
        entry.nx = entry.ny = 0;
        cgm_err_no_mem();
        return 1;
    }
    // A third value of 0 means that the cells use the precision already in force.
    if (dims[2] != 0)
        prec = dims[2];
    int result = 0;
    // A failed read ends the loop instead of returning, because the record's precision must be
    // restored on every path.
    for (size_t i = 0; i < n && result == 0; i++) {
        status = cgm_get_colour(1, &entry.cells[i]);
        if (status != 0)
            result = cgm_read_failed(kAttrClass, 32, status);
    }
    prec = remembered;
    if (result != 0)
        return result;
    // The slot's result becomes the handler's own, where the other handlers return 0 after theirs.
    auto slot = cgm_slot_for<cgm_slot_none>(kAttrRow, 32);
    return slot ? slot() : 0;
}

int cgm_pattern_size()
{
    return four_vdc(33, [](S& s) { return s.pattern_size; });
}

int cgm_colour_table()
{
    cgm_run->error_status = 0;
    if (!accepted(34))
        return 1;
    S& s = cgm_target();
    int start;
    int status = cgm_get_col_index(1, &start);
    if (status != 0)
        return cgm_read_failed(kAttrClass, 34, status);
    int index = start;
    // The element carries no count: colours follow the start index until its data ends, each for
    // the next index.
    while (!cgm_run->cgm_end_element) {
        // A bad index does not end the element. The colour is still read, which keeps the data in
        // step, but is not stored; a bad colour is passed over in the same way and its table entry
        // keeps its value.
        bool index_ok = index >= 0 && index <= 800;
        if (!index_ok)
            cgm_log_error(kAttrClass, 34, 90);
        cgm_rgb_value c;
        status = cgm_get_col_direct(1, &c);
        if (status != 0)
            return cgm_read_failed(kAttrClass, 34, status);
        bool colour_ok = cgm_check_rgb(c.red, c.green, c.blue) == 0;
        cgm_run->error_status = 0;
        if (!colour_ok)
            cgm_log_error(kAttrClass, 34, 124);
        if (index_ok && colour_ok)
            s.colour_table[index] = c;
        index++;
    }
    // The second argument is one past the last index read: three colours from 10 on give (10, 13)
    // for entries 10 to 12. Entries passed over are counted too.
    if (auto slot = cgm_slot_for<cgm_slot_int2>(kAttrRow, 34))
        slot(start, index);
    return 0;
}

int cgm_aspect_source_flag()
{
    cgm_run->error_status = 0;
    if (!accepted(35))
        return 1;
    S& s = cgm_target();
    int pairs = 0;
    // Pairs take effect one by one, so a refusal at the third leaves the first two in force. A
    // changed flag only directs later attributes; values already stored are not moved.
    while (!cgm_run->cgm_end_element) {
        int pair[2];
        int status = cgm_get_enumeration(2, pair);
        pairs++;
        if (status != 0)
            return cgm_read_failed(kAttrClass, 35, status);
        if (pair[0] < 0 || pair[0] > 17)
            return cgm_refuse(kAttrClass, 35, 97);
        s.aspect_source_flags[pair[0]].number = pair[0];
        // 0 selects the individual field and 1 the bundle. A refused value leaves the flag's
        // earlier value standing.
        if (pair[1] < 0 || pair[1] > 1)
            return cgm_refuse(kAttrClass, 35, 95);
        s.aspect_source_flags[pair[0]].value = pair[1];
    }
    if (auto slot = cgm_slot_for<cgm_slot_int>(kAttrRow, 35))
        slot(pairs);
    return 0;
}

} // namespace cgm
