// The engine interface's own cost on the road every search takes: a mix of full-text queries
// on a compiled sample book run through the interface (query, hit walk with word positions,
// destroy) beside the same queries run on the book's index directly (query, hit walk,
// destroy). Prints the time per query of each side and their ratio.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/base/path.h"
#include "engine/book/et.h"
#include "engine/index/ind.h"
#include "engine/index/ind_query.h"
#include "jqr/qvm/qvm.h"
#include "support/RatioReporter.h"
#include "support/TempDir.h"
#include "support/Usage.h"
#include "vordix_build_paths.h"

namespace {

// Runs one list of nine query texts through two routes and times each. BM_qvm_queries opens a
// context and a book and hands every text to walkInterface; BM_index_queries opens the element
// tree and an index built on it and hands them to walkIndex. Opening and closing stay outside the
// timed loops, so a pass holds just creating a query, walking its hits and destroying it. main
// runs both through one reporter, which then relates them by benchmark name.
const char* const kMix[] = {"sgml",   "linuxdoc",       "the",
                            "s*",     "sgml and tools", "sgml inside <sect>",
                            "<sect>", "document type",  "zzzqqq"};
const char kData[] = VORDIX_SOURCE_DIR "/data/jqr";
const char kSamples[] = VORDIX_BINARY_DIR "/samples";

long walkInterface(QvmBookId book, const char* text)
{
    QvmQueryId query = QVMnewQuery(book, text, 0);
    long hits = 0;
    unsigned long start, end;
    int startWord, endWord;
    // A null query skips the walk and counts as no hits; otherwise the first nonzero return ends
    // it.
    while (query && QVMqueryNextSequence(query, &start, &end, &startWord, &endWord) == 0)
        hits++;
    QVMdestroyQuery(query);
    return hits;
}

long walkIndex(_Index* index, _Et* tree, const char* text)
{
    int status = 0;
    _IndexQuery* query = INDEXnewQuery(index, text, &status);
    long hits = 0;
    _IndexQueryFound hit = {};
    // The same work the interface does for a word hit: its text element and word number.
    for (int more = query ? INDEXsetSeq(query, &hit) : -1; more == 0;
         more = INDEXnextSeq(query, &hit)) {
        hits++;
        // A hit with start offset 0 is counted but gets no word lookup.
        if (hit.startOffset) {
            EtElement element = 0;
            int word = 0;
            // The subtraction turns the hit's offset into a number within its element, counted
            // from 1: with first at 120 and an offset of 125, the lookup asks for word 6.
            int first = ETgetWordNum(tree, hit.startElement);
            ETgetWordPosition(tree, hit.startElement, (int)hit.startOffset - first + 1, &element,
                              &word, nullptr, 0);
            // The end of the hit overwrites the results for its start; the lookups are made for
            // their cost, and their answers are not used.
            first = ETgetWordNum(tree, hit.endElement);
            ETgetWordPosition(tree, hit.endElement, (int)hit.endOffset - first + 1, &element, &word,
                              nullptr, 1);
        }
    }
    INDEXdestroyQuery(query);
    return hits;
}

void BM_qvm_queries(benchmark::State& state)
{
    // Declared before the context, so it is destroyed after QVMdestroyContext on both ways out.
    TempDir dirs;
    QvmContextId context =
        QVMnewContextServer(kData, dirs.file("p").c_str(), dirs.file("q").c_str(), 0);
    QvmBookId book =
        context ? QVMnewBook(context, kSamples, "guide", nullptr, nullptr, 0) : nullptr;
    if (!book) {
        state.SkipWithError("the sample book does not open");
        QVMdestroyContext(context);
        return;
    }
    long hits = 0;
    for (auto _ : state)
        for (const char* text : kMix)
            hits += walkInterface(book, text);
    benchmark::DoNotOptimize(hits);
    // One iteration is nine items, so 10 iterations report 90 queries.
    state.SetItemsProcessed((int64_t)state.iterations() * (int64_t)(sizeof kMix / sizeof *kMix));
    QVMdestroyContext(context);
}
BENCHMARK(BM_qvm_queries)->Unit(benchmark::kMillisecond);

void BM_index_queries(benchmark::State& state)
{
    _Et* tree = ETnew(kSamples, "guide");
    char path[PATH_BUFSIZE];
    // The path is written only once the tree is open, and INDEXnew runs only if PATHsprintf
    // succeeded, so the one null check below covers all three steps.
    _Index* index = tree && PATHsprintf(path, 19, kSamples, "guide")
                        ? INDEXnew(kData, path, INDEX_QUERY, tree)
                        : nullptr;
    if (!index) {
        state.SkipWithError("the sample book's index does not open");
        ETdestroy(tree);
        return;
    }
    long hits = 0;
    for (auto _ : state)
        for (const char* text : kMix)
            hits += walkIndex(index, tree, text);
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed((int64_t)state.iterations() * (int64_t)(sizeof kMix / sizeof *kMix));
    // The index was made with the tree's pointer, so it goes first.
    INDEXdestroy(index);
    ETdestroy(tree);
}
BENCHMARK(BM_index_queries)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchInitialize(
        &argc, argv,
        "Runs full-text queries through the engine interface beside the index directly.");
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // These strings must match the function names given to BENCHMARK; rename them together.
    reporter.printRatio("BM_qvm_queries", "BM_index_queries", "query");
    return 0;
}
