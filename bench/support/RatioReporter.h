// The one way the benchmark programs print their figures against the peers they ran beside:
// the console table, which also keeps what each run measured, and the summary lines after it.
// The one ratio printed is ours ÷ peer in CPU time for the same work (below 1: ours takes less),
// always in printCpuRatio's words; other pairs (memory, real time, rates) are printed as figures.
// Work that a benchmark times itself (a part of each iteration, or a peer's CPU time) is added
// up in a Tally.
#pragma once
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "CpuTime.h"

// An amount of work (bytes, elements, lines) with the real seconds it took and, when asked for,
// the CPU seconds of this process or of the child processes that did it.
struct Tally {
    enum Cpu { kNoCpu, kOwnCpu, kChildrenCpu };
    struct Pass {
        std::chrono::steady_clock::time_point start;
        double cpu;
    };

    explicit Tally(Cpu clock = kNoCpu) : clock(clock) { }

    Pass start() const { return {std::chrono::steady_clock::now(), cpuNow()}; }
    // Ends a pass begun by start(), adding its work and times.
    void add(const Pass& pass, double work)
    {
        seconds +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - pass.start).count();
        double passCpu = cpuNow() - pass.cpu;
        cpu += passCpu;
        if (passes == 0 || passCpu < bestCpu)
            bestCpu = passCpu;
        passes++;
        amount += work;
    }
    double perSecond() const { return seconds > 0 ? amount / seconds : 0; }
    double perCpuSecond() const { return cpu > 0 ? amount / cpu : 0; }
    // The rate of the pass (of equal work) that took the least CPU time: a loaded machine only adds to a
    // pass's time, so the best pass is the figure that compares.
    double perBestCpuSecond() const
    {
        return passes > 0 && bestCpu > 0 ? amount / passes / bestCpu : 0;
    }

    Cpu clock;
    double amount = 0, seconds = 0, cpu = 0;
    double bestCpu = 0;
    int passes = 0;

private:
    double cpuNow() const
    {
        return clock == kOwnCpu        ? processCpuSeconds()
               : clock == kChildrenCpu ? childrenCpuSeconds()
                                       : 0;
    }
};

class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Colours only on a terminal, as the library's own reporter does: a file of the output
    // holds plain text.
    RatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) { }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            times_[run.benchmark_name()] = run.GetAdjustedRealTime();
            cpuTimes_[run.benchmark_name()] = run.GetAdjustedCPUTime();
            auto rate = run.counters.find("items_per_second");
            if (rate == run.counters.end())
                continue;
            rates_[run.benchmark_name()] = rate->second.value;
            rates_.emplace(run.run_name.function_name, rate->second.value);
        }
    }

    // Real time per iteration, in the benchmark's unit, of the first run whose name starts with
    // `prefix`; 0 when none ran.
    double time(const std::string& prefix) const { return first(times_, prefix); }
    // The same in CPU time.
    double cpuTime(const std::string& prefix) const { return first(cpuTimes_, prefix); }

    // Items per second of the run named so (or of the first run of the function so named);
    // 0 when none counted items.
    double rate(const std::string& name) const
    {
        auto r = rates_.find(name);
        return r == rates_.end() ? 0 : r->second;
    }

    // The ratio of two runs: from their item rates (which the library takes over CPU time)
    // when both counted items, else from their CPU times per iteration (each iteration then
    // doing the same work); nothing when either is missing. The sides are named by their runs
    // unless `oursName` and `peerName` say what they are.
    void printRatio(const std::string& ours, const std::string& peer, const char* what = "item",
                    const char* oursName = nullptr, const char* peerName = nullptr) const
    {
        const char* o = oursName ? oursName : ours.c_str();
        const char* p = peerName ? peerName : peer.c_str();
        double oRate = rate(ours), pRate = rate(peer);
        if (oRate > 0 && pRate > 0)
            printCpuRatio(o, 1 / oRate, p, 1 / pRate, what);
        else
            printCpuRatio(o, cpuTime(ours), p, cpuTime(peer), what);
    }

    // "<ours> takes R times the CPU time of <peer> (per <what>)", R = ours ÷ peer: the one
    // wording of a ratio. The two are CPU seconds of the same work; nothing when either is 0.
    static void printCpuRatio(const char* ours, double oursCpu, const char* peer, double peerCpu,
                              const char* what)
    {
        if (oursCpu <= 0 || peerCpu <= 0)
            return;
        printf("%s takes %.3g times the CPU time of %s (per %s)\n", ours, oursCpu / peerCpu, peer,
               what);
    }

    // "no ratio to <peer>: <why>": said where the peer does other work than ours, so that
    // its figures beside ours are no measure of ours.
    static void printNoRatio(const char* peer, const char* why)
    {
        printf("no ratio to %s: %s\n", peer, why);
    }

    // "<what>: <ours> O <unit>, <peer> P <unit>" and why they give no ratio; nothing when
    // either figure is 0 (not measured).
    static void printApart(const char* what, const char* ours, double o, const char* peer, double p,
                           const char* unit, const char* why, int decimals = 0)
    {
        if (o == 0 || p == 0)
            return;
        printf("%s: %s %.*f %s, %s %.*f %s\n", what, ours, decimals, o, unit, peer, decimals, p,
               unit);
        printNoRatio(peer, why);
    }

    // "<what>: <value> <unit>"; nothing for a value of 0 (not measured).
    static void printFigure(const char* what, double value, const char* unit, int decimals = 0)
    {
        if (value != 0)
            printf("%s: %.*f %s\n", what, decimals, value, unit);
    }

    // "<what>: <ours> O <unit>, <peer> P <unit>": two figures side by side (rates, memory, real
    // time), with no ratio of their own; nothing when either is 0 (not measured).
    static void printPair(const char* what, const char* ours, double o, const char* peer, double p,
                          const char* unit, int decimals = 0)
    {
        if (o == 0 || p == 0)
            return;
        printf("%s: %s %.*f %s, %s %.*f %s\n", what, ours, decimals, o, unit, peer, decimals, p,
               unit);
    }

    // The rates of two tallies as printPair gives them, amounts divided by `scale` (1e6 for MB),
    // and again over CPU time, all runs and the best one, when both kept it; then the ratio of
    // the CPU time each took for the same work (`what`).
    static void printRates(const char* what, const char* ours, const Tally& o, const char* peer,
                           const Tally& p, const char* unit, double scale = 1, int decimals = 0)
    {
        printPair(what, ours, o.perSecond() / scale, peer, p.perSecond() / scale, unit, decimals);
        if (o.clock == Tally::kNoCpu || p.clock == Tally::kNoCpu)
            return;
        printPair("CPU time", ours, o.perCpuSecond() / scale, peer, p.perCpuSecond() / scale, unit,
                  decimals);
        printPair("CPU time of the best run", ours, o.perBestCpuSecond() / scale, peer,
                  p.perBestCpuSecond() / scale, unit, decimals);
        if (o.perCpuSecond() > 0 && p.perCpuSecond() > 0)
            printCpuRatio(ours, 1 / o.perCpuSecond(), peer, 1 / p.perCpuSecond(), what);
    }

private:
    static double first(const std::map<std::string, double>& times, const std::string& prefix)
    {
        for (const auto& entry : times)
            if (entry.first.rfind(prefix, 0) == 0)
                return entry.second;
        return 0;
    }

    std::map<std::string, double> times_;
    std::map<std::string, double> cpuTimes_;
    std::map<std::string, double> rates_;
};
