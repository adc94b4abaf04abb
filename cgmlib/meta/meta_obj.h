// Constructors and destructors of the model's records. A constructor takes the values as the
// interpreter hands them to a driver slot and converts them to doubles; it returns null when
// the record cannot be allocated, or a record whose array is null and count 0 when only the
// array could not be.
#pragma once

#include "cgmlib/cgmi/cgmi_types.h"
#include "cgmlib/meta/meta_types.h"

namespace cgm {

void init_cgm_obj_hdr(cgm_obj* obj, int obj_class, int obj_type, int attr_group);

cgm_pict* make_cgm_pict(int number, const char* name);
void free_cgm_pict(cgm_pict* pict);
cgm_obj* make_cgm_end_pict();
cgm_obj* make_cgm_end_meta();
cgm_clip_rect_rec* make_cgm_clip_rect(const cgm_point_value corners[2]);
cgm_clip_ind_rec* make_cgm_clip_ind(int on);

cgm_polyline_rec* make_cgm_polyline(const cgm_point_value* points, int n);
cgm_polyline_rec* make_cgm_disj_polyline(const cgm_point_value* points, int n);
cgm_polymarker_rec* make_cgm_polymarker(const cgm_point_value* points, int n);
cgm_polygon_rec* make_cgm_polygon(const cgm_point_value* points, int n);
cgm_polygon_set_rec* make_cgm_polygon_set(const cgm_polygon_set_vertex* vertices, int n);

cgm_text_rec* make_cgm_text(const cgm_point_value* point, int final,
                            const cgm_string_value* string);
cgm_text_rec* make_cgm_restricted_text(const cgm_vdc_value extent[2], const cgm_point_value* point,
                                       int final, const cgm_string_value* string);
cgm_append_text_rec* make_cgm_append_text(int final, const cgm_string_value* string);

cgm_rect_rec* make_cgm_rect(const cgm_point_value rect[2]);
cgm_circle_rec* make_cgm_circle(const cgm_point_value* center, const cgm_vdc_value* radius);
cgm_arc_3pt_rec* make_cgm_arc_3pt(const cgm_point_value* p1, const cgm_point_value* p2,
                                  const cgm_point_value* p3);
cgm_arc_3pt_cl_rec* make_cgm_arc_3pt_cl(const cgm_point_value* p1, const cgm_point_value* p2,
                                        const cgm_point_value* p3, int close_type);
cgm_arc_ctr_rec* make_cgm_arc_ctr(const cgm_point_value* center, const cgm_vdc_value* sdx,
                                  const cgm_vdc_value* sdy, const cgm_vdc_value* edx,
                                  const cgm_vdc_value* edy, const cgm_vdc_value* radius);
cgm_arc_ctr_cl_rec* make_cgm_arc_ctr_cl(const cgm_point_value* center, const cgm_vdc_value* sdx,
                                        const cgm_vdc_value* sdy, const cgm_vdc_value* edx,
                                        const cgm_vdc_value* edy, const cgm_vdc_value* radius,
                                        int close_type);
cgm_ellipse_rec* make_cgm_ellipse(const cgm_point_value* center, const cgm_point_value* cdp1,
                                  const cgm_point_value* cdp2);
cgm_ell_arc_rec* make_cgm_ell_arc(const cgm_point_value* center, const cgm_point_value* cdp1,
                                  const cgm_point_value* cdp2, const cgm_vdc_value* sdx,
                                  const cgm_vdc_value* sdy, const cgm_vdc_value* edx,
                                  const cgm_vdc_value* edy);
cgm_ell_arc_cl_rec* make_cgm_ell_arc_cl(const cgm_point_value* center, const cgm_point_value* cdp1,
                                        const cgm_point_value* cdp2, const cgm_vdc_value* sdx,
                                        const cgm_vdc_value* sdy, const cgm_vdc_value* edx,
                                        const cgm_vdc_value* edy, int close_type);

// Frees what the record owns and the record; pictures and the metafile have their own.
void free_cgm_obj(cgm_obj* obj);

} // namespace cgm
