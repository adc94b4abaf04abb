#ifndef JMSTREXT_H
#define JMSTREXT_H

#include "jmds/JmStr.h"

#include <cstdio>
#pragma GCC visibility push(default)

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
