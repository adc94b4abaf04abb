/* Inside the query evaluation: the merges over hit lists and the helpers they share.
 *
 * Every merge takes its operands' results and owns them from then on: it frees what it does
 * not hand back when asked to (free), and it may shrink an operand in place and return it.
 * Outputs are sorted by element, then offset, as inputs are. A merge that finds nothing gives
 * none with status bit 4; no memory gives none with bit 8; an abort gives none with 0x100.
 * Results handed out by the evaluation are never shared: a subtree evaluated once for two
 * parents gives each a result of its own (the evaluation cache). */
#ifndef VORDIX_ENGINE_IND_QEVAL_H
#define VORDIX_ENGINE_IND_QEVAL_H

#include "engine/index/ind_private.h"
#include "engine/index/ind_qlang.h"
#include "engine/index/ind_query.h"

/* Evaluation span of element hits (kept in offset; length 1) and the delivered form. */
enum { INDEX_SPAN_UNKNOWN = 0x7FFF };

/* A word hit's length in words, without its punctuation flags. */
inline uint32_t hitLengthProper(uint16_t length)
{
    return length & ~(uint32_t)(INDEX_PUNCT_BEFORE | INDEX_PUNCT_AFTER);
}

/* Writing a new hit list of a known bound. */
struct HitWriter {
    IndexHitList list;
    long count;
    long capacity;
};
int hitWriterOpen(HitWriter* w, long capacity);
void hitWriterPut(HitWriter* w, const _IndexHit& hit);
/* The written hits as a new query (null and status bit 4 when none, bit 8 on failure). */
_IndexQuery* hitWriterFinish(HitWriter* w, _Index* index, int* status);
/* Shrinks the query to its first used hits in place; none (freed) when used is 0. */
_IndexQuery* _INDEXshrinkQuery(_IndexQuery* query, long used, int* status);

_IndexQuery* _INDEXqueryCopy(_IndexQuery* query);
/* A query made from a hit list (taken over) and its count. */
_IndexQuery* _INDEXqueryFromList(_Index* index, IndexHitList list, long count);
void _INDEXfreeQueryIf(_IndexQuery* query, int free);
/* Frees both operands when asked, adds the status bits and gives none. */
_IndexQuery* _INDEXdropOperands(_IndexQuery* a, _IndexQuery* b, int free, int bits, int* status);
/* One progress tick of a merge step; 1 when the query has been aborted. */
int _INDEXstepAborted(_Index* index);
long _INDEXbisect(IndexHitList hits, long count, uint32_t element, uint32_t offset);
/* The last element of an element hit's subtree, from its evaluation-form span. */
uint32_t _INDEXrangeEnd(_Index* index, const _IndexHit& hit);
uint32_t _INDEXsubtreeEnd(_Index* index, uint32_t element);

_IndexQuery* _INDEXevalQuery(_Index* index, LuqsNode* node, int entry, int* status);
/* Before an evaluation: counts the parents of shared subtrees. After one (or between the parts
 * of a virtual index): frees what the evaluation cache still holds. */
void _INDEXprepareTree(LuqsNode* root);
void _INDEXclearTreeCache(LuqsNode* root);

/* Word merges. */
_IndexQuery* _INDEXqueryMergeOr(_Index* index, _IndexQuery* a, _IndexQuery* b, int free,
                                int* status);
_IndexQuery* _INDEXqueryMergeAnd(_Index* index, _IndexQuery* a, _IndexQuery* b, int negated,
                                 int free, int* status);
_IndexQuery* _INDEXqueryMergeProximity(_Index* index, _IndexQuery* a, _IndexQuery* b, int distance,
                                       int order, int free, int negated, int* status);
int _INDEXqueryPossProxMatch(const _IndexHit& p, const _IndexHit& q, int distance, int order);
/* A without B: by element and offset for word lists, by element alone for element lists. */
_IndexQuery* _INDEXqueryMergeSubtract(_Index* index, _IndexQuery* a, _IndexQuery* b,
                                      int matchOffsets, int free, int* status);
_IndexQuery* _INDEXqueryMergeIntersect(_Index* index, _IndexQuery* a, _IndexQuery* b,
                                       int matchOffsets, int free, int* status);
_IndexQuery* _INDEXaddPuncToPhrLen(_IndexQuery* query, int flags);
_IndexQuery* _INDEXqueryRemoveDups(_IndexQuery* query);

/* The status bit of a failed lookup (INDEX_LOOKUP_*). */
int _INDEXlookupStatus(long result);
inline bool _INDEXisFrequencyQuery(const _Index* index)
{
    return index->queryingType != INDEX_QUERY_OFFSETS;
}
/* A word's postings, or a pattern's over the vocabulary when it holds a wildcard. */
long _INDEXlookupTerm(_Index* index, int kind, const char* text, IndexHitList* hits,
                      int noVariants);

/* Word terms. */
_IndexQuery* _INDEXsingleTerm(_Index* index, LuqsNode* phrase, int entry, int* status);
_IndexQuery* _INDEXphrase(_Index* index, LuqsNode* phrase, int* status);
long _INDEXregex(_Index* index, int kind, const char* pattern, const char* wildcard,
                 IndexHitList* hits);

/* Element merges. */
_IndexQuery* _INDEXqueryMergeInside(_Index* index, _IndexQuery* a, _IndexQuery* b, int negated,
                                    int free, int* status);
_IndexQuery* _INDEXqueryMergeContain(_Index* index, _IndexQuery* x, _IndexQuery* y, int negated,
                                     int free, int* status);
_IndexQuery* _INDEXqueryMergeDirectly(_Index* index, _IndexQuery* a, _IndexQuery* b, int inside,
                                      int negated, int* status);
_IndexQuery* _INDEXqueryMergeWith(_Index* index, _IndexQuery* elements, LuqsNode* test,
                                  int* status);
_IndexQuery* _INDEXqueryMergeFrequency(_Index* index, _IndexQuery* a, _IndexQuery* b, int rule,
                                       int* status);

#endif
