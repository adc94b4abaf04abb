// The search road on the sample navigation library (data/navlib), the navigator's drawing
// left out: a search for "copy" through the manual-page and task-card sources, and the
// How-Do-I retrieval of "copy files" through the location database. The peer is the manual
// program's own keyword search, which the manual-page source runs and filters.

#include "locations/framework/InfoLoc.h"
#include "locations/framework/InfoLocDB.h"
#include "locations/framework/InfoLocMgr.h"
#include "locations/framework/InfoTypeMgr.h"
#include "locations/sources/ProcessRunner.h"
#include "locations/framework/QueryNode.h"
#include "locations/framework/QueryParser.h"
#include "locations/sources/ManPageLocMgr.h"

#include <benchmark/benchmark.h>

#include <dirent.h>
#include <unistd.h>

#include <string>
#include <vector>
#include "vordix_build_paths.h"
#include "support/Usage.h"

namespace {

const std::string libDir = VORDIX_SOURCE_DATA_DIR "/navlib";
const std::string cardDir = VORDIX_SOURCE_DATA_DIR "/taskcards";

std::string release()
{
    std::string found;
    if (DIR* d = opendir(libDir.c_str())) {
        while (const dirent* e = readdir(d))
            if (e->d_name[0] != '.' &&
                access((libDir + "/" + e->d_name + "/structs").c_str(), R_OK) == 0)
                found = e->d_name;
        closedir(d);
    }
    return found;
}

// The registry opened as the navigator opens it for the sample library.
struct Sample {
    Sample()
    {
        std::string rel = release();
        JmStrArray configs;
        configs.append(JmStr(("TaskCard|defaultLib=" + cardDir + "|defaultOS=" + rel).c_str()));
        configs.append(JmStr("ManPage|path="));
        ok = !rel.empty() &&
             registry.init(JmStr((libDir + "/" + rel + "/structs.refs").c_str()), configs);
    }
    InfoLocMgr* manager(const char* kind)
    {
        for (int i = 0; i < registry.numTypes(); i++)
            if (registry.type(i)->typeStr() == JmStr(kind))
                return registry.type(i);
        return nullptr;
    }
    InfoTypeMgr registry;
    bool ok = false;
};

Sample& sample()
{
    static Sample s;
    return s;
}

// A search as the first one of a session makes it: the manual-page source keeps its keyword
// listings for later searches, which the "again" figure shows.
void searchWith(benchmark::State& state, const char* kind, bool first = true)
{
    InfoLocMgr* mgr = sample().ok ? sample().manager(kind) : nullptr;
    if (!mgr) {
        state.SkipWithError("the sample library or its source is missing");
        return;
    }
    QueryParser parser;
    JmStr error;
    QueryNode* query = parser.parse(JmStr("copy"), error);
    JmStrArray subsets;
    size_t results = 0;
    ManPageLocMgr* man = first ? dynamic_cast<ManPageLocMgr*>(mgr) : nullptr;
    for (auto _ : state) {
        if (man) {
            state.PauseTiming();
            man->forgetListings();
            state.ResumeTiming();
        }
        InfoLocArray* found = mgr->search(query, subsets, 0, -1);
        results = found ? found->length() : 0;
        for (unsigned int i = 0; found && i < found->length(); i++)
            delete (*found)[i];
        delete found;
    }
    QueryParser::freeQueryNodes(query);
    state.counters["results"] = static_cast<double>(results);
}

void BM_SearchCopy_ManPages(benchmark::State& state)
{
    searchWith(state, "ManPage");
}
BENCHMARK(BM_SearchCopy_ManPages)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SearchCopy_ManPagesAgain(benchmark::State& state)
{
    searchWith(state, "ManPage", false);
}
BENCHMARK(BM_SearchCopy_ManPagesAgain)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SearchCopy_TaskCards(benchmark::State& state)
{
    searchWith(state, "TaskCard");
}
BENCHMARK(BM_SearchCopy_TaskCards)->Unit(benchmark::kMillisecond)->UseRealTime();

// Peer: the manual program's keyword search alone.
void BM_ManKeywordProgram(benchmark::State& state)
{
    std::string out;
    for (auto _ : state)
        benchmark::DoNotOptimize(ProcessRunner::run({"man", "-k", "copy"}, out, 20000));
}
BENCHMARK(BM_ManKeywordProgram)->Unit(benchmark::kMillisecond)->UseRealTime();

// The How-Do-I pair "copy files": its cookies turned into locations for the results list.
void BM_RetrieveCopyFiles(benchmark::State& state)
{
    if (!sample().ok) {
        state.SkipWithError("the sample library is missing");
        return;
    }
    const std::vector<std::string> cookies = {"man.cp.1", "tc.copy-files", "web.coreutils-manual"};
    for (auto _ : state)
        for (const std::string& c : cookies)
            delete sample().registry.db()->find(JmStr(c.c_str()));
}
BENCHMARK(BM_RetrieveCopyFiles)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    benchInitialize(&argc, argv, "The search road on the sample navigation library beside man -k.");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
