// Reading one key's postings from index.dat into a hit list. The record's group counts are
// checked against its length before anything is allocated, and entries are read through a
// cursor over the pieces the record store hands out.
#include <string.h>
#include "engine/base/err.h"
#include "engine/base/ili.h"
#include "engine/base/os.h"
#include "engine/index/ibs.h"
#include "engine/index/ind_private.h"

namespace {
// A read position in the pieces of one record.
struct PieceCursor {
    _Ilist* list;
    int piece; // from 1
    long position;
    IbasePiece* current;
};

bool nextPiece(PieceCursor* c)
{
    c->current = (IbasePiece*)ILISTinqDataN(c->list, ++c->piece);
    c->position = 0;
    return c->current != nullptr;
}

// Copies n bytes at the cursor into out (or skips them when out is null).
bool take(PieceCursor* c, unsigned char* out, long n)
{
    while (n > 0) {
        if (!c->current || c->position == c->current->length) {
            if (!nextPiece(c))
                return false;
            continue;
        }
        long run = c->current->length - c->position;
        if (run > n)
            run = n;
        if (out) {
            memcpy(out, c->current->bytes + c->position, (size_t)run);
            out += run;
        }
        c->position += run;
        n -= run;
    }
    return true;
}

uint32_t number(const unsigned char* p, int n)
{
    uint32_t v = 0;
    for (int i = 0; i < n; i++)
        v = v << 8 | p[i];
    return v;
}

// The four group counts of a record of the given length; false when they do not add up.
bool readCounts(PieceCursor cursor, long length, uint32_t counts[4])
{
    long left = length;
    for (int k = 0; k < 4; k++) {
        counts[k] = 0;
        if (left == 0)
            continue;
        unsigned char bytes[4];
        if (left < 4 || !take(&cursor, bytes, 4))
            return false;
        counts[k] = number(bytes, 4);
        left -= 4;
        long need = (long)counts[k] * (k + 3);
        if (need > left || !take(&cursor, nullptr, need))
            return false;
        left -= need;
    }
    return left == 0;
}

long fail(_Ilist* list, IndexHitList hits, long n, long result)
{
    _INDEXfreeHitList(hits, n);
    _INDEXfreeIlist(list);
    return result;
}
} // namespace

void _INDEXfreeIlist(_Ilist* list)
{
    if (!list)
        return;
    for (int n = 1;; n++) {
        IbasePiece* piece = (IbasePiece*)ILISTinqDataN(list, n);
        if (!piece)
            break;
        OSfree(piece->bytes);
        OSfree(piece);
    }
    ILISTdestroy(list);
}

long _INDEXreadRecord(_Index* index, int kind, const char* word, IndexHitList* hits)
{
    *hits = nullptr;
    if (!index || !index->store)
        return 0;
    char key[INDEX_KEY_MAX];
    size_t wordLength = strlen(word);
    if (wordLength + 2 > sizeof key)
        return INDEX_LOOKUP_ABSENT; // longer than any key that can be looked up
    key[0] = (char)kind;
    memcpy(key + 1, word, wordLength);
    _Ilist* list = ILISTnew(0, 1, nullptr, nullptr);
    if (!list)
        return INDEX_LOOKUP_FAILED;
    long value1 = 0, value2 = 0;
    long length = IBASEmatchRec(index->store, key, (int)wordLength + 1, list, &value1, &value2);
    if (length == IBASE_NO_DATA)
        return fail(list, nullptr, 0, 0);
    if (length == IBASE_ABSENT && _IBASE__ERRNO == IBASE_ERR_NOT_FOUND)
        return fail(list, nullptr, 0, INDEX_LOOKUP_ABSENT);
    if (length == IBASE_REFERENCE) {
        _INDEXfreeIlist(list);
        *hits = _INDEXmallocHitList(1);
        if (!*hits)
            return INDEX_LOOKUP_FAILED;
        INDEXhit(*hits, 0) = {(uint32_t)value1, (uint32_t)(value2 & 0xFFFF), 1};
        return 1;
    }
    if (length < 0) {
        ERRraise(nullptr, IND_ERR_FAILURE, "ibase");
        return fail(list, nullptr, 0,
                    length == IBASE_DAMAGED ? INDEX_LOOKUP_DAMAGED : INDEX_LOOKUP_FAILED);
    }
    _INDEXtick(index);
    if (index->abortFlag)
        return fail(list, nullptr, 0, INDEX_LOOKUP_ABORTED);
    PieceCursor cursor = {list, 0, 0, nullptr};
    uint32_t counts[4];
    if (!readCounts(cursor, length, counts)) {
        ERRraise(nullptr, IND_ERR_RECORD, word, "bad record length");
        return fail(list, nullptr, 0, -4);
    }
    long total = (long)counts[0] + counts[1] + counts[2] + counts[3];
    IndexHitList found = _INDEXmallocHitList(total);
    if (total && !found) {
        ERRraise(nullptr, ENGINE_ERR_MEMORY_EXHAUSTED, "buffer for disk record");
        return fail(list, nullptr, 0, -2);
    }
    long at = 0;
    for (int k = 0; k < 4; k++) {
        take(&cursor, nullptr, 4);
        for (uint32_t i = 0; i < counts[k]; i++, at++) {
            if (_INDEXtick(index) && index->abortFlag)
                return fail(list, found, total, -3);
            unsigned char entry[6];
            take(&cursor, entry, k + 3);
            INDEXhit(found, at) = {number(entry, k + 1), number(entry + k + 1, 2), 1};
        }
    }
    _INDEXfreeIlist(list);
    *hits = found;
    return total;
}
