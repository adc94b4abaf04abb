// The image library's decoders beside the Debian reference decoders on the same files, made
// in this run by Debian's tools: decode MB/s (file bytes, CPU time) of each. The peers run as
// programs writing Netpbm to /dev/null, so their figures hold starting a process and writing
// the picture out, which ours, decoding in this process, does not do. For the Netpbm and GIF
// decoders a ratio line follows: the peer's start-up is taken out (its run on a picture of one
// pixel of the same kind from its run on the file), ours and its runs take turns, and the
// median round of each is compared; the peer still writes the picture out. Last, one cold
// decode a process: a small program of ours that opens one large picture and lets it go, run
// as a process per decode in turns with the peer's process on the same file (both whole, start
// included), where the first touch of a fresh picture buffer counts as it does for a user.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "engine/base/err.h"
#include "engine/base/os.h"
#include "engine/image/img.h"
#include "support/CpuTime.h"
#include "support/ProgramCpu.h"
#include "support/RatioReporter.h"
#include "support/Rounds.h"
#include "support/Usage.h"

extern char** environ;

namespace {

const char* const CONVERT = "/usr/bin/convert";
const int PEER_RUNS = 5;
// Rounds of the ratio lines, and the decodes of ours in each (a few milliseconds apiece).
const int ROUNDS = 7, OUR_DECODES = 20;

bool run(const std::vector<std::string>& argv, const std::string& out)
{
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid;
    int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    return rc == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

struct Files {
    std::string dir;
    bool ready = false;
    std::string at(const std::string& name) const { return dir + "/" + name; }
};

const Files& files()
{
    static Files f = [] {
        Files made;
        char pattern[] = "/tmp/benchimgXXXXXX";
        made.dir = mkdtemp(pattern) ? pattern : "/tmp";
        auto at = [&](const std::string& n) { return made.at(n); };
        std::vector<std::pair<std::vector<std::string>, std::string>> steps = {
            {{"pbmtext", "-builtin", "fixed", "-width", "250",
              "Images made by Debian tools, decoded by ours and by theirs, line after line of "
              "text"},
             "t0.pbm"},
            {{"pnmtile", "2000", "1500", at("t0.pbm")}, "text.pbm"},
            {{"pgmramp", "-diag", "2000", "1500"}, "ramp.pgm"},
            {{"ppmpat", "-madras", "2000", "1500"}, "c0.ppm"},
            {{"pnmquant", "200", at("c0.ppm")}, "colour.ppm"},
            {{"pnmtorast", "-rle", at("colour.ppm")}, "colour.ras"},
            {{"pnmtorast", "-standard", at("text.pbm")}, "text.ras"},
            {{"pamtotiff", at("colour.ppm")}, "c.tif"},
            {{"tiffcp", "-c", "lzw", at("c.tif"), at("colour-lzw.tif")}, "tiffcp.log"},
            {{"pamtotiff", at("ramp.pgm")}, "g.tif"},
            {{"tiffcp", "-c", "packbits", at("g.tif"), at("grey-packbits.tif")}, "tiffcp.log"},
            {{"pamtotiff", "-g4", at("text.pbm")}, "text-g4.tif"},
            {{CONVERT, at("colour.ppm"), "GIF87:" + at("colour.gif")}, "convert.log"},
            {{CONVERT, at("text.pbm"), "CALS:" + at("text.cal")}, "convert.log"},
            // Pictures of one pixel: a peer's start-up, to be taken out of its runs.
            {{"pbmmake", "1", "1"}, "pixel.pbm"},
            {{"pgmmake", "0.5", "1", "1"}, "pixel.pgm"},
            {{"ppmmake", "red", "1", "1"}, "pixel.ppm"},
            {{CONVERT, at("pixel.ppm"), "GIF87:" + at("pixel.gif")}, "convert.log"},
            // The large pictures of the cold decodes, 6000 by 4500 pixels.
            {{"pnmtile", "6000", "4500", at("t0.pbm")}, "large.pbm"},
            {{"pgmramp", "-diag", "6000", "4500"}, "large.pgm"},
            {{"pnmtile", "6000", "4500", at("colour.ppm")}, "large.ppm"},
            {{"pnmtorast", "-rle", at("large.ppm")}, "large.ras"},
            {{CONVERT, at("large.ppm"), "GIF87:" + at("large.gif")}, "convert.log"},
            // 4000 by 3000 pixels of some 2.1 million colours, more than a table holds: noise
            // of 128 levels a channel.
            {{"pgmnoise", "-randomseed", "1", "-maxval", "127", "4000", "3000"}, "noise-r.pgm"},
            {{"pgmnoise", "-randomseed", "2", "-maxval", "127", "4000", "3000"}, "noise-g.pgm"},
            {{"pgmnoise", "-randomseed", "3", "-maxval", "127", "4000", "3000"}, "noise-b.pgm"},
            {{"rgb3toppm", at("noise-r.pgm"), at("noise-g.pgm"), at("noise-b.pgm")}, "n.ppm"},
            {{"pnmdepth", "255", at("n.ppm")}, "many-colours.ppm"},
        };
        made.ready = true;
        for (const auto& step : steps)
            made.ready = made.ready && run(step.first, at(step.second));
        return made;
    }();
    return f;
}

long fileSize(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? st.st_size : 0;
}

// Decodes the file with ours as the benchmark's loop, then runs the peer PEER_RUNS times; both
// in CPU time (user + system), ours of this process and the peer's of its children.
void decode(benchmark::State& state, const std::string& name, std::vector<std::string> peer)
{
    const Files& f = files();
    if (!f.ready) {
        state.SkipWithError("the Debian image tools could not make the inputs");
        return;
    }
    std::string path = f.at(name);
    double bytes = (double)fileSize(path);
    double oursStart = processCpuSeconds();
    for (auto _ : state) {
        FILE* file = fopen(path.c_str(), "rb");
        _Image* image = IMAGEnew(file, 0);
        fclose(file);
        if (!image) {
            state.SkipWithError("our decoder refused the file");
            return;
        }
        benchmark::DoNotOptimize(IMAGEinqBits(image));
        IMAGEdestroy(image);
    }
    double oursSeconds = processCpuSeconds() - oursStart;
    state.SetBytesProcessed((int64_t)(bytes * state.iterations()));
    for (std::string& a : peer)
        if (a == "@")
            a = path;
    double start = childrenCpuSeconds();
    for (int i = 0; i < PEER_RUNS; i++)
        if (!run(peer, "/dev/null")) {
            state.SkipWithError("the reference decoder failed");
            return;
        }
    double peerSeconds = (childrenCpuSeconds() - start) / PEER_RUNS;
    double peerRate = bytes / peerSeconds / 1e6;
    double oursRate = bytes * state.iterations() / oursSeconds / 1e6;
    state.counters["ours_MBps"] = oursRate;
    state.counters["peer_MBps"] = peerRate;
    state.SetLabel(peer[0]);
}

void quiet(void*, const char*, const char*, int)
{
}

// CPU seconds of one decode of ours, over OUR_DECODES of them; 0 when the file is refused.
double ourDecodeSeconds(const std::string& path)
{
    double start = processCpuSeconds();
    for (int i = 0; i < OUR_DECODES; i++) {
        FILE* file = fopen(path.c_str(), "rb");
        _Image* image = file ? IMAGEnew(file, 0) : nullptr;
        if (file)
            fclose(file);
        if (!image)
            return 0;
        benchmark::DoNotOptimize(IMAGEinqBits(image));
        IMAGEdestroy(image);
    }
    return (processCpuSeconds() - start) / OUR_DECODES;
}

// Ours and the peer in turns on one file; the peer's start-up taken out with the picture of one
// pixel of the kind.
void printRatio(const char* what, const std::string& file, const std::string& pixel,
                const char* peer)
{
    const Files& f = files();
    if (!f.ready)
        return;
    PairedRounds decodes;
    decodes.run(
        ROUNDS, [&] { return ourDecodeSeconds(f.at(file)); },
        [&] {
            return workCpuSeconds(
                [&](const std::string& path) {
                    return std::vector<std::string> {peer, path};
                },
                f.at(file), f.at(pixel));
        });
    std::string line = std::string(what) + " decode of " + file + " (" + peer +
                       "'s start-up taken out; it also writes the picture out)";
    if (!decodes.print(line, "ours", peer, 1, "pictures", 1))
        printf("%s: no figures (%s failed)\n", what, peer);
}

#ifdef VORDIX_IMAGE_OPEN_ONCE
// One cold decode a process, ours and the peer's in turns: whole processes, start-up included.
void printColdRatio(const char* what, const std::string& file, const char* peer)
{
    const Files& f = files();
    if (!f.ready)
        return;
    PairedRounds decodes;
    decodes.run(
        ROUNDS,
        [&] {
            return programCpuSeconds({VORDIX_IMAGE_OPEN_ONCE, f.at(file)});
        },
        [&] {
            return programCpuSeconds({peer, f.at(file)});
        });
    std::string line = std::string(what) + " cold decode of " + file +
                       " in a process of its own (" + peer + " writes the picture out)";
    if (!decodes.print(line, "ours", peer, 1, "pictures", 2))
        printf("%s: no cold figures (a decoder failed)\n", what);
}
#endif

} // namespace

BENCHMARK_CAPTURE(decode, p4_bitmap, std::string("text.pbm"),
                  std::vector<std::string> {"pamtopnm", "@"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decode, p5_grey, std::string("ramp.pgm"),
                  std::vector<std::string> {"pamtopnm", "@"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decode, p6_colour, std::string("colour.ppm"),
                  std::vector<std::string> {"pamtopnm", "@"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decode, sun_rle_colour, std::string("colour.ras"),
                  std::vector<std::string> {"rasttopnm", "@"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decode, sun_bitmap, std::string("text.ras"),
                  std::vector<std::string> {"rasttopnm", "@"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decode, tiff_lzw_colour, std::string("colour-lzw.tif"),
                  std::vector<std::string> {"tifftopnm", "@"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decode, tiff_packbits_grey, std::string("grey-packbits.tif"),
                  std::vector<std::string> {"tifftopnm", "@"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decode, tiff_g4_bitmap, std::string("text-g4.tif"),
                  std::vector<std::string> {"tifftopnm", "@"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decode, gif_colour, std::string("colour.gif"),
                  std::vector<std::string> {"giftopnm", "@"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decode, cals_bitmap, std::string("text.cal"),
                  std::vector<std::string> {CONVERT, "@", "pbm:-"})
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    ERRrouteErrors(nullptr, nullptr);
    ERRsetMessageCallback(nullptr, quiet, nullptr);
    benchInitialize(&argc, argv,
                    "The image library's decoders beside the Debian reference decoders.");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printRatio("PBM", "text.pbm", "pixel.pbm", "pamtopnm");
    printRatio("PGM", "ramp.pgm", "pixel.pgm", "pamtopnm");
    printRatio("PPM", "colour.ppm", "pixel.ppm", "pamtopnm");
    printRatio("GIF", "colour.gif", "pixel.gif", "giftopnm");
#ifdef VORDIX_IMAGE_OPEN_ONCE
    printColdRatio("PBM", "large.pbm", "pamtopnm");
    printColdRatio("PGM", "large.pgm", "pamtopnm");
    printColdRatio("GIF", "large.gif", "giftopnm");
    printColdRatio("Sun RLE", "large.ras", "rasttopnm");
    printColdRatio("PPM of 2.1 M colours", "many-colours.ppm", "pamtopnm");
#endif
    RatioReporter::printNoRatio("the other reference decoders",
                                "they are whole programs that also start and write the picture "
                                "out as Netpbm; ours decode in this process");
    OSrmdir(files().dir.c_str(), 1);
    return 0;
}
