// Stylesheets: reading a large sheet (the LinuxDoc full-text sheet repeated under new style
// names to about 2 and 8 MB) against the reference parser (onsgmls -s) reading the same file, and
// resolving every element of the compiled LinuxDoc guide against its sheet from an empty cache.
// Prints MB/s of both readers with their ratio, and elements resolved per second.
#include <benchmark/benchmark.h>
#include <stdio.h>

#include <fstream>
#include <sstream>
#include <string>

#include "support/RatioReporter.h"
#include "support/OnsgmlsPeer.h"
#include "engine/base/err.h"
#include "engine/base/os.h"
#include "engine/book/et.h"
#include "engine/styles/styles.h"
#include "vordix_build_paths.h"

namespace {

// Two sizes, a quarter and the whole, so that the figures show whether reading stays linear.
const size_t kTargetSizes[] = {2u << 20, 8u << 20};
const int kSizes = 2;
const std::string kSamples = VORDIX_BINARY_DIR "/samples";

struct Input {
    std::string dir, path;
    size_t size = 0;
};

// The sheet's styles renamed per copy (P becomes P17 in copy 17), so that every style is new.
// The guide's copy of the sheet has its shared part written in.
Input makeInput(size_t targetSize)
{
    Input made;
    char tmpl[] = "/tmp/benchstylesXXXXXX";
    made.dir = mkdtemp(tmpl) ? tmpl : "/tmp";
    std::ifstream source(kSamples + "/books/guide/styles/fulltext.v");
    std::stringstream all;
    all << source.rdbuf();
    std::string text = all.str();
    size_t begin = text.find("<style"), end = text.rfind("</sheet>");
    if (begin == std::string::npos || end == std::string::npos)
        return made;
    std::string body = text.substr(begin, end - begin), doc = "<sheet>\n";
    for (int copy = 0; doc.size() < targetSize; copy++) {
        std::string renamed = body;
        for (size_t at = renamed.find("name=\""); at != std::string::npos;
             at = renamed.find("name=\"", at + 1)) {
            size_t close = renamed.find('"', at + 6);
            renamed.insert(close, std::to_string(copy));
        }
        doc += renamed;
    }
    doc += "</sheet>\n";
    made.path = made.dir + "/large.v";
    std::ofstream(made.path) << doc;
    made.size = doc.size();
    return made;
}

const Input& input(int i)
{
    static Input in[kSizes] = {makeInput(kTargetSizes[0]), makeInput(kTargetSizes[1])};
    return in[i];
}

// Bytes of sheet; ours in this process's CPU time, the peer's in its own.
Tally ours[kSizes] = {Tally(Tally::kOwnCpu), Tally(Tally::kOwnCpu)};
Tally reference[kSizes] = {Tally(Tally::kChildrenCpu), Tally(Tally::kChildrenCpu)};
Tally resolved; // elements of the guide

void quiet(void*, const char*, const char*, int)
{
}

void BM_ReadSheet(benchmark::State& state)
{
    const int i = (int)state.range(0);
    const Input& in = input(i);
    if (!in.size) {
        state.SkipWithError("no sheet to read");
        return;
    }
    ERRrouteErrors(nullptr, nullptr);
    ERRsetMessageCallback(nullptr, quiet, nullptr);
    for (auto _ : state) {
        Tally::Pass pass = ours[i].start();
        _Styles* sheet = STYLESnewFromFile(nullptr, in.path.c_str());
        if (!sheet) {
            state.SkipWithError("the sheet did not read");
            return;
        }
        STYLESdestroy(sheet);
        ours[i].add(pass, (double)in.size);
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)in.size);
}
BENCHMARK(BM_ReadSheet)
    ->DenseRange(0, kSizes - 1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

// Without a DTD the reference parser reports every element; it still reads it all.
void BM_ReferenceParser(benchmark::State& state)
{
    const int i = (int)state.range(0);
    benchdoc::onsgmlsPeer(state, input(i).path, input(i).size, {"-wno-valid"}, reference[i],
                          "no sheet to read");
}
BENCHMARK(BM_ReferenceParser)
    ->DenseRange(0, kSizes - 1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

void BM_ResolveBook(benchmark::State& state)
{
    _Et* book = ETnew(kSamples.c_str(), "guide");
    std::string path = kSamples + "/books/guide/styles/fulltext.v";
    _Styles* sheet = book ? STYLESnewFromFile(kSamples.c_str(), path.c_str()) : nullptr;
    if (!sheet) {
        state.SkipWithError("the sample book guide or its sheet is missing");
        ETdestroy(book);
        return;
    }
    EtElement count = ETgetElementCount(book);
    for (auto _ : state) {
        Tally::Pass pass = resolved.start();
        STYLESreset(sheet);
        for (EtElement e = 1; e <= count; e++)
            benchmark::DoNotOptimize(STYLESqueryStyle(sheet, nullptr, book, e));
        resolved.add(pass, count);
    }
    state.SetItemsProcessed((int64_t)state.iterations() * (int64_t)count);
    STYLESdestroy(sheet);
    ETdestroy(book);
}
BENCHMARK(BM_ResolveBook)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (int i = 0; i < kSizes; i++) {
        if (ours[i].seconds <= 0 || reference[i].seconds <= 0)
            continue;
        printf("input: %.1f MB of stylesheet\n", input(i).size / 1e6);
        RatioReporter::printRates("speed", "sheet reader", ours[i], "onsgmls -s", reference[i],
                                  "MB/s", 1e6, 1);
    }
    RatioReporter::printFigure("resolution of the guide, scripts included", resolved.perSecond(),
                               "elements/s");
    for (int i = 0; i < kSizes; i++)
        OSrmdir(input(i).dir.c_str(), 1);
    return 0;
}
