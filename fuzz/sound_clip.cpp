// Identifies and plays an untrusted sound clip: its header's rate, channels, sample width and
// frame count size the player's buffers and port, and its samples go, as fast as they come,
// into the capture output of a private folder.

#include "fuzz_support.h"
#include "locations/media/JmAifc.h"
#include "platform/hdsp/hdsp.h"

#include <chrono>
#include <thread>

namespace {

const size_t maxInput = 1 << 16;
const int boundMs = 2000;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > maxInput)
        return 0;
    fuzz::quiet();
    static const bool device = [] {
        hdspSetDevice(("capture:" + fuzz::dir()).c_str());
        return true;
    }();
    (void)device;
    std::string clip =
        fuzz::writeFile("clip", std::string(reinterpret_cast<const char*>(data), size));
    JmAifc player;
    if (player.init(clip.c_str()) && player.play() > 0) {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(boundMs);
        while (JmAifc::playing() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    player.stop();
    return 0;
}
