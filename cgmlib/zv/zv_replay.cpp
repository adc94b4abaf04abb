// The replays in use, innermost first.
#include "cgmlib/zv/zv_parse_obj.h"

namespace cgm {

namespace zv_replay {

namespace {

// Slots called outside every replay send through this one.
replay_state idle = {};
replay_state* innermost = &idle;

} // namespace

void replay_begin(replay_state* r)
{
    *r = replay_state {};
    r->outer = innermost;
    innermost = r;
}

void replay_end(replay_state* r)
{
    if (innermost == r && r->outer)
        innermost = r->outer;
}

replay_state& replay_current()
{
    return *innermost;
}

void replay_forget_table(cgm_slot (*table)[CGM_DRIVER_SLOTS])
{
    for (replay_state* r = innermost; r; r = r->outer)
        if (r->table == table)
            r->table = nullptr;
}

} // namespace zv_replay

} // namespace cgm
