// The command line of every benchmark program: "--help" prints the usage and what the program
// measures, and ends it before any work is done; an option that the benchmark library does not
// know ends it with the library's complaint, before any work too.
#pragma once
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Takes the place of benchmark::Initialize; `what` says what the program measures.
inline void benchInitialize(int* argc, char** argv, const char* what)
{
    for (int i = 1; i < *argc; i++) {
        if (strcmp(argv[i], "--help") != 0 && strcmp(argv[i], "-h") != 0)
            continue;
        const char* slash = strrchr(argv[0], '/');
        printf("Usage: %s [--benchmark_filter=REGEX] [--benchmark_min_time=SECONDS] "
               "[--benchmark_repetitions=N] [other --benchmark_* options]\n"
               "%s\n"
               "A ratio is printed as ours / peer in CPU time for the same work (below 1: ours "
               "takes less).\n",
               slash ? slash + 1 : argv[0], what);
        exit(0);
    }
    benchmark::Initialize(argc, argv);
    if (benchmark::ReportUnrecognizedArguments(*argc, argv))
        exit(2);
}
