/* Word terms: one phrase entry (a word with the punctuation around it, a pattern, punctuation
 * alone), whole phrases assembled from their entries, and pattern lookups over the
 * vocabulary. */
#include "engine/index/ind_qeval.h"

#include "engine/base/err.h"
#include "engine/base/utlrex.h"

#include <string.h>

namespace {

// A count of 0 or below gives null without a status bit, so the caller has to read a negative
// lookup code from n itself. Null for a positive n means memory ran out.
_IndexQuery* asQuery(_Index* index, IndexHitList hits, long n, int* status)
{
    if (n <= 0)
        return nullptr;
    _IndexQuery* q = _INDEXqueryFromList(index, hits, n);
    if (!q)
        *status |= INDEX_STATUS_NOMEMORY;
    return q;
}

bool allCountsZero(const _IndexQuery* q)
{
    for (long i = 0; i < q->count; i++)
        if (INDEXhit(q->hits, i).offset != 0)
            return false;
    return true;
}

struct Punct {
    _IndexQuery* before; /* LP */
    _IndexQuery* after; /* LQ */
    bool refused; /* an absent punctuation: the term has no hits */
};

// The known bit tells "not looked yet" from "looked and found none", so a negative answer is
// cached too.
enum { PUNCT_KNOWN = 1, PUNCT_INDEXED = 2 };

// Restarts the index's vocabulary walk, so a call in the middle of another INDEXnextVocab loop
// would lose that loop's place.
bool holdsKind(_Index* index, int kind)
{
    char word[INDEX_VOCAB_WORD_MAX];
    return INDEXsetVocab(index, kind, nullptr) == 0 && INDEXnextVocab(index, word, nullptr) == 1;
}

/* Whether the index records punctuation at all (once per query). An index built without it
 * cannot tell where punctuation stands, so a query's punctuation is then no condition: the
 * words of "LinuxDoc-Tools" still find that text. */
bool punctuationIndexed(_Index* index)
{
    if (!(index->queryState & PUNCT_KNOWN)) {
        index->queryState |= PUNCT_KNOWN;
        if (holdsKind(index, INDEX_KIND_PUNCT_BEFORE) || holdsKind(index, INDEX_KIND_PUNCT_AFTER))
            index->queryState |= PUNCT_INDEXED;
    }
    return (index->queryState & PUNCT_INDEXED) != 0;
}

/* Steps 3 and 4 of a single term: the punctuation lists. */
Punct punctuation(_Index* index, const char* word, const char* p, const char* q, int* status)
{
    Punct lists {nullptr, nullptr, false};
    if (word && !punctuationIndexed(index))
        return lists;
    IndexHitList hits = nullptr;
    if (p) {
        long n = _INDEXlookupTerm(index, INDEX_KIND_PUNCT_BEFORE, p, &hits, 1);
        // With a word, an absent mark refuses the term. Alone, it gets a second chance below, in
        // the list of marks behind words.
        if (n == -1 && word) {
            lists.refused = true;
            return lists;
        }
        lists.before = asQuery(index, hits, n, status);
    }
    if (q) {
        hits = nullptr;
        long n = _INDEXlookupTerm(index, INDEX_KIND_PUNCT_AFTER, q, &hits, 1);
        if (n == -1) {
            _INDEXdestroyQuery(lists.before);
            lists.before = nullptr;
            lists.refused = true;
            return lists;
        }
        lists.after = asQuery(index, hits, n, status);
    }
    // A mark on its own may stand in front of a word or behind one, so it is looked up as both
    // kinds and punctuationOnly unites the two lists.
    if (!word && p) {
        hits = nullptr;
        long n = _INDEXlookupTerm(index, INDEX_KIND_PUNCT_AFTER, p, &hits, 1);
        _IndexQuery* behind = asQuery(index, hits, n, status);
        if (behind) {
            _INDEXdestroyQuery(lists.after);
            lists.after = behind;
        }
    }
    return lists;
}

_IndexQuery* flagged(_IndexQuery* q, int flags)
{
    return _INDEXaddPuncToPhrLen(q, flags);
}

/* Step 5 for a word without postings, or for no word at all. */
_IndexQuery* punctuationOnly(_Index* index, Punct& lists, bool noWord, int* status)
{
    if (lists.before && lists.after) {
        if (noWord)
            return flagged(_INDEXqueryMergeOr(index, lists.before, lists.after, 1, status),
                           INDEX_PUNCT_BEFORE | INDEX_PUNCT_AFTER);
        // Here a word was asked for but has no postings, so both marks must stand at the same
        // position; without a word, above, either will do.
        return flagged(_INDEXqueryMergeIntersect(index, lists.before, lists.after, 1, 1, status),
                       INDEX_PUNCT_BEFORE | INDEX_PUNCT_AFTER);
    }
    if (lists.before)
        return flagged(lists.before, INDEX_PUNCT_BEFORE);
    if (lists.after)
        return flagged(lists.after, INDEX_PUNCT_AFTER);
    if (noWord)
        *status |= INDEX_STATUS_NOHITS;
    return nullptr;
}

// Both intersections keep the hits of their first operand, so the word's own position and length
// survive and the flag is added to them.
_IndexQuery* wordWithPunctuation(_Index* index, _IndexQuery* word, Punct& lists, int* status)
{
    if (_INDEXisFrequencyQuery(index) && allCountsZero(word))
        *status |= INDEX_STATUS_STOPWORD;
    if (lists.before)
        word = flagged(_INDEXqueryMergeIntersect(index, word, lists.before, 1, 1, status),
                       INDEX_PUNCT_BEFORE);
    if (lists.after)
        word = flagged(_INDEXqueryMergeIntersect(index, word, lists.after, 1, 1, status),
                       INDEX_PUNCT_AFTER);
    return word;
}

} // namespace

long _INDEXlookupTerm(_Index* index, int kind, const char* text, IndexHitList* hits, int noVariants)
{
    const char* wildcard = UTILisRex(text);
    if (wildcard)
        return _INDEXregex(index, kind, text, wildcard, hits);
    return _INDEXlookupWord(index, kind, text, hits, noVariants);
}

_IndexQuery* _INDEXsingleTerm(_Index* index, LuqsNode* phrase, int entry, int* status)
{
    const char* w = phrase->u.phrase.words[entry];
    const char* p = phrase->u.phrase.before[entry];
    const char* q = phrase->u.phrase.after[entry];
    if (!w && !p && !q) {
        *status |= INDEX_STATUS_SYNTAX;
        return nullptr;
    }
    IndexHitList hits = nullptr;
    long n = w ? _INDEXlookupTerm(index, INDEX_KIND_TEXT, w, &hits, 0) : 0;
    if (n < 0) {
        *status |= _INDEXlookupStatus(n);
        return nullptr;
    }
    _IndexQuery* word = asQuery(index, hits, n, status);
    // In a frequency query the offset field holds a count instead of a position, so matching
    // punctuation by offset would mean nothing and the lists are not looked up.
    if (w && n > 0 && _INDEXisFrequencyQuery(index)) {
        Punct none {nullptr, nullptr, false};
        return wordWithPunctuation(index, word, none, status);
    }
    Punct lists = punctuation(index, w, p, q, status);
    if (lists.refused) {
        _INDEXdestroyQuery(word);
        *status |= INDEX_STATUS_NOHITS;
        return nullptr;
    }
    if (!w)
        return punctuationOnly(index, lists, true, status);
    // The lookup reports a stop word as 0, not as a failure: the status bit is set, but its
    // punctuation can still give hits.
    if (n == 0) {
        *status |= INDEX_STATUS_STOPWORD;
        return punctuationOnly(index, lists, false, status);
    }
    return wordWithPunctuation(index, word, lists, status);
}

// Unites the hits of the vocabulary words that fit the pattern. With wildcard pointing at the "*"
// of "lin*x", the prefix is "lin" and the walk covers the words that start with it. The count
// returned is that of the union; a pattern that finds nothing gives -1, like an absent word.
long _INDEXregex(_Index* index, int kind, const char* pattern, const char* wildcard,
                 IndexHitList* hits)
{
    char prefix[INDEX_KEY_MAX];
    size_t length = (size_t)(wildcard - pattern);
    if (length >= sizeof prefix)
        return -1;
    memcpy(prefix, pattern, length);
    prefix[length] = '\0';
    _Rex* rex = UTILrexNew(pattern, kind, prefix, wildcard);
    if (!rex) {
        ERRraise(nullptr, IND_ERR_FAILURE, "util");
        return -1;
    }
    if (INDEXsetVocab(index, kind, prefix) < 0) {
        UTILrexDestroy(rex);
        return -1;
    }
    _IndexQuery* all = nullptr;
    int status = 0;
    char word[INDEX_VOCAB_WORD_MAX];
    // The walk stops at the first word without the prefix, which relies on words with a common
    // prefix being delivered in a row. A pattern that starts with its wildcard has length 0, so
    // strncmp lets the whole kind through.
    while (!index->abortFlag && INDEXnextVocab(index, word, nullptr) == 1 &&
           strncmp(word, prefix, length) == 0) {
        if (!UTILrexExec(rex, word))
            continue;
        IndexHitList found = nullptr;
        long n = _INDEXlookupWord(index, kind, word, &found, 0);
        if (n <= INDEX_LOOKUP_FAILED) {
            status |= _INDEXlookupStatus(n);
            break;
        }
        _IndexQuery* more = asQuery(index, found, n, &status);
        // The merge frees both operands, so all remains the one list to release, whichever way the
        // loop ends.
        all = more ? _INDEXqueryMergeOr(index, all, more, 1, &status) : all;
        if (status & (INDEX_STATUS_NOMEMORY | INDEX_STATUS_DAMAGED | INDEX_STATUS_ABORTED))
            break;
    }
    UTILrexDestroy(rex);
    // A partial union is discarded rather than returned as if complete; an abort outranks damage,
    // and damage outranks a memory failure.
    if (index->abortFlag ||
        (status & (INDEX_STATUS_NOMEMORY | INDEX_STATUS_DAMAGED | INDEX_STATUS_ABORTED))) {
        _INDEXdestroyQuery(all);
        return index->abortFlag                  ? INDEX_LOOKUP_ABORTED
               : status & INDEX_STATUS_DAMAGED ? INDEX_LOOKUP_DAMAGED
                                               : INDEX_LOOKUP_FAILED;
    }
    if (!all)
        return -1;
    long count = all->count;
    *hits = all->hits;
    // The list now belongs to the caller, so it is detached before the query around it is
    // destroyed.
    all->hits = nullptr;
    all->count = 0;
    _INDEXdestroyQuery(all);
    return count;
}
