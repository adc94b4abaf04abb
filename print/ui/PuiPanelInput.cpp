#include "print/ui/PuiPanelInput.h"

#include <string.h>

std::string _PuiPanelLine(const char* bytes, size_t length)
{
    const void* nl = length ? memchr(bytes, '\n', length) : nullptr;
    size_t end = nl ? size_t(static_cast<const char*>(nl) - bytes) : length;
    // A line stops at a zero byte too: the dialog keeps it as a C string.
    const void* zero = end ? memchr(bytes, '\0', end) : nullptr;
    if (zero)
        end = size_t(static_cast<const char*>(zero) - bytes);
    return std::string(bytes, end);
}

long _PuiWMStateValue(int format, unsigned long count, const unsigned char* data)
{
    if (!data || format != 32 || count < 1)
        return -1;
    long state;
    memcpy(&state, data, sizeof state);
    return state;
}
