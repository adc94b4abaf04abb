#include "cgmlib/general/cgm_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/ostrel/readdoor.h"
#include "platform/ostrel/savedoor.h"

namespace cgm {

namespace {

void copy_bounded(char* dst, size_t size, const char* src, size_t len)
{
    if (!dst || size == 0)
        return;
    if (len >= size)
        len = size - 1;
    std::memcpy(dst, src, len);
    dst[len] = '\0';
}

// Copies all of src to dst; true only when every byte read was written.
bool copy_stream(FILE* dst, FILE* src, bool* any)
{
    char buf[1024];
    *any = false;
    size_t got;
    while ((got = std::fread(buf, 1, sizeof buf, src)) > 0) {
        *any = true;
        if (std::fwrite(buf, 1, got, dst) != got)
            return false;
    }
    return !std::ferror(src);
}

// The file at src added to out; false when it cannot be read (a pipe, a device or a folder
// is no file to copy) or a write failed.
bool add_named(FILE* out, const char* src, bool* any)
{
    *any = false;
    FILE* in = RDfopen(src);
    if (!in)
        return false;
    bool ok = copy_stream(out, in, any);
    std::fclose(in);
    return ok;
}

// dst replaced, through the save door, by what it held (when keep) followed by src: after any
// failure dst is as it was. The source is checked first, so that a missing one makes nothing.
bool copy_path(const char* dst, const char* src, bool keep, bool* any)
{
    *any = false;
    int checked = RDopen(src);
    if (checked < 0)
        return false;
    close(checked);
    char why[SAVEDOOR_WHY_MAX];
    _SaveDoor* save = SAVEDOORopen(dst, SAVEDOOR_DOCUMENT, why, sizeof why);
    if (!save)
        return false;
    FILE* out = SAVEDOORstream(save);
    bool kept = false;
    bool ok = !keep || add_named(out, dst, &kept) || errno == ENOENT;
    if (ok)
        ok = add_named(out, src, any);
    if (!ok) {
        SAVEDOORabandon(save);
        return false;
    }
    return SAVEDOORcommit(save, why, sizeof why) == 0;
}

} // namespace

void make_full_name(char* dst, size_t size, const char* dir, const char* name)
{
    size_t dl = std::strlen(dir);
    const char* sep = (dl > 0 && dir[dl - 1] == '/') ? "" : "/";
    std::snprintf(dst, size, "%s%s%s", dir, sep, name);
}

void get_endname(const char* path, char* dst, size_t size)
{
    const char* slash = std::strrchr(path, '/');
    const char* end = slash ? slash + 1 : path;
    copy_bounded(dst, size, end, std::strlen(end));
}

void get_dirname(const char* path, char* dst, size_t size)
{
    const char* slash = std::strrchr(path, '/');
    if (!slash)
        copy_bounded(dst, size, ".", 1);
    else
        copy_bounded(dst, size, path, size_t(slash - path) + 1);
}

void extract_name(const char* name, char* dst, size_t size)
{
    copy_bounded(dst, size, name, std::strcspn(name, "."));
}

int check_dir(const char* path)
{
    DIR* d = opendir(path);
    if (!d)
        return 0;
    closedir(d);
    return 1;
}

long file_size(const char* path)
{
    struct stat st;
    return stat(path, &st) == 0 ? long(st.st_size) : 0;
}

int file_exists(const char* path)
{
    struct stat st;
    return stat(path, &st) == 0;
}

// A regular file that can be read.
int check_file(const char* path)
{
    int fd = RDopen(path);
    if (fd < 0)
        return 0;
    close(fd);
    return 1;
}

// Creates the file only when nothing is there, and removes only what it created; an
// existing file is judged by its access rights and left as it is.
int file_writable(const char* path)
{
    int fd = open(path, O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd >= 0) {
        close(fd);
        unlink(path);
        return 1;
    }
    if (errno == EEXIST)
        return access(path, W_OK) == 0;
    return 0;
}

int copy_file_p(FILE* dst, FILE* src)
{
    bool any;
    bool ok = copy_stream(dst, src, &any);
    return ok && any;
}

int copy_file2(const char* dst, const char* src)
{
    bool any;
    bool ok = copy_path(dst, src, false, &any);
    return ok && any;
}

// An empty source is a complete copy too.
int copy_file(const char* dst, const char* src)
{
    if (!dst || !src)
        return 0;
    bool any;
    return copy_path(dst, src, false, &any);
}

int cat_file(const char* dst, const char* src)
{
    bool any;
    return copy_path(dst, src, true, &any);
}

int cat_file_p_name(FILE* dst, const char* src)
{
    bool any;
    return add_named(dst, src, &any);
}

int remove_file(const char* path)
{
    return unlink(path) == 0 ? 0 : 1;
}

// The source goes only after a complete copy.
int move_file(const char* from, const char* to)
{
    if (std::rename(from, to) == 0)
        return 1;
    if (!copy_file(to, from))
        return 0;
    remove_file(from);
    return 1;
}

int writebiglong(FILE* stream, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8) {
        if (std::putc(int((value >> shift) & 0xff), stream) == EOF)
            return -1;
    }
    return 0;
}

int readbiglong(FILE* stream, uint32_t* value)
{
    uint32_t v = 0;
    for (int i = 0; i < 4; i++) {
        int c = std::getc(stream);
        if (c == EOF)
            return -1;
        v = (v << 8) | uint32_t(c);
    }
    *value = v;
    return 0;
}

void get_hostid()
{
}

} // namespace cgm
