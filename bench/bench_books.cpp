// Compiled books: the book compiler on one large real document (the installed linuxdoc
// guide's and example's sections, every tag spelt out by the reference normaliser, repeated
// to about 8 MB), beside the reference parser (onsgmls -s) on the same document, both whole
// programs run in turns, in CPU time. The compiler also writes the book, which onsgmls -s does
// not do, so their figures are printed without a ratio. Then a walk over every element of the
// compiled book reading each text (elements/s), and the peak resident size of one compile and
// of one onsgmls run on the document, and of a compile of a document four times as large,
// which shows what grows with the document; each compile also with its full-text index.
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
#include "support/ProgramCpu.h"
#include "support/Rounds.h"
#include "support/Usage.h"

namespace {

const size_t kTargetSize = 8u << 20;

using benchdoc::run;

const benchdoc::Document& input()
{
    static benchdoc::Document in = benchdoc::largeLinuxdoc(kTargetSize);
    return in;
}

const int kRounds = 7;

Tally walked; // elements

// CPU seconds of one compile of the book alone (-n: its full-text index is measured by
// bench_query) into a fresh book; removing the last run's book is this process's work, not
// the compiler's.
double compileCpuSeconds(const benchdoc::Document& in)
{
    OSrmdir((in.dir + "/books/large").c_str(), 1);
    return programCpuSeconds({VORDIX_BOOKC, "compile", "-n", in.dir, "large", in.path});
}

// The compiler and onsgmls -s on the document in turns; false when either could not run.
bool printCompiles(const benchdoc::Document& in)
{
    PairedRounds rounds;
    rounds.run(
        kRounds, [&] { return compileCpuSeconds(in); },
        [&] {
            return programCpuSeconds({"onsgmls", "-s", in.path});
        });
    printf("input: %.1f MB of linuxdoc sections\n", in.size / 1e6);
    return rounds.printApart("reading as whole programs", "bookc compile -n", "onsgmls -s",
                             in.size / 1e6, "MB",
                             "the compiler also writes the book; onsgmls -s writes nothing", 1);
}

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
    benchInitialize(&argc, argv,
                    "Compiles one large real document with the book compiler beside onsgmls -s.");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (input().size && !printCompiles(input()))
        printf("no compile figures: the compiler or onsgmls could not read the document\n");
    RatioReporter::printFigure("walk with texts", walked.perSecond(), "elements/s");
    if (input().size)
        printPeaks();
    OSrmdir(input().dir.c_str(), 1);
    return 0;
}
