// The state of one run of the interpreter over a metafile (a load, or the information query):
// the record being built and its current picture. A run started from a hook of another run,
// a metafile loaded while another is drawn for instance, gets a state of its own; the
// interpreter's run and the text boxes in progress of the other are set aside meanwhile and
// come back when it ends.
#pragma once

#include "cgmlib/cgmi/cgmi_suspend.h"
#include "cgmlib/general/cgm_textbox.h"
#include "cgmlib/meta/meta_types.h"

namespace cgm {

struct meta_run {
    cgm_metafile* meta; // the record being built; null for the information query
    cgm_pict* pict; // its current picture
    meta_run* outer; // the run this one interrupts, or null
    cgm_suspended_run* outer_interpreter;
    cl_text_attrs outer_text_attrs;
    cl_app_text outer_app_text;
};

// Starts a run for meta on top of any in progress; false (nothing started) when an
// interrupted run cannot be set aside.
bool meta_run_begin(meta_run* run, cgm_metafile* meta);
// Ends the innermost run, which must be `run`, and gives the interrupted one back.
void meta_run_end(meta_run* run);
// The innermost run, or null.
meta_run* meta_run_current();
// Every run building meta forgets it (the record is going) or only its pictures.
void meta_run_forget(const cgm_metafile* meta, bool record);

} // namespace cgm
