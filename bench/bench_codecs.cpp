// QuickTime Animation (rle) and Video (rpza) decoding against ffmpeg. ffmpeg encodes 100
// frames of its test picture at 320 x 240 into each scheme; we decode the frames' packets,
// ffmpeg decodes the same movie (looped, one thread, to null output) in the same run. The
// ratio line compares CPU time per frame: ffmpeg's start-up is taken out (a short run's CPU
// time from a long one's), ours and its runs take turns, and the median round is printed.

#include "movie/mv_qt.h"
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

struct Clip {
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

Clip makeClip(const std::string& codec, bool rle)
{
    Clip c;
    if (workDir().empty())
        return c;
    c.mov = workDir() + "/" + codec + ".mov";
    std::string raw = workDir() + "/" + codec + ".packets";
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
    if (rle) {
        make.push_back("-pix_fmt");
        make.push_back("rgb24");
    }
    make.push_back(c.mov);
    if (!runProgram(make) || !runProgram({"ffmpeg", "-hide_banner", "-loglevel", "error", "-y",
                                          "-i", c.mov, "-c:v", "copy", "-f", "rawvideo", raw}))
        return c;
    std::ifstream in(raw, std::ios::binary);
    c.bytes.assign(std::istreambuf_iterator<char>(in), {});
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
    return c;
}

Clip& rleClip()
{
    static Clip c = makeClip("qtrle", true);
    return c;
}

Clip& rpzaClip()
{
    static Clip c = makeClip("rpza", false);
    return c;
}

void BM_RleDecode(benchmark::State& state)
{
    Clip& c = rleClip();
    if (c.packets.empty()) {
        state.SkipWithError("ffmpeg could not make the rle movie");
        return;
    }
    std::vector<uint32_t> frame(W * H);
    for (auto _ : state)
        for (const auto& p : c.packets)
            QTRLEDecompress(frame.data(), &c.bytes[p.first], static_cast<int>(p.second), W, H, 24);
    state.counters["frames/s"] = benchmark::Counter(
        static_cast<double>(state.iterations() * c.packets.size()), benchmark::Counter::kIsRate);
}

void BM_RpzaDecode(benchmark::State& state)
{
    Clip& c = rpzaClip();
    if (c.packets.empty()) {
        state.SkipWithError("ffmpeg could not make the rpza movie");
        return;
    }
    std::vector<uint32_t> frame(W * H);
    for (auto _ : state)
        for (const auto& p : c.packets)
            QTRPZADecompress(frame.data(), &c.bytes[p.first], static_cast<int>(p.second), W / 4,
                             H / 4, W);
    state.counters["frames/s"] = benchmark::Counter(
        static_cast<double>(state.iterations() * c.packets.size()), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_RleDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RpzaDecode)->Unit(benchmark::kMillisecond);

// CPU seconds per frame of our decoder over LOOPS passes of the clip.
double ourCpuPerFrame(const Clip& c, bool rle)
{
    std::vector<uint32_t> frame(W * H);
    double start = processCpuSeconds();
    for (int loop = 0; loop < LOOPS; loop++)
        for (const auto& p : c.packets)
            if (rle)
                QTRLEDecompress(frame.data(), &c.bytes[p.first], static_cast<int>(p.second), W, H,
                                24);
            else
                QTRPZADecompress(frame.data(), &c.bytes[p.first], static_cast<int>(p.second), W / 4,
                                 H / 4, W);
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
    benchInitialize(&argc, argv, "Decodes Apple Animation and Video movies beside ffmpeg.");
    benchmark::RunSpecifiedBenchmarks();
    struct Line {
        const char* name;
        Clip& clip;
        bool rle;
    } lines[] = {{"rle ", rleClip(), true}, {"rpza", rpzaClip(), false}};
    for (const Line& l : lines) {
        PairedRounds decodes;
        if (!l.clip.packets.empty())
            decodes.run(
                ROUNDS, [&] { return ourCpuPerFrame(l.clip, l.rle); },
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
