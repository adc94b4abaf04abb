// The replay's module state and the replay of one object, shared by the replay's files.
#pragma once

#include "cgmlib/zv/zv_parse.h"

namespace cgm {

namespace zv_replay {

// Rows of the driver table by element class.
constexpr int kStructRow = 0;
constexpr int kControlRow = 2;
constexpr int kPrimRow = 3;
constexpr int kAttrRow = 4;

extern cgm_slot (*obj_driver_table)[CGM_DRIVER_SLOTS];

// The slot of the table in use for (row, id), as its signature, or null.
template <class Slot>
Slot slot(int row, int id)
{
    return obj_driver_table ? reinterpret_cast<Slot>(obj_driver_table[row][id - 1]) : nullptr;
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
