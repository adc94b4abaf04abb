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
    // ends at its first zero byte. 0 when the file cannot be read.
    static int read(const char* path, JmStr& text);
    // The same selection applied to n bytes in memory.
    static JmStr selectLines(const char* data, size_t n);
    // The bytes of the regular file at path; false, with errno set, when there is none or it
    // cannot be read. Only a regular file is read: a directory cannot be, and a FIFO or a
    // device could hold the caller up for good.
    static bool readRegular(const char* path, std::string& bytes);
    // The message for a file of that kind that read could not read, naming it and, from
    // errno, why.
    static JmStr cannotOpen(const char* kind, const char* path);
};

#endif
