// A run of the interpreter set aside while another runs: a metafile loaded from a slot of
// another load reads its own file with a state of its own, and the first run then goes on
// where it stopped.
#pragma once
#pragma GCC visibility push(default)

namespace cgm {

struct cgm_suspended_run;

// Takes the state of the run in progress out of the interpreter, which is then as before any
// run; null when there is no memory for it (the caller must not start another run then).
cgm_suspended_run* cgm_suspend_run();
// Frees what the runs in between left in the interpreter and puts the suspended run back.
void cgm_resume_run(cgm_suspended_run* run);

} // namespace cgm
#pragma GCC visibility pop
