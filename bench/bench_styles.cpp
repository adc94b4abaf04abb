// Stylesheets: reading a large sheet (the LinuxDoc full-text sheet repeated under new style
// names to about 2 and 8 MB) against the reference parser (onsgmls -s) reading the same file with
// the sheet's document type (the elements and attributes the sheet reader knows), and resolving
// every element of the compiled LinuxDoc guide against its sheet from an empty cache. Prints MB
// per CPU second of both readers with their ratio (the two taking turns, onsgmls's start-up taken
// out), and elements resolved per second.
#include <benchmark/benchmark.h>
#include <stdio.h>

#include <fstream>
#include <sstream>
#include <string>

#include "support/ProgramCpu.h"
#include "support/RatioReporter.h"
#include "support/Rounds.h"
#include "support/Usage.h"
#include "engine/base/err.h"
#include "engine/base/os.h"
#include "engine/book/et.h"
#include "engine/styles/styles.h"
#include "vordix_build_paths.h"

namespace {

// Two sizes, a quarter and the whole, so that the figures show whether reading stays linear.
const size_t kTargetSizes[] = {2u << 20, 8u << 20};
const int kSizes = 2;
// onsgmls's start-up varies by about as much as its reading of the smaller sheet takes.
const int kRounds = 9;
const std::string kSamples = VORDIX_BINARY_DIR "/samples";

// The peer reads the document type from a file of its own, given before the sheet (onsgmls
// reads its files as one document); an empty sheet after it gives its start-up.
struct Input {
    std::string dir, path, doctype, empty;
    size_t size = 0;
};

// The sheet's document type as the sheet reader has it: every name of every field row is an
// element, the string and script fields RCDATA (a "<" in them starts no tag), the others parsed
// text. The reader takes any attributes on the sheet element; the sheets here have none.
std::string sheetDoctype()
{
    std::string fields, elements;
    for (const StyleFieldEntry* row = style_table; row->names; ++row)
        for (const char* const* name = row->names; *name; ++name) {
            bool rcdata =
                row->valueType == STYLE_TYPE_STRING || row->valueType == STYLE_TYPE_SCRIPT;
            fields += (fields.empty() ? "" : "|") + std::string(*name);
            elements += "<!ELEMENT " + std::string(*name) + " - - " +
                        (rcdata ? "RCDATA" : "(#PCDATA)") + ">\n";
        }
    return "<!DOCTYPE sheet [\n<!ELEMENT sheet - - (style|group)*>\n"
           "<!ELEMENT (style|group) - - (" +
           fields +
           ")*>\n<!ATTLIST style name CDATA #IMPLIED group CDATA #IMPLIED>\n"
           "<!ATTLIST group name CDATA #IMPLIED>\n" +
           elements + "]>\n";
}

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
    made.doctype = made.dir + "/doctype.sgml";
    std::ofstream(made.doctype) << sheetDoctype();
    made.empty = made.dir + "/empty.v";
    std::ofstream(made.empty) << "<sheet>\n</sheet>\n";
    made.size = doc.size();
    return made;
}

const Input& input(int i)
{
    static Input in[kSizes] = {makeInput(kTargetSizes[0]), makeInput(kTargetSizes[1])};
    return in[i];
}

Tally resolved; // elements of the guide

void quiet(void*, const char*, const char*, int)
{
}

// CPU seconds of one read of the sheet by ours; 0 when it did not read.
double ourRead(const Input& in)
{
    double start = processCpuSeconds();
    _Styles* sheet = STYLESnewFromFile(nullptr, in.path.c_str());
    if (!sheet)
        return 0;
    STYLESdestroy(sheet);
    return processCpuSeconds() - start;
}

// CPU seconds of onsgmls's reading of the sheet with its document type, its start-up taken out;
// a run that finds the sheet invalid fails.
double peerRead(const Input& in)
{
    return workCpuSeconds(
        [&](const std::string& sheet) {
            return std::vector<std::string> {"onsgmls", "-s", in.doctype, sheet};
        },
        in.path, in.empty);
}

void BM_ReadSheet(benchmark::State& state)
{
    const int i = (int)state.range(0);
    const Input& in = input(i);
    if (!in.size) {
        state.SkipWithError("no sheet to read");
        return;
    }
    for (auto _ : state)
        if (ourRead(in) <= 0)
            return state.SkipWithError("the sheet did not read");
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)in.size);
}
BENCHMARK(BM_ReadSheet)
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
    benchInitialize(&argc, argv, "Reads a large stylesheet beside onsgmls -s.");
    ERRrouteErrors(nullptr, nullptr);
    ERRsetMessageCallback(nullptr, quiet, nullptr);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (int i = 0; i < kSizes; i++) {
        const Input& in = input(i);
        if (!in.size)
            continue;
        PairedRounds reads;
        reads.run(
            kRounds, [&] { return ourRead(in); }, [&] { return peerRead(in); });
        char what[64];
        snprintf(what, sizeof what, "reading a sheet of %.1f MB", in.size / 1e6);
        if (!reads.print(what, "sheet reader", "onsgmls -s with the sheet's DTD", in.size / 1e6,
                         "MB", 1))
            printf("no figures: the sheet did not read, or onsgmls failed or found it invalid\n");
    }
    RatioReporter::printFigure("resolution of the guide, scripts included", resolved.perSecond(),
                               "elements/s");
    for (int i = 0; i < kSizes; i++)
        OSrmdir(input(i).dir.c_str(), 1);
    return 0;
}
