// Metafile descriptor elements (class 1): they write the default record.
#include <cstdlib>
#include <cstring>

#include "cgmlib/cgmi/cgmi_err.h"
#include "cgmlib/cgmi/cgmi_handler_util.h"
#include "cgmlib/cgmi/cgmi_handlers.h"
#include "cgmlib/cgmi/cgmi_loop.h"
#include "cgmlib/cgmi/cgmi_read.h"
#include "cgmlib/cgmi/cgmi_run.h"

namespace cgm {

namespace {

constexpr int kMetaClass = 1;

// Zero marks an unused table entry, so a width of 0 is refused even when the list has free places.
bool in_list(int list, int value)
{
    for (int w : cgm_run->range_table[list]) {
        if (w != 0 && w == value)
            return true;
    }
    return false;
}

// Real precisions are triples (0, first, second); each width is looked up by itself.
bool real_width_ok(int list, int first, int second)
{
    bool f = false, s = false;
    // The bound i + 2 keeps the loop to complete triples, and a triple whose first width is 0 is
    // passed over as unused.
    for (int i = 0; i + 2 < CGM_RANGE_WORDS; i += 3) {
        if (cgm_run->range_table[list][i + 1] == 0)
            continue;
        f = f || cgm_run->range_table[list][i + 1] == first;
        s = s || cgm_run->range_table[list][i + 2] == second;
    }
    return f && s;
}

// One value read by `reader`, checked by `ok`, stored through `store`.
template <class Reader, class Ok, class Store>
int one_value(int id, Reader reader, Ok ok, int error, Store store)
{
    // The steps run in a fixed order: state check, read, value check, store. A failure at any of
    // them returns before store is called, so the old value stays in force.
    cgm_run->error_status = 0;
    if (!cgm_accept(kMetaClass, id, METADSCRP))
        return 1;
    int v = 0;
    int status = reader(1, &v);
    if (status != 0)
        return cgm_read_failed(kMetaClass, id, status);
    if (!ok(v))
        return cgm_refuse(kMetaClass, id, error);
    store(v);
    return 0;
}

// Shared by the four precision elements that carry a single width. The list index picks the row of
// range_table that the width must appear in, and field is written only when it does.
int precision(int id, int list, int error, int32_t& field)
{
    return one_value(
        id, cgm_get_integer, [list](int v) { return in_list(list, v); }, error,
        [&field](int v) { field = v; });
}

// Gives dst its own copy, with a null source stored as an empty string. src must not share dst's
// text, because that is freed before the copy is made. If memory runs out the text is null and the
// length 0, so the two still agree.
void set_text(cgm_string_value& dst, const cgm_string_value& src)
{
    std::free(dst.text);
    dst.text = cgm_new_string(src.text ? src.text : "");
    if (!dst.text)
        cgm_err_no_mem();
    dst.length = dst.text ? src.length : 0;
}

} // namespace

int cgm_meta_version()
{
    cgm_run->error_status = 0;
    if (!cgm_accept(kMetaClass, 1, METADSCRP))
        return 1;
    int v;
    int status = cgm_get_integer(1, &v);
    if (status != 0)
        return cgm_read_failed(kMetaClass, 1, status);
    // A version other than 1 is reported but not refused for that reason: 3 logs error 11 and is
    // stored, while 0 logs error 11 and is then refused with error 10.
    if (v != 1)
        cgm_log_error(kMetaClass, 1, 11);
    if (v < 1 || v > 32767)
        return cgm_refuse(kMetaClass, 1, 10);
    cgm_run->meta_default_state.metafile_version = int16_t(v);
    return 0;
}

int cgm_meta_descrip()
{
    cgm_run->error_status = 0;
    cgm_string_value text = {0, nullptr};
    int status = cgm_get_string(&text);
    if (status != 0) {
        std::free(text.text);
        return cgm_read_failed(kMetaClass, 2, status);
    }
    // An empty description is refused, as is one above 32767 bytes. The text is freed on each way
    // out because this function owns what cgm_get_string delivered.
    if (text.length < 1 || text.length > 32767) {
        std::free(text.text);
        return cgm_refuse(kMetaClass, 2, 12);
    }
    // The default record and the current one each get a copy of their own, so either can later be
    // replaced or freed without touching the other.
    set_text(cgm_run->meta_default_state.metafile_description, text);
    set_text(cgm_run->meta_state.metafile_description, text);
    std::free(text.text);
    return 0;
}

// Type 0 selects integer coordinates and 1 real ones; store_extent_vdc relies on this when it
// decides which members to write.
int cgm_vdc_type()
{
    return one_value(
        3, cgm_get_enumeration, [](int v) { return v == 0 || v == 1; }, 13,
        [](int v) { cgm_run->meta_default_state.vdc_type = v; });
}

int cgm_int_prec()
{
    return precision(4, RANGE_INTEGER, 14, cgm_run->meta_default_state.integer_precision);
}

int cgm_real_prec()
{
    cgm_run->error_status = 0;
    if (!cgm_accept(kMetaClass, 5, METADSCRP))
        return 1;
    int form, w[2];
    cgm_get_enumeration(1, &form);
    // The status of the last read stands for both. When cgm_get_byte runs short it has already
    // used up the element, so a further read through it fails as well.
    int status = cgm_get_integer(2, w);
    if (status != 0)
        return cgm_read_failed(kMetaClass, 5, status);
    if (form < 0 || form > 1 || !real_width_ok(RANGE_REAL, w[0], w[1]))
        return cgm_refuse(kMetaClass, 5, 15);
    // The three words are written together after all checks, so a refused element cannot leave a
    // form paired with widths from an earlier setting.
    int32_t* p = cgm_run->meta_default_state.real_precision;
    p[0] = form;
    p[1] = w[0];
    p[2] = w[1];
    return 0;
}

int cgm_index_prec()
{
    return precision(6, RANGE_INDEX, 16, cgm_run->meta_default_state.index_precision);
}

int cgm_colour_prec()
{
    return precision(7, RANGE_COLOUR, 17, cgm_run->meta_default_state.colour_precision);
}

int cgm_col_ind_prec()
{
    return precision(8, RANGE_COLOUR, 18, cgm_run->meta_default_state.colour_index_precision);
}

int cgm_max_col_ind()
{
    // The check accepts every value, so the error number 0 is not used.
    return one_value(
        9, cgm_get_col_index, [](int) { return true; }, 0,
        [](int v) { cgm_run->meta_default_state.max_colour_index = int16_t(v); });
}

int cgm_col_val_extent()
{
    cgm_run->error_status = 0;
    if (!cgm_accept(kMetaClass, 10, METADSCRP))
        return 1;
    cgm_rgb_value c[2];
    int status = cgm_get_col_direct(2, c);
    if (status != 0)
        return cgm_read_failed(kMetaClass, 10, status);
    // The first colour fills entries 0 to 2 and the second entries 3 to 5: (0,0,0) and
    // (255,255,255) become 0,0,0,255,255,255.
    const int32_t e[6] = {c[0].red, c[0].green, c[0].blue, c[1].red, c[1].green, c[1].blue};
    std::memcpy(cgm_run->meta_default_state.colour_value_extent, e, sizeof e);
    return 0;
}

int cgm_meta_element_list()
{
    cgm_run->error_status = 0;
    if (!cgm_accept(kMetaClass, 11, METADSCRP))
        return 1;
    int count;
    int status = cgm_get_integer(1, &count);
    if (status != 0)
        return cgm_read_failed(kMetaClass, 11, status);
    if (count < 0 || count > 32767)
        return cgm_refuse(kMetaClass, 11, 21);
    // A pair out of range is logged and reading continues with the next one; a failed read ends
    // the handler and keeps the entries stored so far.
    for (int i = 0; i < count; i++) {
        int pair[2];
        status = cgm_get_index(2, pair);
        if (status != 0)
            return cgm_read_failed(kMetaClass, 11, status);
        cgm_run->error_status = 0;
        if ((cgm_run->error_status = cgm_check_range(-2, pair[0], 8)))
            cgm_log_error(kMetaClass, 11, 28);
        if ((cgm_run->error_status = cgm_check_range(0, pair[1], 36)))
            cgm_log_error(kMetaClass, 11, 29);
        if (!cgm_run->error_status)
            cgm_run->meta_default_state.element_list[i] = {int16_t(pair[0]), pair[1]};
    }
    cgm_run->error_status = 0;
    return 0;
}

namespace {

// Runs one element embedded in METAFILE DEFAULTS REPLACEMENT; -1 ends the run.
int run_embedded()
{
    // Only classes 2, 3 and 5 are run here. That keeps the class inside cgm_func_table, so the id
    // alone still needs a bound before the lookup.
    if (cgm_run->element_class == 2 || cgm_run->element_class == 3 || cgm_run->element_class == 5) {
        int status = cgm_run->element_id >= CGM_IDS
                         ? cgm_invalid_id()
                         : cgm_func_table[cgm_run->element_class][cgm_run->element_id]();
        // Other nonzero results, such as a refused value, do not stop the walk through the
        // replacement.
        if (status == -1)
            return -1;
        if (cgm_run->bytes_remaining != 0 || (cgm_run->long_header && cgm_run->partition_flag))
            return cgm_get_remain_byte() == -1 ? -1 : 0;
        return 0;
    }
    return cgm_drop_rest();
}

} // namespace

// Walks the elements packed into the replacement's data and counts remaining down by the size of
// each. in_meta_def_rep must be set before the first embedded header is read, so that embedded
// pads go to their own flag while pad_flag keeps what the outer element owes.
int cgm_meta_def_replace()
{
    cgm_run->error_status = 0;
    long remaining = cgm_run->parameter_list_length;
    cgm_run->in_meta_def_rep = 1;
    int result = 0;
    while (remaining > 0) {
        cgm_get_pad_byte();
        int h = cgm_get_command_header();
        if (h != 0) {
            result = -1;
            break;
        }
        // A long form header takes 4 bytes, the element word and its partition word; a short form
        // header takes 2.
        long header = cgm_run->long_header ? 4 : 2;
        long length = cgm_run->parameter_list_length;
        // With 10 bytes left, a 2-byte header and a claimed length of 12, the 8 bytes that really
        // remain are dropped and the walk ends.
        if (length > remaining - header) {
            // Claims more than the replacement holds: drop what is left of it.
            cgm_run->bytes_remaining = int32_t(remaining - header > 0 ? remaining - header : 0);
            cgm_run->partition_flag = 0;
            if (cgm_drop_rest() == -1)
                result = -1;
            break;
        }
        if (run_embedded() == -1) {
            result = -1;
            break;
        }
        // With 10 bytes left, a short element of length 3 uses 2 + 3 + 1 and leaves 4. Its pad is
        // charged now, although it is read at the start of the next round.
        remaining -= length + header + (cgm_run->meta_def_rep_pad_flag ? 1 : 0);
    }
    cgm_run->in_meta_def_rep = 0;
    // The last embedded element's pad has not been read yet. Handing it to pad_flag lets the
    // interpreter take it before the next header; if the outer element also owes one, the flag
    // still stands for a single byte.
    if (cgm_run->meta_def_rep_pad_flag) {
        cgm_run->meta_def_rep_pad_flag = 0;
        cgm_run->pad_flag = 1;
    }
    // The embedded headers overwrote the class and id. They are put back so that the hook reports
    // this element and an embedded class 0, id 2 cannot end the run; the cleared counts stop the
    // interpreter from skipping bytes again.
    cgm_run->element_class = kMetaClass;
    cgm_run->element_id = 12;
    cgm_run->bytes_remaining = 0;
    cgm_run->long_header = 0;
    cgm_run->partition_flag = 0;
    cgm_run->cgm_end_element = 1;
    return result;
}

int cgm_font_list()
{
    cgm_run->error_status = 0;
    // A wrong state is logged here, but the list is still read and replaces the old one.
    if (cgm_run->state_register != METADSCRP)
        cgm_log_error(kMetaClass, 13, cgm_check_state(METADSCRP));
    cgm_free_meta_state_font_list();
    int n = 0;
    // A stored name's memory passes to font_list, so it is freed here only when it is not kept.
    // After a failed read the names already stored remain.
    while (!cgm_run->cgm_end_element) {
        cgm_string_value name = {0, nullptr};
        int status = cgm_get_string(&name);
        if (status != 0) {
            std::free(name.text);
            return cgm_read_failed(kMetaClass, 13, status);
        }
        // The list has 256 entries; further names are read and ignored.
        if (name.text && n < CGM_FONTS)
            cgm_run->meta_default_state.font_list[n++] = name.text;
        else
            std::free(name.text);
    }
    return 0;
}

int cgm_char_set_list()
{
    cgm_run->error_status = 0;
    if (!cgm_accept(kMetaClass, 14, METADSCRP))
        return 1;
    cgm_free_meta_state_char_set_list();
    for (int i = 0; !cgm_run->cgm_end_element; i++) {
        // One set more than the table holds refuses the element; the entries filled before it stay
        // in place.
        if (i >= CGM_CHAR_SETS)
            return cgm_refuse(kMetaClass, 14, 25);
        int type;
        int status = cgm_get_enumeration(1, &type);
        if (status != 0)
            return cgm_read_failed(kMetaClass, 14, status);
        if (type < 0 || type > 4)
            return cgm_refuse(kMetaClass, 14, 6);
        cgm_string_value d = {0, nullptr};
        status = cgm_get_string(&d);
        if (status != 0) {
            std::free(d.text);
            return cgm_read_failed(kMetaClass, 14, status);
        }
        cgm_char_set& entry = cgm_run->meta_default_state.character_set_list[i];
        entry.type = type;
        // set_text makes a copy, so d is freed afterwards. It also frees the entry's old
        // designation, which must therefore be null or heap memory.
        set_text(entry.designation, d);
        std::free(d.text);
    }
    return 0;
}

// Values 0 to 3 are accepted; others are refused with error 24 and leave the announcer as it was.
int cgm_char_coding_announ()
{
    return one_value(
        15, cgm_get_enumeration, [](int v) { return v >= 0 && v <= 3; }, 24,
        [](int v) { cgm_run->meta_default_state.character_coding_announcer = v; });
}

} // namespace cgm
