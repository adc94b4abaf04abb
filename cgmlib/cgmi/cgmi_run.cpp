/*
 * Owns the run records and the pointer to the current one, which cgm_use_run keeps from becoming
 * null by falling back to the static record.
 */
#include "cgmlib/cgmi/cgmi_run.h"

#include <new>

namespace cgm {

namespace {

// The record of callers that run the interpreter themselves.
cgm_run_state process_run;

} // namespace

cgm_run_state* cgm_run = &process_run;

cgm_run_state* cgm_new_run()
{
    return new (std::nothrow) cgm_run_state();
}

void cgm_delete_run(cgm_run_state* run)
{
    if (!run || run == &process_run)
        return;
    // The run is made current because cgm_free_meta_state takes no argument.
    cgm_run_state* outer = cgm_use_run(run);
    cgm_free_meta_state();
    // Deleting the current run leaves the static record in use.
    cgm_use_run(outer == run ? &process_run : outer);
    delete run;
}

cgm_run_state* cgm_use_run(cgm_run_state* run)
{
    cgm_run_state* before = cgm_run;
    cgm_run = run ? run : &process_run;
    return before;
}

} // namespace cgm
