// Fuzzes the stroke-font reader and the stroke generation of every character of what it reads.
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#include <string>

#include "engine/base/os.h"
#include "engine/image/olf.h"

// Input bytes pass through a memory stream into a font, which stays open for all stroke calls and
// is closed last.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1 << 16))
        return 0;
    std::string bytes((const char*)data, size);
    // Empty input still opens as one byte, the string's own terminator, since fmemopen may refuse
    // a zero length.
    FILE* f = fmemopen(&bytes[0], bytes.size() ? bytes.size() : 1, "rb");
    if (!f)
        return 0;
    OFont* font = OFontRead(f);
    fclose(f);
    if (!font)
        return 0;
    for (int c = 0; c < 256; c++)
        for (double angle : {0.0, 90.0, 33.0}) {
            double width, height;
            int count;
            OSfree(olf_get_strokes(font, 3, 7, c, 37, angle, 1, 1, &width, &height, &count));
        }
    OFontClose(font);
    return 0;
}
