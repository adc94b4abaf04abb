// Script evaluation against bc on the same work: 10,000 numbers written in base 16 and base 2
// (FORMAT through the shared interpreter, one script per number) and summed in pairs (ADD),
// against one bc program holding the same numbers. Both in CPU time, in turns: the scripts in
// this process, bc's work as its run on the program less its run on the program's head alone
// (its start-up). Prints numbers per CPU second of each and their ratio.
#include <benchmark/benchmark.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <random>
#include <string>
#include <vector>
#include "support/ProgramCpu.h"
#include "support/Rounds.h"
#include "support/Usage.h"
#include "engine/script/scr.h"

namespace {

const int kNumbers = 10000, kRounds = 7;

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
// `all` false gives the head alone.
std::string bcProgram(const char* head, const char* pattern, bool all = true)
{
    char path[] = "/tmp/bench_scriptsXXXXXX";
    int fd = mkstemp(path);
    if (fd < 0)
        abort();
    FILE* f = fdopen(fd, "w");
    fputs(head, f);
    for (long v : numbers())
        if (all)
            fprintf(f, pattern, v, v % 1000);
    fputs("quit\n", f);
    fclose(f);
    return path;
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

// Evaluates every number's script; the length of the results.
size_t evaluateAll(const std::vector<std::string>& list)
{
    size_t length = 0;
    for (const std::string& s : list)
        length += strlen(SCRIPTevaluate(nullptr, nullptr, nullptr, 0, s.c_str()));
    return length;
}

// Real time in this process, for the table.
void SCRIPTevaluate_numbers(benchmark::State& state, const Work& w)
{
    std::vector<std::string> list = scripts(w.script);
    for (auto _ : state)
        benchmark::DoNotOptimize(evaluateAll(list));
    state.SetItemsProcessed(state.iterations() * kNumbers);
}

// The CPU seconds of one evaluation of every number's script in this process.
double scriptCpuSeconds(const std::vector<std::string>& list)
{
    double start = processCpuSeconds();
    benchmark::DoNotOptimize(evaluateAll(list));
    return processCpuSeconds() - start;
}

// Our scripts and bc on the work in turns.
void compare(const Work& w)
{
    std::vector<std::string> list = scripts(w.script);
    std::string program = bcProgram(w.bcHead, w.bcLine),
                head = bcProgram(w.bcHead, w.bcLine, false);
    PairedRounds rounds;
    rounds.run(
        kRounds, [&] { return scriptCpuSeconds(list); },
        [&] {
            return workCpuSeconds(
                [](const std::string& file) {
                    return std::vector<std::string> {"bc", "-q", file};
                },
                program, head);
        });
    if (!rounds.print(w.name, "scripts", "bc", kNumbers, "numbers"))
        printf("%s: no figures, bc could not be run\n", w.name);
    unlink(program.c_str());
    unlink(head.c_str());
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

} // namespace

int main(int argc, char** argv)
{
    benchInitialize(&argc, argv, "Script evaluation beside bc on the same sums.");
    benchmark::RunSpecifiedBenchmarks();
    printf("\n");
    for (const Work& w : works)
        compare(w);
    benchmark::Shutdown();
    return 0;
}
