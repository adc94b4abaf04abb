// The bound on reports: a damaged file can raise the same report for every byte it holds (a
// file of NULs, one for each), or two reports by turns, which would fill the log and hold the
// program for as long as it takes. Of each kind of report of a handle (its number and
// arguments), whatever came between, the first few go out and the rest are counted; the counts
// are told, one line each, at the end of the file (ERRtellLeftOut), when the handle goes, or
// when another handle reports. Reports without a handle, which belong to no one file, are all
// let out.
#include <stdio.h>
#include <string.h>

#include "engine/base/err_private.h"

static unsigned long hashOf(const char* text)
{
    unsigned long hash = 14695981039346656037ul;
    for (const unsigned char* c = (const unsigned char*)text; *c; ++c)
        hash = (hash ^ *c) * 1099511628211ul;
    return hash;
}

// Tells how many reports of the kind were left out, and starts its count again.
static void tell(_Err* err, ErrRun& run)
{
    long leftOut = run.made - ERR_RUN_REPORTS;
    run.made = 0;
    if (leftOut > 0) {
        char line[ERR_RUN_TEXT + 64];
        snprintf(line, sizeof line, "%s (and %ld more like it, left out)", run.text, leftOut);
        _ERRdeliver(err, line, run.messageClass, run.number, nullptr);
    }
}

// Tells the counts of every kind of the handle's, and forgets them.
static void tellAll(ErrRuns& runs)
{
    int count = runs.count;
    runs.count = 0; // a count told reports again, and is counted anew
    for (int i = 0; i < count; i++)
        tell(runs.err, runs.kinds[i]);
}

bool _ERRadmit(_Err* err, int number, const char* key)
{
    ErrRuns& runs = _errShared.runs;
    unsigned long hash = hashOf(key);
    if (runs.err != err)
        tellAll(runs);
    runs.err = err;
    runs.last = -1;
    if (!err)
        return true;
    for (int i = 0; i < runs.count; i++) {
        ErrRun& run = runs.kinds[i];
        if (run.number == number && run.hash == hash) {
            runs.last = i;
            return ++run.made <= ERR_RUN_REPORTS;
        }
    }
    // A file of more kinds than are counted at once starts their counts again.
    if (runs.count == ERR_RUN_KINDS)
        tellAll(runs);
    runs.last = runs.count++;
    ErrRun& run = runs.kinds[runs.last];
    run.number = number;
    run.hash = hash;
    run.made = 1;
    run.text[0] = '\0';
    return true;
}

void _ERRkeep(int messageClass, const char* text)
{
    ErrRuns& runs = _errShared.runs;
    if (runs.last < 0)
        return;
    ErrRun& run = runs.kinds[runs.last];
    run.messageClass = messageClass;
    // A longer report is kept cut to the size of the line that counts its repeats.
    const int kept = static_cast<int>(sizeof run.text) - 1;
    snprintf(run.text, sizeof run.text, "%.*s", kept, text);
}

void ERRtellLeftOut(_Err* err)
{
    if (err && _errShared.runs.err == err)
        tellAll(_errShared.runs);
}
