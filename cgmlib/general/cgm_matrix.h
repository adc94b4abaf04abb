// 3 x 3 homogeneous matrices; points are row vectors (x, y, 1) * M.
#pragma once

#include "cgmlib/general/cgm_geom.h"
#pragma GCC visibility push(default)

namespace cgm {

struct cl_matrix {
    double m[3][3];
};

cl_matrix* matrix_create();
void matrix_destroy(cl_matrix* m);
// c must be neither a nor b.
void matrix_mul(const cl_matrix* a, const cl_matrix* b, cl_matrix* c);
void matrix_transpose(const cl_matrix* src, cl_matrix* dst);
double matrix_transform_point(const cl_matrix* m, cl_point* p);
void matrix_print(const cl_matrix* m);

} // namespace cgm
#pragma GCC visibility pop
