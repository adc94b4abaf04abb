/* Phrases of several entries: the hits of the first entry that has any, narrowed by every
 * later entry at exactly its distance; "*" stands for any one word. */
#include "engine/index/ind_qeval.h"

#include <string.h>

namespace {

bool isStar(const LuqsNode* phrase, int e)
{
    const char* w = phrase->u.phrase.words[e];
    return w && strcmp(w, "*") == 0;
}

/* An entry that is skipped like "*": "*" itself, or punctuation without a word. */
bool isSkipped(const LuqsNode* phrase, int e)
{
    return isStar(phrase, e) || !phrase->u.phrase.words[e];
}

/* The entries after a failure are still looked up, for the status bits they add. */
void evaluateRest(_Index* index, LuqsNode* phrase, int from, int* status)
{
    for (int e = from; e < phrase->u.phrase.count; e++)
        if (!isSkipped(phrase, e))
            _INDEXdestroyQuery(_INDEXsingleTerm(index, phrase, e, status));
}

_IndexQuery* failed(_Index* index, LuqsNode* phrase, int from, int* status)
{
    evaluateRest(index, phrase, from, status);
    *status |= INDEX_STATUS_NOHITS;
    return nullptr;
}

/* The hits take the whole phrase's length and start at its first entry. */
void placeHits(_IndexQuery* q, int count, int flags, int first)
{
    for (long h = 0; h < q->count; h++) {
        _IndexHit& hit = INDEXhit(q->hits, h);
        hit.length = (uint16_t)(count | flags);
        hit.offset = hit.offset >= (uint32_t)first ? hit.offset - (uint32_t)first
                                                   : hit.offset + 0x8000u - (uint32_t)first;
    }
}

/* One entry's hits. ended is set when the entry ends the phrase: it found nothing because a
 * word is absent (or memory ran out, or the query was aborted), judged by this entry's own
 * lookup rather than by bits that earlier parts of the query left. A stop word does not end
 * it. */
_IndexQuery* term(_Index* index, LuqsNode* phrase, int e, int* status, bool* ended)
{
    int own = 0;
    _IndexQuery* q = _INDEXsingleTerm(index, phrase, e, &own);
    *status |= own;
    *ended = !q && (own & (INDEX_STATUS_NOHITS | INDEX_STATUS_NOMEMORY | INDEX_STATUS_DAMAGED |
                           INDEX_STATUS_ABORTED));
    return q;
}

} // namespace

_IndexQuery* _INDEXphrase(_Index* index, LuqsNode* phrase, int* status)
{
    int n = phrase->u.phrase.count;
    int flags = (phrase->u.phrase.before[0] ? INDEX_PUNCT_BEFORE : 0) |
                (phrase->u.phrase.after[n - 1] ? INDEX_PUNCT_AFTER : 0);
    int first = -1, lastStar = -1;
    _IndexQuery* result = nullptr;
    for (int e = 0; e < n && !result; e++) {
        if (isStar(phrase, e))
            lastStar = e;
        if (isSkipped(phrase, e))
            continue;
        bool ended = false;
        result = term(index, phrase, e, status, &ended);
        if (result)
            first = e;
        else if (ended)
            return failed(index, phrase, e + 1, status);
    }
    if (!result) {
        for (int e = n - 1; e >= 0 && lastStar < 0; e--)
            if (isStar(phrase, e))
                lastStar = e;
        if (lastStar < 0)
            return nullptr;
        result = _INDEXsingleTerm(index, phrase, lastStar, status);
        first = lastStar;
        if (!result)
            return nullptr;
    }
    for (int j = first + 1; j < n; j++) {
        if (isSkipped(phrase, j))
            continue;
        bool ended = false;
        _IndexQuery* next = term(index, phrase, j, status, &ended);
        if (!next) {
            if (ended) {
                _INDEXdestroyQuery(result);
                return failed(index, phrase, j + 1, status);
            }
            continue;
        }
        if (_INDEXisFrequencyQuery(index)) {
            *status |= INDEX_STATUS_FREQUENCY;
            result = _INDEXqueryMergeFrequency(index, result, next, 0, status);
        } else {
            result = _INDEXqueryMergeProximity(index, result, next, j - first, LUQS_EXACT_ORDER, 1,
                                               0, status);
        }
        if (!result)
            return failed(index, phrase, j + 1, status);
    }
    placeHits(result, n, flags, first);
    *status &= ~INDEX_STATUS_NOHITS;
    return result;
}
