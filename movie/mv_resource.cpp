// The companion resource file of a named movie file: a file of the same name in a
// ".HSresource" or ".resource" directory beside it.

#include "movie/mv_storage.h"

#include "movie/mv_core.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>

namespace {
const int NAME_SIZE = 1024;
}

int __mvS_MakeResourceFileName(const char* dirWord, const char* path, char* buf, int size)
{
    const char* slash = strrchr(path, '/');
    int n = slash ? snprintf(buf, static_cast<size_t>(size), "%.*s%s/%s",
                             static_cast<int>(slash - path + 1), path, dirWord, slash + 1)
                  : snprintf(buf, static_cast<size_t>(size), "%s/%s", dirWord, path);
    // A name that does not fit is refused rather than cut to another file's name.
    return n < 0 || n >= size ? -1 : 0;
}

int __mvS_OpenResourceFork(MVstorage s, MVstorage* out)
{
    if (s->kind == MV_S_FD || s->kind == MV_S_MEM || s->kind == MV_S_DUMMY)
        return -1;
    if (s->kind != MV_S_FILE) {
        __mvSetErrno(MV_ERR_BAD_VALUE);
        return -1;
    }
    static const char* const words[] = {".HSresource", ".resource"};
    char name[NAME_SIZE];
    for (const char* word : words) {
        if (__mvS_MakeResourceFileName(word, s->path, name, sizeof name) != 0) {
            __mvSetErrno(ENAMETOOLONG);
            continue;
        }
        if (__mvS_CreateWithFile(name, O_RDONLY, out) == 0)
            return 0;
    }
    return -1;
}
