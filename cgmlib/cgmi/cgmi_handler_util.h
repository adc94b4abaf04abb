// Steps every element handler shares: the target record, state checks and the reporting of
// refused elements and failed reads.
#pragma once

#include "cgmlib/cgmi/cgmi_state.h"

namespace cgm {

// The record an element writes: the defaults while METAFILE DEFAULTS REPLACEMENT runs.
cgm_meta_state& cgm_target();
// Reports error for (class, id); status 1.
int cgm_refuse(int cls, int id, int error);
// Reports a failed read's status; -1 at the end of the data (the run ends), else 1.
int cgm_read_failed(int cls, int id, int status);
// True when the state is one of the two given (second 0: only one); otherwise reports the
// state error of each, the first state's before the second's.
bool cgm_accept(int cls, int id, int s1, int s2 = 0);
// As cgm_accept, but skipped inside METAFILE DEFAULTS REPLACEMENT (classes 2, 3 and 5).
bool cgm_accept_embedded(int cls, int id, int s1, int s2 = 0);
// Reads and drops the rest of the element's parameter bytes: 0, or -1 when the data ends
// inside the element.
int cgm_drop_rest();
// Checks an RGB against the target record's colour value extent (cgm_check_range chain).
int cgm_check_rgb(int red, int green, int blue);

} // namespace cgm
