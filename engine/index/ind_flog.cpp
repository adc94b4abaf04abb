// The flush log, index.log: one line per flush and merge, each written through at once, so
// that an interrupted build knows how many flush files it made and where its input stood.
#include <errno.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include "engine/base/err.h"
#include "engine/base/os.h"
#include "engine/base/utlattr.h"
#include "engine/index/ind_build.h"

namespace {
// Holds the state of the flush log in memory, on index->flushLog, and mirrors it in a text file
// opened for appending. _INDEXflogCreate starts a new file with a header, while _INDEXflogOpen
// replays an existing one record by record, so that the latest record decides the resume point.
// _INDEXflogAppend changes the memory state and then writes the matching line; _INDEXflogLast
// answers from memory alone. One of the two openers has to succeed first, since append and last
// return -1 without a log.
const char SANITY[8] = "FLOG***";

// Cuts a text to the field's size.
void copyText(char* to, size_t size, const char* from)
{
    // A null source counts as empty, and one byte is kept back for the terminator, so size must be
    // at least 1.
    size_t n = from ? strnlen(from, size - 1) : 0;
    if (n)
        memcpy(to, from, n);
    to[n] = '\0';
}

// The log takes over the open file only on success; on nullptr both callers still own it and close
// it.
_IndexFlushLog* newLog(FILE* file)
{
    _IndexFlushLog* log = (_IndexFlushLog*)OScalloc(sizeof(_IndexFlushLog));
    if (!log) {
        ERRraise(nullptr, ENGINE_ERR_MEMORY_EXHAUSTED, "flush log file");
        return nullptr;
    }
    log->file = file;
    // The count names the pair to be written next, not the pairs already made, so a log without
    // records stands at 1.
    log->flushCount = 1;
    memcpy(log->sanityMark, SANITY, sizeof SANITY);
    return log;
}

// Each record is its text, a newline and an empty line, flushed at once.
int writeLine(_IndexFlushLog* log, const char* text)
{
    if (fprintf(log->file, "%s\n\n", text) < 0 || fflush(log->file) != 0)
        return -1;
    return 0;
}

// The header's attributes follow "<MKLOG " and end before the closing '>'.
void readHeader(_IndexFlushLog* log, const char* header)
{
    char line[INDEX_LOG_LINE];
    copyText(line, sizeof line, header + 6);
    // The last '>' is the closing one, so a '>' inside the quoted directory name stays part of its
    // value.
    char* end = strrchr(line, '>');
    if (end)
        *end = '\0';
    char value[256];
    if (UTILgetAttr(line, "version", value, sizeof value, nullptr))
        log->version = atoi(value);
    if (UTILgetAttr(line, "serial", value, sizeof value, nullptr))
        log->serial = atol(value);
    if (UTILgetAttr(line, "count", value, sizeof value, nullptr))
        log->headerCount = atol(value);
    if (UTILgetAttr(line, "user", value, sizeof value, nullptr))
        copyText(log->user, sizeof log->user, value);
    if (UTILgetAttr(line, "date", value, sizeof value, nullptr))
        copyText(log->date, sizeof log->date, value);
}

// A flush record's element as written, or 0 (no point to resume from) when it is no number;
// one too large for a number lies past any book's end, which the resume tells.
long flushElement(const char* digits)
{
    // strtol sets errno only on failure, so an old value would be mistaken for one.
    errno = 0;
    char* end = nullptr;
    long element = strtol(digits, &end, 10);
    if (errno == ERANGE && element == LONG_MAX && !*end)
        return LONG_MAX;
    // The scan set lets minus signs through: "12-3" stops at the minus and gives 0, as does "-5"
    // for being negative.
    return errno || *end || element < 0 ? 0 : element;
}

// Applies one line over the state so far. Three converted fields are enough, so a record without
// its date still counts. A record with FLUSH 3, element 120 and offset 5 sets exactly these
// values, and pair 3 is then the next to write.
void readRecord(_IndexFlushLog* log, const char* line)
{
    int count;
    long vocab;
    int offset;
    char word[32] = "", digits[32] = "";
    if (strncmp(line, "FLUSH", 5) == 0 &&
        sscanf(line, "FLUSH %d: Element %31[-0-9], offset %d, on %31s", &count, digits, &offset,
               word) >= 3) {
        log->flushCount = count;
        log->element = flushElement(digits);
        log->offset = offset;
        log->vocabSize = 0;
        log->mergedName[0] = '\0';
        copyText(log->lastDate, sizeof log->lastDate, word);
    } else if (strncmp(line, "MERGE", 5) == 0 &&
               sscanf(line, "MERGE %9s : %d files, Vocab size %ld on %31s", log->mergedName, &count,
                      &vocab, word) >= 3) {
        log->flushCount = count;
        log->vocabSize = vocab;
        // The same -1 marks that _INDEXflogAppend sets for a merge, so a reopened log answers like
        // the one that wrote the record.
        log->element = log->offset = -1;
        copyText(log->lastDate, sizeof log->lastDate, word);
    } else {
        // The closing line and unreadable records end here: the resume point goes back to 0 while
        // flushCount keeps its last value.
        log->element = log->offset = 0;
    }
}
} // namespace

_IndexFlushLog* _INDEXflogCreate(_Index* index, int version, long serial, long count,
                                 const char* user)
{
    if (!index || !index->path) {
        if (index)
            ERRraise(nullptr, IND_ERR_FLUSH_LOG_NO_DIRECTORY, serial, count);
        else
            ERRraise(nullptr, IND_ERR_FLUSH_LOG_NO_INDEX, serial, count);
        return nullptr;
    }
    // This points into the static buffer of _INDEXfilename, so it holds only until that is called
    // again.
    const char* path = _INDEXfilename(index, 6, 0);
    // Whatever already has this name is refused, so a new build cannot add a second header to an
    // older log.
    if (OSfile(path) != 0) {
        ERRraise(nullptr, IND_ERR_FLUSH_LOG_EXISTS, path);
        return nullptr;
    }
    FILE* file = OSfopen(path, "a+");
    if (!file) {
        ERRraise(nullptr, ENGINE_ERR_FILE_UNREADABLE, path);
        return nullptr;
    }
    _IndexFlushLog* log = newLog(file);
    if (!log) {
        fclose(file);
        return nullptr;
    }
    log->version = version;
    log->serial = serial;
    log->headerCount = count;
    copyText(log->user, sizeof log->user, user);
    copyText(log->date, sizeof log->date, OSctime(time(nullptr)));
    char header[8192];
    snprintf(header, sizeof header,
             "<MKLOG name='%s' version='%d' date='%s' serial='%ld' count='%ld' user='%s'>",
             index->path, version, log->date, serial, count, log->user);
    writeLine(log, header);
    index->flushLog = log;
    return log;
}

_IndexFlushLog* _INDEXflogOpen(_Index* index)
{
    if (!index || !index->path)
        return nullptr;
    const char* path = _INDEXfilename(index, 6, 0);
    FILE* file = OSfile(path) == 1 ? OSfopen(path, "a+") : nullptr;
    if (!file)
        return nullptr;
    // Where reading starts in "a+" mode is left to the implementation, so the position is set
    // here; writes go to the end regardless.
    rewind(file);
    char line[INDEX_LOG_LINE];
    if (OSreadLine(file, line, sizeof line) < 0 || strncmp(line, "<MKLOG", 6) != 0) {
        ERRraise(nullptr, IND_ERR_FLUSH_LOG_HEADER, path);
        fclose(file);
        return nullptr;
    }
    _IndexFlushLog* log = newLog(file);
    if (!log) {
        fclose(file);
        return nullptr;
    }
    readHeader(log, line);
    int length;
    // Each record is followed by an empty line; passed on, it would fall into the last branch of
    // readRecord and wipe the resume point.
    while ((length = OSreadLine(file, line, sizeof line)) >= 0)
        if (length > 0)
            readRecord(log, line);
    index->flushLog = log;
    return log;
}

int _INDEXflogAppend(_Index* index, int what, long element, long offset, long vocabSize,
                     const char* path)
{
    _IndexFlushLog* log = index ? index->flushLog : nullptr;
    if (!log)
        return -1;
    copyText(log->lastDate, sizeof log->lastDate, OSctime(time(nullptr)));
    char line[512];
    if (what == 0) {
        // Raised before the line is written: after pair 1 the record reads FLUSH 2, the number the
        // next flush will use.
        log->flushCount++;
        log->element = element;
        log->offset = offset;
        log->vocabSize = 0;
        // With no merged name, _INDEXflogLast reports category 0 and returns 1.
        log->mergedName[0] = '\0';
        snprintf(line, sizeof line, "FLUSH %4d: Element %8ld, offset %4d, on %26s.",
                 log->flushCount, element, (int)offset, log->lastDate);
    } else if (what == 1) {
        const char* slash = path ? strrchr(path, '/') : nullptr;
        copyText(log->mergedName, sizeof log->mergedName, slash ? slash + 1 : path);
        log->vocabSize = vocabSize;
        log->element = log->offset = -1;
        snprintf(line, sizeof line, "MERGE %9s : %3d files, Vocab size %5ld on %26s.",
                 log->mergedName, log->flushCount, vocabSize, log->lastDate);
    } else {
        log->element = log->offset = 0;
        snprintf(line, sizeof line, "DONE MAKING BOOK");
    }
    writeLine(log, line);
    return log->flushCount;
}

// Changes memory only; the file learns the number with the next record. After renumbering to 3,
// the next flush record says FLUSH 4.
void _INDEXflogRenumber(_Index* index, int last)
{
    if (index && index->flushLog)
        index->flushLog->flushCount = index->flushLog->mergedRuns = last;
}

// Null output pointers are skipped. The result is -1 without a log and 0 when no category is asked
// for; otherwise it is 0 for a merged name ending in 'v' and 1 for the rest.
int _INDEXflogLast(_Index* index, int* flushCount, long* element, long* offset, long* vocabSize,
                   int* category)
{
    _IndexFlushLog* log = index ? index->flushLog : nullptr;
    if (!log)
        return -1;
    if (flushCount)
        *flushCount = log->flushCount;
    if (element)
        *element = log->element;
    if (offset)
        *offset = log->offset;
    if (vocabSize)
        *vocabSize = log->vocabSize;
    if (!category)
        return 0;
    if (!log->mergedName[0]) {
        *category = 0;
        return 1;
    }
    char name[10];
    copyText(name, sizeof name, log->mergedName);
    size_t n = strlen(name);
    int result = 1;
    if (n && name[n - 1] == 'v') {
        // Drops the 'v' and the character before it: "atrnm.v" becomes "atrnm" with base 1 and
        // result 0, so category 1, while "vocab.dat" stays whole and gives 3 + 1 = 4.
        name[n >= 2 ? n - 2 : 0] = '\0';
        result = 0;
    }
    int base = strcmp(name, "text") == 0     ? 0
               : strcmp(name, "atrnm") == 0  ? 1
               : strcmp(name, "atrval") == 0 ? 2
                                             : 3;
    *category = base + result;
    return result;
}

int _INDEXflogClose(_Index* index)
{
    _IndexFlushLog* log = index ? index->flushLog : nullptr;
    if (!log)
        return 0;
    // The file pointer of a damaged record cannot be relied on, so nothing is closed or freed and
    // the index keeps its log.
    if (memcmp(log->sanityMark, SANITY, sizeof SANITY) != 0) {
        ERRerr(nullptr, 6503, "Damaged flush log record");
        return 0;
    }
    fclose(log->file);
    OSfree(log);
    index->flushLog = nullptr;
    return 1;
}

// Returns 1 when no log file is left, which includes one that never existed; a directory of that
// name, a path too long to build or a failed removal gives 0.
int _INDEXflogErase(_Index* index)
{
    const char* path = index ? _INDEXfilename(index, 6, 0) : nullptr;
    if (!path || !path[0])
        return 0;
    int kind = OSfile(path);
    if (kind == 2)
        return 0;
    return kind == 0 || OSrm(path) == 0 ? 1 : 0;
}
