// The bound on reports: a damaged file can raise the same report for every byte it holds (a
// file of NULs, one for each), which would fill the log and hold the program for as long as it
// takes. Of a run of the same report of a handle (its number and arguments), with no other
// report between, the first few go out and the rest are counted; the count is told in one line
// when another report comes, at the end of the file (ERRtellLeftOut) or when the handle goes.
// A report that follows another is never left out, and reports without a handle, which belong
// to no one file, are all let out.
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

// Tells how many reports of the run were left out, and ends it.
static void tell(ErrRun& run)
{
    long leftOut = run.made - ERR_RUN_REPORTS;
    run.made = 0;
    if (leftOut > 0) {
        char line[ERR_RUN_TEXT + 64];
        snprintf(line, sizeof line, "%s (and %ld more like it, left out)", run.text, leftOut);
        _ERRdeliver(run.err, line, run.messageClass, run.number, nullptr);
    }
}

bool _ERRadmit(_Err* err, int number, const char* key)
{
    ErrRun& run = _errShared.run;
    unsigned long hash = hashOf(key);
    if (err && run.made > 0 && run.err == err && run.number == number && run.hash == hash)
        return ++run.made <= ERR_RUN_REPORTS;
    tell(run);
    run.err = err;
    run.number = number;
    run.hash = hash;
    run.made = err ? 1 : 0;
    return true;
}

void _ERRkeep(int messageClass, const char* text)
{
    ErrRun& run = _errShared.run;
    run.messageClass = messageClass;
    /* The head of a long text is enough to name the run in the line with its count. */
    size_t length = strnlen(text, sizeof run.text - 1);
    memcpy(run.text, text, length);
    run.text[length] = '\0';
}

void ERRtellLeftOut(_Err* err)
{
    if (err && _errShared.run.err == err)
        tell(_errShared.run);
}
