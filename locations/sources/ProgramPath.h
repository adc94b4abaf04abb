#ifndef PROGRAMPATH_H
#define PROGRAMPATH_H

#include <string>
#pragma GCC visibility push(default)

// Where outside programs are: checks made before a source offers or starts one.
class ProgramPath {
public:
    // True for a regular file the user may execute.
    static bool isExecutable(const std::string& path);
    // True when program (a path, or a name looked up on PATH) is an executable file.
    static bool found(const std::string& program);
};

#pragma GCC visibility pop
#endif
