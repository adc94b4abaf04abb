/*
 * Bounds text by building an upright box at the origin, finding the alignment point in it, then
 * turning and shifting the box so that this point lands on the text position. A single string is
 * done at once by brect_text. An appended text is gathered by set_app_text and bounded by
 * brect_app_text, because its alignment depends on the size of the whole. Until then the pieces
 * wait in the caller's state, and their targets must stay valid.
 */
#include "cgmlib/general/cgm_textbox.h"

#include <cmath>

#include "cgmlib/general/cgm_angle.h"

namespace cgm {

void get_text_rect(cl_rect* box, int n, int path, double h, double e, double s)
{
    if (path < 0 || path > 3)
        return;
    box->x1 = box->y1 = 0;
    // Characters advance by h * e + s along x, or by h + s along y. With n = 3, h = 10, e = 0.5
    // and s = 1 the box is 18 by 10 for path 0 and 5 by 33 for path 2.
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
    // The box grows along the path and takes the larger size across it.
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
    // Alignment 0 is settled by the path: x1 for path 0, x2 for path 1, the middle otherwise;
    // vertically the line above y2 for path 3, else y1.
    if (halign == 0)
        halign = path == 0 ? 1 : (path == 1 ? 3 : 2);
    if (valign == 0)
        valign = path == 3 ? 1 : 4;
    // Alignments 1 and 5 lie outside the box: at height 10 they give y = 12.5 and y = -2.5.
    double quarter = (box->y2 - box->y1) / 4;
    switch (halign) {
    case 1:
        point->x = box->x1;
        break;
    case 2:
        // Half the width is the middle only because the box starts at 0, as get_text_rect and
        // add_text_rect leave it.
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

namespace {

// A vector's direction; the fallback for a vector without length.
cl_vector unit(cl_vector v, cl_vector fallback)
{
    double length = std::hypot(v.x, v.y);
    return length > 0 ? cl_vector {v.x / length, v.y / length} : fallback;
}

// Moves a box from its alignment point to the text position, its x along the base vector
// and its y along the up vector; the result is the rectangle around it.
void place_box(cl_rect* box, cl_point align, cl_vector base, cl_vector up, cl_point position)
{
    cl_vector b = unit(base, {1, 0});
    // Without an up vector, the base turned by a quarter stands in. Both vectors count by
    // direction only, and they need not be perpendicular, so all four corners are mapped.
    cl_vector u = unit(up, {-b.y, b.x});
    const cl_point corners[4] = {
        {box->x1, box->y1}, {box->x1, box->y2}, {box->x2, box->y2}, {box->x2, box->y1}};
    cl_rect r = {0, 0, 0, 0};
    for (int i = 0; i < 4; i++) {
        double along = corners[i].x - align.x, across = corners[i].y - align.y;
        double x = position.x + along * b.x + across * u.x;
        double y = position.y + along * b.y + across * u.y;
        // The first corner seeds the result; starting from zeros would pull the origin in. An 18
        // by 10 box aligned at (0, 0), with base (0, 1), no up vector and position (100, 50),
        // becomes (90, 50) to (100, 68).
        r = i == 0 ? cl_rect {x, y, x, y}
                   : cl_rect {std::fmin(r.x1, x), std::fmin(r.y1, y), std::fmax(r.x2, x),
                              std::fmax(r.y2, y)};
    }
    *box = r;
}

} // namespace

void brect_text(const cl_text_state* state, const char*, int n, cl_point position, cl_rect* out)
{
    const cl_text_attrs& a = state->attrs;
    cl_rect box = {0, 0, 0, 0};
    get_text_rect(&box, n, a.text_path, a.char_height, a.char_expansion, a.char_spacing);
    cl_point align = {0, 0};
    get_align_point(&box, &align, a.align_h, a.align_v, a.text_path);
    place_box(&box, align, a.base_vector, a.up_vector, position);
    *out = box;
}

int set_app_text(cl_text_state* state, const char*, int n, const cl_point* start, cl_rect* target)
{
    const cl_text_attrs& a = state->attrs;
    cl_app_text& app = state->app;
    cl_rect box = {0, 0, 0, 0};
    get_text_rect(&box, n, a.text_path, a.char_height, a.char_expansion, a.char_spacing);
    // A start drops any unfinished text and fixes alignment, path and vectors for the whole; later
    // pieces add only their size.
    if (start) {
        app.count = 0;
        app.box = box;
        app.start = *start;
        app.align_h = a.align_h;
        app.align_v = a.align_v;
        app.text_path = a.text_path;
        app.base_vector = a.base_vector;
        app.up_vector = a.up_vector;
    } else {
        // Tested before the joint box grows, so a refused piece does not shift the alignment of
        // the others.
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
        place_box(&box, align, app.base_vector, app.up_vector, app.start);
        if (app.pieces[i].target)
            *app.pieces[i].target = box;
    }
    // With the count at 0 a second call does nothing, and the old targets are not written again.
    app.count = 0;
}

} // namespace cgm
