/* The query tree written as one line, so that tests and the query tool can show what a query
 * text was understood as. */
#include "engine/index/ind_qlang.h"

#include <stdio.h>
#include <string.h>

namespace {

// Writes a query tree as one line of text into a buffer of fixed size. The writers for each kind
// of node call each other recursively and append through a single function, which cuts the text at
// the end of the buffer and keeps it terminated. Two-sided nodes are put in brackets, so the
// nesting can be read from the line: a phrase inside a tag comes out as ("cat" in <p>).
struct Out {
    char* buffer;
    int size;
    int used;
};

void put(Out& o, const char* text)
{
    // One byte is kept for the terminator, so a buffer of size 4 takes 3 characters. Text beyond
    // that is dropped without notice, and later calls only write the terminator again.
    for (; *text && o.used < o.size - 1; text++)
        o.buffer[o.used++] = *text;
    o.buffer[o.used] = '\0';
}

void putNode(Out& o, const LuqsNode* n);

// A word without context is written bare. With a part before or after it, all three fields appear
// between bars, so a missing one shows as empty: word "cat" with only "s" after it gives |cat|s.
void putEntry(Out& o, const LuqsNode* n, int i)
{
    const char* before = n->u.phrase.before[i];
    const char* word = n->u.phrase.words[i];
    const char* after = n->u.phrase.after[i];
    if (!before && !after) {
        put(o, word ? word : "");
        return;
    }
    put(o, before ? before : "");
    put(o, "|");
    put(o, word ? word : "");
    put(o, "|");
    put(o, after ? after : "");
}

void putPhrase(Out& o, const LuqsNode* n)
{
    if (n->u.phrase.negated)
        put(o, "not ");
    put(o, "\"");
    for (int i = 0; i < n->u.phrase.count; i++) {
        if (i)
            put(o, " ");
        putEntry(o, n, i);
    }
    put(o, "\"");
}

const char* attrOp(int op)
{
    switch (op) {
    case LUQS_EQ:
        return "=";
    case LUQS_TOKEN283:
        return "~";
    // The leading space separates the word from the attribute name, giving "name null" or "name
    // not null"; the signs follow the name directly.
    case LUQS_ISNULL:
        return " null";
    case LUQS_LT:
        return "<";
    case LUQS_GT:
        return ">";
    case LUQS_LE:
        return "<=";
    case LUQS_GE:
        return ">=";
    default:
        return "?";
    }
}

void putAttr(Out& o, const LuqsNode* n)
{
    put(o, n->u.attr.name ? n->u.attr.name : "");
    if (n->u.attr.negated)
        put(o, " not");
    put(o, attrOp(n->u.attr.op));
    const LuqsNode* v = n->u.attr.value;
    // A value of a single word is written without quotes, as in name=x. Other values go through
    // putNode, so two words give name="a b".
    if (v && v->kind == LUQS_PHRASE && v->u.phrase.count == 1 && v->u.phrase.words[0])
        put(o, v->u.phrase.words[0]);
    else if (v)
        putNode(o, v);
}

const char* relationName(int relation)
{
    // The position in this table must match the value of the relation constant; values outside 0
    // to 3 give a question mark.
    static const char* names[] = {"cont", "dcont", "in", "din"};
    return relation >= 0 && relation < 4 ? names[relation] : "?";
}

// The brackets are written for each pair, without regard to precedence, as in (("a" and "b") or
// "c").
void putBinary(Out& o, const LuqsNode* a, const char* op, const LuqsNode* b)
{
    put(o, "(");
    putNode(o, a);
    put(o, " ");
    put(o, op);
    put(o, " ");
    putNode(o, b);
    put(o, ")");
}

void putNode(Out& o, const LuqsNode* n)
{
    // A missing operand stays visible as a dash instead of leaving a gap in the line.
    if (!n) {
        put(o, "-");
        return;
    }
    // Marks a shared subtree, since unshared nodes have -1. The subtree is still written in full
    // under each of its parents.
    if (n->refCount >= 0)
        put(o, "@");
    // The longest text built here, a negated distance with a full-length number, takes about 30
    // characters. Each level of the recursion has its own buffer, so writing the operands cannot
    // overwrite the operator.
    char text[64];
    switch (n->kind) {
    case LUQS_TAG:
        put(o, "<");
        put(o, n->u.tag.name ? n->u.tag.name : "");
        if (n->u.tag.conditions) {
            put(o, " ");
            putNode(o, n->u.tag.conditions);
        }
        put(o, ">");
        break;
    case LUQS_ATTRMATCH:
        putAttr(o, n);
        break;
    case LUQS_REL:
        snprintf(text, sizeof text, "%s%s", n->u.rel.negated ? "not " : "",
                 relationName(n->u.rel.relation));
        putBinary(o, n->u.rel.left, text, n->u.rel.right);
        break;
    case LUQS_PROX: {
        static const char* orders[] = {"before", "after", "of", "exactly"};
        // The order is an index into the table above and is checked before use; a negated distance
        // of 5 reads "not within 5 before".
        int order = n->u.prox.order;
        snprintf(text, sizeof text, "%swithin %d %s", n->u.prox.negated ? "not " : "",
                 n->u.prox.distance, order >= 0 && order < 4 ? orders[order] : "?");
        putBinary(o, n->u.prox.left, text, n->u.prox.right);
        break;
    }
    case LUQS_PHRASE:
        putPhrase(o, n);
        break;
    case LUQS_INTEGER:
        snprintf(text, sizeof text, "%d", n->u.integer.number);
        put(o, text);
        break;
    case LUQS_LOGICAL: {
        int op = n->u.logical.op;
        putBinary(o, n->u.logical.first,
                  op == LUQS_AND_OP           ? "and"
                  : op == LUQS_OR_OP          ? "or"
                  : op == LUQS_ELEMENT_AND_OP ? "eand"
                                              : "?",
                  n->u.logical.second);
        break;
    }
    default:
        put(o, "?");
    }
}

} // namespace

// Gives the buffer back so the call can stand inside another expression. A null buffer or a size
// below 1 is returned untouched, and size 1 gives an empty string.
char* _INDEX_LUQSformat(const LuqsNode* node, char* buffer, int size)
{
    if (!buffer || size < 1)
        return buffer;
    Out o {buffer, size, 0};
    buffer[0] = '\0';
    putNode(o, node);
    return buffer;
}
