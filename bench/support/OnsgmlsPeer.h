// The peer of the SGML readers' benchmarks: onsgmls -s (OpenSP) reading the same file, timed
// run by run.
#pragma once
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "LargeLinuxdoc.h"
#include "RatioReporter.h"

namespace benchdoc {

// Runs onsgmls -s with `options` on the file of `size` bytes at `path` once per iteration,
// adding the bytes it read and the time it took; skips the benchmark with `missing` when there
// is no file.
inline void onsgmlsPeer(benchmark::State& state, const std::string& path, size_t size,
                        const std::vector<std::string>& options, Tally& bytes, const char* missing)
{
    if (!size)
        return state.SkipWithError(missing);
    std::vector<std::string> argv = {"onsgmls", "-s"};
    argv.insert(argv.end(), options.begin(), options.end());
    argv.push_back(path);
    for (auto _ : state) {
        Tally::Pass pass = bytes.start();
        if (run(argv, "/dev/null") < 0)
            return state.SkipWithError("onsgmls could not be run");
        bytes.add(pass, (double)size);
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)size);
}

} // namespace benchdoc
