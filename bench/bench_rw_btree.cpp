// Inserting and finding 100,000 keys in a disk tree (key length 50, the link store's layout),
// beside std::map in the same run: a floor, without a ratio, since the map keeps nothing on
// disk and reads no file.

#include "platform/rw/RWBTreeOnDisk.h"
#include "platform/rw/RWFileManager.h"

#include <benchmark/benchmark.h>

#include "support/RatioReporter.h"
#include "support/Usage.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// Times filling and searching a disk tree and a std::map with the same keys. The insert benchmarks
// build a new container in each iteration, while the find benchmarks fill one container once and
// look up every key per iteration. main must set workDir before the benchmarks run, since the disk
// trees build their file paths from it, and it removes those files afterwards.
const int keyCount = 100000;
std::string workDir;

// The fixed seed gives the same keys in every run. The random part scatters their sort order, and
// the index at the end keeps them distinct even if a random number repeats. Each key has 7 + 8 + 1
// + 6 = 22 characters, within both buf and the tree's key length of 50.
const std::vector<std::string>& keys()
{
    static const std::vector<std::string> all = [] {
        std::mt19937 rng(3);
        std::vector<std::string> k;
        char buf[40];
        for (int i = 0; i < keyCount; ++i) {
            snprintf(buf, sizeof buf, "cookie-%08x-%06d", static_cast<unsigned>(rng()), i);
            k.push_back(buf);
        }
        return k;
    }();
    return all;
}

struct DiskTree {
    // The comma expression removes an earlier file and its journal before the file manager gets
    // the path, so each tree starts without old data.
    explicit DiskTree(const std::string& path)
        : fm((unlink(path.c_str()), unlink((path + "-journal").c_str()), path.c_str())),
          tree(fm, 100, RWBTreeOnDisk::create, 50, false, RWNIL, RWBTreeOnDisk::V6Style, 10, 10)
    {
    }
    // Must stay declared before tree: members are built in this order and destroyed in reverse,
    // and tree is constructed from fm.
    RWFileManager fm;
    RWBTreeOnDisk tree;
};

void BM_RWBTreeInsert(benchmark::State& state)
{
    for (auto _ : state) {
        DiskTree d(workDir + "/insert");
        for (int i = 0; i < keyCount; ++i)
            d.tree.insertKeyAndValue(keys()[i].c_str(), i);
        // The flush is inside the loop, so its cost counts as part of inserting.
        benchmark::DoNotOptimize(d.fm.Flush());
    }
    state.SetItemsProcessed(state.iterations() * keyCount);
}

void BM_MapInsert(benchmark::State& state)
{
    for (auto _ : state) {
        std::map<std::string, long> m;
        for (int i = 0; i < keyCount; ++i)
            m.emplace(keys()[i], i);
        benchmark::DoNotOptimize(m.size());
    }
    state.SetItemsProcessed(state.iterations() * keyCount);
}

void BM_RWBTreeFind(benchmark::State& state)
{
    // Static, so the tree is filled once even when the library calls this function again with more
    // iterations.
    static DiskTree* d = [] {
        DiskTree* t = new DiskTree(workDir + "/find");
        for (int i = 0; i < keyCount; ++i)
            t->tree.insertKeyAndValue(keys()[i].c_str(), i);
        t->fm.Flush();
        return t;
    }();
    RWCString found;
    RWstoredValue v = 0;
    for (auto _ : state) {
        // Runs from key 99999 down to 0, the reverse of the insertion order.
        for (int i = keyCount; i-- > 0;)
            benchmark::DoNotOptimize(d->tree.findKeyAndValue(keys()[i].c_str(), found, v));
    }
    state.SetItemsProcessed(state.iterations() * keyCount);
}

void BM_MapFind(benchmark::State& state)
{
    static const std::map<std::string, long> m = [] {
        std::map<std::string, long> built;
        for (int i = 0; i < keyCount; ++i)
            built.emplace(keys()[i], i);
        return built;
    }();
    for (auto _ : state) {
        for (int i = keyCount; i-- > 0;)
            benchmark::DoNotOptimize(m.find(keys()[i]));
    }
    state.SetItemsProcessed(state.iterations() * keyCount);
}

BENCHMARK(BM_RWBTreeInsert)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapInsert)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RWBTreeFind)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapFind)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchInitialize(&argc, argv, "Inserts and finds 100,000 keys in a disk tree beside std::map.");
    const char* tmp = getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/bench_rw_btree.XXXXXX";
    // mkdtemp replaces the X's in place, so pattern holds the real directory name afterwards.
    if (!mkdtemp(&pattern[0])) {
        perror("mkdtemp");
        return 1;
    }
    workDir = pattern;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    RatioReporter::printNoRatio("std::map", "it holds the keys in memory; the tree keeps them "
                                            "in a file and reads them back from it");
    // rmdir removes only an empty directory, so the files go first; unlinking one that a filtered
    // run did not create merely fails.
    for (const char* name : {"/insert", "/find"}) {
        unlink((workDir + name).c_str());
        unlink((workDir + name + "-journal").c_str());
    }
    rmdir(workDir.c_str());
    return 0;
}
