// Typed readers: a value kind read at the precision the state gives, converted into value
// records. Each returns a status (0 all read, 27 end of data, else the reader's own error
// number) and leaves it in error_status.
#pragma once

#include "cgmlib/cgmi/cgmi_state.h"
#include "cgmlib/cgmi/cgmi_types.h"
#pragma GCC visibility push(default)

namespace cgm {

int cgm_get_integer(int count, int* out);
int cgm_get_index(int count, int* out);
int cgm_get_enumeration(int count, int* out);
int cgm_get_col_index(int count, int* out);
int cgm_get_col_direct(int count, cgm_rgb_value* out);
int cgm_get_colour(int count, cgm_colour_value* out);
int cgm_get_real(int count, cgm_real_value* out);
int cgm_get_vdc(int count, cgm_vdc_value* out);
int cgm_get_point(int count, cgm_point_value* out);
int cgm_get_string(cgm_string_value* out);
// How many points lie whole in what is left of the element's current partition (at least one:
// a point can also start there and end in the next).
int cgm_points_inside();

// The value of a fixed-point real read with `fraction_bits` bits of fraction.
double cgm_get_fixed_real_num(const cgm_fixed_pair* p, int fraction_bits);
int get_vdc(const cgm_vdc_value* v, double* out);
void get_point(const cgm_point_value* p, double* out);
// The VDC type of the picture being read (0 integer, 1 real), and a VDC's value under it as
// get_vdc gives it: for lists of points, with the type looked up once.
int cgm_current_vdc_type();
inline double cgm_vdc_as(const cgm_vdc_value& v, int vdc_type)
{
    return vdc_type == 0 ? double(v.int_value) : vdc_type == 1 ? v.value : 0;
}
int old_get_vdc(const cgm_vdc_value* v, double* out);
int cgm_check_range(int low, int value, int high);
int check_range(int row, int value);

// The record whose precisions the readers use now.
cgm_meta_state* cgm_reading_state();

} // namespace cgm
#pragma GCC visibility pop
