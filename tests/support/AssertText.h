#ifndef TESTS_SUPPORT_ASSERTTEXT_H
#define TESTS_SUPPORT_ASSERTTEXT_H

#include <string>

// The death-test pattern that matches a failed container assertion: the condition text and
// the source name, with every regular-expression character taken literally.
inline std::string assertionPattern(const std::string& condition, const std::string& source)
{
    std::string quoted;
    for (char c : "Assertion failed: " + condition + ", file " + source + ", line ") {
        if (std::string("\\.^$|()[]{}*+?").find(c) != std::string::npos)
            quoted += '\\';
        quoted += c;
    }
    return quoted;
}

#endif
