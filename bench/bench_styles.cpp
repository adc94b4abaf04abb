// Stylesheets: reading a large sheet (the LinuxDoc full-text sheet repeated under new style
// names to about 1, 4 and 8 MB) against the reference parser (onsgmls -s) reading the same file
// with the sheet's document type (the elements and attributes the sheet reader knows), and
// resolving every element of the compiled LinuxDoc guide against its sheet from an empty cache.
// Each read is cold, in a process of its own: ours in a forked child, the peer as a program.
// Prints MB per CPU second of both readers with their ratio (the two taking turns, each side's
// read of an empty sheet taken out), the memory each read grew by, and elements resolved per
// second.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <stdio.h>

#include <fstream>
#include <sstream>
#include <string>

#include "support/ChildCost.h"
#include "support/RatioReporter.h"
#include "support/Rounds.h"
#include "support/Usage.h"
#include "engine/base/err.h"
#include "engine/base/os.h"
#include "engine/book/et.h"
#include "engine/styles/styles.h"
#include "vordix_build_paths.h"

namespace {

// Three sizes, so that the figures show whether reading stays linear.
const size_t kTargetSizes[] = {1u << 20, 4u << 20, 8u << 20};
const int kSizes = 3;
// onsgmls's start-up varies by about as much as its reading of the smaller sheet takes, and
// the median of 9 rounds still moved by a tenth from run to run here: a round takes a fifth of
// a second at the largest size.
const int kRounds = 21;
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
    static Input in[kSizes] = {makeInput(kTargetSizes[0]), makeInput(kTargetSizes[1]),
                               makeInput(kTargetSizes[2])};
    return in[i];
}

Tally resolved; // elements of the guide

void quiet(void*, const char*, const char*, int)
{
}

// One cold read of a sheet by ours, in a forked child: its CPU seconds (-1 when it did not
// read), and what the sheet read holds resident. A child's peak size is no measure: it starts
// from its parent's.
struct ColdRead {
    double cpu = -1;
    long heldKiB = 0;
};

ColdRead ourRead(const std::string& path)
{
    ColdRead done;
    int report[2];
    if (pipe(report) != 0)
        return done;
    // The heap this process freed goes back first: else the child would read into it warm.
    malloc_trim(0);
    ChildCost cost;
    bool ok = runChild(&cost, [&] {
        long start = residentKiB();
        _Styles* sheet = STYLESnewFromFile(nullptr, path.c_str());
        long held = residentKiB() - start;
        return sheet && write(report[1], &held, sizeof held) == (ssize_t)sizeof held ? 0 : 1;
    });
    close(report[1]);
    if (ok && read(report[0], &done.heldKiB, sizeof done.heldKiB) == (ssize_t)sizeof done.heldKiB)
        done.cpu = cost.cpu;
    close(report[0]);
    return done;
}

// CPU seconds of a read by onsgmls with the sheet's document type; -1 when it failed or found
// the sheet invalid.
double peerRead(const Input& in, const std::string& path)
{
    ChildCost cost;
    bool ok = runChild(&cost, [&] {
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        execlp("onsgmls", "onsgmls", "-s", in.doctype.c_str(), path.c_str(), (char*)nullptr);
        return 127;
    });
    return ok ? cost.cpu : -1;
}

// A read of the sheet less a read of the empty one: the work of reading without the start-up;
// 0 or less when a read failed.
double work(double all, double none)
{
    return all < 0 || none < 0 ? -1 : all - none;
}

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
        long heldKiB = 0;
        auto ours = [&] {
            ColdRead all = ourRead(in.path), none = ourRead(in.empty);
            heldKiB = all.heldKiB - none.heldKiB;
            return work(all.cpu, none.cpu);
        };
        reads.run(kRounds, ours,
                  [&] { return work(peerRead(in, in.path), peerRead(in, in.empty)); });
        char what[64];
        snprintf(what, sizeof what, "reading a sheet of %.1f MB", in.size / 1e6);
        if (!reads.print(what, "sheet reader", "onsgmls -s with the sheet's DTD", in.size / 1e6,
                         "MB", 1)) {
            printf("no figures: the sheet did not read, or onsgmls failed or found it invalid\n");
            continue;
        }
        printf("memory the sheet reader holds for a sheet of %.1f MB: %.1f MiB, %.1f times the "
               "sheet\n",
               in.size / 1e6, heldKiB / 1024.0, heldKiB * 1024.0 / (double)in.size);
    }
    RatioReporter::printFigure("resolution of the guide, scripts included", resolved.perSecond(),
                               "elements/s");
    for (int i = 0; i < kSizes; i++)
        OSrmdir(input(i).dir.c_str(), 1);
    return 0;
}
