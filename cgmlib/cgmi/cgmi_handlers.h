// Element handlers, one per element of the version-1 set; each returns 0 handled, a positive
// error number (reported; the run goes on) or -1 (the run ends).
#pragma once
#pragma GCC visibility push(default)

namespace cgm {

// class 0, delimiters; class 6 and 7, escape and external elements
int cgm_noop();
int cgm_begin_metafile();
int cgm_end_metafile();
int cgm_begin_pict();
int cgm_end_picture();
int cgm_escape();
int cgm_message();
int cgm_application_data();
int cgm_invalid_id();

// class 1, metafile descriptor
int cgm_meta_version();
int cgm_meta_descrip();
int cgm_vdc_type();
int cgm_int_prec();
int cgm_real_prec();
int cgm_index_prec();
int cgm_colour_prec();
int cgm_col_ind_prec();
int cgm_max_col_ind();
int cgm_col_val_extent();
int cgm_meta_element_list();
int cgm_meta_def_replace();
int cgm_font_list();
int cgm_char_set_list();
int cgm_char_coding_announ();

// class 2, picture descriptor; class 3, control
int cgm_scaling_mode();
int cgm_col_sel_mode();
int cgm_line_width_spec();
int cgm_mkr_size_spec();
int cgm_edge_width_spec();
int cgm_vdc_extent();
int cgm_background_colour();
int cgm_vdc_int_prec();
int cgm_vdc_real_prec();
int cgm_aux_colour();
int cgm_transparency();
int cgm_clip_rect();
int cgm_clip_indicator();

// class 4, graphical primitives
int cgm_get_cells(int count, int* buffer);
int cgm_polyline();
int cgm_disjoint_polyline();
int cgm_polymarker();
int cgm_text();
int cgm_restricted_text();
int cgm_append_text();
int cgm_polygon();
int cgm_polygon_set();
int cgm_cell_array();
int cgm_gdp();
int cgm_rectangle();
int cgm_circle();
int cgm_arc_3pt();
int cgm_arc_3pt_close();
int cgm_arc_ctr();
int cgm_arc_ctr_close();
int cgm_ellipse();
int cgm_elliparc();
int cgm_elliparc_close();

// class 5, attributes (in id order 1..35)
int cgm_line_bund_ind();
int cgm_line_type();
int cgm_line_width();
int cgm_line_colour();
int cgm_marker_bund_ind();
int cgm_marker_type();
int cgm_marker_size();
int cgm_marker_colour();
int cgm_text_bund_ind();
int cgm_text_font_ind();
int cgm_text_prec();
int cgm_char_exp_factor();
int cgm_char_spacing();
int cgm_text_colour();
int cgm_char_height();
int cgm_char_orientation();
int cgm_text_path();
int cgm_text_alignment();
int cgm_char_set_ind();
int cgm_alter_char_set_ind();
int cgm_fill_bund_ind();
int cgm_interior_style();
int cgm_fill_colour();
int cgm_hatch_ind();
int cgm_pattern_ind();
int cgm_edge_bund_ind();
int cgm_edge_type();
int cgm_edge_width();
int cgm_edge_colour();
int cgm_edge_visibility();
int cgm_fill_ref_point();
int cgm_pattern_table();
int cgm_pattern_size();
int cgm_colour_table();
int cgm_aspect_source_flag();

} // namespace cgm
#pragma GCC visibility pop
