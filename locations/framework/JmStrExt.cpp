/*
 * Reads a line in pieces of up to 511 characters, going on while a piece fills the buffer without
 * a closing newline.
 */
#include "locations/framework/JmStrExt.h"

#include <cstring>

void JmStrExt::getLine(FILE* file)
{
    JmStr::operator=("");
    char buffer[512];
    while (fgets(buffer, sizeof buffer, file)) {
        size_t got = strlen(buffer);
        append(buffer, static_cast<unsigned int>(got));
        if (got < sizeof buffer - 1 || buffer[got - 1] == '\n')
            break;
    }
    if (length() > 0 && data[length() - 1] == '\n')
        remove(length() - 1, 1);
}
