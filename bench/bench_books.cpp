// Compiled books: the book compiler on one large real document (the installed linuxdoc
// guide's and example's sections, every tag spelt out by the reference normaliser, repeated
// to about 8 MB), beside the reference parser (onsgmls -s) on the same document, both whole
// programs run in turns, in CPU time. The compiler also writes the book, which onsgmls -s does
// not do, so their figures are printed without a ratio. Then a walk over every element of the
// compiled book reading each text (elements/s), and the peak resident size of one compile and
// of one onsgmls run on the document, and of a compile of a document four times as large,
// which shows what grows with the document; each compile also with its full-text index. And
// the book opened from a shelf checked as the viewer checks one, beside a plain open.
#include <benchmark/benchmark.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <fcntl.h>
#include <limits.h>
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

// The compiled book's document, compiled first when it is not yet; null (the benchmark
// skipped) when it cannot be.
const benchdoc::Document* compiledBook(benchmark::State& state)
{
    const benchdoc::Document& in = input();
    if (!in.size) {
        state.SkipWithError("the linuxdoc documents are not installed");
        return nullptr;
    }
    ERRrouteErrors(nullptr, nullptr);
    ERRsetMessageCallback(nullptr, quiet, nullptr);
    if (access((in.dir + "/books/large/jqr/large.edr").c_str(), R_OK) != 0 &&
        run({VORDIX_BOOKC, "compile", in.dir, "large", in.path}, "/dev/null") != 0) {
        state.SkipWithError("the book compiler failed");
        return nullptr;
    }
    return &in;
}

void BM_WalkBook(benchmark::State& state)
{
    const benchdoc::Document* compiled = compiledBook(state);
    if (!compiled)
        return;
    const benchdoc::Document& in = *compiled;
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

Tally openedPlain(Tally::kOwnCpu), openedChecked(Tally::kOwnCpu);

// Opens the book, reads the texts of its first thousand elements and closes it; false when it
// does not open.
bool openAndRead(const std::string& database, size_t* bytes)
{
    _Et* et = ETnew(database.c_str(), "large");
    if (!et)
        return false;
    EtElement last = ETgetLast(et, 1);
    for (EtElement e = 1; e <= last && e <= 1000; e++)
        if (const char* text = ETgetText(et, e))
            *bytes += strlen(text);
    ETdestroy(et);
    return true;
}

// The book opened, in turns, from its database by the real name taken as opened (as the viewer
// takes the shelf a request names, so that every file of the book is opened from that folder
// and checked), and by a link to the database, below no checked folder: what the check adds.
void BM_OpenBookOnACheckedShelf(benchmark::State& state)
{
    const benchdoc::Document* compiled = compiledBook(state);
    if (!compiled)
        return;
    std::string plain = compiled->dir + ".plain";
    char checked[PATH_MAX];
    unlink(plain.c_str());
    _OSchecks* request = OSchecksNew();
    OSchecksUse(request);
    bool named = symlink(compiled->dir.c_str(), plain.c_str()) == 0 &&
                 OSopenedName(compiled->dir.c_str(), checked, sizeof checked);
    size_t bytes = 0;
    bool opened = true;
    for (auto _ : state) {
        for (int checking = 0; named && opened && checking < 2; checking++) {
            Tally& tally = checking ? openedChecked : openedPlain;
            OSchecksUse(checking ? request : nullptr);
            Tally::Pass pass = tally.start();
            opened = openAndRead(checking ? checked : plain, &bytes);
            tally.add(pass, 1);
        }
    }
    OSchecksUse(nullptr);
    OSchecksFree(request);
    unlink(plain.c_str());
    benchmark::DoNotOptimize(bytes);
    if (!named)
        state.SkipWithError("the database cannot be named twice");
    else if (!opened)
        state.SkipWithError("the book does not open");
}
// After the walk: the opens of the request that checked the database are checked.
BENCHMARK(BM_OpenBookOnACheckedShelf)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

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

// Both sides of the checked-shelf figures are ours: what the check adds is said apart from the
// ratios to a peer.
void printCheckCost()
{
    RatioReporter::printPair("book opens", "on a checked shelf", openedChecked.perSecond(),
                             "by a plain name", openedPlain.perSecond(), "opens/s");
    double checked = openedChecked.perCpuSecond(), plain = openedPlain.perCpuSecond();
    if (openedChecked.clock != Tally::kNoCpu && openedPlain.clock != Tally::kNoCpu &&
        checked > 0 && plain > 0)
        printf("an open on a checked shelf costs %.2f opens by a plain name in CPU time\n",
               plain / checked);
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
    printCheckCost();
    if (input().size)
        printPeaks();
    OSrmdir(input().dir.c_str(), 1);
    return 0;
}
