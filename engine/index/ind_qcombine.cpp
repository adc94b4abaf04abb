/* Combining finished queries, queries made from element numbers, the query settings of an
 * index, and its age. */
#include "engine/index/ind_qeval.h"

#include "engine/base/os.h"
#include "engine/book/et.h"

#include "engine/base/path.h"

#include <stdio.h>

namespace {

// Joins two finished results into one, builds a query from given element numbers, and sets or
// reads a few values of an index. A merge first checks that the form of its operands suits the
// merge type, then works on the caller's queries or on copies of them. Element lists are turned
// into evaluation form where ranges are needed, and the pair goes to the shared merges, which own
// both from then on. Elements chosen by a containing merge get offset 0 again, and the result
// starts with its cursors rewound.
bool isElementResult(const _IndexQuery* q)
{
    return q->anyElement || (q->count > 0 && INDEXhit(q->hits, 0).offset == 0);
}

/* Delivered element hits (offset 0, span as length) into evaluation form (span as offset). */
void toEvaluationForm(_IndexQuery* q)
{
    // Hits already in evaluation form have length 1, so a second pass would replace every span by
    // 1.
    if (q->anyElement)
        return;
    for (long i = 0; i < q->count; i++) {
        _IndexHit& hit = INDEXhit(q->hits, i);
        // A delivered hit with length 5 becomes offset 5, length 1. A length of 0 gives offset 0,
        // for which _INDEXrangeEnd asks the book.
        hit.offset = hit.length;
        hit.length = 1;
    }
    q->anyElement = 1;
}

void toDeliveredForm(_IndexQuery* q)
{
    for (long i = 0; i < q->count; i++) {
        _IndexHit& hit = INDEXhit(q->hits, i);
        hit.length = (uint16_t)hit.offset;
        hit.offset = 0;
    }
}

} // namespace

_IndexQuery* INDEXmergeQuery(_Index* index, _IndexQuery* first, _IndexQuery* second, int type,
                             int* statusOut, int freeInputs)
{
    int ignored = 0;
    int* status = statusOut ? statusOut : &ignored;
    if (!index || !first || !second || !first->hits || !second->hits)
        return _INDEXdropOperands(first, second, freeInputs, INDEX_STATUS_NOHITS, status);
    if (type < INDEX_MERGE_INSIDE || type > INDEX_MERGE_AND)
        return _INDEXdropOperands(first, second, freeInputs, INDEX_STATUS_SYNTAX, status);
    // This and the next test rely on the order of the INDEX_MERGE constants: the inside pair
    // first, then the containing pair, then OR and AND.
    bool structural = type <= INDEX_MERGE_NOT_CONTAINING;
    _IndexQuery* elements = type <= INDEX_MERGE_NOT_INSIDE ? second : first;
    // A structural merge needs elements on its range side only; OR and AND need both sides to be
    // of the same form.
    if (structural ? !isElementResult(elements) : isElementResult(first) != isElementResult(second))
        return _INDEXdropOperands(first, second, freeInputs, INDEX_STATUS_SYNTAX, status);
    /* The caller's queries stay as they were unless they are given up. */
    _IndexQuery* a = freeInputs ? first : _INDEXqueryCopy(first);
    _IndexQuery* b = freeInputs ? second : _INDEXqueryCopy(second);
    // Reached only after a failed copy, since the inputs themselves were checked above. The copy
    // that did succeed is freed and the caller's queries stay.
    if (!a || !b)
        return _INDEXdropOperands(freeInputs ? nullptr : a, freeInputs ? nullptr : b, 1,
                                  INDEX_STATUS_NOMEMORY, status);
    _IndexQuery* result = nullptr;
    switch (type) {
    case INDEX_MERGE_INSIDE:
    case INDEX_MERGE_NOT_INSIDE:
        toEvaluationForm(b);
        result = _INDEXqueryMergeInside(index, a, b, type == INDEX_MERGE_NOT_INSIDE, 1, status);
        break;
    case INDEX_MERGE_CONTAINING:
    case INDEX_MERGE_NOT_CONTAINING:
        // The elements are the first operand here, but _INDEXqueryMergeContain takes the hits
        // first, hence the swapped arguments.
        toEvaluationForm(a);
        result =
            _INDEXqueryMergeContain(index, b, a, type == INDEX_MERGE_NOT_CONTAINING, 1, status);
        /* The elements leave as element hits again, so that walks read them as such. */
        if (result)
            toDeliveredForm(result);
        break;
    case INDEX_MERGE_OR:
        result = _INDEXqueryMergeOr(index, a, b, 1, status);
        break;
    default:
        result = _INDEXqueryMergeAnd(index, a, b, 0, 1, status);
        break;
    }
    if (!result) {
        *status |= INDEX_STATUS_NOHITS;
        return nullptr;
    }
    // A merge may hand back an operand, and a copy keeps its source's cursor, so the walk is reset
    // here.
    result->rangeStart = 0;
    result->rangeCursor = 0;
    result->cursor = 0;
    result->maxSpan = INDEX_SPAN_UNKNOWN;
    result->anyElement = 0;
    return result;
}

// Elements must come in ascending order, because they are written as given and the merges step
// through sorted lists. Without offsets and lengths the hits are delivered element hits; with
// offsets alone each length is 1.
_IndexQuery* INDEXbuildNewQuery(_Index* index, long n, const unsigned long* elements,
                                const int16_t* offsets, const int16_t* lengths)
{
    if (!index || n <= 0 || !elements)
        return nullptr;
    HitWriter w;
    if (!hitWriterOpen(&w, n))
        return nullptr;
    for (long i = 0; i < n; i++) {
        _IndexHit hit {(uint32_t)elements[i], offsets ? (uint32_t)(int32_t)offsets[i] : 0u, 1};
        if (lengths) {
            hit.length = (uint16_t)lengths[i];
        } else if (!offsets) {
            // Element 10 with a subtree ending at 14 gets span 5. A span of INDEX_SPAN_UNKNOWN or
            // more is stored as 0 and asked of the book later.
            uint32_t span = _INDEXsubtreeEnd(index, hit.element) - hit.element + 1;
            hit.length = (uint16_t)(span >= INDEX_SPAN_UNKNOWN ? 0 : span);
        }
        hitWriterPut(&w, hit);
    }
    int status = 0;
    _IndexQuery* q = hitWriterFinish(&w, index, &status);
    if (q)
        q->maxSpan = INDEX_SPAN_UNKNOWN;
    return q;
}

void INDEXsetQueryingType(_Index* index, int type)
{
    if (index)
        index->queryingType = type;
}

void INDEXsetDistanceForAndSearch(_Index* index, int words)
{
    // Values outside 1 to 200 are not clamped to the nearer end: 0 and 201 both give 20.
    if (index)
        index->andDistance = words >= 1 && words <= 200 ? words : 20;
}

void INDEXsetAccentOptions(_Index* index, int optionA, int optionB)
{
    if (!index)
        return;
    index->accentOptionA = (char)optionA;
    index->accentOptionB = (char)optionB;
}

long INDEXtime(_Index* index)
{
    if (!index || !index->path)
        return 0;
    DIR* dir = OSopenDirectory(index->path);
    if (!dir)
        return 0;
    long oldest = 0;
    bool any = false;
    for (const char* name = OSnextFile(dir, 0); name; name = OSnextFile(dir, 0)) {
        char path[PATH_BUFSIZE];
        int n = snprintf(path, sizeof path, "%s/%s", index->path, name);
        if (n < 0 || n >= (int)sizeof path)
            continue;
        long time = OSfileTime(path);
        // The first file's time is taken whatever it is; comparing with the initial 0 would keep 0
        // as the oldest. Times 500, 300 and 400 give 300, and an empty directory gives 0.
        if (!any || time < oldest)
            oldest = time;
        any = true;
    }
    OScloseDirectory(dir);
    return oldest;
}
