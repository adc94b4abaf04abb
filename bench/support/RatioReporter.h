// The console table of a benchmark program that also keeps what each run measured, so that the
// program can print its figures against the peer it ran beside.
#pragma once
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            times_[run.benchmark_name()] = run.GetAdjustedRealTime();
            auto rate = run.counters.find("items_per_second");
            if (rate != run.counters.end())
                rates_[run.run_name.function_name] = rate->second.value;
        }
    }

    // Real time per iteration, in the benchmark's unit, of the first run whose name starts with
    // `prefix`; 0 when none ran.
    double time(const std::string& prefix) const
    {
        for (const auto& entry : times_)
            if (entry.first.rfind(prefix, 0) == 0)
                return entry.second;
        return 0;
    }

    // "<ours> takes N times the time per <what> of <peer>", from the two benchmarks' item rates;
    // nothing when either has none.
    void printRatio(const std::string& ours, const std::string& peer, const char* what = "item") const
    {
        auto o = rates_.find(ours), p = rates_.find(peer);
        if (o == rates_.end() || p == rates_.end() || o->second <= 0)
            return;
        printf("%-12s takes %8.2f times the time per %s of %s\n", ours.c_str(), p->second / o->second,
               what, peer.c_str());
    }

private:
    std::map<std::string, double> times_;
    std::map<std::string, double> rates_;
};
