// The handler of every element class and id; positions that name no element of the
// version-1 set hold the invalid-id handler.
#include "cgmlib/cgmi/cgmi_handlers.h"
#include "cgmlib/cgmi/cgmi_loop.h"

namespace cgm {

namespace {

// A real function and not null, so a position without an element can be called like the others.
// The short name keeps the rows below readable as a grid.
constexpr cgm_handler X = cgm_invalid_id;

} // namespace

// Indexed by element class, then by element id, without an offset: class 4, id 11 is
// cgm_rectangle. Id 0 names an element only in class 0, so the other rows begin with X. This
// differs from the driver table, where slot n serves id n + 1. Position alone ties a handler to
// its id, so an entry inserted or dropped in the middle shifts the ones after it. Rows are written
// out to the end because an omitted trailing entry would be a null pointer and not X. The table
// checks no bounds: the class must be below CGM_CLASSES and the id below CGM_IDS.
const cgm_handler cgm_func_table[CGM_CLASSES][CGM_IDS] = {
    // class 0
    {cgm_noop, cgm_begin_metafile, cgm_end_metafile, cgm_begin_pict, cgm_begin_pict_body,
        cgm_end_picture, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X,
        X, X, X, X, X},
    // class 1
    {X, cgm_meta_version, cgm_meta_descrip, cgm_vdc_type, cgm_int_prec, cgm_real_prec,
        cgm_index_prec, cgm_colour_prec, cgm_col_ind_prec, cgm_max_col_ind, cgm_col_val_extent,
        cgm_meta_element_list, cgm_meta_def_replace, cgm_font_list, cgm_char_set_list,
        cgm_char_coding_announ, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X},
    // class 2
    {X, cgm_scaling_mode, cgm_col_sel_mode, cgm_line_width_spec, cgm_mkr_size_spec,
        cgm_edge_width_spec, cgm_vdc_extent, cgm_background_colour, X, X, X, X, X, X, X, X, X, X, X,
        X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X},
    // class 3
    {X, cgm_vdc_int_prec, cgm_vdc_real_prec, cgm_aux_colour, cgm_transparency, cgm_clip_rect,
        cgm_clip_indicator, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X,
        X, X, X, X, X},
    // class 4
    {X, cgm_polyline, cgm_disjoint_polyline, cgm_polymarker, cgm_text, cgm_restricted_text,
        cgm_append_text, cgm_polygon, cgm_polygon_set, cgm_cell_array, cgm_gdp, cgm_rectangle,
        cgm_circle, cgm_arc_3pt, cgm_arc_3pt_close, cgm_arc_ctr, cgm_arc_ctr_close, cgm_ellipse,
        cgm_elliparc, cgm_elliparc_close, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X},
    // class 5
    {X, cgm_line_bund_ind, cgm_line_type, cgm_line_width, cgm_line_colour, cgm_marker_bund_ind,
        cgm_marker_type, cgm_marker_size, cgm_marker_colour, cgm_text_bund_ind, cgm_text_font_ind,
        cgm_text_prec, cgm_char_exp_factor, cgm_char_spacing, cgm_text_colour, cgm_char_height,
        cgm_char_orientation, cgm_text_path, cgm_text_alignment, cgm_char_set_ind,
        cgm_alter_char_set_ind, cgm_fill_bund_ind, cgm_interior_style, cgm_fill_colour,
        cgm_hatch_ind, cgm_pattern_ind, cgm_edge_bund_ind, cgm_edge_type, cgm_edge_width,
        cgm_edge_colour, cgm_edge_visibility, cgm_fill_ref_point, cgm_pattern_table,
        cgm_pattern_size, cgm_colour_table, cgm_aspect_source_flag},
    // class 6
    {X, cgm_escape, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X,
        X, X, X, X, X, X, X},
    // class 7
    {X, cgm_message, cgm_application_data, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X,
        X, X, X, X, X, X, X, X, X, X, X, X, X, X},
};

} // namespace cgm
