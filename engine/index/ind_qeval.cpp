/* Evaluating a query tree on an index, node by node and bottom up. A subtree that the
 * normalisation placed under several parents is evaluated once: the first evaluation keeps
 * its result and every parent gets a copy of its own, the last one the result itself. */
#include "engine/index/ind_qeval.h"

#include <string.h>

namespace {

/* Counts the parents of shared subtrees (refCount 0 marks them): 1 at the first visit, then
 * one more per further parent; unshared nodes keep -1. */
void countReferences(LuqsNode* node)
{
    if (!node)
        return;
    // A shared subtree seen before is only counted, not entered again. It will be evaluated once,
    // so its own operands must be counted once too.
    if (node->refCount > 0) {
        node->refCount++;
        return;
    }
    if (node->refCount == 0)
        node->refCount = 1;
    switch (node->kind) {
    case LUQS_REL:
        countReferences(node->u.rel.left);
        countReferences(node->u.rel.right);
        break;
    case LUQS_PROX:
        countReferences(node->u.prox.left);
        countReferences(node->u.prox.right);
        break;
    case LUQS_LOGICAL:
        countReferences(node->u.logical.first);
        countReferences(node->u.logical.second);
        break;
    default:
        break;
    }
}

// Calls visit on both operands of a two-sided node, null ones included. The conditions of a
// LUQS_TAG node are not visited, just as countReferences does not count them.
template <typename Visit>
void eachOperand(LuqsNode* node, Visit visit)
{
    switch (node->kind) {
    case LUQS_REL:
        visit(node->u.rel.left);
        visit(node->u.rel.right);
        break;
    case LUQS_PROX:
        visit(node->u.prox.left);
        visit(node->u.prox.right);
        break;
    case LUQS_LOGICAL:
        visit(node->u.logical.first);
        visit(node->u.logical.second);
        break;
    default:
        break;
    }
}

/* Empties the evaluation cache (results no parent took are freed). */
void clearCache(LuqsNode* node)
{
    if (!node)
        return;
    // A shared node is reached once per parent. Resetting the pointer and the state below makes
    // the later visits find nothing to free.
    if (node->cacheState == LUQS_CACHED)
        _INDEXdestroyQuery(node->cachedResult);
    node->cachedResult = nullptr;
    node->cacheState = LUQS_UNCACHED;
    // The reference counts stay untouched, so the same tree can be evaluated again without a new
    // count.
    eachOperand(node, clearCache);
}

_IndexQuery* takeCached(LuqsNode* node, int* status)
{
    // An earlier evaluation without a result, or a result already handed to its last parent, gives
    // none and adds no status bit.
    if (node->cacheState != LUQS_CACHED)
        return nullptr;
    // With two parents usesLeft starts at 2: the first call leaves 1 and gets a copy, the second
    // leaves 0 and gets the result itself.
    if (--node->usesLeft <= 0) {
        _IndexQuery* last = node->cachedResult;
        node->cachedResult = nullptr;
        node->cacheState = LUQS_CACHED_NONE;
        return last;
    }
    _IndexQuery* copy = _INDEXqueryCopy(node->cachedResult);
    if (!copy)
        *status |= INDEX_STATUS_NOMEMORY;
    return copy;
}

// Looks up the elements of a tag and narrows them by its conditions, if it has any. The result is
// the caller's to free.
_IndexQuery* elementHits(_Index* index, LuqsNode* node, int* status)
{
    const char* name = node->u.tag.name;
    LuqsNode* test = node->u.tag.conditions;
    _IndexQuery* elements = _INDEXqueryNew(index);
    if (!elements) {
        *status |= INDEX_STATUS_NOMEMORY;
        return nullptr;
    }
    bool any = strcmp(name, "*") == 0;
    elements->anyElement = any;
    // For "*" with conditions the list stays empty and only anyElement tells the merge that every
    // element qualifies. An is-null test is the exception and still looks the list up.
    bool onlyConditions =
        any && test && !(test->kind == LUQS_ATTRMATCH && test->u.attr.op == LUQS_ISNULL);
    if (!onlyConditions) {
        IndexHitList hits = nullptr;
        long n = _INDEXlookupTerm(index, INDEX_KIND_ELEMENT, name, &hits, 1);
        if (n <= 0) {
            _INDEXdestroyQuery(elements);
            *status |= n == 0 ? INDEX_STATUS_NOHITS : _INDEXlookupStatus(n);
            return nullptr;
        }
        elements->hits = hits;
        elements->count = n;
    }
    if (!test)
        return elements;
    /* The with-merge keeps an any-element list for this caller to free. */
    _IndexQuery* result = _INDEXqueryMergeWith(index, elements, test, status);
    if (any)
        _INDEXdestroyQuery(elements);
    return result;
}

_IndexQuery* phraseHits(_Index* index, LuqsNode* node, int entry, int* status)
{
    int count = node->u.phrase.count;
    // An empty phrase has no word to look up and counts as finding nothing.
    if (count == 0) {
        *status |= INDEX_STATUS_NOHITS;
        return nullptr;
    }
    if (count == 1)
        return _INDEXsingleTerm(index, node, entry < count ? entry : 0, status);
    return _INDEXphrase(index, node, status);
}

/* Evaluates both operands; none for either when the query was aborted on the way. */
bool operands(_Index* index, LuqsNode* a, LuqsNode* b, _IndexQuery** ra, _IndexQuery** rb,
              int* status)
{
    *ra = _INDEXevalQuery(index, a, 0, status);
    // After an abort in the first operand the second is not evaluated, and rb keeps its value.
    // Callers must therefore start both pointers at null, since both are passed on for freeing
    // below.
    if (!(*status & INDEX_STATUS_ABORTED))
        *rb = _INDEXevalQuery(index, b, 0, status);
    if (*status & INDEX_STATUS_ABORTED) {
        _INDEXdestroyQuery(*ra);
        _INDEXdestroyQuery(*rb);
        return false;
    }
    return true;
}

_IndexQuery* frequencyMerge(_Index* index, _IndexQuery* a, _IndexQuery* b, int rule, int* status)
{
    *status |= INDEX_STATUS_FREQUENCY;
    return _INDEXqueryMergeFrequency(index, a, b, rule, status);
}

_IndexQuery* logicalHits(_Index* index, LuqsNode* node, int* status)
{
    _IndexQuery *a = nullptr, *b = nullptr;
    if (!operands(index, node->u.logical.first, node->u.logical.second, &a, &b, status))
        return nullptr;
    LuqsNode* second = node->u.logical.second;
    switch (node->u.logical.op) {
    // OR is chosen before the frequency test, so it uses the same merge for every querying type.
    case LUQS_OR_OP:
        return _INDEXqueryMergeOr(index, a, b, 1, status);
    case LUQS_AND_OP:
        // Rule 0 takes the smaller of the two counts, or the larger when one of them is 0.
        if (_INDEXisFrequencyQuery(index))
            return frequencyMerge(index, a, b, 0, status);
        // A negated phrase as second operand turns the merge into an AND NOT; the phrase was
        // evaluated like any other before this.
        return _INDEXqueryMergeAnd(
            index, a, b, second && second->kind == LUQS_PHRASE && second->u.phrase.negated, 1,
            status);
    case LUQS_ELEMENT_AND_OP: {
        _IndexQuery* both = _INDEXqueryMergeIntersect(index, a, b, 0, 1, status);
        // An operand may have set the no-hits bit on the way, which must not remain beside a real
        // result.
        if (both)
            *status &= ~INDEX_STATUS_NOHITS;
        return both;
    }
    default:
        _INDEXdestroyQuery(a);
        _INDEXdestroyQuery(b);
        return nullptr;
    }
}

_IndexQuery* relHits(_Index* index, LuqsNode* node, int* status)
{
    _IndexQuery *a = nullptr, *b = nullptr;
    if (!operands(index, node->u.rel.left, node->u.rel.right, &a, &b, status))
        return nullptr;
    // Rule 3 keeps the counts of the left side for elements found on both sides. The relation and
    // its negation play no part in this mode.
    if (_INDEXisFrequencyQuery(index))
        return frequencyMerge(index, a, b, 3, status);
    int negated = node->u.rel.negated;
    switch (node->u.rel.relation) {
    case LUQS_CONTAINING:
        // The right operand holds the hits and the left one the elements, so they are passed in
        // swapped order.
        return _INDEXqueryMergeContain(index, b, a, negated, 1, status);
    case LUQS_DIRECTLY_CONTAINING:
        return _INDEXqueryMergeDirectly(index, a, b, 0, negated, status);
    case LUQS_INSIDE:
        return _INDEXqueryMergeInside(index, a, b, negated, 1, status);
    default:
        return _INDEXqueryMergeDirectly(index, a, b, 1, negated, status);
    }
}

_IndexQuery* proxHits(_Index* index, LuqsNode* node, int* status)
{
    _IndexQuery *a = nullptr, *b = nullptr;
    if (!operands(index, node->u.prox.left, node->u.prox.right, &a, &b, status))
        return nullptr;
    // Frequency hits carry counts and no word positions, so distance and order cannot be tested;
    // the counts are combined as for AND.
    if (_INDEXisFrequencyQuery(index))
        return frequencyMerge(index, a, b, 0, status);
    return _INDEXqueryMergeProximity(index, a, b, node->u.prox.distance, node->u.prox.order, 1,
                                     node->u.prox.negated, status);
}

_IndexQuery* evalKind(_Index* index, LuqsNode* node, int entry, int* status)
{
    switch (node->kind) {
    case LUQS_TAG:
        return elementHits(index, node, status);
    case LUQS_PHRASE:
        return phraseHits(index, node, entry, status);
    case LUQS_LOGICAL:
        return logicalHits(index, node, status);
    case LUQS_REL:
        return relHits(index, node, status);
    case LUQS_PROX:
        return proxHits(index, node, status);
    // Other kinds, such as LUQS_ATTRMATCH, give none and set no status bit; attribute tests are
    // handled through the conditions of a tag.
    default:
        return nullptr;
    }
}

} // namespace

// The recursive entry for every operand. It answers from the cache if the node has been evaluated,
// and otherwise evaluates by kind and stores the result when several parents share it. The tree
// must have been counted by _INDEXprepareTree first, and the cache cleared before the tree is
// evaluated again, or nodes already used up would give none.
_IndexQuery* _INDEXevalQuery(_Index* index, LuqsNode* node, int entry, int* status)
{
    if (!node)
        return nullptr;
    if (node->cacheState != LUQS_UNCACHED)
        return takeCached(node, status);
    _IndexQuery* result = evalKind(index, node, entry, status);
    // Unshared nodes have -1 and a subtree with a single parent has 1, so neither needs the cache.
    if (node->refCount <= 1)
        return result;
    node->cachedResult = result;
    node->cacheState = result ? LUQS_CACHED : LUQS_CACHED_NONE;
    // The count includes the parent asking now, whose share is taken by the call that follows.
    node->usesLeft = node->refCount;
    return takeCached(node, status);
}

// Meant to run once per tree: a second walk would raise a count of 2 to 4, and the cached result
// would wait for the clearing instead of going to its last parent.
void _INDEXprepareTree(LuqsNode* root)
{
    countReferences(root);
}

// Needed after an abort too, when some parents never came for their share of a cached result.
void _INDEXclearTreeCache(LuqsNode* root)
{
    clearCache(root);
}
