/*
 * Sets a run aside by moving the interpreter's state into a heap record and later moving it back.
 * cgm_suspend_run copies the fields out and zeroes the two metafile records, so that their strings
 * and patterns have a single owner. cgm_resume_run frees what the run in between left, copies the
 * fields back and deletes the record. Nested suspensions must be resumed in reverse order, the
 * latest first.
 */
#include "cgmlib/cgmi/cgmi_suspend.h"

#include <cstring>
#include <new>

#include "cgmlib/cgmi/cgmi_err.h"
#include "cgmlib/cgmi/cgmi_handlers.h"
#include "cgmlib/cgmi/cgmi_loop.h"
#include "cgmlib/cgmi/cgmi_state.h"

namespace cgm {

// Everything a run reads and writes between its first element and its last.
struct cgm_suspended_run {
    // A field added here also needs a line in transfer_all, which serves both directions. Without
    // it the member stays uninitialised and the running value is not restored.
    FILE* file;
    int16_t encoding_type;
    int16_t element_class;
    int32_t element_id;
    int32_t error_status;
    int32_t parameter_list_length;
    int32_t bytes_remaining;
    int32_t bytes_already_read;
    int32_t long_header;
    int16_t partition_flag;
    int32_t in_read_long_header;
    int16_t pad_flag;
    int16_t meta_def_rep_pad_flag;
    int32_t in_meta_def_rep;
    int32_t cgm_end_element;
    int32_t element_bytes_read;
    int32_t cgm_do_fill_extent;
    cgm_driver_table driver_table;
    int other_cells;
    cgm_err_hook err_func;
    int verbose;
    FILE* errout;
    // The records own their strings and patterns: moved here, never copied.
    cgm_meta_state meta_default_state;
    cgm_meta_state meta_state;
    int16_t state_register;
    int32_t range_table[CGM_RANGE_LISTS][CGM_RANGE_WORDS];
};

namespace {

// Moves every field between the interpreter and a record, in the direction `out` says.
template <class T>
void transfer(T& global, T& saved, bool out)
{
    // A plain assignment, so pointers are shared by both sides until one side is cleared or
    // deleted.
    if (out)
        saved = global;
    else
        global = saved;
}

void transfer_all(cgm_suspended_run& r, bool out)
{
    transfer(cgm, r.file, out);
    transfer(encoding_type, r.encoding_type, out);
    transfer(element_class, r.element_class, out);
    transfer(element_id, r.element_id, out);
    transfer(error_status, r.error_status, out);
    transfer(parameter_list_length, r.parameter_list_length, out);
    transfer(bytes_remaining, r.bytes_remaining, out);
    transfer(bytes_already_read, r.bytes_already_read, out);
    transfer(long_header, r.long_header, out);
    transfer(partition_flag, r.partition_flag, out);
    transfer(in_read_long_header, r.in_read_long_header, out);
    transfer(pad_flag, r.pad_flag, out);
    transfer(meta_def_rep_pad_flag, r.meta_def_rep_pad_flag, out);
    transfer(in_meta_def_rep, r.in_meta_def_rep, out);
    transfer(cgm_end_element, r.cgm_end_element, out);
    transfer(element_bytes_read, r.element_bytes_read, out);
    transfer(cgm_do_fill_extent, r.cgm_do_fill_extent, out);
    transfer(driver_table, r.driver_table, out);
    transfer(other_cells, r.other_cells, out);
    transfer(cgm_err_func, r.err_func, out);
    transfer(cgm_verbose, r.verbose, out);
    transfer(errout, r.errout, out);
    transfer(meta_default_state, r.meta_default_state, out);
    transfer(meta_state, r.meta_state, out);
    transfer(state_register, r.state_register, out);
    // Arrays cannot be assigned, so the table is copied as bytes, with source and destination
    // chosen by out.
    size_t ranges = sizeof range_table;
    std::memcpy(out ? r.range_table : range_table, out ? range_table : r.range_table, ranges);
}

} // namespace

cgm_suspended_run* cgm_suspend_run()
{
    // The two metafile records take over 512 KiB, hence the heap. A failure returns before
    // anything has been moved, and the current run is untouched.
    auto* run = new (std::nothrow) cgm_suspended_run;
    if (!run)
        return nullptr;
    transfer_all(*run, true);
    // The next run's defaults free the records they find: these now belong to the suspended run.
    std::memset(&meta_default_state, 0, sizeof meta_default_state);
    std::memset(&meta_state, 0, sizeof meta_state);
    // The next run must not inherit these two flags from the point where this one stopped.
    cgm_do_fill_extent = 0;
    in_meta_def_rep = 0;
    return run;
}

void cgm_resume_run(cgm_suspended_run* run)
{
    // A null record leaves the interpreter as it is, without freeing its current state.
    if (!run)
        return;
    // Has to come before the transfer, which overwrites the pointers to these blocks.
    cgm_free_meta_state();
    transfer_all(*run, false);
    // Deletes the record alone; the strings and patterns it pointed to belong to the interpreter
    // again.
    delete run;
}

} // namespace cgm
