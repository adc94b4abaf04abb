// The object-building driver: the interpreter's slots that turn each element into a record
// of the model, with the attributes in force, its bounding rectangle, filed in its list and
// handed to the load hook.
#pragma once

#include "cgmlib/cgmi/cgmi_types.h"
#include "cgmlib/meta/meta.h"
#pragma GCC visibility push(default)

namespace cgm {

extern const cgm_driver_table meta_driver_table;
// Every slot null: the information query stops after the first picture's body.
extern const cgm_driver_table meta_first_pict_driver_table;

// Settings of every load; what one load builds is kept in its run (meta_run.h).
namespace meta_builder {
extern cgm_load_func cgm_load_obj_func;
extern int meta_cell_array_pm;
} // namespace meta_builder

void do_obj_setup(cgm_obj* obj);
void set_obj_attrs(cgm_obj* obj);

// Records copied from the interpreter state while the element is read.
cgm_color_table_rec* make_cgm_color_table(int start_index, int end_index);
cgm_cell_array_rec* make_cgm_cell_array_pm(const cgm_point_value* p, const cgm_point_value* q,
                                           const cgm_point_value* r, int nx, int ny,
                                           const cgm_cell_list* list, int rep_mode);
cgm_cell_array_rec* make_cgm_cell_array(const cgm_point_value* p, const cgm_point_value* q,
                                        const cgm_point_value* r, int nx, int ny,
                                        const cgm_cell_list* list, int rep_mode);
// Takes over the interpreter's raw cell buffer.
cgm_cell_array_rec* make_cgm_cell_array_char(const cgm_point_value* p, const cgm_point_value* q,
                                             const cgm_point_value* r, int nx, int ny, void* raw,
                                             int rep_mode);

} // namespace cgm
#pragma GCC visibility pop
