// Wildcard matching of the engine against the C library's fnmatch over 100,000 words, the
// patterns compiled before timing; prints each engine figure as a multiple of fnmatch's time
// per word.
#include "engine/base/utlrex.h"

#include <benchmark/benchmark.h>

#include "support/RatioReporter.h"
#include "support/Usage.h"

#include <fnmatch.h>
#include <stdio.h>

#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

const int kWords = 100000;

// Lower-case words of 3 to 12 letters with a few common endings, as a vocabulary has them.
const std::vector<std::string>& words()
{
    // Built on the first call and kept until exit, so both matchers read the same words.
    static const std::vector<std::string> list = [] {
        // The fixed seed gives the same words in every run, which keeps figures from separate runs
        // comparable.
        std::mt19937 rng(7);
        const char* endings[] = {"", "s", "ing", "tion", "ed"};
        std::vector<std::string> w(kWords);
        for (std::string& word : w) {
            // A remainder of 9 gives 12 letters, and "tion" after them makes the longest word 16.
            int len = 3 + (int)(rng() % 10);
            for (int i = 0; i < len; i++)
                word += (char)('a' + rng() % 26);
            word += endings[rng() % 5];
        }
        return w;
    }();
    return list;
}

struct Pattern {
    const char* name;
    const char* ours;
    // fnmatch gets the braces written out, two beginnings by two endings making four patterns.
    std::vector<const char*> fnmatch; // matches when any of them does
};

const Pattern patterns[] = {
    {"prefix", "co*", {"co*"}},
    {"suffix", "*tion", {"*tion"}},
    {"class", "[a-m]?*s", {"[a-m]?*s"}},
    {"braces", "{pre,re}*{ing,ed}", {"pre*ing", "pre*ed", "re*ing", "re*ed"}}};

void UTILrexExec_words(benchmark::State& state)
{
    const Pattern& p = patterns[state.range(0)];
    _Rex* rex = UTILrexNew(p.ours);
    long hits = 0;
    for (auto _ : state)
        for (const std::string& w : words())
            hits += UTILrexExec(rex, w.c_str());
    // Using the count keeps the compiler from dropping the matching as dead work.
    benchmark::DoNotOptimize(hits);
    UTILrexDestroy(rex);
    state.SetLabel(p.name);
    state.SetItemsProcessed(state.iterations() * kWords);
}

void fnmatch_words(benchmark::State& state)
{
    const Pattern& p = patterns[state.range(0)];
    long hits = 0;
    for (auto _ : state)
        for (const std::string& w : words())
            for (const char* f : p.fnmatch)
                if (fnmatch(f, w.c_str(), 0) == 0) {
                    hits++;
                    // A word counts once, so a miss on the braces costs four calls and an early
                    // match fewer.
                    break;
                }
    benchmark::DoNotOptimize(hits);
    state.SetLabel(p.name);
    state.SetItemsProcessed(state.iterations() * kWords);
}

// The argument indexes patterns unchecked: a new entry needs both ranges here and the loop bound
// in main raised.
BENCHMARK(UTILrexExec_words)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(fnmatch_words)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchInitialize(&argc, argv,
                    "Regular-expression search of words beside the C library's regexec.");
    // Builds the list now, so that its cost stays out of the first benchmark's time.
    words();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printf("\n");
    // The names must equal the library's function/argument form. Rates of 20 and 10 million words
    // per second print 0.5; a pair with a side filtered out prints nothing.
    for (int i = 0; i < 4; i++)
        reporter.printRatio("UTILrexExec_words/" + std::to_string(i),
                            "fnmatch_words/" + std::to_string(i),
                            (std::string("word (") + patterns[i].name + ")").c_str());
    benchmark::Shutdown();
    return 0;
}
