#include "platform/hdsp/hdspSink.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/ostrel/savedoor.h"

namespace {

// A WAV file of 32-bit samples (the device's 24 bits at the top), written through the save door
// beside its name: the sizes are filled in when the ring closes (finish), and only then does
// the file take its name, so a capture that fails leaves the file that was there.
class CaptureSink : public HdspSink {
public:
    CaptureSink(_SaveDoor* save, int channels, int rate)
        : save_(save), file_(SAVEDOORstream(save)), channels_(channels), rate_(rate)
    {
        uint8_t h[HEADER];
        header(h);
        fwrite(h, 1, sizeof h, file_);
    }
    ~CaptureSink() override
    {
        if (save_)
            SAVEDOORabandon(save_);
    }
    bool finish() override
    {
        if (!save_)
            return false;
        uint8_t h[HEADER];
        header(h);
        bool out = fflush(file_) == 0 &&
                   pwrite(SAVEDOORdescriptor(save_), h, sizeof h, 0) == ssize_t(sizeof h);
        _SaveDoor* save = save_;
        save_ = nullptr;
        if (!out) {
            SAVEDOORabandon(save);
            return false;
        }
        return SAVEDOORcommit(save, nullptr, 0) == 0;
    }
    bool write(const int32_t* samples, size_t frames) override
    {
        size_t n = frames * channels_;
        buffer_.resize(4 * n);
        for (size_t i = 0; i < n; i++)
            put32(&buffer_[4 * i], uint32_t(samples[i]) << 8);
        if (fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size())
            return false;
        dataBytes_ += uint32_t(buffer_.size());
        return true;
    }
    bool paced() const override { return false; }
    bool unpaced() const override { return true; }

private:
    enum { HEADER = 44 };
    static void put32(uint8_t* p, uint32_t v)
    {
        for (int i = 0; i < 4; i++)
            p[i] = uint8_t(v >> (8 * i));
    }
    static void put16(uint8_t* p, uint16_t v)
    {
        p[0] = uint8_t(v);
        p[1] = uint8_t(v >> 8);
    }
    // RIFF/WAVE header, 44 bytes, little-endian: "RIFF", size, "WAVE", "fmt " chunk of 16
    // (PCM, channels, rate, bytes per second, block size, 32 bits), "data", size.
    void header(uint8_t* h) const
    {
        static const uint8_t start[16] = {'R', 'I', 'F', 'F', 0,   0,   0,   0,
                                          'W', 'A', 'V', 'E', 'f', 'm', 't', ' '};
        memcpy(h, start, sizeof start);
        put32(h + 4, 36 + dataBytes_);
        put32(h + 16, 16);
        put16(h + 20, 1);
        put16(h + 22, uint16_t(channels_));
        put32(h + 24, uint32_t(rate_));
        put32(h + 28, uint32_t(rate_ * channels_ * 4));
        put16(h + 32, uint16_t(channels_ * 4));
        put16(h + 34, 32);
        h[36] = 'd', h[37] = 'a', h[38] = 't', h[39] = 'a';
        put32(h + 40, dataBytes_);
    }

    _SaveDoor* save_;
    FILE* file_;
    int channels_;
    int rate_;
    uint32_t dataBytes_ = 0;
    std::vector<uint8_t> buffer_;
};

} // namespace

std::unique_ptr<HdspSink> hdspCaptureSink(const std::string& path, int channels, int rate)
{
    errno = 0;
    _SaveDoor* save = SAVEDOORopen(path.c_str(), SAVEDOOR_DOCUMENT, nullptr, 0);
    if (!save) {
        if (!errno)
            errno = EACCES;
        return nullptr;
    }
    return std::make_unique<CaptureSink>(save, channels, rate);
}
