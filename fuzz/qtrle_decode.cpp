// Apple Animation frames from files. Input: width (1 byte), height (1 byte), depth selector
// (1 byte: 8, 16, 24, 32, or greys 34, 36 and 40), then the chunk.

#include "movie/mv_qt.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const int depths[7] = {8, 16, 24, 32, 34, 36, 40};
    if (size < 3 || size > (1 << 20))
        return 0;
    int width = data[0] % 128 + 1, height = data[1] % 128 + 1, depth = depths[data[2] % 7];
    std::vector<uint32_t> frame(static_cast<size_t>(width * height));
    QTRLEDecompress(frame.data(), data + 3, static_cast<int>(size - 3), width, height, depth);
    return 0;
}
