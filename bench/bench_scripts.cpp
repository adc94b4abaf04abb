// Script evaluation against bc on the same work: 10,000 numbers written in base 16 and base 2
// (FORMAT through the shared interpreter, one script per number) and summed in pairs (ADD),
// against one bc process reading the same numbers. Prints the engine's time per number as a
// multiple of bc's.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>
#include <random>
#include <string>
#include <vector>
#include "support/RatioReporter.h"
#include "engine/script/scr.h"

extern char** environ;

namespace {

const int kNumbers = 10000;

const std::vector<long>& numbers()
{
    static const std::vector<long> list = [] {
        std::mt19937 rng(11);
        std::vector<long> n(kNumbers);
        for (long& v : n)
            v = 1 + (long)(rng() % 2000000000u);
        return n;
    }();
    return list;
}

// One script per number, made before timing.
std::vector<std::string> scripts(const char* pattern)
{
    std::vector<std::string> out;
    char text[96];
    for (long v : numbers()) {
        snprintf(text, sizeof text, pattern, v, v % 1000);
        out.push_back(text);
    }
    return out;
}

// The same work as a bc program in a file.
std::string bcProgram(const char* head, const char* pattern)
{
    char path[] = "/tmp/bench_scriptsXXXXXX";
    int fd = mkstemp(path);
    if (fd < 0)
        abort();
    FILE* f = fdopen(fd, "w");
    fputs(head, f);
    for (long v : numbers())
        fprintf(f, pattern, v, v % 1000);
    fputs("quit\n", f);
    fclose(f);
    return path;
}

void runBc(const std::string& program)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    std::string args[] = {"bc", "-q", program};
    char* argv[] = {&args[0][0], &args[1][0], &args[2][0], nullptr};
    pid_t pid;
    int status;
    if (posix_spawnp(&pid, "bc", &actions, nullptr, argv, environ) != 0)
        abort();
    waitpid(pid, &status, 0);
    posix_spawn_file_actions_destroy(&actions);
}

struct Work {
    const char* name;
    const char* script;
    const char* bcHead;
    const char* bcLine;
};

const Work works[] = {
    {"base16", "FORMAT(%ld,hex)", "obase=16\n", "%ld\n"},
    {"base2", "FORMAT(%ld,base2)", "obase=2\n", "%ld\n"},
    {"add", "ADD(%ld,%ld)", "", "%ld+%ld\n"},
};

void SCRIPTevaluate_numbers(benchmark::State& state, const Work& w)
{
    std::vector<std::string> list = scripts(w.script);
    size_t length = 0;
    for (auto _ : state)
        for (const std::string& s : list)
            length += strlen(SCRIPTevaluate(nullptr, nullptr, nullptr, 0, s.c_str()));
    benchmark::DoNotOptimize(length);
    state.SetItemsProcessed(state.iterations() * kNumbers);
}

void bc_numbers(benchmark::State& state, const Work& w)
{
    std::string program = bcProgram(w.bcHead, w.bcLine);
    for (auto _ : state)
        runBc(program);
    unlink(program.c_str());
    state.SetItemsProcessed(state.iterations() * kNumbers);
}

BENCHMARK_CAPTURE(SCRIPTevaluate_numbers, base16, works[0])
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(SCRIPTevaluate_numbers, base2, works[1])
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(SCRIPTevaluate_numbers, add, works[2])
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(bc_numbers, base16, works[0])->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(bc_numbers, base2, works[1])->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(bc_numbers, add, works[2])->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printf("\n");
    for (const Work& w : works)
        reporter.printRatio(std::string("SCRIPTevaluate_numbers/") + w.name,
                            std::string("bc_numbers/") + w.name, "number");
    benchmark::Shutdown();
    return 0;
}
