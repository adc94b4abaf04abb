/*
 * Runs a binary metafile element by element: cgm_interpreter reads a header, dispatch calls the
 * handler the class and id select, and bytes the handler left unread are skipped before the next
 * header. Handlers take their parameters through cgm_get_byte, which crosses partition boundaries
 * on its own and raises cgm_end_element once the last byte is taken. Position, partition and pad
 * state are shared through cgm_run, which must be set before a run starts. The order pad byte,
 * header, parameters, remainder has to hold, because each step trusts the stream position left by
 * the one before it. A status of -1 ends the run; other handler results let it go on.
 */
#include "cgmlib/cgmi/cgmi_loop.h"

#include <cstring>

#include "cgmlib/cgmi/cgmi_err.h"
#include "cgmlib/cgmi/cgmi_handlers.h"
#include "cgmlib/cgmi/cgmi_run.h"
#include "cgmlib/cgmi/cgmi_state.h"

namespace cgm {

namespace {

cgm_element_hook element_hook = nullptr;

} // namespace

// The hook is kept outside cgm_run, so it stays installed from one run to the next until it is
// replaced or set to null.
void cgm_set_element_hook(cgm_element_hook hook)
{
    element_hook = hook;
}

namespace {

constexpr int kLongForm = 31;

// One big-endian word straight from the stream: 1 read, 0 nothing there, -1 cut short or
// failed.
int read_word(unsigned* word)
{
    unsigned char b[2];
    int got = fread2(b, 1, 2, cgm_run->file);
    if (got == 2) {
        *word = (unsigned(b[0]) << 8) | b[1];
        return 1;
    }
    // Only a stream that stops exactly before the word counts as a normal end; a single leftover
    // byte gives -1.
    return (got == 0 && !std::ferror(cgm_run->file)) ? 0 : -1;
}

// Embedded elements record their pad in a flag of their own, so the pad still owed by the
// enclosing METAFILE DEFAULTS REPLACEMENT is not lost when one of them is read.
void owe_pad(int32_t length)
{
    if (length % 2 == 0)
        return;
    if (cgm_run->in_meta_def_rep)
        cgm_run->meta_def_rep_pad_flag = 1;
    else
        cgm_run->pad_flag = 1;
}

bool more_partitions()
{
    return cgm_run->long_header && cgm_run->partition_flag;
}

void update_end_element()
{
    if (cgm_run->bytes_remaining == 0 && (!more_partitions() || cgm_run->in_read_long_header))
        cgm_run->cgm_end_element = 1;
}

// Most parameter reads are 1 to 4 bytes; a call of fread for each costs more than the data.
int read_few(unsigned char* buf, unsigned n)
{
    unsigned got = 0;
    for (; got < n; got++) {
        int c = getc_unlocked(cgm_run->file);
        if (c == EOF)
            break;
        buf[got] = (unsigned char)c;
    }
    return int(got);
}

// Skips n bytes of the stream; the count skipped.
long skip_bytes(long n)
{
    // Reading instead of seeking lets a stream that ends early show up as a short count. For n =
    // 10000 the reads are 4096, 4096 and 1808 bytes.
    char buf[4096];
    long done = 0;
    while (done < n) {
        size_t want = size_t(n - done < long(sizeof buf) ? n - done : long(sizeof buf));
        size_t got = std::fread(buf, 1, want, cgm_run->file);
        done += long(got);
        if (got < want)
            break;
    }
    return done;
}

} // namespace

int fread2(void* buf, int size, int n, FILE* stream)
{
    if (size <= 0 || n <= 0)
        return 0;
    return int(std::fread(buf, size_t(size), size_t(n), stream));
}

// For example 0x403F splits into class 4, id 1 and length 31, which announces the long form.
void get_cmdh_bits(unsigned word, int16_t* cls, int32_t* id, int32_t* length)
{
    *cls = int16_t((word >> 12) & 0xf);
    *id = int32_t((word >> 5) & 0x7f);
    *length = int32_t(word & 0x1f);
}

void get_lngh_bits(unsigned word, int32_t* length, int16_t* more_follows)
{
    *more_follows = int16_t((word >> 15) & 1);
    *length = int32_t(word & 0x7fff);
}

// Moves to the next partition that holds data, or to the last one even if it is empty. The words
// 0x8000 and 0x0004 are passed in one call and leave 4 bytes to read. bytes_already_read restarts
// with each partition, while element_bytes_read keeps counting over the element.
int read_long_header()
{
    cgm_run->in_read_long_header = 1;
    int result;
    do {
        unsigned word;
        result = read_word(&word);
        if (result != 1)
            break;
        int32_t length;
        get_lngh_bits(word, &length, &cgm_run->partition_flag);
        cgm_run->parameter_list_length = cgm_run->bytes_remaining = length;
        cgm_run->bytes_already_read = 0;
        owe_pad(length);
    } while (cgm_run->partition_flag && cgm_run->parameter_list_length == 0);
    cgm_run->in_read_long_header = 0;
    return result;
}

// Returns 0 for a header, 1 at the normal end of the stream and -1 on failure. The stream must
// stand on a header word, with the previous element's data and pad consumed.
int cgm_get_command_header()
{
    cgm_run->cgm_end_element = 0;
    cgm_run->bytes_remaining = 0;
    cgm_run->element_bytes_read = 0;
    cgm_run->partition_flag = 0;
    unsigned word;
    int r = read_word(&word);
    if (r != 1)
        return r == 0 ? 1 : -1;
    int32_t length;
    get_cmdh_bits(word, &cgm_run->element_class, &cgm_run->element_id, &length);
    cgm_run->bytes_already_read = 0;
    if (length == kLongForm) {
        cgm_run->long_header = 1;
        if (read_long_header() != 1) {
            // A long form without its partition word: nothing can be read of it.
            cgm_run->parameter_list_length = cgm_run->bytes_remaining = 0;
            cgm_run->partition_flag = 0;
        }
    } else {
        cgm_run->long_header = 0;
        cgm_run->parameter_list_length = cgm_run->bytes_remaining = length;
        owe_pad(length);
    }
    // An element without parameters is finished at once, so handlers that loop until
    // cgm_end_element do not start a read.
    if (cgm_run->bytes_remaining == 0 && !more_partitions())
        cgm_run->cgm_end_element = 1;
    return 0;
}

// Returns 1 when no pad is owed or it was read, 0 at the end of the stream and -1 on error. The
// flag is cleared only after a successful read.
int cgm_get_pad_byte()
{
    int16_t& flag = cgm_run->in_meta_def_rep ? cgm_run->meta_def_rep_pad_flag : cgm_run->pad_flag;
    if (!flag)
        return 1;
    unsigned char b;
    int got = fread2(&b, 1, 1, cgm_run->file);
    if (got > 0) {
        flag = 0;
        return 1;
    }
    return std::ferror(cgm_run->file) ? -1 : 0;
}

// Returns a positive value on success, 0 when the stream ends and -1 when the element is exhausted
// or reading fails. The positive value is the size of the last piece, not n: 10 bytes split 6 and
// 4 over two partitions return 4. A request for 0 bytes returns 1.
int cgm_get_byte(unsigned char* buf, unsigned n)
{
    if (n == 0)
        return 1;
    unsigned done = 0;
    int last = 0;
    while (done < n) {
        if (cgm_run->bytes_remaining == 0 && more_partitions() && !cgm_run->in_read_long_header) {
            int r = read_long_header();
            if (r != 1)
                return r == 0 ? 0 : -1;
        }
        if (cgm_run->bytes_remaining <= 0) {
            update_end_element();
            return -1; // the element holds no more: never read into the next one
        }
        unsigned take = n - done;
        if (take > unsigned(cgm_run->bytes_remaining))
            take = unsigned(cgm_run->bytes_remaining);
        last = take <= 4 ? read_few(buf + done, take)
                         : fread2(buf + done, 1, int(take), cgm_run->file);
        if (last > 0) {
            cgm_run->bytes_remaining -= last;
            cgm_run->bytes_already_read += last;
            cgm_run->element_bytes_read += last;
            done += unsigned(last);
        }
        if (unsigned(last) < take)
            return std::ferror(cgm_run->file) ? -1 : 0;
    }
    update_end_element();
    return last;
}

long cgm_bytes_available()
{
    if (!more_partitions())
        return cgm_run->bytes_remaining;
    // Later partitions can hold at most what the stream still has.
    long pos = std::ftell(cgm_run->file);
    if (pos < 0 || std::fseek(cgm_run->file, 0, SEEK_END) != 0)
        return cgm_run->bytes_remaining;
    long end = std::ftell(cgm_run->file);
    // The position must be put back, or the next parameter read would start at the end of the
    // file.
    std::fseek(cgm_run->file, pos, SEEK_SET);
    return end > pos ? end - pos : 0;
}

// Skips the rest of the element, every following partition included.
int cgm_get_remain_byte()
{
    long skipped = 0;
    bool ok = true;
    for (;;) {
        long want = cgm_run->bytes_remaining;
        // A partition may be used up while another follows, so a count of 0 still leads on to the
        // next partition word.
        long got = skip_bytes(want);
        skipped += got;
        cgm_run->bytes_remaining -= int32_t(got);
        cgm_run->bytes_already_read += int32_t(got);
        if (got < want) {
            ok = false;
            break;
        }
        if (!more_partitions())
            break;
        if (read_long_header() != 1) {
            ok = false;
            break;
        }
    }
    cgm_err_msg("Class %hd  ID %hd   %ld bytes were skipped due to incorrect CGM syntax.\n\n",
                cgm_run->element_class, int16_t(cgm_run->element_id), skipped);
    if (!ok) {
        cgm_err_msg("\n  Fatal error when reading the remaining bytes.\n");
        return -1;
    }
    cgm_run->bytes_remaining = 0;
    cgm_run->partition_flag = 0;
    cgm_run->cgm_end_element = 1;
    return 0;
}

void cgm_set_do_fill_extent(int on)
{
    cgm_run->cgm_do_fill_extent = on;
}

int cgm_no_op()
{
    return 0;
}

void cgm_initialize(FILE* file, int)
{
    cgm_run->error_status = 0;
    cgm_run->file = file;
    cgm_run->encoding_type = 0;
    cgm_run->element_class = 0;
    cgm_run->element_id = 0;
    cgm_run->cgm_end_element = 0;
    cgm_run->long_header = 0;
    cgm_run->errout = stderr;
    cgm_set_defaults();
    cgm_set_binary_defaults();
    cgm_run->state_register = METACLOSE;
}

int cgm_begin_pict_body()
{
    cgm_run->error_status = cgm_check_state(PICTDSCRP);
    if (cgm_run->error_status) {
        cgm_log_error(0, 4, cgm_run->error_status);
        return -1;
    }
    cgm_run->state_register = PICTOPEN;
    if (auto slot = cgm_slot_for<cgm_slot_none>(0, 4))
        slot();
    // With cgm_do_fill_extent set, the -1 stops the interpreter before it reads an element of the
    // picture body.
    return cgm_run->cgm_do_fill_extent ? -1 : 0;
}

namespace {

int dispatch()
{
    // The header can carry classes up to 15 and ids up to 127, but the table has 8 by 36 entries,
    // so both are checked before indexing.
    if (cgm_run->element_class >= CGM_CLASSES || cgm_run->element_id >= CGM_IDS)
        return cgm_invalid_id();
    return cgm_func_table[cgm_run->element_class][cgm_run->element_id]();
}

bool unread_left()
{
    return cgm_run->bytes_remaining != 0 || more_partitions();
}

} // namespace

int cgm_interpreter(FILE* file, const cgm_driver_table& table)
{
    cgm_run->driver_table = table;
    cgm_run->parameter_list_length = 0;
    cgm_run->partition_flag = 0;
    cgm_run->pad_flag = 0;
    cgm_run->meta_def_rep_pad_flag = 0;
    cgm_run->bytes_remaining = 0;
    cgm_run->bytes_already_read = 0;
    cgm_run->in_meta_def_rep = 0;
    cgm_initialize(file, 0);
    if (cgm_run->error_status == -1)
        return 0;
    bool first = true;
    do {
        cgm_get_pad_byte();
        cgm_run->error_status = cgm_get_command_header();
        if (first) {
            first = false;
            // An empty stream also ends here, since cgm_initialize left class and id at 0 and the
            // first element must be class 0, id 1.
            if (cgm_run->element_class != 0 || cgm_run->element_id != 1) {
                cgm_err_not_valid();
                return -1;
            }
        }
        if (cgm_run->error_status != 0)
            return 0;
        cgm_run->error_status = dispatch();
        // The hook runs before the status is tested, so it also hears of the element that ends the
        // run.
        if (element_hook)
            element_hook(cgm_run->element_class, cgm_run->element_id, cgm_run->error_status);
        if (cgm_run->error_status == -1)
            return 0;
        if (unread_left())
            cgm_run->error_status = cgm_get_remain_byte();
        if (cgm_run->error_status == -1)
            return 0;
    } while (!(cgm_run->element_class == 0 && cgm_run->element_id == 2));
    return 0;
}

} // namespace cgm
