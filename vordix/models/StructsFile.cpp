/*
 * Reads a file whole, then copies the lines that pass keepLine into new text. The caller's text is
 * replaced only after a successful read, and a file with no kept lines still counts as success.
 * After a failure, cannotOpen turns the reason from read into a message.
 */
#include "vordix/models/StructsFile.h"

#include <cstring>
#include <string>

#include "platform/ostrel/readdoor.h"

namespace {

// Read whole before the window shows: a real structure file is some hundred kilobytes.
const size_t STRUCTS_FILE_BOUND = 16u << 20;

int keepLine(const char* line, size_t n)
{
    // The length test comes first, because an empty line has no first character to look at.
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
        // A last line without a newline still counts and gains one: "a\n#b\nc" becomes "a\nc\n".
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

int StructsFile::read(const char* path, JmStr& text, std::string* why)
{
    std::string whole;
    if (!RDreadWhole(path, STRUCTS_FILE_BOUND, whole, why))
        return 0;
    text = selectLines(whole.data(), whole.size());
    return 1;
}

JmStr StructsFile::cannotOpen(const char* kind, const std::string& why)
{
    return JmStr((std::string("Can't open ") + kind + " file " + why).c_str());
}
