// Loading the index structure file: 50,000 entries (terms with four subterms each) read and
// parsed into the index model. Prints entries per second, the time per entry against a
// file ten times smaller (loading is linear when the ratio stays near 1), against reading
// and selecting the lines alone, and with every parent id left unresolved.
#include <benchmark/benchmark.h>

#include "support/RatioReporter.h"
#include "support/Usage.h"

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <map>
#include <string>

#include "vordix/models/IndexModel.h"
#include "vordix/models/StructsFile.h"

namespace {

const int kSubterms = 4;

std::string dirPath;
std::map<std::string, std::string> files; // kind and size -> path

// Top-level names ascend as the type-ahead lookup expects; "orphans" names parents that
// never occur, so that every subterm looks for its parent in vain.
std::string writeIndex(int entries, bool orphans)
{
    std::string key = (orphans ? "orphans" : "terms") + std::to_string(entries);
    auto known = files.find(key);
    if (known != files.end())
        return known->second;
    std::string path = dirPath + "/" + key + ".index";
    FILE* f = fopen(path.c_str(), "w");
    if (!f)
        return path;
    fprintf(f, "# generated index\n");
    int terms = entries / (kSubterms + 1);
    for (int t = 0; t < terms; t++) {
        fprintf(f, "t%d|term %08d|about term %d| |loc:%d.a loc:%d.b\n", t, t, t, t, t);
        for (int s = 0; s < kSubterms; s++)
            fprintf(f, "t%d.%d|subterm %d| |%s%d|loc:%d.%d\n", t, s, s, orphans ? "x" : "t", t, t,
                    s);
    }
    fclose(f);
    files[key] = path;
    return path;
}

void load(benchmark::State& state, bool orphans)
{
    int entries = static_cast<int>(state.range(0));
    std::string path = writeIndex(entries, orphans);
    for (auto _ : state) {
        JmStr text;
        if (!StructsFile::read(path.c_str(), text)) {
            state.SkipWithError("cannot read the index file");
            return;
        }
        IndexModel model;
        model.initFrom(text);
        benchmark::DoNotOptimize(model.numConcepts());
    }
    state.SetItemsProcessed(state.iterations() * entries);
}

void index_load(benchmark::State& state)
{
    load(state, false);
}
void index_load_orphans(benchmark::State& state)
{
    load(state, true);
}

void index_read_lines(benchmark::State& state)
{
    int entries = static_cast<int>(state.range(0));
    std::string path = writeIndex(entries, false);
    for (auto _ : state) {
        JmStr text;
        StructsFile::read(path.c_str(), text);
        benchmark::DoNotOptimize(text.length());
    }
    state.SetItemsProcessed(state.iterations() * entries);
}

BENCHMARK(index_load)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(index_load_orphans)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(index_read_lines)->Arg(50000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchInitialize(&argc, argv, "Loads the index structure file of 50,000 entries.");
    const char* tmp = getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/bench-index-XXXXXX";
    if (!mkdtemp(&pattern[0])) {
        perror("bench_index_model: mkdtemp");
        return 1;
    }
    dirPath = pattern;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printf("\n");
    RatioReporter::printFigure("index_load/50000", reporter.rate("index_load/50000"), "entries/s");
    // 50,000 against 5,000 entries; loading against reading lines; unresolved parents against
    // linked ones.
    reporter.printRatio("index_load/50000", "index_load/5000", "entry");
    reporter.printRatio("index_load/50000", "index_read_lines/50000", "entry");
    reporter.printRatio("index_load_orphans/50000", "index_load/50000", "entry");
    for (auto& f : files)
        unlink(f.second.c_str());
    rmdir(dirPath.c_str());
    benchmark::Shutdown();
    return 0;
}
