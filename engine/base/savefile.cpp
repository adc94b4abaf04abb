// Temporary file beside the target, renamed over it only after a clean close.
#include "engine/base/savefile.h"

#include <errno.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

struct _SaveFile {
    FILE* stream;
    char* path;
    char* tempPath;
};

namespace {

// New files are readable by others like any document; a replaced file keeps its own mode.
const mode_t NEW_FILE_MODE = 0644;

char* tempNameBeside(const char* path)
{
    const char* slash = strrchr(path, '/');
    int dirLength = slash ? (int)(slash - path + 1) : 0;
    const char* base = slash ? slash + 1 : path;
    size_t size = strlen(path) + 16;
    char* name = (char*)malloc(size);
    if (name)
        snprintf(name, size, "%.*s.%s.XXXXXX", dirLength, path, base);
    return name;
}

// The file a save replaces: the one a symbolic link leads to, so that the link stays a link and
// its target gets the text; the path itself when it leads nowhere yet.
char* replacedFile(const char* path)
{
    char resolved[PATH_MAX];
    return strdup(realpath(path, resolved) ? resolved : path);
}

void freeSave(_SaveFile* save)
{
    free(save->path);
    free(save->tempPath);
    free(save);
}

mode_t modeFor(const char* path)
{
    struct stat old;
    if (stat(path, &old) == 0 && S_ISREG(old.st_mode))
        return old.st_mode & 07777;
    return NEW_FILE_MODE;
}

} // namespace

_SaveFile* SAVEFILEopen(const char* path)
{
    if (!path || !*path)
        return nullptr;
    _SaveFile* save = (_SaveFile*)calloc(1, sizeof *save);
    if (!save)
        return nullptr;
    save->path = replacedFile(path);
    save->tempPath = save->path ? tempNameBeside(save->path) : nullptr;
    int fd = save->path && save->tempPath ? mkstemp(save->tempPath) : -1;
    if (fd < 0) {
        freeSave(save);
        return nullptr;
    }
    save->stream = fdopen(fd, "wb");
    if (!save->stream) {
        close(fd);
        unlink(save->tempPath);
        freeSave(save);
        return nullptr;
    }
    return save;
}

FILE* SAVEFILEstream(_SaveFile* save)
{
    return save->stream;
}

int SAVEFILEcommit(_SaveFile* save)
{
    bool ok = fflush(save->stream) == 0 && !ferror(save->stream);
    ok = ok && fchmod(fileno(save->stream), modeFor(save->path)) == 0;
    ok = ok && fsync(fileno(save->stream)) == 0;
    ok = (fclose(save->stream) == 0) && ok;
    ok = ok && rename(save->tempPath, save->path) == 0;
    if (!ok)
        unlink(save->tempPath);
    freeSave(save);
    return ok ? 0 : 1;
}

void SAVEFILEabandon(_SaveFile* save)
{
    fclose(save->stream);
    unlink(save->tempPath);
    freeSave(save);
}
