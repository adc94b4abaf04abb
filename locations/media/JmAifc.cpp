#include "locations/media/JmAifc.h"

#include "engine/base/os.h"
#include "platform/hdsp/hdsp.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <unistd.h>

std::atomic<JmAifc*> JmAifc::theAifc {nullptr};
std::atomic<int> JmAifc::runs {0};

namespace {

// Waits of the final drain: one clock tick while the port still holds samples, then ten
// more after a whole clip so the output plays out what it took last.
const int tickMs = 10;
const int settleMs = 10 * tickMs;
// The highest rate an audio port plays.
const double maxRate = 384000;

int bytesForWidth(int width)
{
    return width < 1 ? -1 : width <= 8 ? 1 : width <= 16 ? 2 : width <= 24 ? 4 : -1;
}

// The audio-file library walks a RIFF or FORM container up to the length its header gives,
// eight bytes a step when the file has ended, without looking at what it reads: a header that
// claims gigabytes would hold the window for minutes. Such a clip is broken; a little
// overclaim (a missing pad byte, a trailer cut off) still plays.
const uint64_t overclaimLimit = 1 << 16;

bool containerFits(int fd)
{
    unsigned char head[8];
    struct stat st;
    if (fstat(fd, &st) != 0 || pread(fd, head, sizeof head, 0) != ssize_t(sizeof head))
        return true;
    uint64_t claimed;
    if (memcmp(head, "RIFF", 4) == 0)
        claimed = head[4] | head[5] << 8 | head[6] << 16 | uint64_t(head[7]) << 24;
    else if (memcmp(head, "FORM", 4) == 0)
        claimed = uint64_t(head[4]) << 24 | head[5] << 16 | head[6] << 8 | head[7];
    else
        return true;
    return claimed + 8 <= uint64_t(st.st_size) + overclaimLimit;
}

// The frames an uncompressed clip really holds: a file cut short after its header gives none
// at all when asked for more than it has, so the player asks for no more.
int64_t framesPresent(AFfilehandle file, int64_t fileBytes)
{
    int64_t claimed = std::max<int64_t>(0, afGetFrameCount(file, AF_DEFAULT_TRACK));
    float frameBytes = afGetFrameSize(file, AF_DEFAULT_TRACK, 0);
    if (afGetCompression(file, AF_DEFAULT_TRACK) != AF_COMPRESSION_NONE || frameBytes < 1 ||
        fileBytes < 0)
        return claimed;
    int64_t bytes = std::max<int64_t>(0, fileBytes - afGetDataOffset(file, AF_DEFAULT_TRACK));
    return std::min(claimed, int64_t(bytes / frameBytes));
}

int nativeByteOrder()
{
    return __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? AF_BYTEORDER_LITTLEENDIAN
                                                     : AF_BYTEORDER_BIGENDIAN;
}

} // namespace

JmAifc::JmAifc()
    : _audioFd(nullptr), _fileBytes(-1), _audioBuf(nullptr), _audioPort(nullptr), _audioPid(-1),
      _bytes_per_samp(0), _samps_per_frame(0), _bytes_per_buf(0), _samps_per_buf(0),
      _frames_per_buf(0), _secs_per_frame(0), _secs_per_buf(0), _rate(0), _stop(false),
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

bool JmAifc::isClip(const char* path)
{
    if (!path || strlen(path) >= PATH_SIZE)
        return false;
    int fd = OSopenChecked(path, O_RDONLY);
    if (fd < 0)
        return false;
    int kind = afIdentifyFD(fd);
    bool fits = containerFits(fd);
    ::close(fd);
    return kind >= 0 && fits;
}

int JmAifc::init(const char* path)
{
    if (!hdspDeviceAvailable() || !isClip(path))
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
    // The clip checked at init, through one descriptor: a name now leading elsewhere is refused.
    int fd = OSopenChecked(_fname, O_RDONLY);
    struct stat st;
    _fileBytes = fd >= 0 && fstat(fd, &st) == 0 ? int64_t(st.st_size) : -1;
    // The library takes the descriptor over, and closes it when it cannot read the clip.
    _audioFd = fd >= 0 ? afOpenFD(fd, "r", AF_NULL_FILESETUP) : nullptr;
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
    if (!(clipRate >= 1 && clipRate <= maxRate))
        return -1;
    _rate = int(clipRate + 0.5);
    _bytes_per_samp = bytesForWidth(width);
    if (_bytes_per_samp < 0 || (channels != 1 && channels != 2) || format == AF_SAMPFMT_FLOAT ||
        format == AF_SAMPFMT_DOUBLE)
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
    ALportConfig* config = _audioBuf ? ALnewconfig() : nullptr;
    if (!config)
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
    // Half a second at a time; a clip that holds fewer frames than its header says ends early.
    int64_t left = framesPresent(_audioFd, _fileBytes);
    afSeekFrame(_audioFd, AF_DEFAULT_TRACK, 0);
    while (left > 0) {
        int want = int(std::min<int64_t>(left, _frames_per_buf));
        int got = afReadFrames(_audioFd, AF_DEFAULT_TRACK, _audioBuf, want);
        if (got > 0 && !writeWhenRoom(got * _samps_per_frame))
            return;
        if (got < want) {
            drain(false);
            return;
        }
        left -= got;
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
