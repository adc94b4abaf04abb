/* Attribute conditions of element terms. Attribute postings are kind-2 words "name=value",
 * one hit per element that carries the value. */
#include "engine/index/ind_qeval.h"

#include "engine/base/str.h"
#include "engine/base/utlid.h"

#include <stdio.h>
#include <string.h>

namespace {

enum { WITH_KEY_MAX = 256 };

const char* valueText(const LuqsNode* test, char* number, int size)
{
    const LuqsNode* v = test->u.attr.value;
    if (v && v->kind == LUQS_PHRASE && v->u.phrase.count > 0)
        return v->u.phrase.words[0] ? v->u.phrase.words[0] : "";
    if (v && v->kind == LUQS_INTEGER) {
        snprintf(number, (size_t)size, "%d", v->u.integer.number);
        return number;
    }
    return "";
}

/* The postings of one kind-2 word (a pattern when it holds a wildcard). A key too long for
 * the index can hold no postings: absent. */
long lookupAttr(_Index* index, const char* key, IndexHitList* hits)
{
    if (strlen(key) >= WITH_KEY_MAX - 1)
        return -1;
    return _INDEXlookupTerm(index, INDEX_KIND_ATTR, key, hits, 1);
}

/* The hits of "name=value" as typed, else with the value in upper case. */
long lookupEquals(_Index* index, const char* name, const char* value, IndexHitList* hits)
{
    char key[WITH_KEY_MAX * 2];
    snprintf(key, sizeof key, "%s=%s", name, value);
    long n = lookupAttr(index, key, hits);
    if (n != -1)
        return n;
    strxlate(strXtab_upper, key + strlen(name) + 1);
    return lookupAttr(index, key, hits);
}

/* An element list's hits as candidates: element only (offsets cleared). */
_IndexQuery* candidates(_Index* index, IndexHitList hits, long n, int* status)
{
    if (n <= 0)
        return nullptr;
    for (long i = 0; i < n; i++)
        INDEXhit(hits, i).offset = 0;
    _IndexQuery* q = _INDEXqueryFromList(index, hits, n);
    if (!q)
        *status |= INDEX_STATUS_NOMEMORY;
    return q;
}

/* The elements that carry the attribute at all. */
_IndexQuery* withAttribute(_Index* index, const char* name, long* result, int* status)
{
    char key[WITH_KEY_MAX * 2];
    snprintf(key, sizeof key, "%s=*", name);
    IndexHitList hits = nullptr;
    *result = lookupAttr(index, key, &hits);
    return *result > 0 ? candidates(index, hits, *result, status) : nullptr;
}

_IndexQuery* dropElements(_IndexQuery* e, int bits, int* status)
{
    if (e && !e->anyElement)
        _INDEXdestroyQuery(e);
    *status |= bits;
    return nullptr;
}

/* Applies the candidates to the elements: an any-element list is the candidates themselves. */
_IndexQuery* applyCandidates(_Index* index, _IndexQuery* e, _IndexQuery* c, int* status)
{
    if (!c)
        return dropElements(e, INDEX_STATUS_NOHITS, status);
    if (e->anyElement)
        return c;
    return _INDEXqueryMergeIntersect(index, e, c, 0, 1, status);
}

_IndexQuery* withEquals(_Index* index, _IndexQuery* e, const LuqsNode* t, int* status)
{
    const char* name = t->u.attr.name;
    bool isNull = t->u.attr.op == LUQS_ISNULL;
    bool negated = t->u.attr.negated;
    _IndexQuery* matches = nullptr;
    if (!isNull) {
        char number[16];
        IndexHitList hits = nullptr;
        long n = lookupEquals(index, name, valueText(t, number, sizeof number), &hits);
        /* A value that never occurs is no failure for "not =": every element with the
           attribute qualifies. */
        if (n < 0 && !(negated && n == -1))
            return dropElements(e, _INDEXlookupStatus(n), status);
        matches = candidates(index, hits, n, status);
    }
    _IndexQuery* c = matches;
    if (negated || isNull) {
        long n = 0;
        _IndexQuery* all = withAttribute(index, name, &n, status);
        if (n < 0 && !(isNull && !negated && n == -1)) {
            _INDEXdestroyQuery(matches);
            return dropElements(e, _INDEXlookupStatus(n), status);
        }
        c = isNull ? all : _INDEXqueryMergeSubtract(index, all, matches, 0, 1, status);
        if (isNull)
            _INDEXdestroyQuery(matches);
    }
    if (isNull && !negated) {
        /* Elements without the attribute: when no element has it, all of them. The caller
           keeps an any-element list, so that one is copied rather than handed back. */
        _IndexQuery* base = e->anyElement ? _INDEXqueryCopy(e) : e;
        if (!base) {
            _INDEXdestroyQuery(c);
            *status |= INDEX_STATUS_NOMEMORY;
            return nullptr;
        }
        return c ? _INDEXqueryMergeSubtract(index, base, c, 0, 1, status) : base;
    }
    return applyCandidates(index, e, c, status);
}

bool keepOrdered(int comparison, int op)
{
    switch (op) {
    case LUQS_LT:
        return comparison < 0;
    case LUQS_GT:
        return comparison > 0;
    case LUQS_LE:
        return comparison <= 0;
    default:
        return comparison >= 0;
    }
}

/* The union of the postings of every "name=value" whose value compares as the op asks. */
_IndexQuery* orderedMatches(_Index* index, const LuqsNode* t, int* status)
{
    char prefix[WITH_KEY_MAX * 2];
    int length = snprintf(prefix, sizeof prefix, "%s=", t->u.attr.name);
    if (length >= WITH_KEY_MAX - 1 || INDEXsetVocab(index, INDEX_KIND_ATTR, prefix) < 0)
        return nullptr;
    char number[16];
    const char* wanted = valueText(t, number, sizeof number);
    _IndexQuery* all = nullptr;
    char word[INDEX_VOCAB_WORD_MAX];
    while (INDEXnextVocab(index, word, nullptr) == 1 &&
           strncmp(word, prefix, (size_t)length) == 0) {
        if (index->abortFlag)
            break;
        if (!keepOrdered(UTILcmpStrings(word + length, wanted), t->u.attr.op))
            continue;
        IndexHitList hits = nullptr;
        long n = _INDEXlookupWord(index, INDEX_KIND_ATTR, word, &hits, 1);
        if (n <= -2) {
            _INDEXdestroyQuery(all);
            *status |= _INDEXlookupStatus(n);
            return nullptr;
        }
        _IndexQuery* more = candidates(index, hits, n, status);
        int unionStatus = 0;
        all = more ? _INDEXqueryMergeOr(index, all, more, 1, &unionStatus) : all;
        if (unionStatus & (INDEX_STATUS_NOMEMORY | INDEX_STATUS_ABORTED)) {
            *status |= unionStatus;
            return nullptr;
        }
    }
    if (index->abortFlag) {
        _INDEXdestroyQuery(all);
        *status |= INDEX_STATUS_ABORTED;
        return nullptr;
    }
    return all;
}

_IndexQuery* withOrdered(_Index* index, _IndexQuery* e, const LuqsNode* t, int* status)
{
    _IndexQuery* matches = orderedMatches(index, t, status);
    if (*status & (INDEX_STATUS_NOMEMORY | INDEX_STATUS_DAMAGED | INDEX_STATUS_ABORTED))
        return dropElements(e, 0, status);
    if (t->u.attr.negated) {
        /* "x not < 3": the elements that have x, less those whose x is below 3. */
        long n = 0;
        _IndexQuery* having = withAttribute(index, t->u.attr.name, &n, status);
        matches = _INDEXqueryMergeSubtract(index, having, matches, 0, 1, status);
    }
    return applyCandidates(index, e, matches, status);
}

} // namespace

_IndexQuery* _INDEXqueryMergeWith(_Index* index, _IndexQuery* elements, LuqsNode* test, int* status)
{
    if (!elements || !test || test->kind != LUQS_ATTRMATCH)
        return dropElements(elements, INDEX_STATUS_NOHITS, status);
    switch (test->u.attr.op) {
    case LUQS_EQ:
    case LUQS_ISNULL:
        return withEquals(index, elements, test, status);
    case LUQS_LT:
    case LUQS_GT:
    case LUQS_LE:
    case LUQS_GE:
        return withOrdered(index, elements, test, status);
    default:
        return dropElements(elements, INDEX_STATUS_SYNTAX, status);
    }
}
