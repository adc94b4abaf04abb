// QuickTime Animation (rle), Video (rpza) and Photo-JPEG decoding against ffmpeg. ffmpeg
// encodes 100 frames of its test picture at 320 x 240 into each scheme; we decode the frames'
// packets, ffmpeg decodes the same movie (looped, one thread, to null output) in the same run.
// Our JPEG frames come out as the RGBX pixels playback shows, ffmpeg's in the JPEG's own
// luminance and colour planes, a conversion less. The ratio line compares CPU time per frame:
// ffmpeg's start-up is taken out (a short run's CPU time from a long one's), ours and its runs
// take turns, and the median round is printed.

#include "movie/mv_qt.h"
#include "platform/dmedia/cl.h"
#include "support/ProgramCpu.h"
#include "support/Rounds.h"
#include "support/Usage.h"

#include <benchmark/benchmark.h>

#include <ftw.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// ffmpeg's start-up alone takes as much CPU time as a thousand frames, and varies by more than
// a tenth on a busy machine: LOOPS passes make the frames outweigh that variation.
const int W = 320, H = 240, FRAMES = 100, LOOPS = 50, ROUNDS = 7;

enum class Scheme { Rle, Rpza, Jpeg };

struct Clip {
    Scheme scheme;
    std::string mov;
    std::vector<unsigned char> bytes;
    std::vector<std::pair<size_t, size_t>> packets; // offset, size
};

int removeEntry(const char* path, const struct stat*, int, struct FTW*)
{
    return remove(path);
}

// The movies' folder, removed with all in it when the program ends.
class WorkDir {
public:
    WorkDir()
    {
        const char* base = getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/bench-codecs-XXXXXX";
        if (mkdtemp(&pattern[0]))
            path = pattern;
    }
    ~WorkDir()
    {
        if (!path.empty())
            nftw(path.c_str(), removeEntry, 8, FTW_DEPTH | FTW_PHYS);
    }
    std::string path;
};

const std::string& workDir()
{
    static WorkDir dir;
    return dir.path;
}

// The frames' packets of a movie: each after a big-endian size of four bytes (rle) or of three
// after a flag byte (rpza), as ffmpeg copies them out.
void sizePrefixedPackets(Clip& c, const std::string& raw)
{
    std::ifstream in(raw, std::ios::binary);
    c.bytes.assign(std::istreambuf_iterator<char>(in), {});
    bool rle = c.scheme == Scheme::Rle;
    for (size_t at = 0; at + 4 <= c.bytes.size();) {
        const unsigned char* p = &c.bytes[at];
        size_t size = rle ? static_cast<size_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]
                          : static_cast<size_t>(p[1]) << 16 | p[2] << 8 | p[3];
        if (size == 0 || at + size > c.bytes.size())
            break;
        c.packets.emplace_back(at, size);
        at += size;
    }
    remove(raw.c_str());
}

// JPEG frames, which ffmpeg copies out one file each.
void jpegPackets(Clip& c, const std::string& pattern)
{
    for (int frame = 1; frame <= FRAMES; frame++) {
        char name[512];
        snprintf(name, sizeof name, pattern.c_str(), frame);
        std::ifstream in(name, std::ios::binary);
        std::vector<unsigned char> image(std::istreambuf_iterator<char>(in), {});
        if (image.empty())
            break;
        c.packets.emplace_back(c.bytes.size(), image.size());
        c.bytes.insert(c.bytes.end(), image.begin(), image.end());
        remove(name);
    }
}

Clip makeClip(const std::string& codec, Scheme scheme)
{
    Clip c;
    c.scheme = scheme;
    if (workDir().empty())
        return c;
    c.mov = workDir() + "/" + codec + ".mov";
    std::string raw = workDir() + "/" + codec + (scheme == Scheme::Jpeg ? "-%04d.jpg" : ".packets");
    std::vector<std::string> make = {"ffmpeg",
                                     "-hide_banner",
                                     "-loglevel",
                                     "error",
                                     "-y",
                                     "-f",
                                     "lavfi",
                                     "-i",
                                     "testsrc=size=320x240:rate=25",
                                     "-frames:v",
                                     std::to_string(FRAMES),
                                     "-c:v",
                                     codec};
    if (scheme == Scheme::Rle) {
        make.push_back("-pix_fmt");
        make.push_back("rgb24");
    }
    make.push_back(c.mov);
    if (!runProgram(make) ||
        !runProgram({"ffmpeg", "-hide_banner", "-loglevel", "error", "-y", "-i", c.mov, "-c:v",
                     "copy", "-f", scheme == Scheme::Jpeg ? "image2" : "rawvideo", raw}))
        return c;
    if (scheme == Scheme::Jpeg)
        jpegPackets(c, raw);
    else
        sizePrefixedPackets(c, raw);
    return c;
}

Clip& rleClip()
{
    static Clip c = makeClip("qtrle", Scheme::Rle);
    return c;
}

Clip& rpzaClip()
{
    static Clip c = makeClip("rpza", Scheme::Rpza);
    return c;
}

Clip& jpegClip()
{
    static Clip c = makeClip("mjpeg", Scheme::Jpeg);
    return c;
}

// A JPEG decompressor of the clip's frames, as a movie's JPEG track opens one.
class JpegDecoder {
public:
    JpegDecoder()
    {
        const int params[] = {CL_IMAGE_WIDTH, W, CL_IMAGE_HEIGHT, H, CL_FORMAT, CL_FORMAT_RGBX};
        if (clOpenDecompressor(CL_JPEG, &handle_) != CL_SUCCESS ||
            clSetParams(handle_, params, 6) != CL_SUCCESS)
            handle_ = nullptr;
    }
    ~JpegDecoder()
    {
        if (handle_)
            clCloseDecompressor(handle_);
    }
    bool decode(const Clip& c, const std::pair<size_t, size_t>& p, uint32_t* frame)
    {
        return handle_ && clDecompress(handle_, 1, static_cast<int>(p.second), &c.bytes[p.first],
                                       frame) == CL_SUCCESS;
    }

private:
    CLhandle handle_ = nullptr;
};

// One frame of the clip decoded by our decoder of its scheme.
void decodeFrame(const Clip& c, const std::pair<size_t, size_t>& p, uint32_t* frame,
                 JpegDecoder& jpeg)
{
    switch (c.scheme) {
    case Scheme::Rle:
        QTRLEDecompress(frame, &c.bytes[p.first], static_cast<int>(p.second), W, H, 24);
        break;
    case Scheme::Rpza:
        QTRPZADecompress(frame, &c.bytes[p.first], static_cast<int>(p.second), W / 4, H / 4, W);
        break;
    case Scheme::Jpeg:
        jpeg.decode(c, p, frame);
        break;
    }
}

void decodeBenchmark(benchmark::State& state, Clip& c)
{
    if (c.packets.empty()) {
        state.SkipWithError("ffmpeg could not make the movie");
        return;
    }
    std::vector<uint32_t> frame(W * H);
    JpegDecoder jpeg;
    for (auto _ : state)
        for (const auto& p : c.packets)
            decodeFrame(c, p, frame.data(), jpeg);
    state.counters["frames/s"] = benchmark::Counter(
        static_cast<double>(state.iterations() * c.packets.size()), benchmark::Counter::kIsRate);
}

void BM_RleDecode(benchmark::State& state)
{
    decodeBenchmark(state, rleClip());
}

void BM_RpzaDecode(benchmark::State& state)
{
    decodeBenchmark(state, rpzaClip());
}

void BM_JpegDecode(benchmark::State& state)
{
    decodeBenchmark(state, jpegClip());
}

BENCHMARK(BM_RleDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RpzaDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegDecode)->Unit(benchmark::kMillisecond);

// CPU seconds per frame of our decoder over LOOPS passes of the clip.
double ourCpuPerFrame(const Clip& c)
{
    std::vector<uint32_t> frame(W * H);
    JpegDecoder jpeg;
    double start = processCpuSeconds();
    for (int loop = 0; loop < LOOPS; loop++)
        for (const auto& p : c.packets)
            decodeFrame(c, p, frame.data(), jpeg);
    return (processCpuSeconds() - start) / static_cast<double>(c.packets.size() * LOOPS);
}

// ffmpeg decoding the clip `loops` + 1 times over, in one thread, to no output.
std::vector<std::string> ffmpegDecode(const Clip& c, const std::string& loops)
{
    return {"ffmpeg", "-hide_banner", "-loglevel", "error", "-threads", "1", "-stream_loop",
            loops,    "-i",           c.mov,       "-f",    "null",     "-"};
}

// ffmpeg's CPU seconds per frame without its start-up: a run of one pass taken from a run of
// LOOPS + 1 passes leaves the decoding of LOOPS passes; 0 or less when the difference is lost in
// the variation of the start-up (the round is then left out).
double ffmpegCpuPerFrame(const Clip& c)
{
    double passes = workCpuSeconds([&](const std::string& loops) { return ffmpegDecode(c, loops); },
                                   std::to_string(LOOPS), "0");
    return passes / static_cast<double>(c.packets.size() * LOOPS);
}

} // namespace

int main(int argc, char** argv)
{
    benchInitialize(&argc, argv, "Decodes Apple Animation, Video and Photo-JPEG movies beside ffmpeg.");
    benchmark::RunSpecifiedBenchmarks();
    struct Line {
        const char* name;
        Clip& clip;
    } lines[] = {{"rle ", rleClip()}, {"rpza", rpzaClip()}, {"jpeg", jpegClip()}};
    for (const Line& l : lines) {
        PairedRounds decodes;
        if (!l.clip.packets.empty())
            decodes.run(
                ROUNDS, [&] { return ourCpuPerFrame(l.clip); },
                [&] { return ffmpegCpuPerFrame(l.clip); });
        std::string what = std::string(l.name) + " decode " + std::to_string(W) + "x" +
                           std::to_string(H) + " (" + std::to_string(FRAMES * LOOPS) +
                           " frames a round, ffmpeg's start-up taken out)";
        if (!decodes.print(what, "ours", "ffmpeg", 1, "frames"))
            printf("%s: no figures (ffmpeg missing or failed)\n", l.name);
    }
    benchmark::Shutdown();
    return 0;
}
