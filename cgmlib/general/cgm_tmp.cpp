/*
 * Hands out temporary files, either as bare paths or as slots in a fixed table. A slot is created
 * with its descriptor open; the first open_tmpfile wraps that descriptor in a stream, and later
 * opens go by name. remove_tmpfile deletes the file, while cancel_tmpfile only forgets it. The
 * table, the cursors and the name letter are globals without a lock, so calls must not overlap.
 */
#include "cgmlib/general/cgm_tmp.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <ctime>

#include "cgmlib/general/cgm_file.h"

namespace cgm {

namespace {

struct tmp_slot {
    // Owned copy of the path; null marks the slot as free.
    char* name;
    int code;
    FILE* file;
    int fd; // held from creation until the first open_tmpfile
};

tmp_slot slots[CGM_TMP_SLOTS] = {};
// Where the next search for a free slot starts. Plain and coded files keep separate cursors but
// share the same slots.
int plain_cursor = 0;
int coded_cursor = 0;
char next_letter = 'a';

bool valid(int slot)
{
    return slot >= 0 && slot < CGM_TMP_SLOTS;
}

const char* default_dir()
{
    const char* t = std::getenv("TMPDIR");
    if (t && *t && check_dir(t))
        return t;
    return "/tmp";
}

// Creates a fresh file named after get_tmp_name in dir; returns its descriptor or -1.
int create_in(const char* dir, char* buffer, size_t size)
{
    if (!dir || !*dir)
        dir = default_dir();
    if (!check_dir(dir))
        return -1;
    char base[64], pattern[4096];
    get_tmp_name(base, sizeof base);
    size_t dl = std::strlen(dir);
    int n = std::snprintf(pattern, sizeof pattern, "%s%s%sXXXXXX", dir,
                          (dl && dir[dl - 1] == '/') ? "" : "/", base);
    // n leaves out the terminator, hence >=. Checking before mkstemp means that a path too long
    // for the caller leaves no file behind.
    if (n < 0 || size_t(n) >= sizeof pattern || size_t(n) >= size)
        return -1;
    int fd = mkstemp(pattern);
    if (fd < 0)
        return -1;
    // mkstemp replaced the six X in place, so the length is still n.
    std::memcpy(buffer, pattern, size_t(n) + 1);
    return fd;
}

int reserve(const char* dir, int code, int* cursor)
{
    int slot = -1;
    // The search wraps: from cursor 18 it tries 18, 19, 0, 1 and so on, and a full table gives -1.
    for (int i = 0; i < CGM_TMP_SLOTS; i++) {
        int s = (*cursor + i) % CGM_TMP_SLOTS;
        if (!slots[s].name) {
            slot = s;
            break;
        }
    }
    if (slot < 0)
        return -1;
    char path[4096];
    int fd = create_in(dir, path, sizeof path);
    if (fd < 0)
        return -1;
    char* name = strdup(path);
    // The file already exists here, so it has to be undone along with the descriptor.
    if (!name) {
        close(fd);
        unlink(path);
        return -1;
    }
    slots[slot] = {name, code, nullptr, fd};
    *cursor = (slot + 1) % CGM_TMP_SLOTS;
    return slot;
}

void close_fd(tmp_slot& s)
{
    if (s.fd >= 0)
        close(s.fd);
    s.fd = -1;
}

} // namespace

void get_tmp_name(char* buffer, size_t size)
{
    std::snprintf(buffer, size, "t%lu%d%c", (unsigned long)std::time(nullptr), int(getpid()),
                  next_letter);
    // The letter tells apart names made within one second by the same process.
    next_letter = next_letter == 'z' ? 'a' : char(next_letter + 1);
}

int get_tmp_filename(char* buffer, size_t size)
{
    return get_tmp_filename_in_dir(nullptr, buffer, size);
}

int get_tmp_filename_in_dir(const char* dir, char* buffer, size_t size)
{
    // A directory that was asked for but is unusable fails; only a null or empty one falls back to
    // the default.
    if (dir && *dir && !check_dir(dir))
        return 0;
    int fd = create_in(dir, buffer, size);
    if (fd < 0)
        return 0;
    close(fd);
    return 1;
}

int get_tmpfile()
{
    return get_tmpfile_in_dir(nullptr);
}

int get_tmpfile_in_dir(const char* dir)
{
    return reserve(dir, 0, &plain_cursor);
}

int get_coded_tmpfile(int code)
{
    return reserve(nullptr, code, &coded_cursor);
}

FILE* open_tmpfile(int slot, const char* mode)
{
    if (!valid(slot) || !slots[slot].name || !mode)
        return nullptr;
    tmp_slot& s = slots[slot];
    // A slot has one stream at a time; a FILE from an earlier open is dead after this.
    if (s.file)
        std::fclose(s.file);
    s.file = nullptr;
    if (s.fd >= 0) {
        // fdopen does not truncate as fopen does for "w", so it is done by hand.
        if (mode[0] == 'w' && ftruncate(s.fd, 0) != 0)
            return nullptr;
        s.file = fdopen(s.fd, mode);
        // The stream now owns the descriptor and closes it; keeping it here would close it twice.
        if (s.file)
            s.fd = -1;
        return s.file;
    }
    s.file = std::fopen(s.name, mode);
    return s.file;
}

void close_tmpfile(int slot)
{
    if (!valid(slot) || !slots[slot].file)
        return;
    std::fclose(slots[slot].file);
    slots[slot].file = nullptr;
}

const char* get_tmpfilename(int slot)
{
    return valid(slot) ? slots[slot].name : nullptr;
}

void remove_tmpfile(int slot)
{
    if (!valid(slot))
        return;
    close_tmpfile(slot);
    tmp_slot& s = slots[slot];
    close_fd(s);
    if (s.name)
        remove_file(s.name);
    std::free(s.name);
    s.name = nullptr;
    s.code = 0;
}

void cancel_tmpfile(int slot)
{
    if (!valid(slot))
        return;
    // The file stays on disk and an open stream stays open, left to whoever holds it. Pointers
    // from get_tmpfilename die here.
    tmp_slot& s = slots[slot];
    close_fd(s);
    std::free(s.name);
    s.name = nullptr;
    s.file = nullptr;
    s.code = 0;
}

int coded_tmpfile(int slot, int code)
{
    return valid(slot) && slots[slot].name && slots[slot].code == code;
}

void remove_all_tmpfiles()
{
    for (int i = 0; i < CGM_TMP_SLOTS; i++)
        remove_tmpfile(i);
}

void remove_coded_tmpfiles(int code)
{
    for (int i = 0; i < CGM_TMP_SLOTS; i++) {
        // Plain files carry code 0, so passing 0 removes those.
        if (coded_tmpfile(i, code))
            remove_tmpfile(i);
    }
}

} // namespace cgm
