// The engine's hash table and named list against the standard containers, 1,000,000 keys each;
// prints each engine figure as a multiple of its standard peer's time per item.
#include "engine/base/hsh.h"
#include "engine/base/ili.h"

#include <benchmark/benchmark.h>

#include <stdint.h>
#include <stdio.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>
#include "support/RatioReporter.h"
#include "support/Usage.h"

namespace {

// Fills and searches the engine's containers and their standard peers with identical keys. The key
// sets are built once, in function statics, so both sides of a pair see the same keys in the same
// order. Insert benchmarks make a new container per iteration, while lookup benchmarks fill one
// before the timed loop. main builds the keys, runs the benchmarks through one reporter and then
// asks it for the ratio of each pair.
const int kKeys = 1000000;
// Named-list lookups walk the list, so they are timed on a sample spread over all the keys.
const int kListLookups = 100;

// Turns a number into a stored value by adding 1, so that 0 gives a non-null pointer: key 0 is
// stored with pointer value 1. These pointers are only stored and looked up here, never
// dereferenced.
void* D(long v)
{
    return reinterpret_cast<void*>(v + 1);
}

// Word keys as element ids and pointers come: multiples of 8, in random order.
const std::vector<long>& wordKeys()
{
    static const std::vector<long> keys = [] {
        std::vector<long> k(kKeys);
        for (int i = 0; i < kKeys; i++)
            k[i] = 8L * i;
        // The fixed seed repeats the same order from run to run, and the lookups walk the keys in
        // the order they were inserted.
        std::shuffle(k.begin(), k.end(), std::mt19937(1));
        return k;
    }();
    return keys;
}

// Names in ascending order, as sorted lists are usually filled.
const std::vector<std::string>& names()
{
    static const std::vector<std::string> n = [] {
        std::vector<std::string> v(kKeys);
        char buffer[16];
        for (int i = 0; i < kKeys; i++) {
            // Zero padding to seven digits makes text order match number order: k0000009 sorts
            // before k0000010, while an unpadded k9 would come after k10. A name takes 8
            // characters and a terminator, within the 16 bytes.
            snprintf(buffer, sizeof buffer, "k%07d", i);
            v[i] = buffer;
        }
        return v;
    }();
    return n;
}

// Draws names with a fixed seed, so ILIST_lookup and map_lookup search for the same 100. A name
// can be drawn twice, and since they come from names() the searches are for names that were
// inserted.
std::vector<std::string> lookupSample()
{
    std::vector<std::string> sample;
    std::mt19937 rng(2);
    for (int i = 0; i < kListLookups; i++)
        sample.push_back(names()[rng() % kKeys]);
    return sample;
}

// Insert timings leave out making and freeing the containers.
void HASH_insert(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        _Hash* table = HASHnew(kKeys);
        state.ResumeTiming();
        for (long key : wordKeys())
            HASHadd(table, key, D(key));
        state.PauseTiming();
        HASHdestroy(table);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kKeys);
}

void unordered_map_insert(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        // On the heap so that delete can run while the clock is paused; a local table would be
        // freed at the end of the scope, after ResumeTiming.
        auto* table = new std::unordered_map<long, void*>;
        // Buckets for the whole key set are made here, so no rehash falls in the timed part.
        table->reserve(kKeys);
        state.ResumeTiming();
        for (long key : wordKeys())
            table->emplace(key, D(key));
        state.PauseTiming();
        delete table;
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kKeys);
}

void HASH_lookup(benchmark::State& state)
{
    _Hash* table = HASHnew(kKeys);
    for (long key : wordKeys())
        HASHadd(table, key, D(key));
    for (auto _ : state) {
        for (long key : wordKeys())
            benchmark::DoNotOptimize(HASHfind(table, key));
    }
    HASHdestroy(table);
    state.SetItemsProcessed(state.iterations() * kKeys);
}

void unordered_map_lookup(benchmark::State& state)
{
    std::unordered_map<long, void*> table;
    table.reserve(kKeys);
    for (long key : wordKeys())
        table.emplace(key, D(key));
    for (auto _ : state) {
        for (long key : wordKeys())
            benchmark::DoNotOptimize(table.find(key));
    }
    state.SetItemsProcessed(state.iterations() * kKeys);
}

void fill(_Ilist* list)
{
    long i = 0;
    for (const std::string& name : names())
        ILISTaddByFName(list, name.c_str(), D(i++));
}

// emplace copies each name into a std::string inside the map, and that copy is part of the insert
// time.
void fill(std::map<std::string, void*>* map)
{
    long i = 0;
    for (const std::string& name : names())
        map->emplace(name, D(i++));
}

_Ilist* filledList()
{
    _Ilist* list = ILISTnew(1, 1, nullptr, nullptr);
    fill(list);
    return list;
}

void ILIST_insert(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        _Ilist* list = ILISTnew(1, 1, nullptr, nullptr);
        state.ResumeTiming();
        fill(list);
        state.PauseTiming();
        ILISTdestroy(list);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kKeys);
}

void map_insert(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto* map = new std::map<std::string, void*>;
        state.ResumeTiming();
        fill(map);
        state.PauseTiming();
        delete map;
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kKeys);
}

void ILIST_lookup(benchmark::State& state)
{
    _Ilist* list = filledList();
    std::vector<std::string> sample = lookupSample();
    for (auto _ : state) {
        for (const std::string& name : sample)
            benchmark::DoNotOptimize(ILISTinqDataByFName(list, name.c_str()));
    }
    ILISTdestroy(list);
    // An iteration is 100 searches, not a million, so the count must use kListLookups for the time
    // per item to be right.
    state.SetItemsProcessed(state.iterations() * kListLookups);
}

void map_lookup(benchmark::State& state)
{
    std::map<std::string, void*> map;
    fill(&map);
    std::vector<std::string> sample = lookupSample();
    for (auto _ : state) {
        for (const std::string& name : sample)
            benchmark::DoNotOptimize(map.find(name));
    }
    state.SetItemsProcessed(state.iterations() * kListLookups);
}

BENCHMARK(HASH_insert)->Unit(benchmark::kMillisecond);
BENCHMARK(unordered_map_insert)->Unit(benchmark::kMillisecond);
BENCHMARK(HASH_lookup)->Unit(benchmark::kMillisecond);
BENCHMARK(unordered_map_lookup)->Unit(benchmark::kMillisecond);
BENCHMARK(ILIST_insert)->Unit(benchmark::kMillisecond);
BENCHMARK(map_insert)->Unit(benchmark::kMillisecond);
BENCHMARK(ILIST_lookup)->Unit(benchmark::kMillisecond);
BENCHMARK(map_lookup)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    benchInitialize(&argc, argv,
                    "The engine's hash table and named list beside the standard containers.");
    // The keys are made before any timing starts.
    wordKeys();
    // Both sets are function statics, so without these calls the first use would build them on the
    // clock: HASH_insert calls wordKeys() after ResumeTiming.
    names();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printf("\n");
    reporter.printRatio("HASH_insert", "unordered_map_insert");
    reporter.printRatio("HASH_lookup", "unordered_map_lookup");
    reporter.printRatio("ILIST_insert", "map_insert");
    reporter.printRatio("ILIST_lookup", "map_lookup");
    benchmark::Shutdown();
    return 0;
}
