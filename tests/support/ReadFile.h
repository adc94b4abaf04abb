#ifndef TESTS_SUPPORT_READFILE_H
#define TESTS_SUPPORT_READFILE_H

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

// The whole file, byte for byte; empty when it cannot be read.
inline std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The same as bytes.
inline std::vector<unsigned char> slurpFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

#endif
