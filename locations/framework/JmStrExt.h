#ifndef JMSTREXT_H
#define JMSTREXT_H
#pragma GCC visibility push(default)

#include "jmds/JmStr.h"

#include <cstdio>

// A string that reads one line of any length from a stream.
class JmStrExt : public JmStr {
public:
    JmStrExt() = default;
    // Replaces the text with the next line, without its newline (a carriage return stays).
    // At the end of the stream the text is empty; the stream's end-of-file flag tells.
    void getLine(FILE* file);
};

#pragma GCC visibility pop
#endif
