// Apple Video frames from files. Input: blocks across (1 byte), blocks down (1 byte), then
// the chunk.

#include "movie/mv_qt.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 || size > (1 << 20))
        return 0;
    int across = data[0] % 32 + 1, down = data[1] % 32 + 1;
    std::vector<uint32_t> frame(static_cast<size_t>(16 * across * down));
    QTRPZADecompress(frame.data(), data + 2, static_cast<int>(size - 2), across, down, 4 * across);
    return 0;
}
