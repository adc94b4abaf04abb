#ifndef HDSP_HDSPSINK_H
#define HDSP_HDSPSINK_H

// Where a ring's samples go. Samples are interleaved frames of device samples (signed
// 24-bit values in 32-bit words).

#include <stddef.h>
#include <stdint.h>
#include <memory>
#include <string>

class HdspSink {
public:
    virtual ~HdspSink() = default;
    // Takes the frames; false when the output failed for good.
    virtual bool write(const int32_t* samples, size_t frames) = 0;
    // Whether the sink keeps the device's pace itself (else the ring paces it by the rate).
    virtual bool paced() const = 0;
    // Whether samples may be taken as fast as they come (no pace at all).
    virtual bool unpaced() const { return false; }
    // Frames taken but not yet heard (a device's own buffer).
    virtual size_t pendingFrames() { return 0; }
    // Ends the output when the ring closes; false when what was taken could not be kept.
    virtual bool finish() { return true; }
};

// The sink of a device text ("null", "alsa:<pcm>", "capture:<dir>"), or null with errno.
std::unique_ptr<HdspSink> hdspMakeSink(const std::string& device, const std::string& portName,
                                       int channels, int rate);

// Whether the sink of a device text could be made now.
bool hdspSinkAvailable(const std::string& device);
bool hdspAlsaAvailable(const std::string& pcm);

std::unique_ptr<HdspSink> hdspNullSink();
std::unique_ptr<HdspSink> hdspAlsaSink(const std::string& pcm, int channels, int rate);
std::unique_ptr<HdspSink> hdspCaptureSink(const std::string& path, int channels, int rate);

#endif
