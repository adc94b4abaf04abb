// Looking a word up: its record, its word offsets made global again with the wrap markers, and
// the hits of its accent variants.
#include <string.h>
#include <string>
#include "engine/base/os.h"
#include "engine/index/ibs.h"
#include "engine/index/ind_private.h"

namespace {
// Joins hits B into A (both freed or handed over); the joined count, or INDEX_LOOKUP_FAILED.
long join(_Index* index, IndexHitList* a, long countA, IndexHitList b, long countB)
{
    _IndexQuery out {};
    long n = INDEXmergeUnion(index, *a, countA, b, countB, &out);
    if (n < 0) {
        _INDEXfreeHitList(*a, countA);
        _INDEXfreeHitList(b, countB);
        *a = nullptr;
        return INDEX_LOOKUP_FAILED;
    }
    // The union may hand back one of its inputs as the result, so each input is freed only if it
    // is not the list now being returned.
    if (out.hits != *a)
        _INDEXfreeHitList(*a, countA);
    if (out.hits != b)
        _INDEXfreeHitList(b, countB);
    *a = out.hits;
    return n;
}

// A failed lookup as its caller reports it: damage stays damage, anything else (running out of
// memory, a stop) is a failure.
long damagedOrFailed(long result)
{
    return result == INDEX_LOOKUP_DAMAGED ? INDEX_LOOKUP_DAMAGED : INDEX_LOOKUP_FAILED;
}

// The hits of every spelling in the variant record of the stripped word, except `except`.
long variantHits(_Index* index, const std::string& stripped, const char* except, IndexHitList* hits)
{
    *hits = nullptr;
    std::string key = std::string(1, (char)INDEX_KIND_ACCENTS) + stripped;
    char* data = nullptr;
    long length =
        IBASEmatchSmallRec(index->store, key.data(), (int)key.size(), &data, nullptr, nullptr);
    // A zero length or any other negative result counts as no variants; only damage and lack of
    // memory reach the caller as errors.
    if (length <= 0) {
        OSfree(data);
        return length == IBASE_DAMAGED     ? INDEX_LOOKUP_DAMAGED
               : length == IBASE_NO_MEMORY ? INDEX_LOOKUP_FAILED
                                           : 0;
    }
    size_t width = stripped.size();
    long count = 0, failure = 0;
    // The record has no separators: for a stripped word of 3 bytes, a 6-byte record yields
    // spellings at 0 and 3. A zero width would never advance, and a tail shorter than the width is
    // ignored.
    for (size_t at = 0; width && at + width <= (size_t)length && !failure; at += width) {
        std::string spelling(data + at, width);
        if (except && spelling == except)
            continue;
        IndexHitList found;
        // The final 1 turns variants off; without it each spelling would look up this same record
        // again without end.
        long n = _INDEXlookupWord(index, INDEX_KIND_TEXT, spelling.c_str(), &found, 1);
        if (n <= INDEX_LOOKUP_FAILED)
            failure = damagedOrFailed(n);
        else if (n > 0)
            count = join(index, hits, count, found, n);
        if (count < 0)
            failure = INDEX_LOOKUP_FAILED; // join has freed both lists
    }
    OSfree(data);
    if (failure) {
        // After a failed join count is negative and the lists are already gone, so only hits
        // gathered before a failed lookup are freed here.
        if (count > 0)
            _INDEXfreeHitList(*hits, count);
        *hits = nullptr;
        return failure;
    }
    return count;
}
} // namespace

// Rewrites the offsets in place and returns how many markers were passed, or a negative failure.
// Hits must come in ascending element order, because the marker position never moves back.
long _INDEXconvertToGlobalOffsets(_Index* index, IndexHitList hits, long count)
{
    if (!index->wrapQuery) {
        IndexHitList markers;
        long n = _INDEXreadRecord(index, INDEX_KIND_INTERNAL, "WRAP", &markers);
        if (n == INDEX_LOOKUP_ABSENT)
            return 0;
        if (n < 0)
            return damagedOrFailed(n);
        index->wrapQuery = _INDEXqueryNew(index);
        if (!index->wrapQuery) {
            _INDEXfreeHitList(markers, n);
            return INDEX_LOOKUP_FAILED;
        }
        // The query takes over the marker list and stays on the index, so later calls skip the
        // read.
        index->wrapQuery->hits = markers;
        index->wrapQuery->count = n;
    }
    const _IndexQuery* wrap = index->wrapQuery;
    long i = 0;
    for (long h = 0; h < count; h++) {
        _IndexHit& hit = INDEXhit(hits, h);
        while (i < wrap->count && INDEXhit(wrap->hits, i).element < hit.element)
            i++;
        // In the marker's own element a low offset is taken as past the wrap and a high one as
        // before it. With a first marker at element 5, a hit there at 0x7FF0 stays, one at 0x0005
        // becomes 0x8005, and a hit in element 7 at 0x10 becomes 0x8010 if no other marker
        // precedes it.
        if (i < wrap->count && INDEXhit(wrap->hits, i).element == hit.element &&
            hit.offset < 0x4000)
            i++;
        hit.offset += (uint32_t)i * INDEX_WRAP;
    }
    return i;
}

long _INDEXallHitsThatStripToSame(_Index* index, const char* word, IndexHitList* hits)
{
    *hits = nullptr;
    if (!index->accentTable)
        return 0;
    std::string stripped = word;
    // Bytes map one to one, so the stripped word keeps the length by which variantHits cuts the
    // record. The cast keeps bytes above 0x7F from becoming negative indexes.
    for (char& c : stripped)
        c = index->accentTable[(unsigned char)c];
    bool accented = stripped != word;
    // These options switch the expansion off: B for a word with accents, A for one without.
    if (accented ? index->accentOptionB : index->accentOptionA)
        return 0;
    // An unaccented word is left out because the caller has already read its hits.
    long count = variantHits(index, stripped, accented ? nullptr : word, hits);
    if (count < 0 || !accented)
        return count;
    IndexHitList plain;
    long n = _INDEXlookupWord(index, INDEX_KIND_TEXT, stripped.c_str(), &plain, 1);
    if (n <= INDEX_LOOKUP_FAILED) {
        _INDEXfreeHitList(*hits, count);
        *hits = nullptr;
        return damagedOrFailed(n);
    }
    return n > 0 ? join(index, hits, count, plain, n) : count;
}

long _INDEXlookupWord(_Index* index, int kind, const char* word, IndexHitList* hits, int noVariants)
{
    long n = _INDEXreadRecord(index, kind, word, hits);
    bool wordKind = kind == INDEX_KIND_TEXT || kind == INDEX_KIND_PUNCT_BEFORE ||
                    kind == INDEX_KIND_PUNCT_AFTER;
    // This comes before the variants are joined, as their own lookups have already converted them
    // and a second pass would add the wraps twice.
    long converted = n > 0 && wordKind && index->queryingType == 0
                         ? _INDEXconvertToGlobalOffsets(index, *hits, n)
                         : 0;
    if (converted < 0) {
        _INDEXfreeHitList(*hits, n);
        *hits = nullptr;
        return converted;
    }
    // An absent or empty word can still have variants, so only real failures skip this step.
    if (kind == INDEX_KIND_TEXT && !noVariants && n >= INDEX_LOOKUP_ABSENT) {
        IndexHitList variants;
        long v = _INDEXallHitsThatStripToSame(index, word, &variants);
        if (v < 0) {
            _INDEXfreeHitList(*hits, n);
            *hits = nullptr;
            return v;
        }
        if (v > 0)
            return join(index, hits, n > 0 ? n : 0, variants, v);
    }
    // Punctuation falls back to the text record only when its key is absent; an empty record stays
    // a result of 0.
    if (n == INDEX_LOOKUP_ABSENT && (kind == INDEX_KIND_PUNCT_BEFORE || kind == INDEX_KIND_PUNCT_AFTER))
        return _INDEXreadRecord(index, INDEX_KIND_TEXT, word, hits);
    return n;
}
