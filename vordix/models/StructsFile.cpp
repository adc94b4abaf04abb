#include "vordix/models/StructsFile.h"

#include <cstdio>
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

int StructsFile::read(const char* path, JmStr& text)
{
    FILE* f = fopen(path, "rb");
    if (!f)
        return 0;
    std::string whole;
    char block[65536];
    size_t got;
    while ((got = fread(block, 1, sizeof block, f)) > 0)
        whole.append(block, got);
    int failed = ferror(f);
    fclose(f);
    if (failed)
        return 0;
    text = selectLines(whole.data(), whole.size());
    return 1;
}
