// The PostScript operators the primitive writers are made of.
#include <cmath>

#include "cgmlib/eps/eps.h"
#include "cgmlib/eps/eps_num.h"

namespace cgm {

void eps_out_newpath(FILE* f)
{
    std::fputs("np\n", f);
}

void eps_out_pts(FILE* f, const cl_point* pts, int n)
{
    if (!pts || n < 1)
        return;
    eps_out_newpath(f);
    // Made after np is written, since its text waits in its own buffer; the destructor flushes it,
    // so whatever the caller writes next follows the points.
    EpsText text(f);
    text.number(pts[0].x);
    text.number(pts[0].y);
    text.word("moveto\n");
    for (int i = 1; i < n; i++) {
        text.number(pts[i].x);
        text.number(pts[i].y);
        text.word("li ");
        if (i % 4 == 0)
            text.word("\n");
    }
    // Ends a row left open: with six points the fifth li stands alone after the break at i = 4,
    // while one or five points have ended on a break already.
    if (n % 4 != 1)
        text.word("\n");
}

// The corners wait on the operand stack and rect takes the last one first: it starts at (p2.x,
// p1.y), then runs to (p2.x, p2.y), (p1.x, p2.y) and (p1.x, p1.y).
void eps_out_rect(FILE* f, const cl_point* p1, const cl_point* p2)
{
    eps_out_newpath(f);
    eps_put2(f, {p1->x, p1->y, p1->x, p2->y}, "");
    eps_put2(f, {p2->x, p2->y, p2->x, p1->y}, "rect\n");
}

void eps_out_clip_rect(FILE* f, const cl_point* p1, const cl_point* p2)
{
    eps_out_newpath(f);
    eps_put2(f, {p1->x, p1->y}, "moveto\n");
    eps_put2(f, {p1->x, p2->y}, "li\n");
    eps_put2(f, {p2->x, p2->y}, "li\n");
    eps_put2(f, {p2->x, p1->y}, "li\n");
    std::fputs("closepath\nclip\n\n", f);
}

void eps_out_rgb(FILE* f, double r, double g, double b)
{
    eps_put2(f, {r, g, b}, "srgb\n");
}

void eps_out_linewidth(FILE* f, double w)
{
    eps_put2(f, {w}, "slw\n");
}

// A type outside 1 to 5 is drawn as ln_1; eps_interior counts on this when it passes 0.
void eps_out_line_style(FILE* f, int type)
{
    static const char* const styles[] = {"ln_1 ", "ln_2 ", "ln_3 ", "ln_4 ", "ln_5 "};
    std::fputs(type >= 1 && type <= 5 ? styles[type - 1] : styles[0], f);
}

// eoclip narrows the clip until a grestore, so the caller must hold a gsave around this. The lines
// take the colour already set, and indices 5 and 6 draw two sets that cross.
void eps_out_hatch(FILE* f, int index)
{
    static const char* const hatches[] = {"eoclip horz\n",      "eoclip vert\n",
                                          "eoclip pslp\n",      "eoclip nslp\n",
                                          "eoclip horz vert\n", "eoclip pslp nslp\n"};
    std::fputs(index >= 1 && index <= 6 ? hatches[index - 1] : hatches[0], f);
}

void eps_out_pattern(FILE* f, int index)
{
    eps_out_hatch(f, index);
}

void eps_out_marker_type(FILE* f, int type)
{
    static const char* const markers[] = {"mk_dot", "mk_plus", "mk_star", "mk_circle", "mk_cross"};
    if (type >= 1 && type <= 5)
        std::fprintf(f, "%s \n", markers[type - 1]);
}

void eps_out_begin_page(FILE* f, int n)
{
    std::fprintf(f, "\n%%%%Page: \"%d\" %d\n", n, n);
}

void eps_out_end_page(FILE* f, int n)
{
    std::fprintf(f, "\n%%%%EndPage: \"%d\" %d\n", n, n);
}

void eps_out_translate_matrix(FILE* f, double x, double y)
{
    eps_put2(f, {x, y}, "tl\n");
}

void eps_out_rotate_matrix(FILE* f, double radians)
{
    eps_put2(f, {radians / CL_DEG}, "rotate\n");
}

// The values enter the matrix as tangents, not angles: a = 0.5 takes the point (10, 0) to (10, 5).
void eps_out_skew_matrix(FILE* f, double a, double b)
{
    if (std::fabs(a) >= CL_TOL)
        std::fprintf(f, "[ 1.0 %.2lf 0.0 1.0 0.0 0.0 ] concat\n", a);
    if (std::fabs(b) >= CL_TOL)
        std::fprintf(f, "[ 1.0 0.0 %.2lf 1.0 0.0 0.0 ] concat\n", b);
}

} // namespace cgm
