/* Builders of query-tree nodes for the grammar's actions, with the type checks that reject a
 * query while it is parsed. Every node and text lives in the parse arena. */
#include "engine/index/ind_qbuild.h"

#include "engine/base/fal.h"
#include "engine/base/str.h"
#include "engine/base/utlword.h"

#include <stdlib.h>
#include <string.h>

// Copies length bytes and adds the terminator itself, so text may point into the middle of a
// longer buffer. A failed allocation sets p->failed, and no builder here clears that flag again.
char* luqsCopy(LuqsParse* p, const char* text, int length)
{
    char* copy = (char*)FALLOCalloc(p->arena, length + 1, 0);
    if (!copy) {
        p->failed = 1;
        return nullptr;
    }
    memcpy(copy, text, (size_t)length);
    copy[length] = '\0';
    return copy;
}

// A null operand counts as a failure, not as an empty text, so a copy that failed earlier is not
// hidden by the join. The limit of 16380 characters also keeps the size within the int that the
// arena call takes.
char* luqsConcat(LuqsParse* p, const char* a, const char* b)
{
    if (!a || !b) {
        p->failed = 1;
        return nullptr;
    }
    size_t la = strlen(a), lb = strlen(b);
    if (la + lb > INDEX_QTOKEN_MAX) {
        p->failed = 1;
        return nullptr;
    }
    char* out = (char*)FALLOCalloc(p->arena, (int)(la + lb + 1), 0);
    if (!out) {
        p->failed = 1;
        return nullptr;
    }
    memcpy(out, a, la);
    // The extra byte brings over the terminator of b.
    memcpy(out + la, b, lb + 1);
    return out;
}

// Null passes through, so phrase entries without a word can be handed in unchecked.
char* luqsLower(char* text)
{
    return text ? strxlate(strXtab_lower, text) : nullptr;
}

LuqsNode* luqsNewNode(LuqsParse* p, int kind, int resultKind)
{
    LuqsNode* node = (LuqsNode*)FALLOCalloc(p->arena, (int)sizeof(LuqsNode), 1);
    if (!node) {
        p->failed = 1;
        return nullptr;
    }
    node->kind = kind;
    node->resultKind = resultKind;
    node->refCount = -1;
    // Right for a leaf only. A builder that hangs operands below the node must call luqsSetDepth
    // afterwards, or the limit check in luqsFix measures too little.
    node->depth = 1;
    return node;
}

static int depthOf(const LuqsNode* node)
{
    return node ? node->depth : 0;
}

// Looks only at the direct operands, so their own depths must be final by now. A missing operand
// counts as 0: depths 3 and 5 give 6, one operand of depth 3 gives 4, and none gives 1.
void luqsSetDepth(LuqsNode* node, const LuqsNode* a, const LuqsNode* b)
{
    int deeper = depthOf(a) > depthOf(b) ? depthOf(a) : depthOf(b);
    node->depth = deeper + 1;
}

// A depth of exactly 2000 still passes, and so does null, which has no depth to measure.
int luqsDepthOk(LuqsNode* node)
{
    return !node || node->depth <= INDEX_QDEPTH_MAX;
}

// Does not normalise: logical conditions stay under the tag until luqsFix runs on it, as fixTag
// does for the halves it builds.
LuqsNode* luqsNewTag(LuqsParse* p, const char* name, LuqsNode* conditions)
{
    LuqsNode* node = luqsNewNode(p, LUQS_TAG, LUQS_ELEMENTS);
    if (!node)
        return nullptr;
    node->u.tag.name = name;
    node->u.tag.conditions = conditions;
    luqsSetDepth(node, conditions, nullptr);
    return node;
}

LuqsNode* luqsNewAttr(LuqsParse* p, const char* name, int negated, int op, LuqsNode* value)
{
    LuqsNode* node = luqsNewNode(p, LUQS_ATTRMATCH, LUQS_ATTRTEST);
    if (!node)
        return nullptr;
    node->u.attr.name = name;
    node->u.attr.negated = (unsigned char)negated;
    node->u.attr.op = op;
    node->u.attr.value = value;
    luqsSetDepth(node, value, nullptr);
    return node;
}

LuqsNode* luqsNewLogical(LuqsParse* p, LuqsNode* first, LuqsNode* second, int op)
{
    // The first operand decides the kind and the second stands in when the first is null. The two
    // are not compared here; luqsNewChecked does that before it calls.
    int kind = first ? first->resultKind : second ? second->resultKind : LUQS_ATTRTEST;
    LuqsNode* node = luqsNewNode(p, LUQS_LOGICAL, kind);
    if (!node)
        return nullptr;
    node->u.logical.first = first;
    node->u.logical.second = second;
    node->u.logical.op = op;
    luqsSetDepth(node, first, second);
    return node;
}

LuqsNode* luqsNewInteger(LuqsParse* p, int number)
{
    LuqsNode* node = luqsNewNode(p, LUQS_INTEGER, LUQS_NUMBER);
    if (node)
        node->u.integer.number = (int16_t)number;
    return node;
}

int luqsCount(const char* text)
{
    long value = text ? strtol(text, nullptr, 10) : 0;
    // Keeps the low 16 bits as a signed number, the width of the node's fields: 70000 becomes 4464
    // and 40000 becomes -25536. Null or a text without leading digits gives 0.
    return (int16_t)(uint16_t)(unsigned long)value;
}

// Operands of different kinds are refused because the logical node is labelled with the first
// operand's kind alone, which would be wrong for the second.
LuqsNode* luqsNewChecked(LuqsParse* p, LuqsNode* first, LuqsNode* second, int op)
{
    if (!first || !second || first->resultKind != second->resultKind) {
        p->failed = 1;
        return nullptr;
    }
    return luqsNewLogical(p, first, second, op);
}

LuqsNode* luqsNewRel(LuqsParse* p, LuqsNode* left, LuqsNode* right, int relation, int negated)
{
    if (!left || !right) {
        p->failed = 1;
        return nullptr;
    }
    // The side that acts as the container must yield elements: the left one for containing, the
    // right one for inside.
    if (relation == LUQS_CONTAINING && left->resultKind != LUQS_ELEMENTS)
        p->semanticFlags |= LUQS_LEFT_NOT_ELEMENTS;
    if (relation == LUQS_INSIDE && right->resultKind != LUQS_ELEMENTS)
        p->semanticFlags |= LUQS_RIGHT_NOT_ELEMENTS;
    // The flags belong to the parse, not to this node, so one raised by an earlier relation
    // refuses this one too.
    if (p->semanticFlags) {
        p->failed = 1;
        return nullptr;
    }
    // A relation yields what its left operand yields: text inside an element is still text.
    LuqsNode* node = luqsNewNode(p, LUQS_REL, left->resultKind);
    if (!node)
        return nullptr;
    node->u.rel.left = left;
    node->u.rel.right = right;
    node->u.rel.relation = relation;
    node->u.rel.negated = (unsigned char)negated;
    luqsSetDepth(node, left, right);
    // The fix may turn this same node into a logical one, so its operands and depth have to be
    // complete before the call.
    return luqsFix(p, node);
}

LuqsNode* luqsNewProx(LuqsParse* p, LuqsNode* left, LuqsNode* right, int distance, int wordsValue,
                      int order, int negated)
{
    if (!left || !right || left->resultKind != LUQS_TEXT || right->resultKind != LUQS_TEXT) {
        p->failed = 1;
        return nullptr;
    }
    LuqsNode* node = luqsNewNode(p, LUQS_PROX, LUQS_TEXT);
    if (!node)
        return nullptr;
    node->u.prox.left = left;
    node->u.prox.right = right;
    node->u.prox.distance = (int16_t)distance;
    node->u.prox.order = order;
    node->u.prox.wordsValue = wordsValue;
    node->u.prox.negated = (unsigned char)negated;
    luqsSetDepth(node, left, right);
    return node;
}

/* An arena copy, or none for an empty text. */
static const char* copyOrNone(LuqsParse* p, const char* text)
{
    return *text ? luqsCopy(p, text, (int)strlen(text)) : nullptr;
}

// Empty texts are stored as null, and luqsJoinPhrases relies on that to recognise an entry without
// a word. The result is 0 both for a full phrase and for a failed copy, but only the failed copy
// has set p->failed.
static int addEntry(LuqsParse* p, LuqsNode* phrase, const char* word, const char* before,
                    const char* after)
{
    int i = phrase->u.phrase.count;
    if (i >= INDEX_PHRASE_MAX)
        return 0;
    phrase->u.phrase.words[i] = copyOrNone(p, word);
    phrase->u.phrase.before[i] = copyOrNone(p, before);
    phrase->u.phrase.after[i] = copyOrNone(p, after);
    phrase->u.phrase.count = i + 1;
    return !p->failed;
}

/* Cuts a word text by the locale's classes: punctuation in front, the word, punctuation
 * behind. Text that holds punctuation only becomes one entry without a word. */
static int cutText(LuqsParse* p, LuqsNode* phrase, const char* text)
{
    char word[INDEX_QWORD_MAX + 1], before[INDEX_QPUNCT_MAX + 1], after[INDEX_QPUNCT_MAX + 1];
    const char* at = UTILgetNextWordAndPunc(text, word, sizeof word, before, after, sizeof before);
    if (!at)
        return addEntry(p, phrase, "", text, "");
    // The first call was given the text; the later ones pass null to continue behind the last
    // word. A 21st word finds the phrase full and ends the cut with 0.
    for (; at;
         at = UTILgetNextWordAndPunc(nullptr, word, sizeof word, before, after, sizeof before))
        if (!addEntry(p, phrase, word, before, after))
            return 0;
    return 1;
}

static void cutPunct(const char* text, char* out)
{
    // strncpy writes no terminator when the text has 15 characters or more, so the next line adds
    // it. The buffer must hold 16 bytes.
    strncpy(out, text, INDEX_QPUNCT_MAX);
    out[INDEX_QPUNCT_MAX] = '\0';
}

LuqsNode* luqsPhraseFromTerm(LuqsParse* p, LuqsTerm term)
{
    /* An empty quoted text makes no term: the query is refused rather than guessed at. */
    if (!term.text || !*term.text) {
        p->failed = 1;
        return nullptr;
    }
    LuqsNode* phrase = luqsNewNode(p, LUQS_PHRASE, LUQS_TEXT);
    if (!phrase)
        return nullptr;
    char punct[INDEX_QPUNCT_MAX + 1];
    int ok = 1;
    // Patterns are stored whole, as a word or as punctuation. Plain punctuation is cut to 15
    // characters, and other terms may become several entries.
    switch (term.cut) {
    case LUQS_CUT_PATTERN:
        ok = addEntry(p, phrase, term.text, "", "");
        break;
    case LUQS_CUT_PUNCTPATTERN:
        ok = addEntry(p, phrase, "", term.text, "");
        break;
    case LUQS_CUT_PUNCT:
        cutPunct(term.text, punct);
        ok = addEntry(p, phrase, "", punct, "");
        break;
    default:
        ok = cutText(p, phrase, term.text);
    }
    if (!ok) {
        // Needed for a phrase that ran full, since addEntry reports that without setting the flag.
        p->failed = 1;
        return nullptr;
    }
    return phrase;
}

// Keeps the pointer instead of a copy, so text must live as long as the tree. It becomes a single
// entry, with its spaces and punctuation uncut.
LuqsNode* luqsValuePhrase(LuqsParse* p, const char* text)
{
    LuqsNode* phrase = luqsNewNode(p, LUQS_PHRASE, LUQS_TEXT);
    if (!phrase)
        return nullptr;
    phrase->u.phrase.count = 1;
    phrase->u.phrase.words[0] = text;
    return phrase;
}

// Appends the entries of next to phrase, sharing their texts. A result of 0 with p->failed still
// clear means that the two were not joined and phrase is unchanged.
int luqsJoinPhrases(LuqsParse* p, LuqsNode* phrase, LuqsNode* next)
{
    if (!phrase || !next)
        return 0;
    auto& a = phrase->u.phrase;
    auto& b = next->u.phrase;
    // Tested on the plain sum, before any entries merge: 10 and 9 entries join, 10 and 10 do not.
    // This also keeps the copying loop inside the arrays.
    if (a.count + b.count >= INDEX_PHRASE_MAX || a.count == 0 || b.count == 0)
        return 0;
    int from = 0;
    int last = a.count - 1;
    // Punctuation that follows a word belongs to that word: an entry "end" joined with a lone ","
    // stays one entry, with "," behind it.
    if (a.words[last] && !b.words[0]) {
        const char* tail = b.before[0] ? b.before[0] : "";
        a.after[last] = a.after[last] ? luqsConcat(p, a.after[last], tail) : tail;
        from = 1;
    } else if (!a.words[last]) {
        a.words[last] = b.words[0];
        a.after[last] = b.after[0];
        if (b.before[0])
            a.before[last] =
                a.before[last] ? luqsConcat(p, a.before[last], b.before[0]) : b.before[0];
        from = 1;
    }
    for (int i = from; i < b.count; i++) {
        a.words[a.count] = b.words[i];
        a.before[a.count] = b.before[i];
        a.after[a.count] = b.after[i];
        a.count++;
    }
    return !p->failed;
}

// Ignores the result of luqsLower, so it depends on the words being translated in place. Their
// buffers must be writable; punctuation is left as it is.
void luqsLowerPhrase(LuqsNode* phrase)
{
    if (!phrase || phrase->kind != LUQS_PHRASE)
        return;
    for (int i = 0; i < phrase->u.phrase.count; i++)
        luqsLower((char*)phrase->u.phrase.words[i]);
}

LuqsNode* luqsAddConditions(LuqsParse* p, LuqsNode* primary, LuqsNode* conditions)
{
    if (!primary || primary->kind != LUQS_TAG) {
        p->failed = 1;
        return nullptr;
    }
    // A reference to the tag's own field, so assigning to old changes the tag.
    LuqsNode*& old = primary->u.tag.conditions;
    if (!old) {
        old = conditions;
    } else if (conditions) {
        LuqsNode* joined = luqsNewLogical(p, conditions, old, LUQS_AND_OP);
        if (!joined)
            return nullptr;
        joined->resultKind = LUQS_ATTRTEST;
        old = joined;
    }
    // Must come before the fix, which checks the depth. Joined conditions are logical, so the fix
    // then rewrites the tag as a logical node of two tags.
    luqsSetDepth(primary, old, nullptr);
    return luqsFix(p, primary);
}

// Both comparisons are strict, so the bounds themselves are excluded: a range from 3 to 7 matches
// 4 to 6 among whole numbers.
LuqsNode* luqsRange(LuqsParse* p, LuqsNode* lower, const char* name, LuqsNode* upper)
{
    LuqsNode* above = luqsNewAttr(p, name, 0, LUQS_GT, lower);
    LuqsNode* below = luqsNewAttr(p, name, 0, LUQS_LT, upper);
    if (!above || !below)
        return nullptr;
    return luqsFix(p, luqsNewLogical(p, above, below, LUQS_AND_OP));
}
