// QuickTime Animation (rle) and Video (rpza) decoding against ffmpeg. ffmpeg encodes 100
// frames of its test picture at 320 x 240 into each scheme; we decode the frames' packets,
// ffmpeg decodes the same movie (looped, to null output) in the same run. Prints frames/s of
// each and our ratio.

#include "movie/mv_qt.h"
#include "support/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern char** environ;

namespace {

const int W = 320, H = 240, FRAMES = 100, LOOPS = 10;

bool run(std::vector<std::string> args)
{
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(&a[0]);
    argv.push_back(nullptr);
    pid_t pid;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct Clip {
    std::string mov;
    std::vector<unsigned char> bytes;
    std::vector<std::pair<size_t, size_t>> packets; // offset, size
    double ffmpegFps = 0;
};

std::string workDir()
{
    static std::string dir = [] {
        const char* base = getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/bench-codecs-XXXXXX";
        return mkdtemp(&pattern[0]) ? pattern : std::string("/tmp");
    }();
    return dir;
}

Clip makeClip(const std::string& codec, bool rle)
{
    Clip c;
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
    if (!run(make) || !run({"ffmpeg", "-hide_banner", "-loglevel", "error", "-y", "-i", c.mov,
                            "-c:v", "copy", "-f", "rawvideo", raw}))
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
    // The peer: ffmpeg decoding the same movie LOOPS times over, to no output.
    auto start = std::chrono::steady_clock::now();
    if (run({"ffmpeg", "-hide_banner", "-loglevel", "error", "-stream_loop",
             std::to_string(LOOPS - 1), "-i", c.mov, "-f", "null", "-"})) {
        double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        c.ffmpegFps = FRAMES * LOOPS / s;
    }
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

// Our frames/s over a fixed number of passes, for the ratio line.
double ourFps(const Clip& c, bool rle)
{
    std::vector<uint32_t> frame(W * H);
    auto start = std::chrono::steady_clock::now();
    for (int loop = 0; loop < LOOPS; loop++)
        for (const auto& p : c.packets)
            if (rle)
                QTRLEDecompress(frame.data(), &c.bytes[p.first], static_cast<int>(p.second), W, H,
                                24);
            else
                QTRPZADecompress(frame.data(), &c.bytes[p.first], static_cast<int>(p.second), W / 4,
                                 H / 4, W);
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return static_cast<double>(c.packets.size()) * LOOPS / s;
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    struct Line {
        const char* name;
        Clip& clip;
        bool rle;
    } lines[] = {{"rle ", rleClip(), true}, {"rpza", rpzaClip(), false}};
    for (const Line& l : lines) {
        if (l.clip.packets.empty() || l.clip.ffmpegFps <= 0) {
            printf("%s: no figures (ffmpeg missing or failed)\n", l.name);
            continue;
        }
        double ours = ourFps(l.clip, l.rle);
        std::string what = std::string(l.name) + " decode " + std::to_string(W) + "x" +
                           std::to_string(H) + ", ffmpeg as a whole program over " +
                           std::to_string(FRAMES * LOOPS) + " frames";
        RatioReporter::printPair(what.c_str(), "ours", ours, "ffmpeg", l.clip.ffmpegFps,
                                 "frames/s");
    }
    benchmark::Shutdown();
    return 0;
}
