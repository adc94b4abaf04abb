// Work run in a forked child, so that it starts cold (a fresh heap, its memory faulted in as it
// grows) and its CPU time and peak size are the child's alone.
#pragma once
#include <stdio.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// CPU seconds and peak resident size of one child.
struct ChildCost {
    double cpu = 0;
    long peakKiB = 0;
};

// This process's resident size now: a forked child starts with its parent's.
inline long residentKiB()
{
    long pages = 0, resident = 0;
    FILE* statm = fopen("/proc/self/statm", "r");
    if (statm) {
        if (fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        fclose(statm);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Runs the work (returning an exit status) in a child and waits for it: true when it exited
// with 0.
template <typename Work>
bool runChild(ChildCost* cost, Work work)
{
    fflush(nullptr); // what waits in a buffer is written once, not again by the child
    pid_t child = fork();
    if (child == 0)
        _exit(work());
    int status = -1;
    rusage usage {};
    if (child < 0 || wait4(child, &status, 0, &usage) != child)
        return false;
    cost->cpu = (double)(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                (double)(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    cost->peakKiB = usage.ru_maxrss;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
