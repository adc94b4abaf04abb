// The state of one run of the interpreter over a metafile (a load, or the information query):
// the record being built, its current picture and the interpreter's own record for the run.
// A run started from a hook of another run, a metafile loaded while another is drawn for
// instance, works on records of its own; the other's interpreter record is set aside meanwhile
// and comes back when it ends.
#pragma once

#include "cgmlib/cgmi/cgmi_run.h"
#include "cgmlib/general/cgm_textbox.h"
#include "cgmlib/meta/meta_types.h"

namespace cgm {

struct meta_run {
    cgm_metafile* meta; // the record being built; null for the information query
    cgm_pict* pict; // its current picture
    meta_run* outer; // the run this one interrupts, or null
    cgm_run_state* interpreter; // owned
    cgm_run_state* outer_interpreter; // the record installed before
    cl_text_state text; // the boxes of its texts in progress
};

// Starts a run for meta on top of any in progress; false (nothing started) when there is no
// memory for its interpreter record.
bool meta_run_begin(meta_run* run, cgm_metafile* meta);
// Ends the innermost run, which must be `run`, and gives the interrupted one back.
void meta_run_end(meta_run* run);
// The innermost run, or null.
meta_run* meta_run_current();
// Every run building meta forgets it (the record is going) or only its pictures.
void meta_run_forget(const cgm_metafile* meta, bool record);

} // namespace cgm
