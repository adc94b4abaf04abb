#include "platform/hdsp/hdsp.h"
#include "platform/hdsp/hdspRates.h"
#include "platform/hdsp/hdspSink.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <sys/eventfd.h>
#include <sys/mman.h>
#include <thread>
#include <unistd.h>
#include <vector>

struct HdspRing {
    int number = -1;
    std::string name;
    int channels = 2;
    int rate = 0;
    int fd = -1;
    int32_t* words = nullptr;
    size_t bytes = 0;
    uint32_t ringWords = 0;
    bool blocked = false;
    std::mutex stateLock;
    std::unique_ptr<HdspSink> sink;
    std::thread consumer;
    std::atomic<bool> stop {false};
};

namespace {

enum { READ_INDEX = 0, WRITE_INDEX = 1, PENDING = 2, FILL_POINT = 3 };
// The eventfd counter at its largest: no write fits, so the descriptor is not writable.
const uint64_t eventfdFull = 0xfffffffffffffffeULL;
// Small chunks, so that what the ring holds follows the sound heard within 2 ms.
const int chunksPerSecond = 500;

std::mutex ringsLock;
bool inUse[HDSP_MAX_RINGS];
std::string device;
bool deviceSet = false;

uint32_t load(const int32_t* w)
{
    return uint32_t(__atomic_load_n(w, __ATOMIC_ACQUIRE));
}

uint32_t fillOf(const HdspRing* r)
{
    uint32_t n = r->ringWords, rd = load(&r->words[READ_INDEX]), wr = load(&r->words[WRITE_INDEX]);
    return rd < n && wr < n ? (wr + n - rd) % n : 0;
}

// The descriptor is writable exactly while the fill is at or below the fill point.
void publishState(HdspRing* r)
{
    std::lock_guard<std::mutex> guard(r->stateLock);
    uint32_t fill = fillOf(r);
    bool block = int64_t(fill) > int64_t(int32_t(load(&r->words[FILL_POINT])));
    if (block == r->blocked)
        return;
    uint64_t v = eventfdFull;
    if (block)
        (void)!write(r->fd, &v, sizeof v);
    else
        (void)!read(r->fd, &v, sizeof v);
    r->blocked = block;
}

int32_t gainOf(int32_t id)
{
    int32_t pair[2] = {id, 255};
    hdspGetParams(pair, 1);
    return std::clamp(pair[1], 0, 255);
}

// What the sink holds unheard, in ring words, for the port's count of samples still to play.
void publishPending(HdspRing* r)
{
    __atomic_store_n(&r->words[PENDING], int32_t(r->sink->pendingFrames() * r->channels),
                     __ATOMIC_RELEASE);
}

// Takes whole frames from the ring into the sink at the device's pace, left channels
// (even ones) scaled by gain 5 and right ones by gain 6. A sink that does not keep the pace
// itself is fed on a schedule of its own, without drift, and its samples leave the ring only
// when their time has passed: what the ring holds is what is still to be heard.
void consume(HdspRing* r, int rate)
{
    using Clock = std::chrono::steady_clock;
    const uint32_t n = r->ringWords;
    const size_t chunkFrames = std::max(1, rate / chunksPerSecond);
    const bool selfPaced = !r->sink->paced() && !r->sink->unpaced();
    std::vector<int32_t> chunk(chunkFrames * r->channels);
    int32_t* data = r->words + HDSP_RING_HEADER_WORDS;
    Clock::time_point due = Clock::now();
    bool idle = true;
    while (!r->stop.load()) {
        publishState(r);
        uint32_t rd = load(&r->words[READ_INDEX]), fill = fillOf(r);
        size_t take = std::min<size_t>(fill, chunk.size()) / r->channels * r->channels;
        if (take == 0) {
            publishPending(r);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            idle = true;
            continue;
        }
        size_t first = std::min<size_t>(take, n - rd);
        memcpy(chunk.data(), data + rd, first * 4);
        memcpy(chunk.data() + first, data, (take - first) * 4);
        int32_t gains[2] = {gainOf(5), gainOf(6)};
        if (gains[0] != 255 || gains[1] != 255)
            for (size_t i = 0; i < take; i++)
                chunk[i] = int32_t(int64_t(chunk[i]) * gains[i % 2] / 255);
        if (!r->sink->write(chunk.data(), take / r->channels))
            break;
        if (selfPaced) {
            // After a pause (an empty ring) the schedule starts again from now; a late
            // wake-up is made up by the next chunks.
            if (idle)
                due = Clock::now();
            idle = false;
            due += std::chrono::microseconds(int64_t(take / r->channels) * 1000000 / rate);
            std::this_thread::sleep_until(due);
        }
        publishPending(r);
        __atomic_store_n(&r->words[READ_INDEX], int32_t((rd + take) % n), __ATOMIC_RELEASE);
    }
    __atomic_store_n(&r->words[PENDING], 0, __ATOMIC_RELEASE);
}

} // namespace

void hdspSetDevice(const char* name)
{
    std::lock_guard<std::mutex> guard(ringsLock);
    deviceSet = name != nullptr;
    device = name ? name : "";
}

const char* hdspDevice()
{
    std::lock_guard<std::mutex> guard(ringsLock);
    if (!deviceSet) {
        const char* env = getenv("VORDIX_AUDIO_DEVICE");
        device = env && *env ? env : "alsa:default";
    }
    return device.c_str();
}

HdspRing* hdspRingOpen()
{
    std::lock_guard<std::mutex> guard(ringsLock);
    int n = 0;
    while (n < HDSP_MAX_RINGS && inUse[n])
        n++;
    if (n == HDSP_MAX_RINGS) {
        errno = EBUSY;
        return nullptr;
    }
    HdspRing* r = new HdspRing;
    r->fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (r->fd < 0) {
        delete r;
        return nullptr;
    }
    r->number = n;
    inUse[n] = true;
    return r;
}

int hdspRingSetChannels(HdspRing* r, int channels)
{
    if (channels != 2 && channels != 4) {
        errno = EINVAL;
        return -1;
    }
    r->channels = channels;
    return 0;
}

int32_t* hdspRingMap(HdspRing* r, size_t bytes)
{
    void* m = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (m == MAP_FAILED)
        return nullptr;
    r->words = static_cast<int32_t*>(m);
    r->bytes = bytes;
    return r->words;
}

void hdspRingSetName(HdspRing* r, const char* name)
{
    r->name = name ? name : "";
}

void hdspRingSetRate(HdspRing* r, int rate)
{
    r->rate = rate > 0 ? rate : 0;
}

int hdspRingStart(HdspRing* r, uint32_t totalWords, int direction)
{
    if (!r->words || totalWords <= HDSP_RING_HEADER_WORDS || size_t(totalWords) * 4 > r->bytes) {
        errno = EINVAL;
        return -1;
    }
    r->ringWords = totalWords - HDSP_RING_HEADER_WORDS;
    if (direction != 1)
        return 0;
    int rate = r->rate;
    if (rate <= 0) {
        int32_t pair[2] = {4, 0};
        hdspGetParams(pair, 1);
        rate = hdspCodeRate(pair[1]);
    }
    if (rate <= 0)
        rate = 48000;
    r->sink = hdspMakeSink(hdspDevice(), r->name, r->channels, rate);
    if (!r->sink)
        return -1;
    r->consumer = std::thread(consume, r, rate);
    return 0;
}

int hdspRingFd(const HdspRing* r)
{
    return r->fd;
}

void hdspRingPoke(HdspRing* r)
{
    if (r->ringWords)
        publishState(r);
}

void hdspRingClose(HdspRing* r)
{
    if (!r)
        return;
    r->stop = true;
    if (r->consumer.joinable())
        r->consumer.join();
    if (r->sink)
        r->sink->finish();
    r->sink.reset();
    if (r->words)
        munmap(r->words, r->bytes);
    close(r->fd);
    std::lock_guard<std::mutex> guard(ringsLock);
    inUse[r->number] = false;
    delete r;
}
