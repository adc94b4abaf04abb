/*
 * Gives element handlers their common steps: picking the record to write, testing the state,
 * turning failures into return codes and skipping unread parameters. A handler typically calls
 * cgm_accept first, then reads, and passes a nonzero read status to cgm_read_failed, whose result
 * it returns. Everything works on the shared cgm_run, so results depend on its state register and
 * its defaults-replacement flag at the moment of the call.
 */
#include "cgmlib/cgmi/cgmi_handler_util.h"

#include "cgmlib/cgmi/cgmi_err.h"
#include "cgmlib/cgmi/cgmi_loop.h"
#include "cgmlib/cgmi/cgmi_read.h"
#include "cgmlib/cgmi/cgmi_run.h"

namespace cgm {

// The choice is made on each call, so a reference kept while in_meta_def_rep changes still points
// to the earlier record.
cgm_meta_state& cgm_target()
{
    return cgm_run->in_meta_def_rep ? cgm_run->meta_default_state : cgm_run->meta_state;
}

// Unlike cgm_read_failed, this also leaves the error in error_status, where later code can see it.
int cgm_refuse(int cls, int id, int error)
{
    cgm_run->error_status = error;
    cgm_log_error(cls, id, error);
    return 1;
}

int cgm_read_failed(int cls, int id, int status)
{
    cgm_log_error(cls, id, status);
    // Status 27 is "end of metafile detected" in the error table: nothing is left to read, so the
    // run must stop. Other failures cost only this element.
    return status == 27 ? -1 : 1;
}

bool cgm_accept(int cls, int id, int s1, int s2)
{
    // Zero for s2 means no second state, so the extra test keeps a register value of 0 from
    // matching it by accident. A state whose value is 0 could therefore be passed only as s1.
    if (cgm_run->state_register == s1 || (s2 && cgm_run->state_register == s2))
        return true;
    cgm_log_error(cls, id, cgm_check_state(s1));
    if (s2)
        cgm_log_error(cls, id, cgm_check_state(s2));
    return false;
}

bool cgm_accept_embedded(int cls, int id, int s1, int s2)
{
    return cgm_run->in_meta_def_rep || cgm_accept(cls, id, s1, s2);
}

// Loops until cgm_end_element is set and not until a byte count is reached, so it does nothing
// when the element has already been read to its end.
int cgm_drop_rest()
{
    unsigned char buf[4096];
    while (!cgm_run->cgm_end_element) {
        // Requests are capped by the buffer: with 5000 bytes remaining the first asks for 4096.
        // When the count is 0 or below but the element has not ended, one byte is requested,
        // because asking for none could make no progress.
        unsigned n = cgm_run->bytes_remaining <= 0
                         ? 1u
                         : (unsigned(cgm_run->bytes_remaining) < sizeof buf
                                ? unsigned(cgm_run->bytes_remaining)
                                : sizeof buf);
        // A read that yields nothing is a normal finish if the end flag was set during it;
        // otherwise the data stopped inside the element.
        if (cgm_get_byte(buf, n) < 1)
            return cgm_run->cgm_end_element ? 0 : -1;
    }
    return 0;
}

int cgm_check_rgb(int red, int green, int blue)
{
    // The extent holds one bound for red, green and blue in e[0..2] and the other in e[3..5], so
    // each component is checked against entries three apart. Inside a defaults replacement the
    // default record's extent applies.
    const int32_t* e = cgm_target().colour_value_extent;
    cgm_run->error_status = 0;
    cgm_run->error_status = cgm_check_range(e[0], red, e[3]);
    cgm_run->error_status = cgm_check_range(e[1], green, e[4]);
    return cgm_run->error_status = cgm_check_range(e[2], blue, e[5]);
}

} // namespace cgm
