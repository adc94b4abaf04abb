#include "vordix/models/StructsFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace {

int keepLine(const char* line, size_t n)
{
    return n > 0 && line[0] != '#' && line[0] != ' ' && line[0] != '\t';
}

} // namespace

JmStr StructsFile::selectLines(const char* data, size_t n)
{
    std::string kept;
    kept.reserve(n + 1);
    const char* end = data + n;
    for (const char* line = data; line < end;) {
        const char* eol =
            static_cast<const char*>(memchr(line, '\n', static_cast<size_t>(end - line)));
        if (!eol)
            eol = end;
        if (keepLine(line, static_cast<size_t>(eol - line))) {
            kept.append(line, static_cast<size_t>(eol - line));
            kept.push_back('\n');
        }
        line = eol + 1;
    }
    // The text ends at its first zero byte.
    return JmStr(kept.c_str());
}

bool StructsFile::readRegular(const char* path, std::string& bytes)
{
    if (!path) {
        errno = ENOENT;
        return false;
    }
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    bool ok = fstat(fd, &st) == 0;
    if (ok && !S_ISREG(st.st_mode)) {
        errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        ok = false;
    }
    char block[65536];
    while (ok) {
        ssize_t got = ::read(fd, block, sizeof block);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            ok = got == 0;
            break;
        }
        bytes.append(block, static_cast<size_t>(got));
    }
    int error = errno;
    close(fd);
    errno = error;
    return ok;
}

int StructsFile::read(const char* path, JmStr& text)
{
    std::string whole;
    if (!readRegular(path, whole))
        return 0;
    text = selectLines(whole.data(), whole.size());
    return 1;
}

JmStr StructsFile::cannotOpen(const char* kind, const char* path)
{
    std::string message = std::string("Can't open ") + kind + " file " + (path ? path : "") +
                          ": " + strerror(errno);
    return JmStr(message.c_str());
}
