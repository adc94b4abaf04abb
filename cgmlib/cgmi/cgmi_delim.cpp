// Delimiter elements (class 0), ESCAPE (class 6) and the external elements (class 7).
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "cgmlib/cgmi/cgmi_err.h"
#include "cgmlib/cgmi/cgmi_handler_util.h"
#include "cgmlib/cgmi/cgmi_handlers.h"
#include "cgmlib/cgmi/cgmi_loop.h"
#include "cgmlib/cgmi/cgmi_read.h"
#include "cgmlib/cgmi/cgmi_run.h"

namespace cgm {

namespace {

// Replaces the name in dst with a separately allocated copy, so src stays with the caller. The old
// text goes to free first, which means dst.text must be null or heap memory and src must not share
// its buffer.
void store_name(cgm_string_value& dst, const cgm_string_value& src)
{
    std::free(dst.text);
    // A null source text is copied as an empty string, so a null dst.text afterwards can only mean
    // that the allocation failed.
    dst.text = cgm_new_string(src.text ? src.text : "");
    if (!dst.text)
        cgm_err_no_mem();
    // The hook behind cgm_err_no_mem may return, so the length is forced to 0 here to keep it from
    // describing a buffer that does not exist.
    dst.length = dst.text ? src.length : 0;
}

} // namespace

// Consumes whatever parameter bytes the element carries and returns -1 if the data ends among
// them.
int cgm_noop()
{
    return cgm_drop_rest();
}

// Opens the metafile and is accepted only in METACLOSE; in another state it returns -1, which ends
// the run instead of skipping the element. After that check the slot is called even when the name
// is absent or unreadable, except when the data ends during the read.
int cgm_begin_metafile()
{
    cgm_run->error_status = 0;
    if (cgm_run->state_register != METACLOSE) {
        cgm_log_error(0, 1, cgm_check_state(METACLOSE));
        return -1;
    }
    // The state advances before the name is read, so a name that fails to read still leaves the
    // metafile open for the elements that follow.
    cgm_run->state_register = METADSCRP;
    // A zero length in the short header means there is no name to read. With a long header a zero
    // here does not prove that, so the string read is still attempted.
    if (cgm_run->parameter_list_length == 0 && !cgm_run->long_header) {
        cgm_call_slot(0, 1);
        return 1;
    }
    cgm_string_value name = {0, nullptr};
    int status = cgm_get_string(&name);
    if (status != 0) {
        std::free(name.text);
        int r = cgm_read_failed(0, 1, status);
        if (r == -1)
            return -1;
        cgm_call_slot(0, 1);
        return 1;
    }
    // The current and the default record each get their own copy, so either can be freed or
    // replaced without touching the other, and the local text is released below.
    store_name(cgm_run->meta_state.metafile_name, name);
    store_name(cgm_run->meta_default_state.metafile_name, name);
    std::free(name.text);
    cgm_call_slot(0, 1);
    return 0;
}

// Accepted straight after the descriptor as well as after a closed picture, so a metafile without
// pictures can end normally. The slot's return value becomes the handler's status, and without a
// slot the result is 0.
int cgm_end_metafile()
{
    cgm_run->error_status = 0;
    if (!cgm_accept(0, 2, METADSCRP, PICTCLOSE))
        return 1;
    cgm_run->state_register = METACLOSE;
    auto slot = cgm_slot_for<cgm_slot_none>(0, 2);
    return slot ? slot() : 0;
}

// Starts a picture, either the first one from METADSCRP or a later one from PICTCLOSE. The id is
// read before anything changes, so a failed read leaves the state register where it was and the
// slot uncalled.
int cgm_begin_pict()
{
    cgm_run->error_status = 0;
    if (!cgm_accept(0, 3, METADSCRP, PICTCLOSE))
        return 1;
    cgm_string_value id = {0, nullptr};
    int status = cgm_get_string(&id);
    if (status != 0) {
        std::free(id.text);
        return cgm_read_failed(0, 3, status);
    }
    cgm_set_meta_state();
    cgm_run->state_register = PICTDSCRP;
    // The slot borrows the id: its text is freed right after the call, so a slot that needs it
    // later must copy it.
    if (auto slot = cgm_slot_for<cgm_slot_string>(0, 3))
        slot(&id);
    std::free(id.text);
    return 0;
}

// PICTDSCRP is accepted too, so a picture whose body was never opened can still be closed.
int cgm_end_picture()
{
    cgm_run->error_status = 0;
    if (!cgm_accept(0, 5, PICTDSCRP, PICTOPEN))
        return 1;
    cgm_run->state_register = PICTCLOSE;
    cgm_call_slot(0, 5);
    return 0;
}

int cgm_escape()
{
    return cgm_drop_rest();
}

// Treated exactly like ESCAPE: the parameters are skipped undecoded and no slot is called.
int cgm_application_data()
{
    return cgm_escape();
}

// Reads the message only to move past it; neither the flag nor the text is passed on. It is
// refused only in PARTTEXT, where one state error is logged for each of the four states in the
// list, in that order, and the result is 1.
int cgm_message()
{
    cgm_run->error_status = 0;
    if (cgm_run->state_register == PARTTEXT) {
        for (int s : {METADSCRP, PICTDSCRP, PICTOPEN, PICTCLOSE})
            cgm_log_error(7, 1, cgm_check_state(s));
        return 1;
    }
    int flag;
    cgm_string_value text = {0, nullptr};
    cgm_get_enumeration(1, &flag);
    int status = cgm_get_string(&text);
    // The text is not used, so freeing it before the status test covers the success and the
    // failure path at once.
    std::free(text.text);
    if (status != 0)
        return cgm_read_failed(7, 1, status);
    return 0;
}

// Logs error 2, "invalid element id", under the fixed position class 0, id 6, which the locator
// table words as "Non-existent function". Returning 0 lets the run go on.
int cgm_invalid_id()
{
    cgm_log_error(0, 6, 2);
    return 0;
}

} // namespace cgm
