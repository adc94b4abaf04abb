#include "platform/hdsp/hdspSink.h"

#include <cstdio>
#include <vector>

namespace {

// A WAV file of 32-bit samples (the device's 24 bits at the top), its sizes filled in when
// the ring closes.
class CaptureSink : public HdspSink {
public:
    CaptureSink(FILE* f, int channels, int rate) : file_(f), channels_(channels), rate_(rate)
    {
        writeHeader();
    }
    ~CaptureSink() override
    {
        if (fseek(file_, 0, SEEK_SET) == 0)
            writeHeader();
        fclose(file_);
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
    void writeHeader()
    {
        uint8_t h[44] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' '};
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
        fwrite(h, 1, sizeof h, file_);
    }

    FILE* file_;
    int channels_;
    int rate_;
    uint32_t dataBytes_ = 0;
    std::vector<uint8_t> buffer_;
};

} // namespace

std::unique_ptr<HdspSink> hdspCaptureSink(const std::string& path, int channels, int rate)
{
    FILE* f = fopen(path.c_str(), "wbe");
    if (!f)
        return nullptr;
    return std::make_unique<CaptureSink>(f, channels, rate);
}
