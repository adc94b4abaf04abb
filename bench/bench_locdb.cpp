// Lookup by cookie in a location database of 100,000 locations: the key file's binary
// search against a sequential scan of the database file for the same cookies.

#include "../tests/locations/TestKind.h"
#include "../tests/support/TempDir.h"

#include "locations/framework/InfoLocDB.h"
#include "support/RatioReporter.h"
#include "support/Usage.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>

namespace {

// Generates the database text and its key file in a temporary directory, then times fetching
// locations by cookie in two ways. A single Library, built on first use, serves both benchmarks
// and the closing comparison in main. One way asks the registry's database to find the cookie, the
// other runs Library's scan over that database's own file handle. Either way the caller receives
// an InfoLoc that it has to delete.
const int kLocations = 100000;

struct Library {
    Library()
    {
        std::string db, keys;
        std::map<std::string, size_t> offsets;
        std::mt19937 random(7);
        // The last group is i itself, so no two cookies are equal whatever the random groups hold.
        // The 36 characters and their terminator fit the 40 bytes.
        for (int i = 0; i < kLocations; i++) {
            char cookie[40];
            snprintf(cookie, sizeof cookie, "%08x-%04x-4%03x-%04x-%012x", unsigned(random()),
                     unsigned(random() & 0xffff), unsigned(random() & 0xfff),
                     unsigned(random() & 0xffff), unsigned(i));
            cookies.push_back(cookie);
            // Taken before the record is appended, the size is the offset of the record's first
            // byte: 0 for the first location.
            offsets[cookie] = db.size();
            db += std::string(cookie) + "|Alpha|Title=Location " + std::to_string(i) +
                  "|Path=/library/section" + std::to_string(i % 97) + "/page" + std::to_string(i) +
                  "\n";
        }
        // The map yields the cookies in ascending order, as a binary search needs, while the
        // database keeps its records in order of i.
        for (auto& [cookie, offset] : offsets)
            keys += cookie + " " + std::to_string(offset) + "\n";
        path = dir.write("structs.refs", db);
        dir.write("structs.refs.keys", keys);
        JmStrArray configs;
        registry.init(path.c_str(), configs);
    }
    // The peer: read lines from the start until the cookie's line.
    InfoLoc* scan(const std::string& cookie)
    {
        InfoLocDB* db = registry.db();
        rewind(db->dbFile());
        std::string prefix = cookie + "|";
        char line[512];
        // Here at is the offset where the line in hand begins, so a match can seek back and let
        // nextInfoLoc read the whole record again.
        for (long at = 0; fgets(line, sizeof line, db->dbFile()); at = ftell(db->dbFile())) {
            if (strncmp(line, prefix.c_str(), prefix.size()) == 0) {
                fseek(db->dbFile(), at, SEEK_SET);
                return db->nextInfoLoc(nullptr);
            }
        }
        return nullptr;
    }

    TempDir dir;
    std::string path;
    std::vector<std::string> cookies;
    InfoTypeMgr registry {testKinds(), numTestKinds};
};

Library& library()
{
    static Library lib;
    return lib;
}

void BM_FindByKeyFile(benchmark::State& state)
{
    Library& lib = library();
    size_t i = 0;
    for (auto _ : state) {
        // 7919 shares no factor with 100000, so the indices 0, 7919, 15838 and so on reach every
        // cookie before one repeats.
        std::unique_ptr<InfoLoc> loc(
            lib.registry.db()->find(lib.cookies[(i++ * 7919) % kLocations].c_str()));
        benchmark::DoNotOptimize(loc.get());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_FindByKeyFile);

void BM_FindBySequentialScan(benchmark::State& state)
{
    Library& lib = library();
    size_t i = 0;
    for (auto _ : state) {
        std::unique_ptr<InfoLoc> loc(lib.scan(lib.cookies[(i++ * 7919) % kLocations]));
        benchmark::DoNotOptimize(loc.get());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_FindBySequentialScan);

template <class Find>
double lookupsPerSecond(int lookups, Find find)
{
    auto start = std::chrono::steady_clock::now();
    // The cast matters for larger counts: as an int the product would overflow from i = 20506.
    for (int i = 0; i < lookups; i++)
        delete find(library().cookies[(static_cast<size_t>(i) * 104729) % kLocations]);
    std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    return lookups / took.count();
}

} // namespace

int main(int argc, char** argv)
{
    benchInitialize(
        &argc, argv,
        "Lookup by cookie in a location database: the key file beside a sequential scan.");
    benchmark::RunSpecifiedBenchmarks();
    Library& lib = library();
    double keyed = lookupsPerSecond(
        20000, [&](const std::string& c) { return lib.registry.db()->find(c.c_str()); });
    // A scan reads up to the whole file, so 200 lookups suffice; rates make the unequal counts
    // comparable.
    double scanned = lookupsPerSecond(200, [&](const std::string& c) { return lib.scan(c); });
    std::string what = "lookups among " + std::to_string(kLocations) + " locations";
    RatioReporter::printPair(what.c_str(), "key file", keyed, "sequential scan", scanned,
                             "lookups/s");
    benchmark::Shutdown();
    return 0;
}
