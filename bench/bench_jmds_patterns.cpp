// Literal search with the literal pattern against the C library's memmem on the same text, and
// regular-expression search of many short lines with one pattern (compiled once, then reused).
#include "jmds/JmRegEx.h"
#include "jmds/JmSLinearPat.h"

#include <benchmark/benchmark.h>

#include "support/RatioReporter.h"
#include "support/Usage.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// About 1 MB of words with the needle only at the very end.
const std::string& haystack()
{
    static std::string text;
    if (text.empty()) {
        unsigned int seed = 7;
        while (text.size() < (1u << 20)) {
            seed = seed * 1103515245u + 12345u;
            unsigned int len = 2 + (seed >> 16) % 9;
            for (unsigned int i = 0; i < len; i++) {
                seed = seed * 1103515245u + 12345u;
                text += static_cast<char>('a' + (seed >> 16) % 26);
            }
            text += ' ';
        }
        text += "LinkTitle=";
    }
    return text;
}

const char needle[] = "LinkTitle=";

void literalPattern(benchmark::State& state)
{
    const std::string& text = haystack();
    JmSLinearPat pat(needle);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            pat.findBuffer(text.data(), static_cast<unsigned int>(text.size())));
    // Each iteration is one search of the whole text: the item the ratio counts.
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void cLibrary(benchmark::State& state)
{
    const std::string& text = haystack();
    for (auto _ : state)
        benchmark::DoNotOptimize(memmem(text.data(), text.size(), needle, strlen(needle)));
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void regexLines(benchmark::State& state)
{
    std::vector<std::string> lines;
    for (int i = 0; i < 1000; i++)
        lines.push_back("entry" + std::to_string(i) + " (1) - a manual page summary line");
    JmRegEx re("manual[ \t]*page");
    for (auto _ : state)
        for (const std::string& line : lines)
            benchmark::DoNotOptimize(re.findBuffer(line.c_str(), 0));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * lines.size()));
}

BENCHMARK(literalPattern);
BENCHMARK(cLibrary);
BENCHMARK(regexLines);

} // namespace

int main(int argc, char** argv)
{
    benchInitialize(
        &argc, argv,
        "Literal search beside the C library's memmem, and regular-expression search of lines.");
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    reporter.printRatio("literalPattern", "cLibrary", "search of 1 MB");
    return 0;
}
