// Finds the message numbers that sources pass to the calls that look them up by number or by a
// constant of their own rather than by the catalogue's generated name.
#pragma once
#include <string>
#include <vector>

struct RaisedNumber {
    std::string where; // file:line
    std::string call;
    int number = -1; // a bare number, or -1
    std::string constant; // else the name of a constant
    bool message = false; // looked up in "msgs.txt" rather than "errors.txt"
};

// Scans the C and C++ sources below each directory (skipping build trees, .git, tests and
// fuzz) for the message calls' number arguments that are a bare number or a constant's name
// (capitals and '_'), whole or as a branch of a ?: argument. Other expressions (a variable, a
// computed number) are left to the code.
std::vector<RaisedNumber> scanSources(const std::vector<std::string>& directories);
