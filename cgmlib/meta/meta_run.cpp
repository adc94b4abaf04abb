/*
 * Keeps the runs in progress as a stack linked through outer and switches the interpreter's record
 * in step with it, so runs must end in reverse order.
 */
#include "cgmlib/meta/meta_run.h"

namespace cgm {

namespace {

meta_run* innermost = nullptr;

} // namespace

bool meta_run_begin(meta_run* run, cgm_metafile* meta)
{
    *run = meta_run {};
    run->meta = meta;
    run->interpreter = cgm_new_run();
    // Nothing is linked or switched yet, so a failed begin must not be paired with meta_run_end.
    if (!run->interpreter)
        return false;
    run->outer_interpreter = cgm_use_run(run->interpreter);
    run->outer = innermost;
    innermost = run;
    return true;
}

void meta_run_end(meta_run* run)
{
    innermost = run->outer;
    cgm_use_run(run->outer_interpreter);
    cgm_delete_run(run->interpreter);
    run->interpreter = nullptr;
}

meta_run* meta_run_current()
{
    return innermost;
}

void meta_run_forget(const cgm_metafile* meta, bool record)
{
    for (meta_run* r = innermost; r; r = r->outer) {
        if (r->meta != meta)
            continue;
        r->pict = nullptr;
        if (record)
            r->meta = nullptr;
    }
}

} // namespace cgm
