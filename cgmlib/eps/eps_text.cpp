// Text strings: a standard font by index, size, colour, rotation from the base vector, a
// stretch from the expansion, set along a row or a column from the alignment point of the
// string's text box.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "cgmlib/eps/eps.h"
#include "cgmlib/general/cgm_angle.h"
#include "cgmlib/general/cgm_err.h"
#include "cgmlib/general/cgm_textbox.h"

namespace cgm {

namespace {

char* reversed(const char* text)
{
    size_t n = std::strlen(text);
    char* r = static_cast<char*>(std::malloc(n + 1));
    if (!r)
        return nullptr;
    for (size_t i = 0; i < n; i++)
        r[i] = text[n - 1 - i];
    r[n] = '\0';
    return r;
}

// The literal of the text's bytes in reverse order.
char* reversed_literal(const char* text)
{
    char* r = reversed(text);
    char* lit = r ? epsi_string(r) : nullptr;
    std::free(r);
    return lit;
}

} // namespace

char* epsi_string(const char* text)
{
    size_t n = std::strlen(text);
    char* out = static_cast<char*>(std::malloc(2 * n + 3));
    if (!out)
        return nullptr;
    size_t j = 0;
    out[j++] = '(';
    for (size_t i = 0; i < n; i++) {
        if (text[i] == '(' || text[i] == ')' || text[i] == '\\')
            out[j++] = '\\';
        out[j++] = text[i];
    }
    out[j++] = ')';
    out[j] = '\0';
    return out;
}

void eps_out_font(FILE* f, int index)
{
    std::fprintf(f, "font_%d ", index >= 1 && index <= 8 ? index : 1);
}

namespace {

// Where a string starts against its position, in the text's own frame (x along the base,
// characters h wide): the alignment point of the text box the model bounds it by, so that
// the ink lies in that box. A row is measured by the printer's font, a column is one
// character wide.
struct TextPlace {
    double width_share; // of the row's printed width, left of the position
    double x, y;        // the column's centre line; the first baseline
};

TextPlace text_place(const eps_writer* w, int n, double h)
{
    int path = w->text_path;
    cl_rect box = {0, 0, 0, 0};
    get_text_rect(&box, n, path, h, 1, w->char_spacing);
    cl_point a = {0, 0};
    get_align_point(&box, &a, w->text_align_h, w->text_align_v, path);
    TextPlace p = {0, 0, 0.0 - a.y}; // +0 when on the baseline
    if (path == 2 || path == 3)
        p.x = box.x2 / 2 - a.x;
    else if (box.x2 > 0)
        p.width_share = a.x / box.x2;
    return p;
}

// The text's own frame on the page: x along the base vector, y along the up vector (on the
// clockwise side of the base for a mirrored orientation or extent); a vector without length
// gives the upright one.
struct TextFrame {
    double bx, by, ux, uy;
};

TextFrame text_frame(const eps_writer* w)
{
    double b = std::hypot(w->char_base[0], w->char_base[1]);
    TextFrame t = {1, 0, 0, 1};
    if (b > 0)
        t = {w->char_base[0] / b, w->char_base[1] / b, -w->char_base[1] / b, w->char_base[0] / b};
    double u = std::hypot(w->char_up[0], w->char_up[1]);
    if (u > 0) {
        t.ux = w->char_up[0] / u;
        t.uy = w->char_up[1] / u;
    }
    return t;
}

} // namespace

void eps_text(eps_writer* w, const cl_point* position, int final, const char* text)
{
    if (!text || !final)
        return;
    int path = w->text_path;
    // A path to the left or down sets the last character first along the row or column.
    char* lit = path == 1 || path == 3 ? reversed_literal(text) : epsi_string(text);
    if (!lit) {
        err_fatal_msg(-1);
        return;
    }
    FILE* f = w->out;
    std::fprintf(f, "gsave\n%.2lf %.2lf tl\n", position->x, position->y);
    TextFrame t = text_frame(w);
    if (t.bx != 1 || t.by != 0 || t.ux != 0 || t.uy != 1)
        std::fprintf(f, "[%.4lf %.4lf %.4lf %.4lf 0 0] concat\n", t.bx, t.by, t.ux, t.uy);
    if (w->char_expansion != 1)
        std::fprintf(f, "%.2lf 1.00 scale\n", w->char_expansion);
    eps_out_font(f, w->text_font);
    eps_out_rgb(f, w->text_color[0], w->text_color[1], w->text_color[2]);
    double h = w->char_height;
    std::fprintf(f, "%.2lf set_height\n", h);
    TextPlace p = text_place(w, int(std::strlen(text)), h);
    if (path == 2 || path == 3)
        std::fprintf(f, "%s %.2lf %.2lf %.2lf column_text\ngrestore\n", lit,
                     h + w->char_spacing, p.x, p.y);
    else
        std::fprintf(f, "%s %.2lf %.2lf %.2lf row_text\ngrestore\n", lit, w->char_spacing,
                     p.width_share, p.y);
    std::free(lit);
}

} // namespace cgm
