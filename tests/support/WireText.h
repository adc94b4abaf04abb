// Protocol messages carry strings with their terminating NUL; the tests build them with z().
#ifndef VORDIX_TESTS_SUPPORT_WIRETEXT_H
#define VORDIX_TESTS_SUPPORT_WIRETEXT_H

#include <string>

inline std::string z(const std::string& s)
{
    return s + std::string(1, '\0');
}

#endif
