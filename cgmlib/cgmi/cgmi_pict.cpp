// Picture descriptor (class 2) and control (class 3) elements.
#include "cgmlib/cgmi/cgmi_err.h"
#include "cgmlib/cgmi/cgmi_handler_util.h"
#include "cgmlib/cgmi/cgmi_handlers.h"
#include "cgmlib/cgmi/cgmi_loop.h"
#include "cgmlib/cgmi/cgmi_read.h"
#include "cgmlib/cgmi/cgmi_run.h"

namespace cgm {

namespace {

// Writes a VDC value by the VDC type in force: integer VDC touches only int_value.
void store_extent_vdc(cgm_vdc_value& dst, const cgm_vdc_value& src, const cgm_meta_state& s)
{
    if (s.vdc_type == 0) {
        dst.int_value = src.int_value;
        return;
    }
    // A real value replaces the other members but leaves the stored integer alone: if int_value
    // was 100 it is still 100 afterwards.
    int32_t keep = dst.int_value;
    dst = src;
    dst.int_value = keep;
}

// A picture descriptor element whose one enumeration must be 0 or 1.
int descriptor_mode(int id, int error, int32_t cgm_meta_state::*field)
{
    // Shared by the mode elements with ids 2 to 5; field names the member of the record to set.
    // The value is stored before the slot is called, because the slot takes no arguments and is
    // not handed the new mode.
    cgm_run->error_status = 0;
    if (!cgm_accept_embedded(2, id, PICTDSCRP))
        return 1;
    int v;
    int status = cgm_get_enumeration(1, &v);
    if (status != 0)
        return cgm_read_failed(2, id, status);
    if (v < 0 || v > 1)
        return cgm_refuse(2, id, error);
    // The value is known to be 0 or 1 here, so the narrowing cast cannot change it.
    cgm_target().*field = int16_t(v);
    cgm_call_slot(1, id);
    return 0;
}

} // namespace

// The factor is read in both modes, since it is part of the element's data, but it is stored only
// for a nonzero mode. Mode 0 leaves the earlier factor in the record.
int cgm_scaling_mode()
{
    cgm_run->error_status = 0;
    if (!cgm_accept_embedded(2, 1, PICTDSCRP))
        return 1;
    int mode;
    cgm_real_value factor = {};
    cgm_get_enumeration(1, &mode);
    // This status covers the mode as well: a mode cut short in cgm_get_byte leaves no bytes for
    // the factor, so that read fails too.
    int status = cgm_get_real(1, &factor);
    if (status != 0)
        return cgm_read_failed(2, 1, status);
    if (mode < 0 || mode > 1)
        return cgm_refuse(2, 1, 40);
    cgm_meta_state& s = cgm_target();
    s.scaling_mode = int16_t(mode);
    if (mode != 0)
        s.metric_scale_factor = factor;
    cgm_call_slot(1, 1);
    return 0;
}

int cgm_col_sel_mode()
{
    return descriptor_mode(2, 41, &cgm_meta_state::colour_selection_mode);
}

int cgm_line_width_spec()
{
    return descriptor_mode(3, 42, &cgm_meta_state::line_width_specification_mode);
}

int cgm_mkr_size_spec()
{
    return descriptor_mode(4, 43, &cgm_meta_state::marker_size_specification_mode);
}

int cgm_edge_width_spec()
{
    return descriptor_mode(5, 44, &cgm_meta_state::edge_width_specification_mode);
}

// Stores the two corners as x, y, x, y. The VDC type is taken from the same record that receives
// the extent, so an extent (0,0) to (100,50) in integer VDC sets the four int_value members to 0,
// 0, 100 and 50.
int cgm_vdc_extent()
{
    cgm_run->error_status = 0;
    if (!cgm_accept_embedded(2, 6, PICTDSCRP))
        return 1;
    cgm_point_value p[2] = {};
    int status = cgm_get_point(2, p);
    if (status != 0)
        return cgm_read_failed(2, 6, status);
    cgm_meta_state& s = cgm_target();
    store_extent_vdc(s.vdc_extent[0], p[0].x, s);
    store_extent_vdc(s.vdc_extent[1], p[0].y, s);
    store_extent_vdc(s.vdc_extent[2], p[1].x, s);
    store_extent_vdc(s.vdc_extent[3], p[1].y, s);
    cgm_call_slot(1, 6);
    return 0;
}

// The background is also entry 0 of the colour table. Both are written together after the check,
// so a refused colour changes neither and the two cannot drift apart here.
int cgm_background_colour()
{
    cgm_run->error_status = 0;
    if (!cgm_accept_embedded(2, 7, PICTDSCRP))
        return 1;
    cgm_rgb_value c;
    int status = cgm_get_col_direct(1, &c);
    if (status != 0)
        return cgm_read_failed(2, 7, status);
    if (cgm_check_rgb(c.red, c.green, c.blue))
        return cgm_refuse(2, 7, 46);
    cgm_meta_state& s = cgm_target();
    s.background_colour = c;
    s.colour_table[0] = c;
    cgm_call_slot(1, 7);
    return 0;
}

// Only the standard widths are read by the readers, so only they are accepted.
int cgm_vdc_int_prec()
{
    cgm_run->error_status = 0;
    if (!cgm_accept_embedded(3, 1, PICTOPEN))
        return 1;
    int v;
    int status = cgm_get_integer(1, &v);
    if (status != 0)
        return cgm_read_failed(3, 1, status);
    // The widths are fixed in the code and range_table is not consulted, unlike for the metafile's
    // integer precision.
    if (v != 16 && v != 24 && v != 32)
        return cgm_refuse(3, 1, 70);
    cgm_target().vdc_integer_precision = v;
    cgm_call_slot(2, 1);
    return 0;
}

int cgm_vdc_real_prec()
{
    cgm_run->error_status = 0;
    if (!cgm_accept_embedded(3, 2, PICTOPEN))
        return 1;
    int form, w[2];
    cgm_get_enumeration(1, &form);
    int status = cgm_get_integer(2, w);
    if (status != 0)
        return cgm_read_failed(3, 2, status);
    // The form must be 0 or 1, the first width 9 to 32 and the second 16 to 52. So 0, 9, 23 is
    // accepted, while 0, 8, 23 is refused with error 15 and leaves the old precision.
    if (form < 0 || form > 1 || w[0] < 9 || w[0] > 32 || w[1] < 16 || w[1] > 52)
        return cgm_refuse(3, 2, 15);
    int32_t* p = cgm_target().vdc_real_precision;
    p[0] = form;
    p[1] = w[0];
    p[2] = w[1];
    cgm_call_slot(2, 2);
    return 0;
}

int cgm_aux_colour()
{
    cgm_run->error_status = 0;
    // Inside METAFILE DEFAULTS REPLACEMENT no picture is open, so the state is not tested there.
    // Elsewhere the element is also allowed between the parts of a text, when the state is
    // PARTTEXT.
    if (!cgm_run->in_meta_def_rep && cgm_run->state_register != PICTOPEN &&
        cgm_run->state_register != PARTTEXT)
        return cgm_refuse(3, 3, 83);
    cgm_colour_value c = {};
    int status = cgm_get_colour(1, &c);
    if (status != 0)
        return cgm_read_failed(3, 3, status);
    cgm_meta_state& s = cgm_target();
    // The selection mode in the target record decides which members are valid. Only those are
    // checked and written, so the colour of the other mode is kept.
    if (s.colour_selection_mode != 0) {
        if (cgm_check_rgb(c.red, c.green, c.blue))
            return cgm_refuse(3, 3, 72);
        s.auxiliary_colour.red = c.red;
        s.auxiliary_colour.green = c.green;
        s.auxiliary_colour.blue = c.blue;
    } else {
        // Index 800 is the highest accepted; 801 is refused with error 72 before anything is
        // stored.
        if (c.index < 0 || c.index > 800)
            return cgm_refuse(3, 3, 72);
        s.auxiliary_colour.index = c.index;
    }
    cgm_call_slot(2, 3);
    return 0;
}

// Follows the same state rule as the auxiliary colour: an open picture, an unfinished text or a
// defaults replacement.
int cgm_transparency()
{
    cgm_run->error_status = 0;
    if (!cgm_run->in_meta_def_rep && cgm_run->state_register != PICTOPEN &&
        cgm_run->state_register != PARTTEXT)
        return cgm_refuse(3, 4, 83);
    int v;
    int status = cgm_get_enumeration(1, &v);
    if (status != 0)
        return cgm_read_failed(3, 4, status);
    if (v < 0 || v > 1)
        return cgm_refuse(3, 4, 73);
    cgm_target().transparency = int16_t(v);
    cgm_call_slot(2, 4);
    return 0;
}

// Unlike the VDC extent, the corners are copied with all their members, whatever the VDC type is.
// The slot receives the two points as they were read.
int cgm_clip_rect()
{
    cgm_run->error_status = 0;
    if (!cgm_accept_embedded(3, 5, PICTOPEN))
        return 1;
    cgm_point_value p[2] = {};
    int status = cgm_get_point(2, p);
    if (status != 0)
        return cgm_read_failed(3, 5, status);
    cgm_meta_state& s = cgm_target();
    s.clip_rectangle[0] = p[0].x;
    s.clip_rectangle[1] = p[0].y;
    s.clip_rectangle[2] = p[1].x;
    s.clip_rectangle[3] = p[1].y;
    if (auto slot = cgm_slot_for<cgm_slot_point>(2, 5))
        slot(p);
    return 0;
}

int cgm_clip_indicator()
{
    cgm_run->error_status = 0;
    if (!cgm_accept_embedded(3, 6, PICTOPEN))
        return 1;
    int v;
    int status = cgm_get_enumeration(1, &v);
    if (status != 0)
        return cgm_read_failed(3, 6, status);
    cgm_target().clip_indicator = int16_t(v);
    // This slot takes an int, so it has to be fetched with its own signature; cgm_call_slot would
    // call it without the argument.
    if (auto slot = cgm_slot_for<cgm_slot_int>(2, 6))
        slot(v);
    return 0;
}

} // namespace cgm
