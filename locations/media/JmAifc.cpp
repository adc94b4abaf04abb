#include "locations/media/JmAifc.h"

#include "platform/hdsp/hdsp.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

std::atomic<JmAifc*> JmAifc::theAifc {nullptr};
std::atomic<int> JmAifc::runs {0};

namespace {

// Waits of the final drain: one clock tick while the port still holds samples, then ten
// more after a whole clip so the output plays out what it took last.
const int tickMs = 10;
const int settleMs = 10 * tickMs;

int bytesForWidth(int width)
{
    return width <= 8 ? 1 : width <= 16 ? 2 : width <= 24 ? 4 : -1;
}

int nativeByteOrder()
{
    return __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? AF_BYTEORDER_LITTLEENDIAN
                                                     : AF_BYTEORDER_BIGENDIAN;
}

} // namespace

JmAifc::JmAifc()
    : _audioFd(nullptr), _audioBuf(nullptr), _audioPort(nullptr), _audioPid(-1), _bytes_per_samp(0),
      _samps_per_frame(0), _bytes_per_buf(0), _samps_per_buf(0), _frames_per_buf(0),
      _secs_per_frame(0), _secs_per_buf(0), _rate(0), _stop(false),
      _wakeFd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
    _fname[0] = '\0';
}

JmAifc::~JmAifc()
{
    stop();
    if (_wakeFd >= 0)
        ::close(_wakeFd);
}

JmAifc* JmAifc::playing()
{
    return theAifc.load();
}

void JmAifc::quietAFerror(long, const char*)
{
}

void JmAifc::quietALerror(long, const char*, ...)
{
}

int JmAifc::init(const char* path)
{
    if (!path || strlen(path) >= sizeof _fname || !hdspDeviceAvailable())
        return 0;
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    int kind = afIdentifyFD(fd);
    ::close(fd);
    if (kind < 0)
        return 0;
    strcpy(_fname, path);
    return 1;
}

int JmAifc::play()
{
    if (theAifc.load() || _wakeFd < 0 || !_fname[0])
        return 0;
    joinRun();
    ALseterrorhandler(quietALerror);
    afSetErrorHandler(quietAFerror);
    _audioFd = afOpenFile(_fname, "r", AF_NULL_FILESETUP);
    if (!_audioFd)
        return 0;
    JmAifc* none = nullptr;
    if (initAudio() < 0 || !theAifc.compare_exchange_strong(none, this)) {
        close();
        return 0;
    }
    uint64_t pending;
    while (read(_wakeFd, &pending, sizeof pending) > 0) { }
    _stop = false;
    _audioPid = ++runs;
    _run = std::thread(playAudio, this);
    return _audioPid;
}

int JmAifc::initAudio()
{
    double clipRate = afGetRate(_audioFd, AF_DEFAULT_TRACK);
    int channels = afGetChannels(_audioFd, AF_DEFAULT_TRACK);
    int format = 0, width = 0;
    afGetSampleFormat(_audioFd, AF_DEFAULT_TRACK, &format, &width);
    // The port plays at the clip's own rate; the device's rate is left as it is.
    _rate = int(clipRate + 0.5);
    _bytes_per_samp = bytesForWidth(width);
    if (_rate < 1 || _bytes_per_samp < 0 || (channels != 1 && channels != 2) ||
        format == AF_SAMPFMT_FLOAT || format == AF_SAMPFMT_DOUBLE)
        return -1;
    // Samples reach the port as signed integers in this machine's byte order, whatever the
    // file holds (8-bit clips of some formats are unsigned).
    afSetVirtualSampleFormat(_audioFd, AF_DEFAULT_TRACK, AF_SAMPFMT_TWOSCOMP, width);
    afSetVirtualByteOrder(_audioFd, AF_DEFAULT_TRACK, nativeByteOrder());
    _samps_per_frame = channels;
    _secs_per_frame = 1.0 / _rate;
    _frames_per_buf = (_rate + 1) / 2;
    _samps_per_buf = _frames_per_buf * channels;
    _secs_per_buf = _secs_per_frame * _frames_per_buf;
    _bytes_per_buf = _samps_per_buf * _bytes_per_samp;
    _audioBuf = static_cast<char*>(malloc(size_t(_bytes_per_buf)));
    ALportConfig* config = ALnewconfig();
    if (!_audioBuf || !config)
        return -1;
    bool configured =
        ALsetwidth(config, _bytes_per_samp) == 0 && ALsetchannels(config, channels) == 0 &&
        ALsetqueuesize(config, 2 * _samps_per_buf) == 0 && ALsetrate(config, _rate) == 0;
    if (configured)
        _audioPort = ALopenport("JmAifc", "w", config);
    ALfreeconfig(config);
    return _audioPort ? 0 : -1;
}

void JmAifc::playAudio(JmAifc* self)
{
    self->playFrames();
    self->release();
}

void JmAifc::playFrames()
{
    const int64_t frames = afGetFrameCount(_audioFd, AF_DEFAULT_TRACK);
    const int64_t total = frames * _samps_per_frame * _bytes_per_samp;
    const int64_t fullBuffers = total / _bytes_per_buf;
    const int remaining = int(total % _bytes_per_buf / _bytes_per_samp / _samps_per_frame);
    afSeekFrame(_audioFd, AF_DEFAULT_TRACK, 0);
    for (int64_t i = 0; i <= fullBuffers; i++) {
        int want = i < fullBuffers ? _frames_per_buf : remaining;
        int got = want > 0 ? afReadFrames(_audioFd, AF_DEFAULT_TRACK, _audioBuf, want) : 0;
        if (got > 0 && !writeWhenRoom(got * _samps_per_frame))
            return;
        if (got < want) {
            drain(false);
            return;
        }
    }
    drain(true);
}

bool JmAifc::writeWhenRoom(int32_t count)
{
    // The ring's descriptor turns writable once the port has room for the samples and one
    // frame more, so the write below never waits where the stop flag cannot reach it.
    ALsetfillpoint(_audioPort, count + _samps_per_frame);
    struct pollfd fds[2] = {{ALringfd(_audioPort), POLLOUT, 0}, {_wakeFd, POLLIN, 0}};
    while (!_stop.load()) {
        int n = poll(fds, 2, -1);
        if (n < 0 && errno != EINTR)
            return false;
        if (n > 0 && (fds[0].revents & POLLOUT) && !_stop.load())
            return ALwritesamps(_audioPort, _audioBuf, count) == 0;
    }
    return false;
}

bool JmAifc::nap(int milliseconds)
{
    struct pollfd fd = {_wakeFd, POLLIN, 0};
    if (!_stop.load())
        poll(&fd, 1, milliseconds);
    return !_stop.load();
}

void JmAifc::drain(bool complete)
{
    while (ALgetfilled(_audioPort) > 0) {
        if (!nap(tickMs))
            return;
    }
    if (complete)
        nap(settleMs);
}

void JmAifc::joinRun()
{
    if (!_run.joinable())
        return;
    _stop = true;
    uint64_t one = 1;
    (void)!write(_wakeFd, &one, sizeof one);
    _run.join();
}

void JmAifc::release()
{
    if (_audioFd) {
        afCloseFile(_audioFd);
        _audioFd = nullptr;
    }
    if (_audioPort) {
        ALcloseport(_audioPort);
        _audioPort = nullptr;
    }
    free(_audioBuf);
    _audioBuf = nullptr;
    // Only the player that holds the guard gives it back.
    JmAifc* self = this;
    theAifc.compare_exchange_strong(self, nullptr);
}

void JmAifc::stop()
{
    _audioPid = -1;
    close();
}

void JmAifc::close()
{
    joinRun();
    release();
}
