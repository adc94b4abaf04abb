/* Running a query text on an index: parse, evaluate (part by part for a book made of
 * sub-documents), and deliver the hit list. */
#include "engine/index/ind_qeval.h"

#include "engine/base/os.h"
#include "engine/book/et.h"

namespace {

/* A negated phrase means something only as the right operand of "and" (and of "containing",
 * where the normalisation has moved the negation onto the relation). Anywhere else the query
 * is refused rather than run as if the "not" were not there. */
bool negationsHaveMeaning(const LuqsNode* node, bool mayBeNegated)
{
    if (!node)
        return true;
    switch (node->kind) {
    case LUQS_PHRASE:
        return !node->u.phrase.negated || mayBeNegated;
    case LUQS_LOGICAL:
        return negationsHaveMeaning(node->u.logical.first, false) &&
               negationsHaveMeaning(node->u.logical.second, node->u.logical.op == LUQS_AND_OP);
    case LUQS_REL:
        return negationsHaveMeaning(node->u.rel.left, false) &&
               negationsHaveMeaning(node->u.rel.right, false);
    case LUQS_PROX:
        return negationsHaveMeaning(node->u.prox.left, false) &&
               negationsHaveMeaning(node->u.prox.right, false);
    default:
        return true;
    }
}

/* A part's progress ticks reach the host's callback with the handle the host knows, and an
 * abort of that handle stops the part. */
void partProgress(_Index* part, void* data)
{
    _Index* whole = (_Index*)data;
    if (whole->processingCallback)
        whole->processingCallback(whole, whole->callbackData);
    if (whole->abortFlag)
        part->abortFlag = 1;
}

/* One part of a virtual index, opened read-only for this query and closed after it. */
_IndexQuery* evaluatePart(_Index* whole, _Index* part, LuqsNode* root, int* status)
{
    _Index* open = INDEXnew(whole->dataDirectory, part->path, INDEX_QUERY, part->book);
    if (!open)
        return nullptr;
    open->andDistance = whole->andDistance;
    open->accentOptionA = whole->accentOptionA;
    open->accentOptionB = whole->accentOptionB;
    open->queryingType = whole->queryingType;
    INDEXsetProcessingCallback(open, partProgress, whole);
    _INDEXclearTreeCache(root);
    _IndexQuery* result = _INDEXevalQuery(open, root, 0, status);
    _INDEXclearTreeCache(root);
    for (long i = 0; result && i < result->count; i++) {
        _IndexHit& hit = INDEXhit(result->hits, i);
        EtElement mapped = 0;
        if (ETmapToVirtual(part->book, hit.element, whole->book, &mapped))
            hit.element = mapped;
    }
    if (open->abortFlag)
        whole->abortFlag = 1;
    if (result)
        result->index = whole;
    INDEXdestroy(open);
    return result;
}

/* All parts' hits, part after part, in one list. */
_IndexQuery* evaluateVirtual(_Index* whole, LuqsNode* root, int* status)
{
    _IndexQuery* joined = nullptr;
    long total = 0;
    _IndexQuery** results =
        (_IndexQuery**)OScalloc(sizeof(_IndexQuery*) * (size_t)whole->partCount);
    if (!results) {
        *status |= INDEX_STATUS_NOMEMORY;
        return nullptr;
    }
    for (int i = 0; i < whole->partCount && !whole->abortFlag; i++) {
        results[i] = evaluatePart(whole, whole->parts[i], root, status);
        total += results[i] ? results[i]->count : 0;
    }
    if (total > 0 && !whole->abortFlag) {
        HitWriter w;
        if (hitWriterOpen(&w, total)) {
            for (int i = 0; i < whole->partCount; i++)
                for (long h = 0; results[i] && h < results[i]->count; h++)
                    hitWriterPut(&w, INDEXhit(results[i]->hits, h));
            *status &= ~INDEX_STATUS_NOHITS;
            joined = hitWriterFinish(&w, whole, status);
        } else {
            *status |= INDEX_STATUS_NOMEMORY;
        }
    }
    for (int i = 0; i < whole->partCount; i++)
        _INDEXdestroyQuery(results[i]);
    OSfree(results);
    return joined;
}

/* Element results leave in delivered form: offset 0, the span as length. */
void deliver(_IndexQuery* result, bool elements)
{
    result->maxSpan = 1;
    if (elements) {
        int largest = 0;
        for (long i = 0; i < result->count; i++) {
            _IndexHit& hit = INDEXhit(result->hits, i);
            uint32_t span = hit.offset;
            hit.length = (uint16_t)span;
            hit.offset = 0;
            if (span == 0 || span >= INDEX_SPAN_UNKNOWN)
                largest = INDEX_SPAN_UNKNOWN;
            else if (largest != INDEX_SPAN_UNKNOWN && (int)span > largest)
                largest = (int)span;
        }
        result->maxSpan = largest;
    }
    result->rangeStart = 0;
    result->rangeCursor = 0;
    result->cursor = 0;
}

} // namespace

_IndexQuery* INDEXnewQuery(_Index* index, const char* text, int* statusOut)
{
    int ignored = 0;
    int* status = statusOut ? statusOut : &ignored;
    if (!index)
        return nullptr;
    if (!text) {
        *status |= INDEX_STATUS_NOHITS;
        return nullptr;
    }
    index->abortFlag = 0;
    index->callbackCounter = INDEX_CALLBACK_TICKS;
    index->queryState = 0;
    int flags = 0, elements = 0;
    LuqsNode* root = _INDEX_LUQSparse(index->dataDirectory, text, &flags, &elements);
    *status = flags;
    if (!root || !negationsHaveMeaning(root, false)) {
        *status |= INDEX_STATUS_SYNTAX;
        return nullptr;
    }
    _INDEXprepareTree(root);
    _IndexQuery* result = index->parts ? evaluateVirtual(index, root, status)
                                       : _INDEXevalQuery(index, root, 0, status);
    _INDEXclearTreeCache(root);
    if (index->processingCallback)
        index->processingCallback(index, index->callbackData);
    if (index->abortFlag) {
        _INDEXdestroyQuery(result);
        *status = INDEX_STATUS_ABORTED;
        return nullptr;
    }
    if (result)
        deliver(result, elements != 0);
    return result;
}

void INDEXdestroyQuery(_IndexQuery* query)
{
    if (query)
        _INDEXdestroyQuery(query);
    _INDEX_LUQScleanup();
}
