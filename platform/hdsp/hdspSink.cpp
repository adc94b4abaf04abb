/*
 * Turns a device text into a sink: empty or "null" discards samples, "alsa:" and "capture:" hand
 * the rest of the text to their own makers, and other texts fail with ENODEV. The availability
 * check tests the same prefixes, so a new kind of device needs a branch in both.
 */
#include "platform/hdsp/hdspSink.h"

#include "platform/hdsp/hdsp.h"

#include <cerrno>
#include <unistd.h>

namespace {

class NullSink : public HdspSink {
public:
    bool write(const int32_t*, size_t) override { return true; }
    bool paced() const override { return false; }
};

// A file name from a port name: letters, digits, '-', '_' and '.' kept, the rest '_'.
std::string fileName(const std::string& portName)
{
    // An empty name must be replaced here, since out[0] is read below.
    std::string out = portName.empty() ? "port" : portName;
    for (char& c : out) {
        if (!isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_' && c != '.')
            c = '_';
    }
    // "../a" has become ".._a" by now and leaves as "_.._a", neither a hidden file nor a parent
    // folder.
    return out[0] == '.' ? "_" + out : out;
}

} // namespace

std::unique_ptr<HdspSink> hdspNullSink()
{
    return std::make_unique<NullSink>();
}

std::unique_ptr<HdspSink> hdspMakeSink(const std::string& device, const std::string& portName,
                                       int channels, int rate)
{
    if (device.empty() || device == "null")
        return hdspNullSink();
    if (device.compare(0, 5, "alsa:") == 0)
        return hdspAlsaSink(device.substr(5), channels, rate);
    if (device.compare(0, 8, "capture:") == 0)
        return hdspCaptureSink(device.substr(8) + "/" + fileName(portName) + ".wav", channels,
                               rate);
    errno = ENODEV;
    return nullptr;
}

bool hdspSinkAvailable(const std::string& device)
{
    if (device.empty() || device == "null")
        return true;
    if (device.compare(0, 5, "alsa:") == 0)
        return hdspAlsaAvailable(device.substr(5));
    // Creating a file in a folder takes both write and search permission.
    if (device.compare(0, 8, "capture:") == 0)
        return access(device.substr(8).c_str(), W_OK | X_OK) == 0;
    errno = ENODEV;
    return false;
}

int hdspDeviceAvailable()
{
    return hdspSinkAvailable(hdspDevice()) ? 1 : 0;
}
