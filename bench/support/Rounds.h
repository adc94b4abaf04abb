// Our side and a peer measured in rounds on a loaded machine: each round runs both, the one that
// goes first alternating, so that a busy spell of the machine falls on both alike; the figure is
// the median round of each side, in CPU time.
#pragma once
#include <algorithm>
#include <string>
#include <vector>

#include "RatioReporter.h"

// Runs both in the order of the round: ours first in even rounds, the peer first in odd ones.
template <typename Ours, typename Peer>
void takeTurns(int round, Ours ours, Peer peer)
{
    if (round % 2 == 0) {
        ours();
        peer();
    } else {
        peer();
        ours();
    }
}

inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The CPU seconds that each round of the two sides took for the same work.
struct PairedRounds {
    std::vector<double> ours, peer;

    // `rounds` rounds of the two measures, each giving the CPU seconds of its side's work; a
    // round that gives 0 or less (failed, or lost in the variation of a start-up) is left out.
    template <typename Ours, typename Peer>
    void run(int rounds, Ours measureOurs, Peer measurePeer)
    {
        for (int round = 0; round < rounds; round++)
            takeTurns(
                round, [&] { keep(ours, measureOurs()); }, [&] { keep(peer, measurePeer()); });
    }

    // "<what> per CPU second (median of N interleaved rounds): <ours> O <unit>, <peer> P
    // <unit>", then the ratio of the two medians of CPU time; `work` is the amount of one round.
    // False, printing nothing, when a side has no round.
    bool print(const std::string& what, const char* oursName, const char* peerName, double work,
               const char* unit, int decimals = 0) const
    {
        double o = median(ours), p = median(peer);
        if (o <= 0 || p <= 0)
            return false;
        RatioReporter::printPair(heading(what).c_str(), oursName, work / o, peerName, work / p,
                                 unit, decimals);
        std::string rounds =
            what + ", median of " + std::to_string(count()) + " interleaved rounds";
        RatioReporter::printCpuRatio(oursName, o, peerName, p, rounds.c_str());
        return true;
    }

    // The same figures without a ratio, and why: for two sides that do different work.
    bool printApart(const std::string& what, const char* oursName, const char* peerName,
                    double work, const char* unit, const char* why, int decimals = 0) const
    {
        double o = median(ours), p = median(peer);
        if (o <= 0 || p <= 0)
            return false;
        RatioReporter::printApart(heading(what).c_str(), oursName, work / o, peerName, work / p,
                                  unit, why, decimals);
        return true;
    }

private:
    size_t count() const { return std::max(ours.size(), peer.size()); }

    std::string heading(const std::string& what) const
    {
        return what + " per CPU second (median of " + std::to_string(count()) +
               " interleaved rounds)";
    }

    static void keep(std::vector<double>& side, double seconds)
    {
        if (seconds > 0)
            side.push_back(seconds);
    }
};
