// Cell arrays as PostScript images: the unit square mapped onto the parallelogram P, Q, R,
// samples in the pixmap's order, in colour or as grey levels.
#include <cmath>

#include "cgmlib/eps/eps.h"
#include "cgmlib/eps/eps_num.h"

namespace cgm {

namespace {

cl_rgb sample(const cl_pixmap* pm, int x, int y)
{
    int v = pm->data[size_t(x) + size_t(y) * size_t(pm->width)];
    if (!pm->cmap || v >= pm->cmap->capacity)
        return {0, 0, 0};
    return pm->cmap->colors[v];
}

// Pixmap row 0 holds the last row of cells, so the samples go as the pixmap holds them.
template <class Fn>
void each_sample(int nx, int ny, Fn fn)
{
    for (int y = 0; y < ny; y++)
        for (int x = 0; x < nx; x++)
            fn(x, y);
}

// The unit square onto the cells from the start of the last row, S: u runs along a row
// (R - P), v back from the last row to the first (R - Q). A rectangle with its rows across
// needs only a scale.
void place(FILE* f, const cl_point* p, const cl_point* q, const cl_point* r)
{
    cl_point s = {p->x + q->x - r->x, p->y + q->y - r->y};
    double ux = r->x - p->x, uy = r->y - p->y, vx = r->x - q->x, vy = r->y - q->y;
    std::fprintf(f, "gsave\n%lf %lf translate\n", s.x, s.y);
    if (uy == 0 && vx == 0)
        std::fprintf(f, "%lf %lf scale\n", ux, vy);
    else
        std::fprintf(f, "[ %lf %lf %lf %lf 0 0 ] concat\n", ux, uy, vx, vy);
}

// A parallelogram without area shows nothing (and would leave no inverse for the image).
bool flat(const cl_point* p, const cl_point* q, const cl_point* r)
{
    double ux = r->x - p->x, uy = r->y - p->y, vx = r->x - q->x, vy = r->y - q->y;
    return std::fabs(ux * vy - uy * vx) <=
           CL_TOL * std::fmax(std::hypot(ux, uy), std::hypot(vx, vy));
}

} // namespace

void eps_cell_array(eps_writer* w, const cl_point* p, const cl_point* q, const cl_point* r, int nx,
                    int ny, const cl_pixmap* pm)
{
    if (!pm || !pm->data || nx < 1 || ny < 1 || nx > pm->width || ny > pm->height)
        return;
    if (flat(p, q, r))
        return;
    FILE* f = w->out;
    place(f, p, q, r);
    std::fprintf(f, "%d %d\n8\n[ ", nx, ny);
    eps_put2(f, {double(nx), 0.0, 0.0, double(ny), 0.0, 0.0}, "]\n");
    if (w->color_images) {
        for (int c = 0; c < 3; c++) {
            std::fputs("{ <", f);
            each_sample(nx, ny, [&](int x, int y) {
                cl_rgb v = sample(pm, x, y);
                std::fprintf(f, "%02x", (c == 0 ? v.red : c == 1 ? v.green : v.blue) & 0xff);
            });
            std::fputs("> }\n", f);
        }
        std::fputs("true 3 colorimage\n", f);
    } else {
        std::fputs("{ <", f);
        each_sample(nx, ny, [&](int x, int y) {
            cl_rgb v = sample(pm, x, y);
            std::fprintf(f, "%02x", int(0.299 * v.red + 0.587 * v.green + 0.114 * v.blue) & 0xff);
        });
        std::fputs("> }\nimage\n", f);
    }
    std::fputs("grestore\n", f);
}

} // namespace cgm
