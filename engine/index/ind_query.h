/* Full-text queries over an open index (ind.h): a query text is parsed and evaluated into a
 * sorted hit list (_IndexQuery) that callers walk hit by hit, count per element, and combine
 * with other finished queries. A word hit is {element, word position of its first word,
 * length in words with punctuation flags}; an element hit as delivered is {element, 0, span},
 * the span counting the element and its descendants (0 when not stored).
 *
 * The parser and its tree are process-wide: one query at a time, on one thread. Destroying
 * any query also drops the tree of the last parse. */
#ifndef VORDIX_ENGINE_IND_QUERY_H
#define VORDIX_ENGINE_IND_QUERY_H

#include <stdint.h>

#include "engine/index/ind.h"
#pragma GCC visibility push(default)

/* Bits of the query status word. */
enum {
    INDEX_STATUS_STOPWORD = 0x1, /* a query word is a stop word (or a count of 0) */
    INDEX_STATUS_SYNTAX = 0x2, /* the text does not parse, or operands of the wrong kind */
    INDEX_STATUS_NOHITS = 0x4,
    INDEX_STATUS_NOMEMORY = 0x8,
    INDEX_STATUS_NOT_ELEMENT_LEFT = 0x10, /* left of "containing" is no element term */
    INDEX_STATUS_NOT_ELEMENT_RIGHT = 0x20, /* right of "inside" is no element term */
    INDEX_STATUS_DAMAGED = 0x40, /* the index is damaged where the query read it (reported) */
    INDEX_STATUS_ABORTED = 0x100,
    INDEX_STATUS_FREQUENCY = 0x200 /* frequency merges were used */
};

/* Flags in a hit's length: punctuation in front of its first word, behind its last. */
enum { INDEX_PUNCT_BEFORE = 0x20, INDEX_PUNCT_AFTER = 0x40 };

/* Kinds of INDEXmergeQuery. */
enum {
    INDEX_MERGE_INSIDE = 0,
    INDEX_MERGE_NOT_INSIDE = 1,
    INDEX_MERGE_CONTAINING = 2,
    INDEX_MERGE_NOT_CONTAINING = 3,
    INDEX_MERGE_OR = 4,
    INDEX_MERGE_AND = 5
};

/* Querying types. */
enum { INDEX_QUERY_OFFSETS = 0, INDEX_QUERY_FREQUENCIES = 1 };

/* One hit as the walks hand it to their caller, who owns the record. */
struct _IndexQueryFound {
    uint32_t startElement;
    uint32_t startOffset;
    uint32_t endElement;
    uint32_t endOffset;
    uint32_t lengthInfo;
    uint32_t punctFlags;
};

_IndexQuery* INDEXnewQuery(_Index* index, const char* text, int* status);
void INDEXdestroyQuery(_IndexQuery* query);
void INDEXsetQueryingType(_Index* index, int type);
void INDEXsetDistanceForAndSearch(_Index* index, int words);
void INDEXsetAccentOptions(_Index* index, int optionA, int optionB);

long INDEXgetTotalFreq(_IndexQuery* query);
/* Hits inside the element's subtree; -1 when every hit lies before the element. */
long INDEXgetFreq(_IndexQuery* query, unsigned long element);
int INDEXgetBooleanFreq(_IndexQuery* query, unsigned long element);

int INDEXsetSeq(_IndexQuery* query, _IndexQueryFound* found);
int INDEXnextSeq(_IndexQuery* query, _IndexQueryFound* found);
int INDEXprevSeq(_IndexQuery* query, _IndexQueryFound* found);
int INDEXsetRangeSeq(_IndexQuery* query, _IndexQueryFound* range);
int INDEXnextRangeSeq(_IndexQuery* query, _IndexQueryFound* range, _IndexQueryFound* found,
                      int ignored = 0);
int INDEXprevRangeSeq(_IndexQuery* query, _IndexQueryFound* range, _IndexQueryFound* found);

_IndexQuery* INDEXmergeQuery(_Index* index, _IndexQuery* first, _IndexQuery* second, int type,
                             int* status, int freeInputs);
_IndexQuery* INDEXbuildNewQuery(_Index* index, long n, const unsigned long* elements,
                                const int16_t* offsets, const int16_t* lengths);

/* The oldest modification time of the index directory's files; 0 when there are none. */
long INDEXtime(_Index* index);

/* Hit i of a query (for callers that read the list directly, such as the query tool). */
int INDEXgetHit(_IndexQuery* query, long i, uint32_t* element, uint32_t* offset, uint16_t* length);

#pragma GCC visibility pop
#endif
