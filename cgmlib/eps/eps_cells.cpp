// Cell arrays as PostScript images: the unit square mapped onto the parallelogram P, Q, R,
// samples in the order the corners give, in colour or as grey levels.
#include <cmath>
#include <initializer_list>

#include "cgmlib/eps/eps.h"
#include "cgmlib/general/cgm_matrix.h"

namespace cgm {

namespace {

cl_rgb sample(const cl_pixmap* pm, int x, int y)
{
    int v = pm->data[size_t(x) + size_t(y) * size_t(pm->width)];
    if (!pm->cmap || v >= pm->cmap->capacity)
        return {0, 0, 0};
    return pm->cmap->colors[v];
}

template <class Fn>
void each_sample(const cl_point* p, const cl_point* q, int nx, int ny, Fn fn)
{
    bool up = q->y > p->y, right = q->x > p->x;
    for (int i = 0; i < ny; i++) {
        int y = up ? i : ny - 1 - i;
        for (int j = 0; j < nx; j++)
            fn(right ? j : nx - 1 - j, y);
    }
}

} // namespace

void eps_cell_array(eps_writer* w, const cl_point* p, const cl_point* q, const cl_point* r, int nx,
                    int ny, const cl_pixmap* pm)
{
    // Corners sharing an x or a y give no scan direction or no size.
    if (!pm || !pm->data || nx < 1 || ny < 1 || nx > pm->width || ny > pm->height)
        return;
    if (std::fabs(q->x - p->x) < CL_TOL || std::fabs(q->y - p->y) < CL_TOL ||
        std::fabs(r->x - p->x) < CL_TOL || std::fabs(r->y - q->y) < CL_TOL)
        return;
    cl_point s = {p->x + q->x - r->x, p->y + q->y - r->y};
    cl_matrix* m1 = matrix_create();
    cl_matrix* m2 = matrix_create();
    cl_matrix* m3 = matrix_create();
    if (!m1 || !m2 || !m3) {
        matrix_destroy(m1);
        matrix_destroy(m2);
        matrix_destroy(m3);
        return;
    }
    m1->m[0][0] = nx;
    m1->m[1][1] = ny;
    m2->m[0][1] = (s.x - p->x) / (r->x - p->x);
    m2->m[1][0] = (s.y - q->y) / (r->y - q->y);
    matrix_mul(m1, m2, m3);
    FILE* f = w->out;
    std::fprintf(f, "gsave\n%lf %lf translate\n", s.x, s.y);
    std::fprintf(f, "%lf %lf scale\n", r->x - p->x, r->y - q->y);
    std::fprintf(f, "%d %d\n8\n[ ", nx, ny);
    const double(*m)[3] = m3->m;
    for (double v : {m[0][0], m[1][0], m[0][1], m[1][1], m[0][2], m[1][2]})
        std::fprintf(f, "%.2lf ", v);
    std::fputs("]\n", f);
    if (w->color_images) {
        for (int c = 0; c < 3; c++) {
            std::fputs("{ <", f);
            each_sample(p, q, nx, ny, [&](int x, int y) {
                cl_rgb v = sample(pm, x, y);
                std::fprintf(f, "%02x", (c == 0 ? v.red : c == 1 ? v.green : v.blue) & 0xff);
            });
            std::fputs("> }\n", f);
        }
        std::fputs("true 3 colorimage\n", f);
    } else {
        std::fputs("{ <", f);
        each_sample(p, q, nx, ny, [&](int x, int y) {
            cl_rgb v = sample(pm, x, y);
            std::fprintf(f, "%02x", int(0.299 * v.red + 0.587 * v.green + 0.114 * v.blue) & 0xff);
        });
        std::fputs("> }\nimage\n", f);
    }
    std::fputs("grestore\n", f);
    matrix_destroy(m1);
    matrix_destroy(m2);
    matrix_destroy(m3);
}

} // namespace cgm
