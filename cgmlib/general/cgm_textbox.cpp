#include "cgmlib/general/cgm_textbox.h"

#include <cmath>

#include "cgmlib/general/cgm_angle.h"

namespace cgm {

void get_text_rect(cl_rect* box, int n, int path, double h, double e, double s)
{
    if (path < 0 || path > 3)
        return;
    box->x1 = box->y1 = 0;
    if (path <= 1) {
        box->x2 = n * (h * e + s);
        box->y2 = h;
    } else {
        box->x2 = h * e;
        box->y2 = n * (h + s);
    }
}

void add_text_rect(cl_rect* box, int n, int path, double h, double e, double s)
{
    if (path == 0 || path == 1) {
        box->x2 += n * (h * e + s);
        box->y2 = std::fmax(box->y2, h);
    } else if (path == 2 || path == 3) {
        box->x2 = std::fmax(box->x2, h * e);
        box->y2 += n * (h + s);
    }
    box->x1 = box->y1 = 0;
}

void get_align_point(const cl_rect* box, cl_point* point, int halign, int valign, int path)
{
    if (halign == 0)
        halign = path == 0 ? 1 : (path == 1 ? 3 : 2);
    if (valign == 0)
        valign = path == 3 ? 1 : 4;
    double quarter = (box->y2 - box->y1) / 4;
    switch (halign) {
    case 1:
        point->x = box->x1;
        break;
    case 2:
        point->x = (box->x2 - box->x1) / 2;
        break;
    case 3:
        point->x = box->x2;
        break;
    default:
        break;
    }
    switch (valign) {
    case 1:
        point->y = box->y2 + quarter;
        break;
    case 2:
        point->y = box->y2;
        break;
    case 3:
        point->y = (box->y2 - box->y1) / 2;
        break;
    case 4:
        point->y = box->y1;
        break;
    case 5:
        point->y = box->y1 - quarter;
        break;
    default:
        break;
    }
}

void rotate_pts(cl_point* points, int n, double angle, cl_point pivot)
{
    double c = std::cos(angle), s = std::sin(angle);
    for (int i = 0; i < n; i++) {
        double dx = points[i].x - pivot.x, dy = points[i].y - pivot.y;
        points[i].x = pivot.x + dx * c + dy * s;
        points[i].y = pivot.y - dx * s + dy * c;
    }
}

namespace {

void order_corners(cl_rect* r)
{
    *r = {std::fmin(r->x1, r->x2), std::fmin(r->y1, r->y2), std::fmax(r->x1, r->x2),
          std::fmax(r->y1, r->y2)};
}

void move_rect(cl_rect* r, double dx, double dy)
{
    r->x1 += dx;
    r->x2 += dx;
    r->y1 += dy;
    r->y2 += dy;
}

// Moves a box from its alignment point to the text position, turned by the base vector.
void place_box(cl_rect* box, cl_point align, cl_vector base, int flip, cl_point position)
{
    move_rect(box, -align.x, -align.y);
    rotate_text_rect(box, cl_point {0, 0}, base, flip);
    move_rect(box, position.x, position.y);
    order_corners(box);
}

void extent_flags(const cl_rect* extent, int* y_up, int* x_right)
{
    *y_up = extent && extent->y2 > extent->y1;
    *x_right = extent && extent->x1 < extent->x2;
}

} // namespace

void rotate_text_rect(cl_rect* box, cl_point pivot, cl_vector vector, int flip)
{
    double angle = get_angle(0, 0, vector.x, flip ? -vector.y : vector.y);
    cl_point c[4] = {
        {box->x1, box->y1}, {box->x1, box->y2}, {box->x2, box->y2}, {box->x2, box->y1}};
    rotate_pts(c, 4, angle, pivot);
    cl_rect r = {c[0].x, c[0].y, c[0].x, c[0].y};
    for (const cl_point& p : c) {
        r.x1 = std::fmin(r.x1, p.x);
        r.y1 = std::fmin(r.y1, p.y);
        r.x2 = std::fmax(r.x2, p.x);
        r.y2 = std::fmax(r.y2, p.y);
    }
    *box = r;
}

void brect_text(const cl_text_state* state, const char*, int n, cl_point position, cl_rect* out,
                const cl_rect* extent)
{
    const cl_text_attrs& a = state->attrs;
    int y_up, x_right;
    extent_flags(extent, &y_up, &x_right);
    cl_rect box = {0, 0, 0, 0};
    get_text_rect(&box, n, a.text_path, a.char_height, a.char_expansion, a.char_spacing);
    cl_point align = {0, 0};
    get_align_point(&box, &align, a.align_h, a.align_v, a.text_path);
    place_box(&box, align, a.base_vector, y_up, position);
    *out = box;
}

int set_app_text(cl_text_state* state, const char*, int n, const cl_point* start, cl_rect* target,
                 const cl_rect* extent)
{
    const cl_text_attrs& a = state->attrs;
    cl_app_text& app = state->app;
    cl_rect box = {0, 0, 0, 0};
    get_text_rect(&box, n, a.text_path, a.char_height, a.char_expansion, a.char_spacing);
    if (start) {
        app.count = 0;
        app.box = box;
        app.start = *start;
        extent_flags(extent, &app.y_up, &app.x_right);
        app.align_h = a.align_h;
        app.align_v = a.align_v;
        app.text_path = a.text_path;
        app.base_vector = a.base_vector;
    } else {
        if (app.count >= CL_MAX_APP_PIECES)
            return 0;
        add_text_rect(&app.box, n, a.text_path, a.char_height, a.char_expansion, a.char_spacing);
    }
    app.pieces[app.count++] = {box, target};
    return 1;
}

void brect_app_text(cl_text_state* state)
{
    cl_app_text& app = state->app;
    if (app.count == 0)
        return;
    cl_point align = {0, 0};
    get_align_point(&app.box, &align, app.align_h, app.align_v, app.text_path);
    for (int i = 0; i < app.count; i++) {
        cl_rect box = app.pieces[i].box;
        place_box(&box, align, app.base_vector, app.y_up, app.start);
        if (app.pieces[i].target)
            *app.pieces[i].target = box;
    }
    app.count = 0;
}

} // namespace cgm
