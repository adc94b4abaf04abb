/*
 * Hands one whole text to the save door and turns a non-zero result into a message and false.
 */
#include "NavlibSave.h"

#include <cstdio>

#include "platform/ostrel/savedoor.h"

bool navlibSave(const std::string& path, const std::string& text)
{
    char why[SAVEDOOR_WHY_MAX];
    const char* name = path.c_str();
    if (SAVEDOORwrite(name, text.data(), text.size(), SAVEDOOR_DOCUMENT, why, sizeof why) == 0)
        return true;
    std::fprintf(stderr, "navlib-make: %s\n", why);
    return false;
}
