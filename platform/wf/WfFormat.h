// printf-style formatting into a string of the right size.
#ifndef WF_FORMAT_H
#define WF_FORMAT_H

#include <string>
#pragma GCC visibility push(default)

std::string WfFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

#pragma GCC visibility pop
#endif
