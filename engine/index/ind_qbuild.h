/* What the query grammar's actions call: the parse's state and the builders of tree nodes.
 * Private to the query parser (the grammar, the scanner and ind_qnode/ind_qnorm). */
#ifndef VORDIX_ENGINE_IND_QBUILD_H
#define VORDIX_ENGINE_IND_QBUILD_H

#include "engine/index/ind_qlang.h"

struct _Falloc;

/* How the text of a term is to be cut into a phrase. */
enum { LUQS_CUT_WORD = 0, LUQS_CUT_PATTERN = 1, LUQS_CUT_PUNCT = 2, LUQS_CUT_PUNCTPATTERN = 3 };

/* A term as the grammar passes it on: its text (in the arena) and how to cut it. Plain data, so
 * that the parser's stacks may be moved when they grow. */
typedef struct LuqsTerm {
    char* text;
    int cut;
} LuqsTerm;

/* One parse. The grammar sets failed (with flags for a failed type check) and aborts. */
typedef struct LuqsParse {
    struct _Falloc* arena;
    LuqsNode* root;
    int semanticFlags;
    int failed;
    void* scanner;
    int consumed; /* characters of the text the scanner has matched */
} LuqsParse;

/* Arena copies; null when the arena fails (the parse then fails). */
char* luqsCopy(LuqsParse* p, const char* text, int length);
char* luqsConcat(LuqsParse* p, const char* a, const char* b);
/* Lower-cases in place through the locale's table. */
char* luqsLower(char* text);

LuqsNode* luqsNewNode(LuqsParse* p, int kind, int resultKind);
LuqsNode* luqsNewTag(LuqsParse* p, const char* name, LuqsNode* conditions);
LuqsNode* luqsNewAttr(LuqsParse* p, const char* name, int negated, int op, LuqsNode* value);
LuqsNode* luqsNewLogical(LuqsParse* p, LuqsNode* first, LuqsNode* second, int op);
LuqsNode* luqsNewInteger(LuqsParse* p, int number);
/* A count as typed: its decimal value held in 16 bits (text that is no number counts 0). */
int luqsCount(const char* text);
/* A rel node after its type check (flags 16/32) and normalisation; none when the check fails. */
LuqsNode* luqsNewRel(LuqsParse* p, LuqsNode* left, LuqsNode* right, int relation, int negated);
/* A prox node; none unless both operands yield text hits. */
LuqsNode* luqsNewProx(LuqsParse* p, LuqsNode* left, LuqsNode* right, int distance, int wordsValue,
                      int order, int negated);
/* A logical node of two operands of the same result kind; none otherwise. */
LuqsNode* luqsNewChecked(LuqsParse* p, LuqsNode* first, LuqsNode* second, int op);

/* The phrase made from a term (none for an empty text, or one that cuts into too many
 * entries); a one-entry phrase of the term's text uncut for a value. */
LuqsNode* luqsPhraseFromTerm(LuqsParse* p, LuqsTerm term);
LuqsNode* luqsValuePhrase(LuqsParse* p, const char* text);
/* Joins next onto phrase; 0 when the entries would not fit. */
int luqsJoinPhrases(LuqsParse* p, LuqsNode* phrase, LuqsNode* next);
void luqsLowerPhrase(LuqsNode* phrase);

/* Adds conditions to a tag node; none when primary is no tag node. */
LuqsNode* luqsAddConditions(LuqsParse* p, LuqsNode* primary, LuqsNode* conditions);
/* The range test "lower < name < upper". */
LuqsNode* luqsRange(LuqsParse* p, LuqsNode* lower, const char* name, LuqsNode* upper);

/* Normalisation, in place; the node itself or its replacement. */
LuqsNode* luqsFix(LuqsParse* p, LuqsNode* node);
/* Recomputes a node's depth from its operands; 0 when the tree is too deep to accept. */
int luqsDepthOk(LuqsNode* node);
/* Sets a node's depth: one more than its deeper operand (either may be null). */
void luqsSetDepth(LuqsNode* node, const LuqsNode* a, const LuqsNode* b);

/* Scans and parses the text (generated scanner and parser): 0 when it parsed, else nonzero. */
int luqsScanParse(LuqsParse* p, const char* text);

#endif
