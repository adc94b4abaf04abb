// The front of an index build: starting or resuming, the stop and go lists, taking words into
// the memory-bounded word tree, flushing when memory passes the limit, and the end.
//
// Keys are changed only here, before they reach the tree, so that every file written later
// agrees with the tree's order: kinds 1 and 3 are folded to lower case, and newline and
// carriage-return bytes become blanks (vocabulary files are line-based). A key longer than
// the build keeps (kind byte and 1279 bytes) is not indexed.
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include <string>

#include "engine/base/err.h"
#include "engine/base/fal.h"
#include "engine/base/os.h"
#include "engine/base/stp.h"
#include "engine/base/str.h"
#include "engine/base/strfn.h"
#include "engine/base/tree.h"
#include "engine/book/et.h"
#include "engine/index/ind_build.h"
#include "platform/ostrel/readdoor.h"

namespace {
const long MIN_MEMORY_LIMIT = 50000;
const long ARENA_BLOCKS_IN_LIMIT = 8;
// Bytes of a stop-word or go-word list.
const size_t WORD_LIST_MAX = 16 << 20;

// The scratch node of every lookup; one build at a time per process.
alignas(IndexWordNode) char scratchSpace[offsetof(IndexWordNode, key) + INDEX_BUILD_KEY_MAX];
IndexWordNode* const scratch = (IndexWordNode*)scratchSpace;

long arenaUsed(_Index* index)
{
    _FallocStats stats;
    return FALLOCgetStats(index->arena, &stats) ? stats.total : 0;
}

// Every arena block counts against the limit, so a block may take at most an eighth of it: a
// limit below the standard block would otherwise flush at every word.
void sizeArenaBlocks(_Index* index)
{
    long size = index->memoryLimit / ARENA_BLOCKS_IN_LIMIT, standard = INDEX_ARENA_BLOCK;
    FALLOCsetBlockSize(index->arena, (int)(size < standard ? size : standard));
}

void cleanKey(char* word)
{
    for (char* p = word; *p; p++)
        if (*p == '\n' || *p == '\r')
            *p = ' ';
}

// Adds a key with an optional posting to the tree.
int addKey(_Index* index, int kind, const char* word, uint32_t element, uint32_t offset)
{
    size_t wordLength = strlen(word);
    if (wordLength + 1 > INDEX_BUILD_KEY_MAX - 1)
        return 1;
    if (!index->wordTree) {
        index->wordTree = TREEnew(0, _INDEXnodeCompare, 0, index->arena);
        if (!index->wordTree)
            return -1;
    }
    scratch->keyLength = (uint16_t)(wordLength + 1);
    scratch->key[0] = (char)kind;
    memcpy(scratch->key + 1, word, wordLength);
    IndexWordNode* node = (IndexWordNode*)TREEsearch(index->wordTree, scratch);
    if (!node) {
        node = _INDEXcreateNewNode(index, scratch->key, scratch->keyLength);
        if (!node || !TREEinsert(index->wordTree, node))
            return -1;
        index->wordCount++;
    }
    if (element != 0 && _INDEXupdateWord(node, index->arena, element, offset) != 0)
        return -1;
    return 0;
}

// Appends the record of a flush. When the flush took the last number the files are merged first:
// those after the runs already merged become one more merged run, or all of them one run when
// merged runs hold half the numbers, so that each flush's postings are rewritten about once.
// The flush record commits the merged run.
int appendFlush(_Index* index, int n, long element, long offset)
{
    _IndexFlushLog* log = index->flushLog;
    if (!log || n < INDEX_MAX_FLUSHES) {
        _INDEXflogAppend(index, 0, element, offset, 0, nullptr);
        return 0;
    }
    int first = log->mergedRuns < INDEX_MAX_FLUSHES / 2 ? log->mergedRuns + 1 : 1;
    if (_INDEXmergeRuns(index, first, n) != 0)
        return -1;
    _INDEXflogRenumber(index, first);
    _INDEXflogAppend(index, 0, element, offset, 0, nullptr);
    return _INDEXplaceMergedRun(index, first, n);
}

// Past the memory limit: the tree goes to the next flush files and the log records where the
// input stood. Words without a posting (element 0) never trigger it, so that every resume
// point names a place in the document. The arena gives back every block: a block kept for reuse
// would no longer be counted, and the build would grow past its limit at every flush.
int flushIfFull(_Index* index, long element, long offset)
{
    if (element == 0 || arenaUsed(index) <= index->memoryLimit)
        return 0;
    int n = 0;
    _INDEXflogLast(index, &n, nullptr, nullptr, nullptr, nullptr);
    if (_INDEXflushTree(index, element) != 0)
        return -1;
    FALLOCclearAll(index->arena);
    sizeArenaBlocks(index);
    if (arenaUsed(index) > index->memoryLimit)
        ERRraise(nullptr, IND_ERR_MEMORY_ABOVE_LIMIT);
    index->wordCount = 0;
    return appendFlush(index, n, element, offset);
}

bool inPool(_Strpool* pool, const char* word)
{
    return pool && STRPOOLfind(pool, word);
}

int buildList(_Index* index, const char* path, _Strpool** pool, bool stopList)
{
    if (!index)
        return -1;
    // A word list is words, one a line: a file far larger (damaged, or sparse and of
    // gigabytes), like a pipe in its place, is refused at once, the file and the reason told.
    std::string why = path ? "" : "no file named";
    FILE* file = path && RDcheckWhole(path, WORD_LIST_MAX, &why) ? OSfopen(path, "r") : nullptr;
    if (!file) {
        if (why.empty())
            why = RDwhy(path);
        if (stopList)
            ERRraise(nullptr, IND_ERR_NO_STOP_WORD_FILE, why.c_str());
        else
            ERRraise(nullptr, IND_ERR_NO_GO_WORD_FILE, why.c_str());
        return 0;
    }
    int result = _INDEXbuildTable(index, file, pool, stopList);
    fclose(file);
    return result;
}
} // namespace

long _INDEXlog2(long n)
{
    long log = 0;
    while (n > 1) {
        n >>= 1;
        log++;
    }
    return log;
}

int _INDEXbuildTable(_Index* index, FILE* file, _Strpool** pool, bool stopList)
{
    char line[256];
    long lines = 0;
    while (OSreadLine(file, line, sizeof line) >= 0)
        lines++;
    rewind(file);
    STRPOOLdestroy(*pool);
    *pool = STRPOOLnew((int)_INDEXlog2(lines));
    if (!*pool)
        return -1;
    while (OSreadLine(file, line, sizeof line) >= 0) {
        strxlate(strXtab_lower, line);
        if (!line[0])
            continue;
        if (!STRPOOLadd(*pool, line, (void*)1))
            return -1;
        if (stopList && INDEXaddWord(index, line, INDEX_KIND_TEXT_PLAIN, 0, 0) < 0)
            return -1;
    }
    return 1;
}

int INDEXbuildStopListTable(_Index* index, const char* path)
{
    return buildList(index, path, index ? &index->stopWords : nullptr, true);
}

int INDEXbuildGoListTable(_Index* index, const char* path)
{
    return buildList(index, path, index ? &index->goWords : nullptr, false);
}

long INDEXinqMemory(_Index* index, long* used, long* limit)
{
    long inUse = index && index->arena ? arenaUsed(index) : 0;
    if (used)
        *used = inUse;
    if (limit)
        *limit = index ? index->memoryLimit : 0;
    return inUse;
}

void INDEXsetMemoryLimit(_Index* index, long limit)
{
    if (!index || limit <= MIN_MEMORY_LIMIT)
        return;
    index->memoryLimit = limit;
    if (index->arena)
        sizeArenaBlocks(index); // ignored once the arena holds blocks; the next flush applies it
}

int INDEXctl(_Index*, int, long value)
{
    return (value & 0xFFFF) == 0 ? 0 : -1;
}

int INDEXstart(_Index* index, char fresh, long* element, long* offset)
{
    if (!index || index->type != INDEX_BUILD)
        return -1;
    if (fresh) {
        if (INDEXdelete(index) != 0)
            return -1;
        return _INDEXflogCreate(index, -1, -1, -1, "") ? 0 : -1;
    }
    if (!_INDEXflogOpen(index)) {
        // A log that is there but holds no header (empty, or not a log) has no point to resume
        // from: the index is built afresh, as its reader said.
        if (OSfile(_INDEXfilename(index, 6, 0)) == 1)
            return 2;
        if (_INDEXflogCreate(index, -1, -1, -1, ""))
            return 0;
        ERRraise(nullptr, IND_ERR_FLUSH_LOG_OPEN, index->path);
        return -1;
    }
    long at = 0, where = 0;
    _INDEXflogLast(index, nullptr, &at, &where, nullptr, nullptr);
    if (at < 0)
        return -2;
    if (at == 0)
        return 2;
    // A point past the book's end would skip the whole book: the log is not the book's.
    if (index->book && (unsigned long)at > (unsigned long)ETgetElementCount(index->book)) {
        ERRraise(nullptr, IND_ERR_RESUME_PAST_END, index->path, at,
                 (long)ETgetElementCount(index->book));
        return 2;
    }
    _INDEXrecoverRuns(index);
    // Flush files that are not what the log says (emptied, cut, swapped) would lose the words
    // before the resume point.
    std::string wrong = _INDEXcheckRuns(index, at);
    if (!wrong.empty()) {
        ERRraise(nullptr, IND_ERR_RESUME_FLUSH_FILES, index->path, wrong.c_str());
        return 2;
    }
    if (element)
        *element = at;
    if (offset)
        *offset = where;
    return _INDEXrestoreWrap(index) == 0 ? 1 : -1;
}

int INDEXaddWord(_Index* index, char* word, int kind, long element, long offset)
{
    if (!index || index->type != INDEX_BUILD || !index->arena)
        return -1;
    // The kind byte begins every key; 0 ends a key and a newline a line of the vocabulary files.
    if (!word || kind <= 0 || kind > 255 || kind == '\n')
        return 1;
    long stored = offset;
    if (kind == INDEX_KIND_TEXT || kind == INDEX_KIND_PUNCT_BEFORE ||
        kind == INDEX_KIND_PUNCT_AFTER)
        stored = offset & 0x7FFF;
    if (kind == INDEX_KIND_TEXT && element != 0 && (unsigned long)offset >= index->nextWrap) {
        index->nextWrap += INDEX_WRAP;
        if (addKey(index, INDEX_KIND_INTERNAL, "WRAP", (uint32_t)element, 0) < 0)
            return -1;
    }
    switch (kind) {
    case INDEX_KIND_TEXT:
        strxlate(strXtab_lower, word);
        if (inPool(index->stopWords, word))
            return 1;
        if (index->goWords && !inPool(index->goWords, word))
            return INDEXaddWord(index, word, INDEX_KIND_TEXT_PLAIN, 0, 0) < 0 ? -1 : 1;
        break;
    case INDEX_KIND_ELEMENT:
        stored = offset + 1 - element;
        if (stored >= 0x7FFF || stored < 0)
            stored = 0;
        break;
    case INDEX_KIND_TEXT_PLAIN:
    case INDEX_KIND_TEXT_COUNT:
        kind = INDEX_KIND_TEXT;
        break;
    case INDEX_KIND_ELEMENT_PLAIN:
        kind = INDEX_KIND_ELEMENT;
        break;
    case INDEX_KIND_PUNCT_BEFORE:
    case INDEX_KIND_PUNCT_AFTER:
        if (inPool(index->stopWords, word))
            return 1;
        break;
    default:
        break;
    }
    strxlate(kind == INDEX_KIND_TEXT || kind == INDEX_KIND_ELEMENT ? strXtab_lower : strXtab_same,
             word);
    cleanKey(word);
    int added = addKey(index, kind, word, (uint32_t)element, (uint32_t)stored);
    if (added != 0)
        return added;
    return flushIfFull(index, element, stored) == 0 ? 0 : -1;
}

int INDEXend(_Index* index, ...)
{
    int n = 0;
    if (!index || index->type != INDEX_BUILD ||
        _INDEXflogLast(index, &n, nullptr, nullptr, nullptr, nullptr) != 0)
        return -1;
    ERRraise(nullptr, IND_ERR_BUILD_ENDING, n);
    int result = n == 1 ? _INDEXnoTempFileMerge(index)
                        : (_INDEXflushTree(index, -1) == 0 ? _INDEXflushCleanUp(index) : -1);
    if (result != 0)
        return -1;
    FALLOCclearAll(index->arena);
    index->wordTree = nullptr;
    index->wordCount = 0;
    for (int i = 1; i <= n; i++) {
        OSrm(_INDEXfilename(index, 1, i));
        OSrm(_INDEXfilename(index, 5, i));
    }
    _INDEXflogAppend(index, 2, 0, 0, 0, nullptr);
    _INDEXflogClose(index);
    return 0;
}

void _INDEXbuildRelease(_Index* index)
{
    TREEdestroy(index->wordTree);
    index->wordTree = nullptr;
    FALLOCdestroy(index->arena);
    index->arena = nullptr;
    STRPOOLdestroy(index->stopWords);
    STRPOOLdestroy(index->goWords);
    index->stopWords = index->goWords = nullptr;
    _INDEXflogClose(index);
}
