// External sort: runs of sorted lines spilled to files whenever one block of a fifth of the
// memory limit fills with line texts and their offsets, then one merge of all runs through a
// heap of run numbers. The block is allocated once and reused, so the limit holds for every run.
#include "engine/base/utlsort.h"

#include "engine/base/bio.h"
#include "engine/base/os.h"

#include <fcntl.h>
#include <limits.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>

namespace {

enum { SORT_LINE_SIZE = 256, BLOCKS_PER_RUN = 4, MERGE_BLOCK = 1024 };

const int WRITE_FLAGS = O_WRONLY | O_CREAT | O_TRUNC; // a longer old file keeps no tail

struct MergeRecord {
    char line[SORT_LINE_SIZE];
};

/* A run being gathered: line texts from the front of the block, their offsets from the back. */
struct RunBlock {
    char* base = nullptr;
    size_t size = 0;
    size_t textEnd = 0; // texts fill [0, textEnd)
    size_t lines = 0; // offsets fill the last lines * 4 bytes

    uint32_t* offsets() const { return (uint32_t*)(base + size) - lines; }
};

struct SortJob {
    const char* output;
    const char* runPrefix;
    PqueueCompareProc compare;
    void* compareData;
    long memoryLimit;
    RunBlock block;
    _Bio* in = nullptr;
    int runs = 0;
};

bool runName(const SortJob& job, int run, char* name)
{
    int n = snprintf(name, PATH_MAX, "%s%d", job.runPrefix, run);
    return n > 0 && n < PATH_MAX;
}

bool writeLine(_Bio* file, const char* text)
{
    int length = (int)strlen(text);
    return BIOwrite(file, text, length) == length && BIOputc(file, '\n') == '\n';
}

/* Orders the block's lines as the caller's comparison ranks them; equal lines newest first,
   as a queue of them would give them up. A merge sort, since a comparison that is not
   transitive must not take it outside the array. */
void sortBlock(const SortJob& job)
{
    const char* base = job.block.base;
    PqueueCompareProc compare = job.compare;
    void* data = job.compareData;
    uint32_t* first = job.block.offsets();
    std::stable_sort(first, first + job.block.lines, [=](uint32_t a, uint32_t b) {
        int order = compare(base + a, base + b, data);
        return order > 0 || (order == 0 && a > b);
    });
}

/* Sorts the block and writes its lines to the path: 1, 0 when a line or the closing
   write-back failed, -1 when the file cannot be opened. */
int writeBlock(const SortJob& job, const char* path)
{
    sortBlock(job);
    _Bio* file = BIOnew(nullptr, path, WRITE_FLAGS, 0666);
    if (!file)
        return -1;
    bool ok = true;
    const uint32_t* offsets = job.block.offsets();
    for (size_t i = 0; ok && i < job.block.lines; i++)
        ok = writeLine(file, job.block.base + offsets[i]);
    return BIOdestroy(file) == 0 && ok ? 1 : 0;
}

// The next line of a run without its newline: 1, 0 at the end, -1 when it cannot be read.
int readRunLine(_Bio* run, MergeRecord* record)
{
    int n = BIOgets(run, record->line, SORT_LINE_SIZE, '\n');
    if (n <= 0)
        return n;
    if (record->line[n - 1] == '\n' || n == SORT_LINE_SIZE)
        n--;
    record->line[n] = '\0';
    return 1;
}

bool spillRun(SortJob& job)
{
    char name[PATH_MAX];
    if (!runName(job, job.runs, name))
        return false;
    int written = writeBlock(job, name);
    if (written >= 0)
        job.runs++; // a run file that was opened is removed at the end, whole or not
    job.block.textEnd = 0;
    job.block.lines = 0;
    return written > 0;
}

bool queueLine(SortJob& job, const char* line)
{
    RunBlock& b = job.block;
    size_t length = strlen(line) + 1;
    if (b.textEnd + length + (b.lines + 1) * sizeof(uint32_t) > b.size && !spillRun(job))
        return false;
    memcpy(b.base + b.textEnd, line, length);
    b.lines++;
    b.offsets()[0] = (uint32_t)b.textEnd;
    b.textEnd += length;
    return true;
}

// Reads the input into the block, spilling runs; false on any failure.
bool runPhase(SortJob& job, const char* input)
{
    job.in = BIOnew(nullptr, input, O_RDONLY, 0);
    if (!job.in)
        return false;
    char line[SORT_LINE_SIZE];
    bool pieceOpen = false; // the last piece ended without its newline
    int n;
    while ((n = BIOgets(job.in, line, SORT_LINE_SIZE - 1, '\n')) > 0) {
        bool ended = line[n - 1] == '\n';
        if (ended && n == 1 && pieceOpen) {
            pieceOpen = false; // the newline of a line already cut into pieces
            continue;
        }
        pieceOpen = !ended;
        line[ended ? n - 1 : n] = '\0';
        if (!queueLine(job, line))
            return false;
    }
    return n == 0;
}

/* The runs whose current lines are still to be merged, as a binary heap of run numbers: a
   run's line comes before an equal one of a lower run. */
struct RunHeap {
    const SortJob* job;
    const MergeRecord* records;
    int* runs;
    int count;

    bool above(int a, int b) const
    {
        int order = job->compare(records[a].line, records[b].line, job->compareData);
        return order > 0 || (order == 0 && a > b);
    }
    void siftDown(int at)
    {
        for (;;) {
            int best = at, left = 2 * at + 1, right = left + 1;
            if (left < count && above(runs[left], runs[best]))
                best = left;
            if (right < count && above(runs[right], runs[best]))
                best = right;
            if (best == at)
                return;
            std::swap(runs[at], runs[best]);
            at = best;
        }
    }
    void build()
    {
        for (int at = count / 2 - 1; at >= 0; at--)
            siftDown(at);
    }
};

bool openRuns(SortJob& job, _BioPool* pool, _Bio** runs, MergeRecord* records, RunHeap* heap)
{
    char name[PATH_MAX];
    for (int k = 0; k < job.runs; k++) {
        if (!runName(job, k, name) || !(runs[k] = BIOnew(pool, name, O_RDONLY, 0)))
            return false;
        int got = readRunLine(runs[k], &records[k]);
        if (got < 0)
            return false;
        if (got > 0)
            heap->runs[heap->count++] = k;
    }
    heap->build();
    return true;
}

bool mergeRuns(SortJob& job, _BioPool* pool, _Bio* out, _Bio** runs, MergeRecord* records,
               RunHeap* heap)
{
    if (!openRuns(job, pool, runs, records, heap))
        return false;
    while (heap->count > 0) {
        int top = heap->runs[0];
        if (!writeLine(out, records[top].line))
            return false;
        int got = readRunLine(runs[top], &records[top]);
        if (got < 0)
            return false;
        if (got == 0)
            heap->runs[0] = heap->runs[--heap->count];
        heap->siftDown(0);
    }
    return true;
}

bool mergePhase(SortJob& job)
{
    // Beyond one block per run: the output shares the pool, and replacement is first loaded,
    // first replaced, so a run's block must outlast the loads of the other runs.
    _BioPool* pool = BIOnewPool(MERGE_BLOCK, BLOCKS_PER_RUN * job.runs + 1);
    _Bio** runs = (_Bio**)OScalloc(sizeof(_Bio*) * (size_t)job.runs);
    MergeRecord* records = (MergeRecord*)OScalloc(sizeof(MergeRecord) * (size_t)job.runs);
    int* order = (int*)OScalloc(sizeof(int) * (size_t)job.runs);
    RunHeap heap = {&job, records, order, 0};
    _Bio* out = nullptr;
    bool ok = pool && runs && records && order;
    if (ok) {
        out = BIOnew(pool, job.output, WRITE_FLAGS, 0666);
        ok = out && mergeRuns(job, pool, out, runs, records, &heap);
    }
    ok = BIOdestroy(out) == 0 && ok;
    for (int k = 0; runs && k < job.runs; k++)
        BIOdestroy(runs[k]);
    OSfree(order);
    OSfree(records);
    OSfree(runs);
    BIOdestroyPool(pool);
    return ok;
}

void removeRuns(const SortJob& job)
{
    char name[PATH_MAX];
    for (int k = 0; k < job.runs; k++)
        if (runName(job, k, name))
            OSrm(name);
}

bool sortLines(SortJob& job, const char* input)
{
    // A fifth of the limit, which leaves room for the merge sort's scratch offsets and the
    // buffers of the files; offsets are 32-bit.
    job.block.size =
        (size_t)std::min<long>(job.memoryLimit / 5, INT32_MAX) & ~(sizeof(uint32_t) - 1);
    job.block.base = (char*)OSmalloc(job.block.size);
    if (!job.block.base)
        return false;
    if (!runPhase(job, input))
        return false;
    BIOdestroy(job.in);
    job.in = nullptr;
    if (job.runs == 0)
        return writeBlock(job, job.output) > 0;
    if (job.block.lines > 0 && !spillRun(job))
        return false;
    return mergePhase(job);
}

} // namespace

int UTILsortFile(const char* input, const char* output, const char* runPrefix,
                 PqueueCompareProc compare, void* compareData, long memoryLimit)
{
    if (memoryLimit == 0)
        memoryLimit = UTIL_SORT_DEFAULT_MEMORY;
    if (memoryLimit < UTIL_SORT_MIN_MEMORY || !input || !output || !runPrefix || !compare)
        return -1;
    SortJob job {output, runPrefix, compare, compareData, memoryLimit, {}};
    bool ok = sortLines(job, input);
    BIOdestroy(job.in);
    OSfree(job.block.base);
    removeRuns(job);
    return ok ? 0 : -1;
}
