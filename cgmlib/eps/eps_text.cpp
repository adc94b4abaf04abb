// Text strings: a standard font by index, size, colour, rotation from the base vector, a
// stretch from the expansion, and the path and alignments as prolog procedures.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "cgmlib/eps/eps.h"
#include "cgmlib/general/cgm_angle.h"
#include "cgmlib/general/cgm_err.h"

namespace cgm {

namespace {

const char* horizontal_align(int align_h, int path)
{
    switch (align_h) {
    case 0:
        return path == 1 ? "right_align" : path == 2 || path == 3 ? "center_align" : "left_align";
    case 2:
        return path == 2 || path == 3 ? "center_align2" : "center_align";
    case 3:
        return "right_align";
    default:
        return "left_align";
    }
}

void vertical_align(int align_v, int path, double height, const char* lit, char* out, size_t size)
{
    bool vertical = path == 2 || path == 3;
    switch (align_v) {
    case 0:
        if (path == 3)
            std::snprintf(out, size, "%.2lf top_align", height);
        else
            std::snprintf(out, size, "bottom_align");
        break;
    case 1:
        std::snprintf(out, size, "%.2lf top_align", height);
        break;
    case 2:
        if (vertical)
            std::snprintf(out, size, "%s stringwidth pop top_align", lit);
        else
            std::snprintf(out, size, "%.2lf top_align", height);
        break;
    case 3:
        if (vertical)
            std::snprintf(out, size, "%s stringwidth pop half_align2", lit);
        else
            std::snprintf(out, size, "%.2lf half_align", height);
        break;
    case 4:
        if (vertical)
            std::snprintf(out, size, "%s stringwidth pop top_align2", lit);
        else
            std::snprintf(out, size, "bottom_align");
        break;
    default:
        std::snprintf(out, size, "bottom_align");
        break;
    }
}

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

void eps_out_text_align(eps_writer*, int align_h, int align_v, int path, double height,
                        const char* ps_text, char* h_out, char* v_out, size_t v_size)
{
    std::snprintf(h_out, EPS_ALIGN_TEXT, "%s", horizontal_align(align_h, path));
    vertical_align(align_v, path, height, ps_text, v_out, v_size);
}

void eps_text(eps_writer* w, const cl_point* position, int final, const char* text)
{
    if (!text || !final)
        return;
    char* lit = epsi_string(text);
    int path = w->text_path;
    char* shown = path == 1 || path == 2 ? reversed_literal(text) : nullptr;
    size_t v_size = (lit ? std::strlen(lit) : 0) + EPS_ALIGN_TEXT;
    char* v = static_cast<char*>(std::malloc(v_size));
    if (!lit || !v || ((path == 1 || path == 2) && !shown)) {
        err_fatal_msg(-1);
        std::free(lit);
        std::free(shown);
        std::free(v);
        return;
    }
    FILE* f = w->out;
    double x = position->x, y = position->y;
    double rotation = get_angle(0, 0, w->char_base[0], w->char_base[1]) * 180 / CL_PI;
    std::fputs("gsave\n", f);
    if (rotation != 0) {
        std::fprintf(f, "%.2lf %.2lf tl %.2lf rotate\n", x, y, rotation);
        x = y = 0;
    }
    if (w->char_expansion != 1) {
        if (rotation != 0)
            std::fprintf(f, "%.2lf 1.00 scale\n", w->char_expansion);
        else
            std::fprintf(f, "%.2lf %.2lf tl %.2lf 1.00 scale\n", x, y, w->char_expansion);
        x = y = 0;
    }
    eps_out_font(f, w->text_font);
    eps_out_rgb(f, w->text_color[0], w->text_color[1], w->text_color[2]);
    std::fprintf(f, "%.2lf set_height\n", w->char_height);
    char h[EPS_ALIGN_TEXT];
    eps_out_text_align(w, w->text_align_h, w->text_align_v, path, w->char_height, lit, h, v,
                       v_size);
    if (path == 2 || path == 3) {
        std::fprintf(f, "%.2lf %.2lf start_text\n%s %s %s %.2lf %s vert_text\ngrestore\n", x, y,
                     "(i)", h, v, -(w->char_spacing + w->char_height), path == 2 ? shown : lit);
    } else {
        std::fprintf(f, "%.2lf %.2lf start_text\n%s path_right %s %s %.2lf text\ngrestore\n", x, y,
                     path == 1 ? shown : lit, h, v, w->char_spacing);
    }
    std::free(lit);
    std::free(shown);
    std::free(v);
}

} // namespace cgm
