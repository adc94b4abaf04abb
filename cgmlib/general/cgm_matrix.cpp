/*
 * Makes 3 x 3 matrices on the C heap, combines them and applies them to points. Because points are
 * row vectors, the product of a and b transforms by a first and then by b.
 */
#include "cgmlib/general/cgm_matrix.h"

#include <cstdlib>

#include "cgmlib/general/cgm_err.h"

namespace cgm {

cl_matrix* matrix_create()
{
    // calloc leaves all entries zero, so setting the diagonal completes the identity.
    auto* m = static_cast<cl_matrix*>(std::calloc(1, sizeof(cl_matrix)));
    if (m)
        m->m[0][0] = m->m[1][1] = m->m[2][2] = 1;
    return m;
}

void matrix_destroy(cl_matrix* m)
{
    std::free(m);
}

void matrix_mul(const cl_matrix* a, const cl_matrix* b, cl_matrix* c)
{
    for (int i = 0; i < 3; i++) {
        for (int j = 0; j < 3; j++)
            c->m[i][j] =
                a->m[i][0] * b->m[0][j] + a->m[i][1] * b->m[1][j] + a->m[i][2] * b->m[2][j];
    }
}

// src and dst must differ, or entries would be overwritten before they are read.
void matrix_transpose(const cl_matrix* src, cl_matrix* dst)
{
    for (int i = 0; i < 3; i++) {
        for (int j = 0; j < 3; j++)
            dst->m[j][i] = src->m[i][j];
    }
}

double matrix_transform_point(const cl_matrix* m, cl_point* p)
{
    double x = p->x * m->m[0][0] + p->y * m->m[1][0] + m->m[2][0];
    double y = p->x * m->m[0][1] + p->y * m->m[1][1] + m->m[2][1];
    double w = p->x * m->m[0][2] + p->y * m->m[1][2] + m->m[2][2];
    // Without a usable divisor the undivided x and y are stored; the returned 0 tells the caller.
    if (w != 0) {
        x /= w;
        y /= w;
    }
    p->x = x;
    p->y = y;
    return w;
}

void matrix_print(const cl_matrix* m)
{
    msg("----\n");
    // Each printed line is a column of m, so the translation m[2][0], m[2][1] appears at the line
    // ends.
    for (int j = 0; j < 3; j++)
        msg("%.2lf %.2lf %.2lf \n", m->m[0][j], m->m[1][j], m->m[2][j]);
    msg("----\n");
}

} // namespace cgm
