// The writer's attribute state, read and set in the same order of values.
#include "cgmlib/eps/eps.h"

namespace cgm {

namespace {

// c must point to three components, in the order red, green, blue.
void get_rgb(const double* c, double* r, double* g, double* b)
{
    *r = c[0];
    *g = c[1];
    *b = c[2];
}

void set_rgb(double* c, double r, double g, double b)
{
    c[0] = r;
    c[1] = g;
    c[2] = b;
}

} // namespace

// The getters store through every pointer unchecked, so the caller needs room for each value. What
// they return can be passed back to the matching setter, which lets a caller save and restore a
// group of attributes.
void eps_line_attrs(const eps_writer* w, int32_t* type, double* width, double* r, double* g,
                    double* b)
{
    *type = w->line_type;
    *width = w->line_width;
    get_rgb(w->line_color, r, g, b);
}

// The setters only change the record and write nothing to the output; primitives written earlier
// keep their look. Values are stored without a range check.
void eps_set_line_attrs(eps_writer* w, int type, double width, double r, double g, double b)
{
    w->line_type = type;
    w->line_width = width;
    set_rgb(w->line_color, r, g, b);
}

// The pattern and hatch indices are both returned whatever the interior style is, so the caller
// has to look at the style to know which one applies.
void eps_fill_attrs(const eps_writer* w, int32_t* style, int32_t* pattern, int32_t* hatch,
                    double* r, double* g, double* b)
{
    *style = w->interior_style;
    *pattern = w->pattern_index;
    *hatch = w->hatch_index;
    get_rgb(w->fill_color, r, g, b);
}

// The one fill colour serves all the interior styles.
void eps_set_fill_attrs(eps_writer* w, int style, int pattern, int hatch, double r, double g,
                        double b)
{
    w->interior_style = style;
    w->pattern_index = pattern;
    w->hatch_index = hatch;
    set_rgb(w->fill_color, r, g, b);
}

// Visibility is held apart from type and width, so an edge that is switched off keeps its other
// attributes.
void eps_edge_attrs(const eps_writer* w, int32_t* type, double* width, int32_t* vis, double* r,
                    double* g, double* b)
{
    *type = w->edge_type;
    *width = w->edge_width;
    *vis = w->edge_vis;
    get_rgb(w->edge_color, r, g, b);
}

// The whole group is replaced; to change one value, read the others first with eps_edge_attrs and
// pass them back.
void eps_set_edge_attrs(eps_writer* w, int type, double width, int vis, double r, double g,
                        double b)
{
    w->edge_type = type;
    w->edge_width = width;
    w->edge_vis = vis;
    set_rgb(w->edge_color, r, g, b);
}

void eps_marker_attrs(const eps_writer* w, int32_t* type, double* size, double* r, double* g,
                      double* b)
{
    *type = w->marker_type;
    *size = w->marker_size;
    get_rgb(w->marker_color, r, g, b);
}

// Marker colour and size are separate from those of lines and text, so setting one group leaves
// the others alone.
void eps_set_marker_attrs(eps_writer* w, int type, double size, double r, double g, double b)
{
    w->marker_type = type;
    w->marker_size = size;
    set_rgb(w->marker_color, r, g, b);
}

// The two direction vectors are rebuilt from the pairs of doubles in the record.
void eps_text_attrs(const eps_writer* w, int32_t* font, int32_t* align_h, int32_t* align_v,
                    double* height, double* expansion, double* spacing, int32_t* path,
                    cl_vector* up, cl_vector* base, double* r, double* g, double* b)
{
    *font = w->text_font;
    *align_h = w->text_align_h;
    *align_v = w->text_align_v;
    *height = w->char_height;
    *expansion = w->char_expansion;
    *spacing = w->char_spacing;
    *path = w->text_path;
    *up = {w->char_up[0], w->char_up[1]};
    *base = {w->char_base[0], w->char_base[1]};
    get_rgb(w->text_color, r, g, b);
}

void eps_set_text_attrs(eps_writer* w, int font, int align_h, int align_v, double height,
                        double expansion, double spacing, int path, const cl_vector* up,
                        const cl_vector* base, double r, double g, double b)
{
    w->text_font = font;
    w->text_align_h = align_h;
    w->text_align_v = align_v;
    w->char_height = height;
    w->char_expansion = expansion;
    w->char_spacing = spacing;
    w->text_path = path;
    // The components are copied, so the caller's vectors may go away afterwards. Both pointers
    // must be valid, and the lengths are kept as given, not normalized.
    w->char_up[0] = up->x;
    w->char_up[1] = up->y;
    w->char_base[0] = base->x;
    w->char_base[1] = base->y;
    set_rgb(w->text_color, r, g, b);
}

} // namespace cgm
