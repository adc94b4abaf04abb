// The navigation library's structure files (".tree", ".index", ".howto"): read whole, with
// empty lines and lines that begin with '#', a blank or a tab left out.
#ifndef VORDIX_STRUCTS_FILE_H
#define VORDIX_STRUCTS_FILE_H

#include <cstddef>
#include <string>

#include "jmds/JmStr.h"

class StructsFile {
public:
    // The kept lines of the file at path, in order, each followed by a newline; the text
    // ends at its first zero byte. 0 when the file cannot be read, why (when given) then
    // naming it and the reason.
    static int read(const char* path, JmStr& text, std::string* why = nullptr);
    // The same selection applied to n bytes in memory.
    static JmStr selectLines(const char* data, size_t n);
    // The message for a file of that kind that read could not read (why as read gave it).
    static JmStr cannotOpen(const char* kind, const std::string& why);
};

#endif
