// Compiled books: the book compiler on one large real document (the installed linuxdoc
// guide's and example's sections, every tag spelt out by the reference normaliser, repeated
// to about 8 MB), beside the reference parser (onsgmls -s) on the same document; then a walk
// over every element of the compiled book reading each text. Prints MB/s of the compile and
// of onsgmls with their ratio (in real time, in CPU time and in the CPU time of each one's best
// run), and elements/s of the walk; then the peak resident size of one compile and of one
// onsgmls run on the document, and of a compile of a document four times as large, which shows
// what grows with the document; each compile also with its full-text index.
#include <benchmark/benchmark.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <string>
#include <vector>
#include "engine/base/err.h"
#include "vordix_build_paths.h"
#include "engine/base/os.h"
#include "engine/book/et.h"
#include "support/LargeLinuxdoc.h"
#include "support/RatioReporter.h"
#include "support/OnsgmlsPeer.h"

namespace {

const size_t kTargetSize = 8u << 20;

using benchdoc::run;

const benchdoc::Document& input()
{
    static benchdoc::Document in = benchdoc::largeLinuxdoc(kTargetSize);
    return in;
}

Tally compiled(Tally::kChildrenCpu), reference(Tally::kChildrenCpu); // bytes
Tally walked; // elements

void BM_CompileBook(benchmark::State& state)
{
    const benchdoc::Document& in = input();
    if (!in.size)
        return state.SkipWithError("the linuxdoc documents are not installed");
    for (auto _ : state) {
        // Each run makes a new book: freeing the last run's files, which the new ones would replace,
        // is no part of compiling (and this process, not the compiler, does it here).
        state.PauseTiming();
        OSrmdir((in.dir + "/books/large").c_str(), 1);
        state.ResumeTiming();
        Tally::Pass pass = compiled.start();
        // The book alone (-n): parsing and writing it is what the reference parser's run compares
        // with; its full-text index is measured by bench_query.
        if (run({VORDIX_BOOKC, "compile", "-n", in.dir, "large", in.path}, "/dev/null") != 0)
            return state.SkipWithError("the book compiler failed");
        compiled.add(pass, (double)in.size);
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)in.size);
}
BENCHMARK(BM_CompileBook)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_ReferenceParser(benchmark::State& state)
{
    benchdoc::onsgmlsPeer(state, input().path, input().size, {}, reference,
                          "the linuxdoc documents are not installed");
}
BENCHMARK(BM_ReferenceParser)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void quiet(void*, const char*, const char*, int)
{
}

void BM_WalkBook(benchmark::State& state)
{
    const benchdoc::Document& in = input();
    if (!in.size)
        return state.SkipWithError("the linuxdoc documents are not installed");
    ERRrouteErrors(nullptr, nullptr);
    ERRsetMessageCallback(nullptr, quiet, nullptr);
    if (access((in.dir + "/books/large/jqr/large.edr").c_str(), R_OK) != 0 &&
        run({VORDIX_BOOKC, "compile", in.dir, "large", in.path}, "/dev/null") != 0)
        return state.SkipWithError("the book compiler failed");
    size_t bytes = 0;
    for (auto _ : state) {
        Tally::Pass pass = walked.start();
        _Et* et = ETnew(in.dir.c_str(), "large");
        if (!et)
            return state.SkipWithError("the book does not open");
        _EtGen* gen = ETnewSequence(et, 1, 1, 1, 1, 1);
        EtElement el;
        int st;
        long elements = 0;
        while (ETnextSequence(gen, &el, &st)) {
            if (st < 0)
                continue;
            elements++;
            if (const char* text = ETgetText(et, el))
                bytes += strlen(text);
        }
        ETdestroySequence(gen);
        ETdestroy(et);
        walked.add(pass, (double)elements);
    }
    benchmark::DoNotOptimize(bytes);
}
BENCHMARK(BM_WalkBook)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// The peak resident size of one run of a program, its output and complaints dropped; 0 when
// it could not be run or failed. A forked child, not a spawned one: a child that shares this
// process's memory until it runs the program is charged this process's size.
long peakKiB(const std::vector<std::string>& argv)
{
    pid_t child = fork();
    if (child == 0) {
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    int status = -1;
    rusage usage {};
    if (child < 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        return 0;
    return usage.ru_maxrss;
}

// The peak of a compile of the document (with its full-text index unless `bookOnly`), in a
// fresh book.
long compilePeakKiB(const benchdoc::Document& doc, bool bookOnly)
{
    OSrmdir((doc.dir + "/books/large").c_str(), 1);
    if (bookOnly)
        return peakKiB({VORDIX_BOOKC, "compile", "-n", doc.dir, "large", doc.path});
    return peakKiB({VORDIX_BOOKC, "compile", doc.dir, "large", doc.path});
}

void printPeaks()
{
    const benchdoc::Document& in = input();
    long ours = compilePeakKiB(in, true), indexed = compilePeakKiB(in, false);
    long peer = peakKiB({"onsgmls", "-s", in.path});
    RatioReporter::printPair("peak resident size", "compile", ours / 1024.0, "onsgmls -s",
                             peer / 1024.0, "MiB", 1);
    RatioReporter::printPair("peak resident size with the full-text index", "compile",
                             indexed / 1024.0, "onsgmls -s", peer / 1024.0, "MiB", 1);
    benchdoc::Document larger = benchdoc::largeLinuxdoc(4 * kTargetSize);
    if (larger.size) {
        RatioReporter::printPair("peak resident size, document four times as large", "compile",
                                 compilePeakKiB(larger, true) / 1024.0, "compile of the first",
                                 ours / 1024.0, "MiB", 1);
        RatioReporter::printPair("the same with the full-text index", "compile",
                                 compilePeakKiB(larger, false) / 1024.0, "compile of the first",
                                 indexed / 1024.0, "MiB", 1);
        OSrmdir(larger.dir.c_str(), 1);
    }
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (compiled.seconds > 0 && reference.seconds > 0) {
        printf("input: %.1f MB of linuxdoc sections\n", input().size / 1e6);
        RatioReporter::printRates("speed", "compile", compiled, "onsgmls -s", reference, "MB/s",
                                  1e6, 1);
    }
    RatioReporter::printFigure("walk with texts", walked.perSecond(), "elements/s");
    if (input().size)
        printPeaks();
    OSrmdir(input().dir.c_str(), 1);
    return 0;
}
