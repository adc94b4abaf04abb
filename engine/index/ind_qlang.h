/* The full-text query language inside the index module: the query tree that a parse builds,
 * the keyword table, and the parser entry points that the evaluation calls.
 *
 * Invariants:
 *  - One parse at a time. The tree of the last parse lives in one process-wide arena, cleared
 *    by the next parse and destroyed by _INDEX_LUQScleanup; nodes are never freed one by one.
 *  - A node's refCount is -1 when made; the normalisation sets 0 on a subtree that it hangs
 *    under two parents, and the evaluation counts the references of those subtrees.
 *  - A phrase node never holds more than INDEX_PHRASE_MAX entries.
 * Not for use outside engine/index. */
#ifndef VORDIX_ENGINE_IND_QLANG_H
#define VORDIX_ENGINE_IND_QLANG_H

#include <stdint.h>
#pragma GCC visibility push(default)

struct _IndexQuery;

enum {
    INDEX_PHRASE_MAX = 20, /* entries of one phrase node */
    INDEX_QWORD_MAX = 255, /* longest word of a phrase entry */
    INDEX_QPUNCT_MAX = 15, /* longest punctuation before or after a word */
    INDEX_QQUOTED_MAX = 256, /* characters of a quoted text that count, quotes included */
    INDEX_QKEYWORD_MAX = 63, /* a longer word is never a keyword */
    INDEX_QTOKEN_MAX = 16380, /* longest token the scanner accepts */
    INDEX_QDEPTH_MAX = 2000 /* deepest tree a parse may build; deeper queries are refused */
};

/* Token numbers of the scanner. */
enum {
    LUQS_OR = 257,
    LUQS_AND = 258,
    LUQS_NOT = 259,
    LUQS_WITH = 260,
    LUQS_IN = 261,
    LUQS_NULL = 263,
    LUQS_WITHIN = 264,
    LUQS_CONT = 265,
    LUQS_DIRECTLY = 267,
    LUQS_BEFORE = 268,
    LUQS_AFTER = 269,
    LUQS_OF = 270,
    LUQS_WORDS = 271
};

/* Node kinds. */
enum {
    LUQS_TAG = 0,
    LUQS_ATTRMATCH = 1,
    LUQS_REL = 2,
    LUQS_PROX = 3,
    LUQS_PHRASE = 4,
    LUQS_INTEGER = 5,
    LUQS_LOGICAL = 6
};
/* What a node's evaluation yields. */
enum { LUQS_TEXT = 0, LUQS_ELEMENTS = 1, LUQS_ATTRTEST = 2, LUQS_NUMBER = 3 };
/* Relations of a rel node. */
enum {
    LUQS_CONTAINING = 0,
    LUQS_DIRECTLY_CONTAINING = 1,
    LUQS_INSIDE = 2,
    LUQS_DIRECTLY_INSIDE = 3
};
/* Orders of a prox node. */
enum { LUQS_BEFORE_ORDER = 0, LUQS_AFTER_ORDER = 1, LUQS_EITHER_ORDER = 2, LUQS_EXACT_ORDER = 3 };
/* Operators of a logical node. */
enum { LUQS_AND_OP = 0, LUQS_OR_OP = 1, LUQS_ELEMENT_AND_OP = 3 };
/* Operators of an attrmatch node. */
enum {
    LUQS_EQ = 0,
    LUQS_TOKEN283 = 1,
    LUQS_ISNULL = 3,
    LUQS_LT = 4,
    LUQS_GT = 5,
    LUQS_LE = 6,
    LUQS_GE = 7
};
/* Semantic flags that a parse hands back (they are also query status bits). */
enum { LUQS_LEFT_NOT_ELEMENTS = 16, LUQS_RIGHT_NOT_ELEMENTS = 32 };

/* The evaluation cache of a node: none yet, a result, or the record that there was none. */
enum { LUQS_UNCACHED = 0, LUQS_CACHED = 1, LUQS_CACHED_NONE = 2 };

typedef struct LuqsNode LuqsNode;

struct LuqsNode {
    int kind;
    int resultKind;
    unsigned char keepTogether;
    int refCount;
    int cacheState;
    struct _IndexQuery* cachedResult;
    int usesLeft; /* parents still to be served from the cache in this evaluation */
    int depth; /* 1 for a leaf, else 1 + the deepest operand */
    union {
        struct {
            const char* name;
            LuqsNode* conditions;
        } tag;
        struct {
            const char* name;
            unsigned char negated;
            int op;
            LuqsNode* value;
        } attr;
        struct {
            LuqsNode* left;
            LuqsNode* right;
            int relation;
            unsigned char negated;
        } rel;
        struct {
            LuqsNode* left;
            LuqsNode* right;
            int16_t distance;
            int order;
            int wordsValue;
            unsigned char negated;
        } prox;
        struct {
            int count;
            const char* words[INDEX_PHRASE_MAX];
            const char* before[INDEX_PHRASE_MAX];
            const char* after[INDEX_PHRASE_MAX];
            unsigned char negated;
        } phrase;
        struct {
            int16_t number;
        } integer;
        struct {
            LuqsNode* first;
            LuqsNode* second;
            int op;
        } logical;
    } u;
};

/* Keyword table: one reference per open index. A null data directory uses the built-in
 * texts only. */
void _INDEX_LUQSinitKeywords(const char* dataDirectory, void* ignored1 = nullptr,
                             void* ignored2 = nullptr);
void _INDEX_LUQScleanKeywords(void);
/* The token number of a bare word (lower-cased, at most INDEX_QKEYWORD_MAX characters), or 0
 * when it is no keyword or no table is loaded. */
int _INDEX_LUQSkeyword(const char* word);

/* Parses the text into a tree in the parse arena; none on a syntax error or a failed check,
 * with the semantic flags (0, 16 or 32) in semanticFlags. elementResult is 1 when the root
 * yields elements. */
LuqsNode* _INDEX_LUQSparse(const char* dataDirectory, const char* text, int* semanticFlags,
                           int* elementResult);
void _INDEX_LUQScleanup(void);
/* Characters of the query text that the scanner has read in the last parse. */
int _INDEX_LUQSinqErrorLocation(void);

/* The tree as one line of text, for tests and the query tool: phrases in double quotes, with
 * punctuation around a word as P|word|Q; tags in angle brackets; operators in parentheses; a
 * shared subtree marked "@". Cut at size - 1 characters; returns the buffer. */
char* _INDEX_LUQSformat(const LuqsNode* node, char* buffer, int size);

#pragma GCC visibility pop
#endif
