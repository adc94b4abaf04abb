/*
 * Plays samples through an ALSA playback device. hdspAlsaSink opens and configures the PCM, then
 * hands it to an AlsaSink, which closes it when destroyed. Its write blocks until the device has
 * taken all frames, so the device's clock sets the pace.
 */
#include "platform/hdsp/hdspSink.h"

#include <alsa/asoundlib.h>
#include <cerrno>
#include <vector>

namespace {

class AlsaSink : public HdspSink {
public:
    explicit AlsaSink(snd_pcm_t* pcm, int channels) : pcm_(pcm), channels_(channels) { }
    ~AlsaSink() override
    {
        // Draining waits until the queued frames have played; closing alone would cut them off.
        snd_pcm_drain(pcm_);
        snd_pcm_close(pcm_);
    }
    bool write(const int32_t* samples, size_t frames) override
    {
        buffer_.resize(frames * channels_);
        // The 24 bits move to the top of the word: 1 becomes 0x100, -1 becomes 0xFFFFFF00.
        // Shifting unsigned avoids left-shifting a negative value.
        for (size_t i = 0; i < buffer_.size(); i++)
            buffer_[i] = int32_t(uint32_t(samples[i]) << 8);
        const int32_t* at = buffer_.data();
        while (frames > 0) {
            snd_pcm_sframes_t n = snd_pcm_writei(pcm_, at, frames);
            // After a successful recovery n is still negative, so nothing advances and the same
            // frames are written again.
            if (n < 0 && snd_pcm_recover(pcm_, int(n), 1) < 0)
                return false;
            if (n > 0) {
                // n counts frames, not samples: 100 stereo frames move the pointer by 200.
                frames -= size_t(n);
                at += size_t(n) * channels_;
            }
        }
        return true;
    }
    bool paced() const override { return true; }
    size_t pendingFrames() override
    {
        snd_pcm_sframes_t delay = 0;
        return snd_pcm_delay(pcm_, &delay) == 0 && delay > 0 ? size_t(delay) : 0;
    }

private:
    snd_pcm_t* pcm_;
    int channels_;
    std::vector<int32_t> buffer_;
};

// ALSA prints its failures on the terminal; a device that is not there is answered to the
// caller instead.
void quietAlsa(const char*, int, const char*, int, const char*, ...)
{
}

void silenceAlsa()
{
    static const bool silenced = (snd_lib_error_set_handler(quietAlsa), true);
    (void)silenced;
}

} // namespace

std::unique_ptr<HdspSink> hdspAlsaSink(const std::string& name, int channels, int rate)
{
    silenceAlsa();
    snd_pcm_t* pcm = nullptr;
    int err = snd_pcm_open(&pcm, name.c_str(), SND_PCM_STREAM_PLAYBACK, 0);
    if (err == 0)
        err = snd_pcm_set_params(pcm, SND_PCM_FORMAT_S32_LE, SND_PCM_ACCESS_RW_INTERLEAVED,
                                 unsigned(channels), unsigned(rate), 1, 100000);
    if (err < 0) {
        // Still null when the open itself failed; set when only the parameters were refused.
        if (pcm)
            snd_pcm_close(pcm);
        errno = -err;
        return nullptr;
    }
    return std::make_unique<AlsaSink>(pcm, channels);
}

bool hdspAlsaAvailable(const std::string& name)
{
    silenceAlsa();
    snd_pcm_t* pcm = nullptr;
    // Non-blocking, so a device in use answers -EBUSY at once, which counts as available below.
    int err = snd_pcm_open(&pcm, name.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
    if (err == 0) {
        snd_pcm_close(pcm);
        return true;
    }
    errno = -err;
    return err == -EBUSY;
}
