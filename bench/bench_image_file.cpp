// Reading and writing run-length raster image files beside netpbm's converters on the same
// 1024 x 1024 RGB picture. The peers run as programs that start, read or write a portable map
// and convert; ours read rows into memory or write rows made in this process. Not the same
// work, so each side's time is printed without a ratio.

#include "image/vsk.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include "support/RatioReporter.h"
#include "support/Usage.h"

namespace {

// Feeds one computed picture to both sides: sample() derives a value from the coordinates alone,
// and main writes it as pic.img and pic.ppm before the benchmarks run. Both read benchmarks use
// pic.img, while pnmtosgi converts pic.ppm. A peer runs in a new child per iteration with its
// output discarded. main deletes the files and their folder at the end.
const unsigned kSize = 1024;

std::string scratch(const char* name)
{
    // The folder is made on the first call and shared by later ones. An unset or empty TMPDIR
    // falls back to /tmp.
    static std::string dir = [] {
        const char* base = getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/vordix-bench-XXXXXX";
        return std::string(mkdtemp(&pattern[0]));
    }();
    return dir + "/" + name;
}

// Smooth areas with noise in places, as photographs and screen shots mix them.
unsigned short sample(unsigned x, unsigned y, unsigned z)
{
    unsigned v = (x / 16 + y / 16 + z * 40) & 0xFF;
    // Blocks of 64 by 64 where x/64 + y/64 is a multiple of 3 get noise from the top byte of a
    // wrapping product; elsewhere the value holds for 16 pixels, which gives runs. In plane 0, (1,
    // 0) gives 0 ^ 158 = 158; in plane 1, (64, 0) gives 4 + 0 + 40 = 44.
    return static_cast<unsigned short>(
        (x / 64 + y / 64) % 3 == 0 ? (v ^ (x * 2654435761u >> 24)) & 0xFF : v);
}

bool writeImage(const std::string& path)
{
    _vskImage* im =
        vskOpen(path.c_str(), "w", unsigned(VSK_RLE | VSK_BPP1), 3u, kSize, kSize, 3u, 0, "bench");
    if (!im)
        return false;
    std::vector<unsigned short> row(kSize);
    for (unsigned z = 0; z < 3; z++)
        for (unsigned y = 0; y < kSize; y++) {
            for (unsigned x = 0; x < kSize; x++)
                row[x] = sample(x, y, z);
            vskWriteRow(im, row.data(), y, z);
        }
    return vskClose(im) == 0;
}

void writePpm(const std::string& path)
{
    FILE* f = fopen(path.c_str(), "wb");
    fprintf(f, "P6\n%u %u\n255\n", kSize, kSize);
    // A portable map starts with the top row and interleaves its channels, so the first row
    // written is y = 1023 and z is the innermost loop, unlike the plane by plane order of
    // writeImage.
    for (unsigned y = 0; y < kSize; y++)
        for (unsigned x = 0; x < kSize; x++)
            for (unsigned z = 0; z < 3; z++)
                fputc(sample(x, kSize - 1 - y, z), f);
    fclose(f);
}

// argv must end with nullptr, as execvp needs. The result is true only for a normal exit with
// status 0, so a program that can't be started, which ends in 127, counts as a failure.
bool runPeer(const std::vector<const char*>& argv)
{
    pid_t pid = fork();
    if (pid == 0) {
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        execvp(argv[0], const_cast<char* const*>(argv.data()));
        // _exit leaves without flushing stdio buffers or running exit handlers copied from the
        // parent.
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void vsk_read(benchmark::State& state)
{
    std::string file = scratch("pic.img");
    std::vector<unsigned char> row(kSize);
    for (auto _ : state) {
        _vskImage* im = vskOpen(file.c_str(), "r");
        for (unsigned z = 0; z < 3; z++)
            for (unsigned y = 0; y < kSize; y++)
                vskReadRowB(im, row.data(), y, z);
        vskClose(im);
    }
    state.SetItemsProcessed(state.iterations() * kSize * kSize);
}

void sgitopnm_read(benchmark::State& state)
{
    std::string file = scratch("pic.img");
    for (auto _ : state) {
        if (!runPeer({"sgitopnm", file.c_str(), nullptr}))
            state.SkipWithError("sgitopnm failed (netpbm missing?)");
    }
    state.SetItemsProcessed(state.iterations() * kSize * kSize);
}

void vsk_write(benchmark::State& state)
{
    // A file of its own, so that pic.img stays as the read benchmarks need it.
    std::string file = scratch("written.img");
    for (auto _ : state)
        writeImage(file);
    state.SetItemsProcessed(state.iterations() * kSize * kSize);
}

void pnmtosgi_write(benchmark::State& state)
{
    std::string ppm = scratch("pic.ppm");
    for (auto _ : state) {
        if (!runPeer({"pnmtosgi", "-rle", ppm.c_str(), nullptr}))
            state.SkipWithError("pnmtosgi failed (netpbm missing?)");
    }
    state.SetItemsProcessed(state.iterations() * kSize * kSize);
}

// Real time, because the peers work in child processes whose CPU time isn't counted as this
// process's.
BENCHMARK(vsk_read)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(sgitopnm_read)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(vsk_write)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(pnmtosgi_write)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    benchInitialize(&argc, argv,
                    "Reads and writes run-length raster files beside netpbm's converters.");
    if (!writeImage(scratch("pic.img")))
        return 1;
    writePpm(scratch("pic.ppm"));
    benchmark::RunSpecifiedBenchmarks();
    printf("\n");
    RatioReporter::printNoRatio("sgitopnm and pnmtosgi",
                                "they are whole programs that start and also read or write a "
                                "portable map; ours run in this process on rows in memory");
    for (const char* f : {"pic.img", "pic.ppm", "written.img"})
        unlink(scratch(f).c_str());
    // rmdir takes only an empty folder, so the files go first; scratch("") gives the folder's path
    // with a trailing slash.
    rmdir(scratch("").c_str());
    benchmark::Shutdown();
    return 0;
}
