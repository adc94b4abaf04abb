// The state of one run of the interpreter over a metafile: everything it reads and writes
// between its first element and its last, in one record. The interpreter works on the record
// installed as cgm_run; a load owns a record of its own and installs it while it runs, so a
// metafile loaded from a slot of another load neither sees nor disturbs the first one's state.
// Callers that run the interpreter themselves share the process's record.
//
// The interpreter's own business: nothing here is exported from the library (its users
// reach the metafile's state through cgmi_state.h).
#pragma once

#include <cstdint>
#include <cstdio>

#include "cgmlib/cgmi/cgmi_err.h"
#include "cgmlib/cgmi/cgmi_state.h"
#include "cgmlib/cgmi/cgmi_types.h"

namespace cgm {

struct cgm_run_state {
    // reading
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
    // Parameter bytes read from the current element, over all its partitions.
    int32_t element_bytes_read;
    int32_t cgm_do_fill_extent;
    cgm_driver_table driver_table;
    // Raw-cell mode of CELL ARRAY; nothing in the system sets it.
    int other_cells;
    // reporting
    cgm_err_hook cgm_err_func;
    int cgm_verbose;
    FILE* errout;
    // what the metafile has said; the records own their strings and patterns
    cgm_meta_state meta_default_state;
    cgm_meta_state meta_state;
    int16_t state_register = METACLOSE;
    int32_t range_table[CGM_RANGE_LISTS][CGM_RANGE_WORDS];
};

// The record the interpreter works on; never null.
extern cgm_run_state* cgm_run;

// A record as before any run (zero-filled, no metafile state); null without memory.
cgm_run_state* cgm_new_run();
// Frees the record and what its metafile state owns; the process's record is not given here.
void cgm_delete_run(cgm_run_state* run);
// Installs run as cgm_run and returns the record installed before.
cgm_run_state* cgm_use_run(cgm_run_state* run);

} // namespace cgm
