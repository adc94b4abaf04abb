// Finds the message numbers that sources pass as bare numbers to the calls that look them up.
#pragma once
#include <string>
#include <vector>

struct RaisedNumber {
    std::string where; // file:line
    std::string call;
    int number;
    bool message; // looked up in "msgs.txt" rather than "errors.txt"
};

// Scans the C and C++ sources below each directory (skipping build trees, .git, tests and
// fuzz). Only a
// number that is the whole argument, or a branch of a ?: argument, is found: named constants
// are checked by the compiler instead.
std::vector<RaisedNumber> scanSources(const std::vector<std::string>& directories);
