/*
 * Small helpers that probe and write test files by path, where a size of -1 stands for a file that
 * cannot be examined, as against 0 for an empty one.
 */
#ifndef RWTESTFILES_H
#define RWTESTFILES_H

// Files of the link-store layer's tests, in a TempDir.

#include "support/TempDir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

inline bool rwFileExists(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

inline long rwFileSize(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : -1;
}

inline void rwWriteText(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

#endif
