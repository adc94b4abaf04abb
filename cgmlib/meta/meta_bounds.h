// Bounding rectangles of the model's primitives, computed once when an object is built, the
// replay's rectangle test and the point hit test.
#pragma once

#include "cgmlib/meta/meta_types.h"
#pragma GCC visibility push(default)

namespace cgm {

// The tolerance of the polyline hit test in VDC units, for callers that have no display to
// convert a pixel distance with.
constexpr double CGM_HIT_TOLERANCE = 50.0;

void set_bounding_rect(cgm_pict* pict, cgm_obj* obj);
void get_max_min(const cl_point* pts, int n, double* xmin, double* ymin, double* xmax,
                 double* ymax);
int obj_in_brect(const cgm_obj* obj, const cl_rect* area);

// `tolerance` is the distance in VDC within which a point hits a line.
int pt_in_obj(const cl_point* point, cgm_obj* obj, double tolerance = CGM_HIT_TOLERANCE);
int pt_in_obj_polyline(const cl_point* point, cgm_obj* obj, double tolerance);
int pt_in_obj_disj_polyline(const cl_point* point, cgm_obj* obj, double tolerance);
int pt_in_obj_polygon(const cl_point* point, cgm_obj* obj);
int pt_in_obj_rect(const cl_point* point, cgm_obj* obj);
int pt_in_obj_circle(const cl_point* point, cgm_obj* obj);
int pt_in_obj_arc_3pt(const cl_point* point, cgm_obj* obj);
int pt_in_obj_arc_3pt_cl(const cl_point* point, cgm_obj* obj);
int pt_in_obj_arc_ctr(const cl_point* point, cgm_obj* obj);
int pt_in_obj_arc_ctr_cl(const cl_point* point, cgm_obj* obj);
int pt_in_obj_ellipse(const cl_point* point, cgm_obj* obj);
int pt_in_obj_ell_arc(const cl_point* point, cgm_obj* obj);
int pt_in_obj_ell_arc_cl(const cl_point* point, cgm_obj* obj);
int pt_in_obj_text(const cl_point* point, cgm_obj* obj);

} // namespace cgm
#pragma GCC visibility pop
