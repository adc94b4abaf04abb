// CPU seconds (user + system) for benchmarks that compare with a peer program on a loaded
// machine: real time there measures the other users as much as the work.
#pragma once
#include <sys/resource.h>
#include <time.h>

// This process so far.
inline double processCpuSeconds()
{
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

// The children waited for so far.
inline double childrenCpuSeconds()
{
    rusage u;
    getrusage(RUSAGE_CHILDREN, &u);
    return (double)(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           (double)(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}
