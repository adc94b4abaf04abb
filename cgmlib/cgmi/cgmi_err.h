// Reporting of the interpreter: one installable hook receives every problem; the standard
// hook prints a report in verbose mode and hands general conditions to the fatal-error hooks.
//
// Hook codes and their further arguments:
//   >= 0  numbered error of an element     element class (int), element id (int)
//   -1    not a valid CGM file             0, 0
//   -2    out of memory                    0, 0
//   -3    error without message            0, 0
//   -4    message                          the formatted text (const char*)
//   -10   64-bit reals not supported       0, 0
#pragma once

#include <cstdio>
#pragma GCC visibility push(default)

namespace cgm {

using cgm_err_hook = int (*)(int code, ...);


constexpr int CGM_ERRORS = 135;
extern const char* const cgm_error_array[CGM_ERRORS];
extern const char* const cgm_error_locator[8][37];
extern const char* const cgm_class_names[8];

void cgm_install_err_func(cgm_err_hook hook);
int cgm_log_error(int cls, int id, int error);
int cgm_err_not_valid();
int cgm_err_no_mem();
int cgm_err_nomsg();
int cgm_err_no_64_bit();
void cgm_err_msg(const char* format, ...) __attribute__((format(printf, 1, 2)));
void init_cgmi(int verbose);
void cgm_set_verbose(int verbose);
int cgm_err(const char* format, ...) __attribute__((format(printf, 1, 2)));
int cgm_print_error(int code, ...);

} // namespace cgm
#pragma GCC visibility pop
