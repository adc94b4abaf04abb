// The CPU time of programs that the benchmarks run as children: the peers, and our own tools
// where the user runs them so.
#pragma once
#include <string>
#include <vector>

#include "CpuTime.h"
#include "support/Spawn.h"

// CPU seconds of one run of a program, its output into `out` and its complaints dropped; -1 when
// it could not be run or did not exit with 0.
inline double programCpuSeconds(const std::vector<std::string>& argv,
                                const std::string& out = "/dev/null")
{
    SpawnStreams streams;
    streams.outputFile = out;
    streams.quietErrors = true;
    double start = childrenCpuSeconds();
    if (runProgramStatus(argv, streams) != 0)
        return -1;
    return childrenCpuSeconds() - start;
}

// CPU seconds of a program's work on `input` without its start-up: a run on `empty` (an input of
// the same kind with next to nothing in it) taken from a run on `input`. `command` gives the
// argument vector for an input. 0 or less when a run failed or the work is lost in the start-up's
// variation.
template <typename Command>
double workCpuSeconds(Command command, const std::string& input, const std::string& empty,
                      const std::string& out = "/dev/null")
{
    double all = programCpuSeconds(command(input), out);
    double startUp = programCpuSeconds(command(empty), out);
    return all < 0 || startUp < 0 ? -1 : all - startUp;
}
