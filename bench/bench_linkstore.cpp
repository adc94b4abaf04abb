// The link store with 100,000 links: adds (each committed to disk on its own), then lookups by
// cookie and by definition, beside std::map holding the same location texts in the same run
// (a floor, without a ratio: the map keeps nothing on disk and reads no file); the adds also
// against SQLite at the same durability (synchronous=FULL, one transaction per add) on the
// same records, when the benchmark was built with it. Prints operations per second and the
// ratio of the adds to SQLite's at the end.
//
// The store lives in /dev/shm when there is one, so that the figures measure the store rather
// than the disk's synchronisation; set VORDIX_BENCH_DIR to measure another file system, and
// VORDIX_BENCH_LINKS to take fewer links there (each add then waits for the disk).

#include "../tests/locations/TestKind.h"

#include "locations/framework/InfoLocStore.h"
#include "locations/framework/InfoObj.h"

#include <benchmark/benchmark.h>

#include "support/RatioReporter.h"
#include "support/Usage.h"

#include <unistd.h>

#if VORDIX_BENCH_SQLITE
#include <sqlite3.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

int linkCount = 100000;
std::string workDir;

struct Links {
    Links()
    {
        JmStrArray configs;
        registry.init("", configs);
        for (int i = 0; i < linkCount; i++) {
            char cookie[40];
            snprintf(cookie, sizeof cookie, "%08x-%04x-4000-8000-%012d",
                     static_cast<unsigned>(i * 2654435761u), i % 65536, i);
            cookies.push_back(cookie);
            std::string title = "Link " + std::to_string(i);
            texts.push_back(std::string(cookie) + "|Alpha|Title=" + title + "|Path=/library/s" +
                            std::to_string(i % 97) + "/page" + std::to_string(i));
            definitions.push_back("Alpha:" + title);
        }
    }
    InfoTypeMgr registry {testKinds(), numTestKinds};
    std::vector<std::string> cookies;
    std::vector<std::string> texts;
    std::vector<std::string> definitions;
};

Links& links()
{
    static Links all;
    return all;
}

// A store holding every link, made once by the add benchmark and kept for the lookups.
std::unique_ptr<InfoLocStore> filled;

// The peer: the same texts in memory, found by cookie and by definition.
struct MapStore {
    std::map<std::string, std::string> byCookie;
    std::map<std::string, std::string> byDefinition;
};
std::unique_ptr<MapStore> peer;

void BM_StoreAdd(benchmark::State& state)
{
    Links& all = links();
    std::string path = workDir + "/links.db";
    for (auto _ : state) {
        filled.reset();
        unlink(path.c_str());
        filled.reset(new InfoLocStore(all.registry));
        RWCString message;
        if (!filled->open(message, path.c_str(), InfoLocStore::Write, 0)) {
            state.SkipWithError(message.data());
            return;
        }
        for (int i = 0; i < linkCount; i++) {
            InfoObj link(*all.registry.makeInfoLoc(all.texts[i].c_str()));
            benchmark::DoNotOptimize(filled->add(link));
        }
    }
    state.SetItemsProcessed(state.iterations() * linkCount);
}

void BM_MapAdd(benchmark::State& state)
{
    Links& all = links();
    for (auto _ : state) {
        peer.reset(new MapStore);
        for (int i = 0; i < linkCount; i++) {
            InfoObj link(*all.registry.makeInfoLoc(all.texts[i].c_str()));
            std::string text(link.guts());
            if (peer->byDefinition.emplace(std::string(link.defn()), text).second)
                peer->byCookie.emplace(std::string(link.cookie()), text);
        }
    }
    state.SetItemsProcessed(state.iterations() * linkCount);
}

#if VORDIX_BENCH_SQLITE
// The anchor for durable adds: each link inserted in a transaction of its own, by cookie and
// by definition as the store indexes them.
void BM_SqliteAdd(benchmark::State& state)
{
    Links& all = links();
    std::string path = workDir + "/links.sqlite";
    for (auto _ : state) {
        unlink(path.c_str());
        sqlite3* db = nullptr;
        sqlite3_stmt* insert = nullptr;
        if (sqlite3_open(path.c_str(), &db) != SQLITE_OK ||
            sqlite3_exec(db,
                         "PRAGMA synchronous=FULL;"
                         "CREATE TABLE links(cookie TEXT PRIMARY KEY, definition TEXT UNIQUE, "
                         "location TEXT)",
                         nullptr, nullptr, nullptr) != SQLITE_OK ||
            sqlite3_prepare_v2(db, "INSERT OR IGNORE INTO links VALUES(?, ?, ?)", -1, &insert,
                               nullptr) != SQLITE_OK) {
            state.SkipWithError(db ? sqlite3_errmsg(db) : "sqlite3_open");
            sqlite3_close(db);
            return;
        }
        for (int i = 0; i < linkCount; i++) {
            InfoObj link(*all.registry.makeInfoLoc(all.texts[i].c_str()));
            sqlite3_bind_text(insert, 1, link.cookie(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 2, link.defn(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 3, link.guts(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(insert) != SQLITE_DONE)
                state.SkipWithError(sqlite3_errmsg(db));
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        sqlite3_close(db);
    }
    state.SetItemsProcessed(state.iterations() * linkCount);
    unlink(path.c_str());
}
BENCHMARK(BM_SqliteAdd)->Unit(benchmark::kMillisecond)->Iterations(1);
#endif

// Lookups visit the links in a scattered order; each gives a new location, as the store does.
template <class Find>
void lookups(benchmark::State& state, const std::vector<std::string>& keys, Find find)
{
    for (auto _ : state) {
        for (int i = 0; i < linkCount; i++) {
            std::unique_ptr<InfoLoc> loc(find(keys[(static_cast<size_t>(i) * 7919) % linkCount]));
            benchmark::DoNotOptimize(loc.get());
        }
    }
    state.SetItemsProcessed(state.iterations() * linkCount);
}

InfoLoc* fromMap(const std::map<std::string, std::string>& index, const std::string& key)
{
    auto found = index.find(key);
    return found == index.end() ? nullptr : links().registry.makeInfoLoc(found->second.c_str());
}

void BM_StoreFindCookie(benchmark::State& state)
{
    lookups(state, links().cookies, [](const std::string& c) { return (*filled)[c.c_str()]; });
}

void BM_MapFindCookie(benchmark::State& state)
{
    lookups(state, links().cookies,
            [](const std::string& c) { return fromMap(peer->byCookie, c); });
}

void BM_StoreFindDefinition(benchmark::State& state)
{
    lookups(state, links().definitions,
            [](const std::string& d) { return filled->find(d.c_str()); });
}

void BM_MapFindDefinition(benchmark::State& state)
{
    lookups(state, links().definitions,
            [](const std::string& d) { return fromMap(peer->byDefinition, d); });
}

BENCHMARK(BM_StoreAdd)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_MapAdd)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_StoreFindCookie)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapFindCookie)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoreFindDefinition)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapFindDefinition)->Unit(benchmark::kMillisecond);

std::string makeWorkDir()
{
    const char* chosen = getenv("VORDIX_BENCH_DIR");
    std::string base =
        chosen && *chosen ? chosen : (access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp");
    std::string pattern = base + "/bench_linkstore.XXXXXX";
    return mkdtemp(&pattern[0]) ? pattern : std::string();
}

} // namespace

int main(int argc, char** argv)
{
    benchInitialize(&argc, argv,
                    "Adds and looks up 100,000 links in the link store beside SQLite.");
    if (const char* count = getenv("VORDIX_BENCH_LINKS"))
        linkCount = std::max(1, atoi(count));
    workDir = makeWorkDir();
    if (workDir.empty()) {
        perror("mkdtemp");
        return 1;
    }
    printf("store in a new folder in %s\n", workDir.substr(0, workDir.rfind('/')).c_str());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
#if VORDIX_BENCH_SQLITE
    reporter.printRatio("BM_StoreAdd", "BM_SqliteAdd", "link added, one run each", "link store",
                        "SQLite");
#endif
    RatioReporter::printNoRatio("std::map", "it holds the texts in memory; the store keeps "
                                            "them in a file and reads them back from it");
    filled.reset();
    for (const char* name : {"/links.db", "/links.db-journal"})
        unlink((workDir + name).c_str());
    rmdir(workDir.c_str());
    return 0;
}
