/*
 * Routes every problem through the one hook stored in cgm_run and supplies the standard hook that
 * prints it. Numbered element errors enter through cgm_log_error, general conditions through the
 * small cgm_err_ functions with negative codes, and formatted messages through cgm_err_msg. All
 * state lives in cgm_run, so it must point to a valid record before any call here, init_cgmi
 * included. The verbose flag silences only the printing in cgm_err; the standard hook still calls
 * the fatal-error functions for general conditions.
 */
#include "cgmlib/cgmi/cgmi_err.h"

#include <cstdarg>

#include "cgmlib/cgmi/cgmi_run.h"
#include "cgmlib/general/cgm_err.h"

namespace cgm {


// A null hook is ignored, so an installed hook can be replaced but not removed this way.
void cgm_install_err_func(cgm_err_hook hook)
{
    if (hook)
        cgm_run->cgm_err_func = hook;
}

// The hook takes the error number first and then class and id, so the arguments change order here.
// Without a hook the problem is dropped and the result is 0.
int cgm_log_error(int cls, int id, int error)
{
    return cgm_run->cgm_err_func ? cgm_run->cgm_err_func(error, cls, id) : 0;
}

namespace {

// Passes two zeros as class and id, so a hook that reads two ints after the code finds them for
// general conditions too.
int general(int code)
{
    return cgm_run->cgm_err_func ? cgm_run->cgm_err_func(code, 0, 0) : 0;
}

} // namespace

int cgm_err_not_valid()
{
    return general(-1);
}

int cgm_err_no_mem()
{
    return general(-2);
}

int cgm_err_nomsg()
{
    return general(-3);
}

int cgm_err_no_64_bit()
{
    return general(-10);
}

void cgm_err_msg(const char* format, ...)
{
    // vsnprintf cuts longer messages to 299 characters plus the terminating zero. The buffer lives
    // only during the hook call, so a hook must copy text it wants to keep.
    char text[300];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(text, sizeof text, format, ap);
    va_end(ap);
    if (cgm_run->cgm_err_func)
        cgm_run->cgm_err_func(-4, static_cast<const char*>(text));
}

void init_cgmi(int verbose)
{
    cgm_set_verbose(verbose);
    cgm_install_err_func(cgm_print_error);
}

void cgm_set_verbose(int verbose)
{
    cgm_run->cgm_verbose = verbose;
}

// Prints to errout, or to stderr when errout is null, and always returns 0. In quiet mode the
// arguments are not looked at.
int cgm_err(const char* format, ...)
{
    if (!cgm_run->cgm_verbose)
        return 0;
    va_list ap;
    va_start(ap, format);
    std::vfprintf(cgm_run->errout ? cgm_run->errout : stderr, format, ap);
    va_end(ap);
    return 0;
}

// Codes below -10 or above the table, and ids beyond it, print what is known and
// "unknown" for the rest.
int cgm_print_error(int code, ...)
{
    // The types fetched with va_arg must match what the callers pass for each code: a const char*
    // for -4, two ints in the default branch. A new code with other arguments needs its own case,
    // or the fetch is undefined behaviour.
    va_list ap;
    va_start(ap, code);
    int result = 0;
    switch (code) {
    case -10:
        cgm_err("\nERROR: This version of the interpreter cannot handle 64 bit float.\n\n");
        result = err_fatal_msg(7);
        break;
    case -4:
        cgm_err("%s", va_arg(ap, const char*));
        break;
    case -3:
        result = err_fatal_msg(7);
        break;
    case -2:
        result = err_fatal_val_msg(253, 7);
        break;
    case -1:
        cgm_err("   CGM ERROR: Not a valid CGM file.\n");
        result = err_fatal_val_msg(254, 7);
        break;
    default: {
        // Class must be fetched before id, the order in which cgm_log_error passes them. Code 78
        // with class 0 and id 3 prints "ERROR from class CGM_DELIMITER, in CGM_BEGIN_PICTURE." and
        // then the description of entry 78.
        int c = va_arg(ap, int);
        int i = va_arg(ap, int);
        cgm_err("ERROR ");
        if (c >= 0 && c <= 7) {
            // The bounds mirror the 8 by 37 locator table. Ids inside it can still hold a null
            // pointer, such as class 0 id 35, and these fall back to "unknown element" below. A
            // class outside 0..7 prints no location at all.
            const char* where = (i >= 0 && i <= 36) ? cgm_error_locator[c][i] : nullptr;
            cgm_err("%s", cgm_class_names[c]);
            cgm_err("%s.\n", where ? where : "unknown element");
        }
        const char* what =
            (code >= 0 && code < CGM_ERRORS) ? cgm_error_array[code] : "unknown error";
        cgm_err("Error description: %s\n\n", what);
        break;
    }
    }
    va_end(ap);
    return result;
}

} // namespace cgm
