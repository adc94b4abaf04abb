#include "platform/hdsp/hdsp.h"

#include <cerrno>
#include <map>
#include <mutex>

namespace {

std::mutex lock;

// Ids the device starts with: rates as device codes (0: 48000 Hz), gains 5 and 6 full,
// attenuation multipliers 13 and 14 at no attenuation.
std::map<int32_t, int32_t>& table()
{
    static std::map<int32_t, int32_t> params = {
        {3, 0}, {4, 0}, {5, 255}, {6, 255}, {13, 8388607}, {14, 8388607}, {20, 0},
    };
    return params;
}

} // namespace

int hdspSetParams(const int32_t* pairs, int count)
{
    if (!pairs || count < 0) {
        errno = EINVAL;
        return -1;
    }
    std::lock_guard<std::mutex> guard(lock);
    for (int i = 0; i < count; i++)
        table()[pairs[2 * i]] = pairs[2 * i + 1];
    return 0;
}

int hdspGetParams(int32_t* pairs, int count)
{
    if (!pairs || count < 0) {
        errno = EINVAL;
        return -1;
    }
    std::lock_guard<std::mutex> guard(lock);
    for (int i = 0; i < count; i++) {
        auto it = table().find(pairs[2 * i]);
        pairs[2 * i + 1] = it == table().end() ? 0 : it->second;
    }
    return 0;
}
