// Attribute caching of the replay: a value reaches the driver when it differs from the one
// last sent, or when its group is to be sent whole; colours compare by red, green and blue.
#include "cgmlib/zv/zv_parse_obj.h"

namespace cgm {

namespace zv_replay {

namespace {

bool rgb_differs(const cl_color_spec& a, const cl_color_spec& b)
{
    return a.red != b.red || a.green != b.green || a.blue != b.blue;
}

// The caller decides whether the value goes out; the table is asked for a slot only then. A null
// slot drops the value, yet the caller still records it as sent.
void send_int(zv* view, int id, bool send, int v)
{
    if (!send)
        return;
    if (auto s = slot<zv_slot_int>(kAttrRow, id))
        s(view, v);
}

void send_double(zv* view, int id, bool send, double v)
{
    if (!send)
        return;
    if (auto s = slot<zv_slot_double>(kAttrRow, id))
        s(view, v);
}

// The colour is taken by value, so the slot gets a pointer to a copy that lives for this call only
// and cannot alter the model or the remembered attributes.
void send_color(zv* view, int id, bool send, cl_color_spec v)
{
    if (!send)
        return;
    if (auto s = slot<zv_slot_color>(kAttrRow, id))
        s(view, &v);
}

} // namespace

// Only the flags are cleared. The remembered values stay but no longer count, because a group
// whose flag is false is sent without relying on the comparison.
void send_all_attrs_next()
{
    replay_state& r = replay_current();
    r.line_sent = r.marker_sent = r.fill_sent = r.edge_sent = r.text_sent = false;
}

// With type 1 and width 2.0 sent last, an object with type 1, width 3.0 and the same colour causes
// one call, to slot 3.
void parse_line_attrs(zv* view, const cgm_line_attrs& a)
{
    replay_state& r = replay_current();
    // A reference into the replay state, not a copy: all comparisons have to come before the
    // assignment below. A slot that starts another replay leaves r and c alone, since that replay
    // has its own state.
    const cgm_line_attrs& c = r.line;
    bool all = !r.line_sent;
    send_int(view, 2, all || a.line_type != c.line_type, a.line_type);
    send_double(view, 3, all || a.line_width != c.line_width, a.line_width);
    send_color(view, 4, all || rgb_differs(a.line_color, c.line_color), a.line_color);
    r.line = a;
    r.line_sent = true;
}

void parse_marker_attrs(zv* view, const cgm_marker_attrs& a)
{
    replay_state& r = replay_current();
    const cgm_marker_attrs& c = r.marker;
    bool all = !r.marker_sent;
    send_int(view, 6, all || a.marker_type != c.marker_type, a.marker_type);
    send_double(view, 7, all || a.marker_size != c.marker_size, a.marker_size);
    send_color(view, 8, all || rgb_differs(a.marker_color, c.marker_color), a.marker_color);
    r.marker = a;
    r.marker_sent = true;
}

// Each value is compared by itself, so a changed hatch or pattern index is sent whatever the
// interior style is.
void parse_fill_attrs(zv* view, const cgm_fill_attrs& a)
{
    replay_state& r = replay_current();
    const cgm_fill_attrs& c = r.fill;
    bool all = !r.fill_sent;
    send_int(view, 22, all || a.interior_style != c.interior_style, a.interior_style);
    send_int(view, 24, all || a.hatch_index != c.hatch_index, a.hatch_index);
    send_int(view, 25, all || a.pattern_index != c.pattern_index, a.pattern_index);
    send_color(view, 23, all || rgb_differs(a.fill_color, c.fill_color), a.fill_color);
    r.fill = a;
    r.fill_sent = true;
}

// Type, width and colour are sent even while the edge is invisible; otherwise switching visibility
// on later would leave the driver with old values.
void parse_edge_attrs(zv* view, const cgm_edge_attrs& a)
{
    replay_state& r = replay_current();
    const cgm_edge_attrs& c = r.edge;
    bool all = !r.edge_sent;
    send_int(view, 27, all || a.edge_type != c.edge_type, a.edge_type);
    send_double(view, 28, all || a.edge_width != c.edge_width, a.edge_width);
    send_color(view, 29, all || rgb_differs(a.edge_color, c.edge_color), a.edge_color);
    send_int(view, 30, all || a.edge_vis != c.edge_vis, a.edge_vis);
    r.edge = a;
    r.edge_sent = true;
}

// Each group has its own flag and record, so a line drawn between two texts does not make the font
// index go out again.
void parse_text_attrs(zv* view, const cgm_text_attrs& a)
{
    replay_state& r = replay_current();
    const cgm_text_attrs& c = r.text;
    bool all = !r.text_sent;
    send_int(view, 10, all || a.font_index != c.font_index, a.font_index);
    send_double(view, 12, all || a.char_expansion != c.char_expansion, a.char_expansion);
    send_double(view, 13, all || a.char_spacing != c.char_spacing, a.char_spacing);
    send_color(view, 14, all || rgb_differs(a.text_color, c.text_color), a.text_color);
    send_double(view, 15, all || a.char_height != c.char_height, a.char_height);
    if (auto s = slot<zv_slot_orient>(kAttrRow, 16)) {
        cl_vector up = a.up_vector, base = a.base_vector;
        s(view, &up, &base);
    }
    send_int(view, 17, all || a.text_path != c.text_path, a.text_path);
    if (all || a.align_h != c.align_h || a.align_v != c.align_v)
        if (auto s = slot<zv_slot_align>(kAttrRow, 18))
            s(view, a.align_h, a.align_v, a.cont_align_h, a.cont_align_v);
    r.text = a;
    r.text_sent = true;
}

} // namespace zv_replay

} // namespace cgm
