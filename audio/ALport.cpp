/*
 * Opens, feeds, queries and closes audio ports whose samples travel through a ring mapped together
 * with the device. ALopenport sizes and maps the ring, and _ALassignfuncs picks the conversion
 * routines for the port's channels and format. ALwritesamps converts samples into free ring words,
 * publishes the new write index and pokes the ring, waiting whenever it is full. The writer moves
 * only the write index and treats the read index as the device's. Counts at the interface are
 * caller samples, while indices and ring sizes are device words.
 */
#include "audio/alI.h"
#include "platform/hdsp/hdsp.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <poll.h>

namespace {

// Longest run converted before the write index is published, so a large write reaches the device
// in pieces instead of all at the end.
const int maxRun = 100;

struct Transfers {
    ALbulkTransfer bulk;
    ALwrapTransfer wrap;
};

// Output and input transfers by format (8-bit, 16-bit, 24-bit, float, double) for each
// channel mapping: mono, stereo, four on a two-channel ring, four on four.
#define AL_ROW(prefix)                                                                             \
    {                                                                                              \
        {prefix##_8t, prefix##_8w}, {prefix##_16t, prefix##_16w}, {prefix##_24t, prefix##_24w},    \
            {prefix##_ft, prefix##_fw},                                                            \
        {                                                                                          \
            prefix##_dt, prefix##_dw                                                               \
        }                                                                                          \
    }
// Rows follow the row choice in _ALassignfuncs and columns follow formatColumn, so all must change
// together. Stereo has no wrap members because it is moved one sample, hence one ring word, at a
// time, and a single word cannot straddle the end.
const Transfers writes[4][5] = {
    AL_ROW(_ALWriteMonoToStereo),
    {{_ALWriteStereoToStereo_8t, nullptr},
     {_ALWriteStereoToStereo_16t, nullptr},
     {_ALWriteStereoToStereo_24t, nullptr},
     {_ALWriteStereoToStereo_f, nullptr},
     {_ALWriteStereoToStereo_d, nullptr}},
    AL_ROW(_ALWrite4ChanTo2Chan),
    AL_ROW(_ALWrite4ChanTo4Chan),
};
const Transfers reads[4][5] = {
    AL_ROW(_ALReadMonoFromStereo),
    {{_ALReadStereoFromStereo_8, nullptr},
     {_ALReadStereoFromStereo_16, nullptr},
     {_ALReadStereoFromStereo_24, nullptr},
     {_ALReadStereoFromStereo_f, nullptr},
     {_ALReadStereoFromStereo_d, nullptr}},
    AL_ROW(_ALRead4ChanFromStereo),
    AL_ROW(_ALRead4ChanFrom4Chan),
};
#undef AL_ROW

// The format column: float and double by sample format, integers by width; -1 for none.
int formatColumn(const ALportConfig& c)
{
    // The width is ignored for float and double; it matters only for integer samples.
    if (c.sampleFormat == AL_FORMAT_FLOAT)
        return 3;
    if (c.sampleFormat == AL_FORMAT_DOUBLE)
        return 4;
    switch (c.width) {
    case AL_WIDTH_8:
        return 0;
    case AL_WIDTH_16:
        return 1;
    case AL_WIDTH_24:
        return 2;
    default:
        return -1;
    }
}

int32_t load(const int32_t* w)
{
    // Acquire order pairs with a release store by the other side, so data written before an index
    // was published is seen once that index is read.
    return __atomic_load_n(w, __ATOMIC_ACQUIRE);
}
void store(int32_t* w, int32_t v)
{
    // Release order keeps the converted samples ahead of the index that announces them.
    __atomic_store_n(w, v, __ATOMIC_RELEASE);
}

int32_t freeWords(ALport p)
{
    // One word stays unused so that equal indices can only mean an empty ring. With 101 words and
    // both indices at 0, the result is -1 + 101 = 100; with read at 10 and write at 9 it is 0,
    // meaning full.
    int32_t f = load(p->readIndex) - load(p->writeIndex) - 1;
    return f < 0 ? f + p->ringWords : f;
}

// Waits until the device has taken enough for want more samples.
void waitForRoom(ALport p, int32_t want)
{
    // The request is capped at half the ring, since a larger one might never be met. With 101
    // words, 30 wanted samples give a fill point of 71 and 500 give 51. This replaces any point
    // set through ALsetfillpoint.
    store(p->fillPoint, p->ringWords - std::min(p->ringWords / 2, want));
    hdspRingPoke(p->ring);
    struct pollfd fd = {p->fd, POLLOUT, 0};
    // Only an interrupted poll is retried. A return is no proof of room, so the callers test
    // freeWords again in a loop.
    while (poll(&fd, 1, -1) < 0 && errno == EINTR) { }
}

int translate(int err)
{
    return err == ENOMEM ? AL_E_NOMEM : err == EBUSY ? AL_E_NO_PORTS : AL_E_STATE;
}

ALport failOpen(ALport p, int error, long argument = 0)
{
    // Releases a half-built port; p is null when the failure comes before allocation. Callers pass
    // a translated errno as an argument, so it is read before closing the ring can change it.
    if (p) {
        hdspRingClose(p->ring);
        free(p);
    }
    _ALfail(error, "ALopenport", argument);
    return nullptr;
}

bool usableConfig(const ALportConfig& c)
{
    // Repeated at open because the struct is public and its fields can be written without the
    // setters. floatMax has no setter, and zero must be refused because the float conversions
    // divide by it.
    return (c.channels == 1 || c.channels == 2 || c.channels == 4) && c.queueSize >= 1 &&
           c.queueSize < 262140 && c.floatMax != 0.0;
}

void writeStereo(ALport p, const char* at, int32_t count)
{
    while (count > 0) {
        int32_t room;
        while ((room = freeWords(p)) == 0)
            waitForRoom(p, count);
        int32_t w = load(p->writeIndex);
        // The run also ends at the ring's end. With 101 words, the index at 90 and 50 samples to
        // write, 11 go in, the index returns to 0 and the next pass writes the other 39.
        int32_t n = std::min({count, room, p->ringWords - w, int32_t(maxRun)});
        p->bulkTransfer(const_cast<char*>(at), p->ringData + w, n, p->config.floatMax);
        w += n;
        store(p->writeIndex, w == p->ringWords ? 0 : w);
        hdspRingPoke(p->ring);
        count -= n;
        at += n * p->bytesPerSample;
    }
}

void writeFrames(ALport p, const char* at, int32_t frames)
{
    const int32_t channels = p->config.channels;
    while (frames > 0) {
        int32_t room;
        // Room is counted in whole device frames, so a single free word of a two-word frame still
        // means waiting.
        while ((room = freeWords(p) >> p->deviceChannelShift) == 0)
            waitForRoom(p, frames * channels);
        int32_t w = load(p->writeIndex);
        int32_t toEnd = (p->ringWords - w) >> p->deviceChannelShift;
        int32_t n = std::min({frames, room, toEnd});
        // Frames and room are both above zero here, so 0 means fewer words than one frame remain
        // before the end. On a 200001-word ring with the index at 200000, the wrap member puts one
        // word there and one at the start, and the index becomes 1.
        if (n == 0) {
            p->wrapTransfer(const_cast<char*>(at), p->ringData + w, p->ringWords - w, p->ringData,
                            p->config.floatMax);
            n = 1;
        } else {
            n = std::min(n, int32_t(maxRun));
            p->bulkTransfer(const_cast<char*>(at), p->ringData + w, n, p->config.floatMax);
        }
        w += n * p->deviceChannels;
        store(p->writeIndex, w >= p->ringWords ? w - p->ringWords : w);
        hdspRingPoke(p->ring);
        frames -= n;
        at += n * channels * p->bytesPerSample;
    }
}

} // namespace

void _ALassignfuncs(ALport p)
{
    const ALportConfig& c = p->config;
    // Needs the config, direction and deviceChannels already set, because the table row depends on
    // all three.
    p->bytesPerSample = c.sampleFormat == AL_FORMAT_FLOAT    ? 4
                        : c.sampleFormat == AL_FORMAT_DOUBLE ? 8
                                                             : c.width;
    p->channelShift = c.channels == 1 ? 0 : c.channels == 2 ? 1 : 2;
    p->deviceChannelShift = p->deviceChannels == 4 ? 2 : 1;
    int row = c.channels == 1 ? 0 : c.channels == 2 ? 1 : p->deviceChannels == 2 ? 2 : 3;
    int column = formatColumn(c);
    // Column 0 stands in for an unknown format just to keep the lookup in bounds; the pointers are
    // then set to null.
    const Transfers& t = (p->direction ? writes : reads)[row][column < 0 ? 0 : column];
    p->bulkTransfer = column < 0 ? nullptr : t.bulk;
    p->wrapTransfer = column < 0 ? nullptr : t.wrap;
}

ALport ALopenport(const char* name, const char* direction, ALportConfig* config)
{
    // A null config selects the shared default as it stands now. The port keeps its own copy, so
    // the caller may free the config after opening.
    const ALportConfig& c = config ? *config : _ALdefault_config;
    if (c.stamp != AL_CONFIG_STAMP || !usableConfig(c))
        return failOpen(nullptr, AL_E_BAD_CONFIG);
    // Only the first character counts, so write and w mean the same.
    if (!direction || (direction[0] != 'r' && direction[0] != 'w')) {
        _ALfailText(AL_E_DIRECTION, "ALopenport", direction ? direction : "");
        return nullptr;
    }
    if (formatColumn(c) < 0)
        return failOpen(nullptr, AL_E_WIDTH, c.width);
    ALport p = static_cast<ALport>(calloc(1, sizeof(_ALport)));
    if (!p)
        return failOpen(nullptr, AL_E_NOMEM);
    p->stamp = AL_PORT_STAMP;
    p->direction = direction[0] == 'w';
    // At most 19 characters are copied; the zeros from calloc end the string.
    strncpy(p->name, name ? name : "", sizeof p->name - 1);
    p->config = c;
    p->fd = -1;
    p->ring = hdspRingOpen();
    if (!p->ring)
        return failOpen(p, errno == EBUSY ? AL_E_NO_PORTS : AL_E_STATE);
    p->deviceChannels = c.channels;
    // If the ring refuses the caller's channel count it runs as stereo: mono is doubled and four
    // channels are folded into two.
    if (hdspRingSetChannels(p->ring, c.channels) < 0) {
        p->deviceChannels = 2;
        hdspRingSetChannels(p->ring, 2);
    }
    // Converts the queue from caller samples to device words, rounding up, and adds the word
    // freeWords keeps empty. A queue of 100000 gives 200001 words for mono on two channels, 100001
    // for stereo and 50001 for four on two.
    p->ringWords =
        int32_t((int64_t(c.queueSize) * p->deviceChannels + c.channels - 1) / c.channels + 1);
    // In bytes: a header of four words, then four bytes for each ring word.
    p->mapLength = 16 + 4 * p->ringWords;
    p->mapBase = hdspRingMap(p->ring, size_t(p->mapLength));
    if (!p->mapBase)
        return failOpen(p, errno == EFBIG ? AL_E_QUEUE_SIZE : translate(errno), c.queueSize);
    hdspRingSetName(p->ring, p->name);
    hdspRingSetRate(p->ring, c.rate);
    if (hdspRingStart(p->ring, uint32_t(p->ringWords + HDSP_RING_HEADER_WORDS), int(p->direction)) <
        0)
        return failOpen(p, translate(errno));
    p->readIndex = p->mapBase;
    p->writeIndex = p->mapBase + 1;
    p->fillPoint = p->mapBase + 3;
    p->ringData = p->mapBase + HDSP_RING_HEADER_WORDS;
    p->ringEnd = p->ringData + p->ringWords;
    p->fd = hdspRingFd(p->ring);
    _ALassignfuncs(p);
    return p;
}

int ALwritesamps(ALport p, void* samples, int32_t count)
{
    const char* at = static_cast<const char*>(samples);
    // Stereo comes first because it is written sample by sample, so an odd count is accepted.
    if (p->config.channels == 2) {
        writeStereo(p, at, count);
        return 0;
    }
    // The mask works because the channel count is a power of two: for four channels, 6 & 3 is 2
    // and the call is refused.
    if (count & (p->config.channels - 1))
        return _ALfail(AL_E_TRANSFER_SIZE, "ALwritesamps", count);
    writeFrames(p, at, count >> p->channelShift);
    return 0;
}

// The samples not yet heard: those in the ring and those the device took but has not played.
int32_t ALgetfilled(ALport p)
{
    // Negative once the writer has wrapped: write 5, read 95 and 101 words give -90 + 101 = 11.
    int32_t filled = load(p->writeIndex) - load(p->readIndex);
    if (filled < 0)
        filled += p->ringWords;
    filled += load(p->mapBase + 2);
    // Device words become caller samples again: each mono sample fills two words, while four
    // channels folded into two fill half a word per sample.
    if (p->config.channels == 1)
        return filled / 2;
    if (p->config.channels == 4 && p->deviceChannels == 2)
        return filled * 2;
    return filled;
}

int ALsetfillpoint(ALport p, int32_t count)
{
    if (!p || p->stamp != AL_PORT_STAMP)
        return _ALfail(AL_E_BAD_PORT, "ALsetfillpoint");
    if (p->config.channels == 1)
        count *= 2;
    else if (p->config.channels == 4 && p->deviceChannels == 2)
        count /= 2;
    // The fill point is stored as the ring size less the requested count in words: 400 stereo
    // samples on a 1001-word ring store 601.
    store(p->fillPoint, p->ringWords - count);
    hdspRingPoke(p->ring);
    return 0;
}

int ALringfd(ALport p)
{
    if (!p || p->stamp != AL_PORT_STAMP)
        return _ALfail(AL_E_BAD_PORT, "ALringfd");
    return p->fd;
}

int ALcloseport(ALport p)
{
    if (!p || p->stamp != AL_PORT_STAMP)
        return _ALfail(AL_E_BAD_PORT, "ALcloseport");
    hdspRingClose(p->ring);
    p->fd = -1;
    p->mapBase = p->readIndex = p->writeIndex = p->fillPoint = p->ringData = p->ringEnd = nullptr;
    p->ringWords = p->mapLength = 0;
    p->stamp = AL_CLOSED_STAMP;
    // The port's memory ends here, so the handle must not be used again.
    free(p);
    return 0;
}
