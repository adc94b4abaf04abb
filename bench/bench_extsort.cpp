// The engine's external sort against LC_ALL=C sort on the same 50 MB file of word lines, both
// held to the same memory limit; prints the engine's CPU time as a multiple of the system
// sort's, and the peak resident size of each.
#include "engine/base/utlsort.h"

#include <benchmark/benchmark.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>
#include "support/ChildCost.h"
#include "support/RatioReporter.h"
#include "support/Usage.h"

namespace {

// Runs two sorts of one generated file in child processes, then compares their cost and output.
// Workspace makes the input on first use and keeps both results until the program exits, which
// lets main compare them after the benchmarks. The children's CPU time is handed to the benchmark
// library as manual time, while their peak sizes land in globals that main prints.
const long kFileBytes = 50L << 20;
// 8,388,608 bytes, under a sixth of the input, so neither sort can hold the whole file within its
// limit.
const long kMemoryLimit = 8L << 20;
const char* const kWordList = "/usr/share/dict/words";

std::vector<std::string> words()
{
    std::vector<std::string> list;
    std::ifstream in(kWordList);
    for (std::string word; std::getline(in, word);)
        if (!word.empty())
            list.push_back(word);
    if (!list.empty())
        return list;
    // No word list installed: made-up words of 2 to 12 letters.
    std::mt19937 random(7);
    for (int i = 0; i < 100000; i++) {
        std::string word;
        for (int n = 2 + random() % 11; n > 0; n--)
            word += (char)('a' + random() % 26);
        list.push_back(word);
    }
    // Never empty, which the modulo by list.size() in Workspace relies on.
    return list;
}

// A private folder holding the input, made once for the whole run.
struct Workspace {
    std::string dir, input;
    Workspace()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "extsortXXXXXX").string();
        if (!mkdtemp(pattern.data()))
            return;
        dir = pattern;
        input = dir + "/input";
        std::vector<std::string> list = words();
        std::mt19937 random(11);
        std::ofstream out(input, std::ios::binary);
        for (long written = 0; written < kFileBytes;) {
            std::string line = list[random() % list.size()];
            for (int n = random() % 4; n > 0; n--)
                line += " " + list[random() % list.size()];
            // Only shortens: a longer line is cut at 200 characters, and a shorter one keeps its
            // length instead of being padded with zero bytes.
            line.resize(std::min<size_t>(line.size(), 200));
            out << line << '\n';
            // The newline counts too. The last line can carry the file at most 200 bytes past the
            // target.
            written += (long)line.size() + 1;
        }
    }
    ~Workspace()
    {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
};

Workspace& workspace()
{
    static Workspace space;
    return space;
}

// Compares bytes as unsigned values, the order LC_ALL=C gives, but with strcmp's sign turned
// round: "apple" against "pear" returns 1.
int ascending(const void* a, const void* b, void*)
{
    int order = strcmp((const char*)a, (const char*)b);
    return order < 0 ? 1 : order > 0 ? -1 : 0;
}

long engineGrowthKiB = 0; // the engine child's peak beyond what it was resident with at its start
// Both sorts run as children, so that their CPU times and peak sizes are measured alike.
ChildCost engineCost, systemCost;

void UTILsortFile_50MB(benchmark::State& state)
{
    Workspace& space = workspace();
    std::string output = space.dir + "/engine.out", prefix = space.dir + "/run";
    for (auto _ : state) {
        // The child has its own copy of memory, so a value assigned there would be lost to the
        // parent; the pipe carries the growth back.
        int report[2];
        if (pipe(report) != 0)
            return state.SkipWithError("no pipe");
        bool ok = runChild(&engineCost, [&] {
            // Taken before the sort, since the peak read afterwards includes pages the child
            // already had.
            long start = residentKiB();
            int failed = UTILsortFile(space.input.c_str(), output.c_str(), prefix.c_str(),
                                      ascending, nullptr, kMemoryLimit) != 0;
            rusage self {};
            getrusage(RUSAGE_SELF, &self);
            long growth = self.ru_maxrss - start;
            return write(report[1], &growth, sizeof growth) == (ssize_t)sizeof growth ? failed : 1;
        });
        // The parent must drop its write end before reading: if the child ends without writing,
        // read then returns 0 instead of blocking.
        close(report[1]);
        if (read(report[0], &engineGrowthKiB, sizeof engineGrowthKiB) !=
            (ssize_t)sizeof engineGrowthKiB)
            engineGrowthKiB = 0;
        close(report[0]);
        state.SetIterationTime(engineCost.cpu);
        if (!ok)
            state.SkipWithError("the external sort failed");
    }
}

void system_sort_50MB(benchmark::State& state)
{
    Workspace& space = workspace();
    std::string output = space.dir + "/system.out";
    // With the suffix b, sort takes the number as bytes; a bare number would mean units of 1024
    // bytes.
    std::string limit = std::to_string(kMemoryLimit) + "b";
    for (auto _ : state) {
        bool ok = runChild(&systemCost, [&] {
            setenv("LC_ALL", "C", 1);
            execlp("sort", "sort", "-S", limit.c_str(), "-o", output.c_str(), space.input.c_str(),
                   (char*)nullptr);
            // Reached only when execlp fails, since on success sort replaces the child.
            return 127;
        });
        state.SetIterationTime(systemCost.cpu);
        if (!ok)
            state.SkipWithError("sort failed");
    }
}

// Timed by the children's CPU time (user + system): the machine may be shared.
BENCHMARK(UTILsortFile_50MB)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(system_sort_50MB)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// This form of std::equal takes both ends, so a file that is only the beginning of the other
// counts as different.
bool sameFiles(const std::string& a, const std::string& b)
{
    std::ifstream x(a, std::ios::binary), y(b, std::ios::binary);
    return std::equal(std::istreambuf_iterator<char>(x), std::istreambuf_iterator<char>(),
                      std::istreambuf_iterator<char>(y), std::istreambuf_iterator<char>());
}

} // namespace

int main(int argc, char** argv)
{
    benchInitialize(&argc, argv,
                    "The engine's external sort beside LC_ALL=C sort on a 50 MB file.");
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printf("\nmemory limit %ld bytes, word list %s; the peer is LC_ALL=C sort -S %ldb\n",
           kMemoryLimit, access(kWordList, R_OK) == 0 ? kWordList : "made up", kMemoryLimit);
    reporter.printRatio("UTILsortFile_50MB", "system_sort_50MB", "file");
    printf("peak resident size: engine sort %ld KiB beyond what it started with (%ld KiB in all), "
           "system sort "
           "%ld KiB\n",
           engineGrowthKiB, engineCost.peakKiB, systemCost.peakKiB);
    // The workspace is a function static whose folder is removed after main returns, so both
    // outputs are still there to compare.
    const std::string& dir = workspace().dir;
    printf("outputs equal: %s\n",
           sameFiles(dir + "/engine.out", dir + "/system.out") ? "yes" : "no");
    benchmark::Shutdown();
    return 0;
}
