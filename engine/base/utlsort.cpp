// External sort: runs of sorted lines spilled to files while an arena-backed queue fills to a
// fifth of the memory limit, then one merge of all runs through a second queue.
#include "engine/base/utlsort.h"

#include "engine/base/bio.h"
#include "engine/base/fal.h"
#include "engine/base/os.h"

#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <string.h>

namespace {

enum { SORT_LINE_SIZE = 256, BLOCKS_PER_RUN = 4, MERGE_BLOCK = 1024 };

const int WRITE_FLAGS = O_WRONLY | O_CREAT | O_TRUNC; // a longer old file keeps no tail

struct MergeRecord {
    char line[SORT_LINE_SIZE];
    int32_t run;
};

struct MergeCompare {
    PqueueCompareProc compare;
    void* data;
};

struct SortJob {
    const char* output;
    const char* runPrefix;
    PqueueCompareProc compare;
    void* compareData;
    long memoryLimit;
    _Falloc* arena = nullptr;
    _Pqueue* queue = nullptr;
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

// Opens the path for writing, empties the queue into it a line at a time and closes it: 1, 0
// when a line or the closing write-back failed, -1 when the file cannot be opened.
int _UTILflushVocab(const char* path, _Pqueue* queue)
{
    _Bio* file = BIOnew(nullptr, path, WRITE_FLAGS, 0666);
    if (!file)
        return -1;
    bool ok = true;
    while (const char* line = (const char*)PQUEUEremove(queue))
        ok = ok && writeLine(file, line);
    return BIOdestroy(file) == 0 && ok ? 1 : 0;
}

int _UTILspecialFunc(const void* a, const void* b, void* data)
{
    const MergeRecord* x = (const MergeRecord*)a;
    const MergeRecord* y = (const MergeRecord*)b;
    const MergeCompare* how = (const MergeCompare*)data;
    int order = how->compare(x->line, y->line, how->data);
    if (order)
        return order;
    return x->run > y->run ? 1 : x->run < y->run ? -1 : 0;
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
    int written = _UTILflushVocab(name, job.queue);
    if (written >= 0)
        job.runs++; // a run file that was opened is removed at the end, whole or not
    FALLOCclear(job.arena);
    return written > 0;
}

bool queueLine(SortJob& job, const char* line)
{
    char* copy = FALLOCstrdup(job.arena, line);
    if (!copy || PQUEUEadd(job.queue, copy) < 0)
        return false;
    _FallocStats stats;
    FALLOCgetStats(job.arena, &stats);
    return 5L * stats.total <= job.memoryLimit || spillRun(job);
}

// Reads the input into the queue, spilling runs; false on any failure.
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

bool openRuns(SortJob& job, _BioPool* pool, _Bio** runs, MergeRecord* records, _Pqueue* queue)
{
    char name[PATH_MAX];
    for (int k = 0; k < job.runs; k++) {
        if (!runName(job, k, name) || !(runs[k] = BIOnew(pool, name, O_RDONLY, 0)))
            return false;
        records[k].run = k;
        int got = readRunLine(runs[k], &records[k]);
        if (got < 0 || (got > 0 && PQUEUEadd(queue, &records[k]) < 0))
            return false;
    }
    return true;
}

bool mergeRuns(SortJob& job, _BioPool* pool, _Bio* out, _Bio** runs, MergeRecord* records,
               _Pqueue* queue)
{
    if (!openRuns(job, pool, runs, records, queue))
        return false;
    while (MergeRecord* top = (MergeRecord*)PQUEUEremove(queue)) {
        if (!writeLine(out, top->line))
            return false;
        int got = readRunLine(runs[top->run], top);
        if (got < 0 || (got > 0 && PQUEUEadd(queue, top) < 0))
            return false;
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
    MergeCompare how = {job.compare, job.compareData};
    _Pqueue* queue = PQUEUEnew(_UTILspecialFunc, nullptr);
    _Bio* out = nullptr;
    bool ok = pool && runs && records && queue;
    if (ok) {
        PQUEUEsetCompareData(queue, &how);
        out = BIOnew(pool, job.output, WRITE_FLAGS, 0666);
        ok = out && mergeRuns(job, pool, out, runs, records, queue);
    }
    // The records are one block: leave none in the queue for it to free.
    while (queue && PQUEUEremove(queue))
        ;
    PQUEUEdestroy(queue);
    ok = BIOdestroy(out) == 0 && ok;
    for (int k = 0; runs && k < job.runs; k++)
        BIOdestroy(runs[k]);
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
    job.arena = FALLOCnew();
    job.queue = job.arena ? PQUEUEnew(job.compare, job.arena) : nullptr;
    if (!job.queue)
        return false;
    PQUEUEsetCompareData(job.queue, job.compareData);
    if (!runPhase(job, input))
        return false;
    BIOdestroy(job.in);
    job.in = nullptr;
    if (job.runs == 0)
        return _UTILflushVocab(job.output, job.queue) > 0;
    if (PQUEUEinqTopData(job.queue) && !spillRun(job))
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
    SortJob job{output, runPrefix, compare, compareData, memoryLimit};
    bool ok = sortLines(job, input);
    BIOdestroy(job.in);
    PQUEUEdestroy(job.queue); // its nodes and lines live in the arena
    FALLOCdestroy(job.arena);
    removeRuns(job);
    return ok ? 0 : -1;
}
