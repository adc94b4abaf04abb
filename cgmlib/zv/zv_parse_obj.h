// The state of a replay and the replay of one object, shared by the replay's files.
#pragma once

#include "cgmlib/zv/zv_parse.h"

namespace cgm {

namespace zv_replay {

// Rows of the driver table by element class.
constexpr int kStructRow = 0;
constexpr int kControlRow = 2;
constexpr int kPrimRow = 3;
constexpr int kAttrRow = 4;

// What one replay sends through: the display's table and the attributes last sent. Each
// replay, and each load that draws, has its own: one started from a slot of another leaves
// the other's as it was.
struct replay_state {
    cgm_slot (*table)[CGM_DRIVER_SLOTS];
    cgm_line_attrs line;
    cgm_marker_attrs marker;
    cgm_fill_attrs fill;
    cgm_edge_attrs edge;
    cgm_text_attrs text;
    // A group not sent yet is sent whole at its next use.
    bool line_sent, marker_sent, fill_sent, edge_sent, text_sent;
    replay_state* outer;
};

// Makes r the replay in use, on top of the one in use before; replay_end gives that back.
void replay_begin(replay_state* r);
void replay_end(replay_state* r);
// The replay in use; outside every replay, one that belongs to none.
replay_state& replay_current();
// No replay in use or interrupted sends through table any more (the table is going).
void replay_forget_table(cgm_slot (*table)[CGM_DRIVER_SLOTS]);

// The slot of the table in use for (row, id), as its signature, or null.
template <class Slot>
Slot slot(int row, int id)
{
    cgm_slot(*table)[CGM_DRIVER_SLOTS] = replay_current().table;
    return table ? reinterpret_cast<Slot>(table[row][id - 1]) : nullptr;
}

// Every group of attributes is sent whole at its next use.
void send_all_attrs_next();
void parse_line_attrs(zv* view, const cgm_line_attrs& a);
void parse_marker_attrs(zv* view, const cgm_marker_attrs& a);
void parse_fill_attrs(zv* view, const cgm_fill_attrs& a);
void parse_edge_attrs(zv* view, const cgm_edge_attrs& a);
void parse_text_attrs(zv* view, const cgm_text_attrs& a);

void parse_obj(zv* view, cgm_obj* obj);

} // namespace zv_replay

} // namespace cgm
