/* Normalisation of the query tree: moves the logical operators out of element terms,
 * attribute values and relations, so that the evaluation only ever merges simple operands.
 * A node is rewritten in place (its parents keep pointing at it); a subtree that ends up under
 * two parents is marked shared (refCount 0) so that the evaluation computes it once. */
#include "engine/index/ind_qbuild.h"

namespace {

// Marks a subtree before it is hung under a second parent. Null is accepted, because the subtree
// may come from a build that failed.
void markShared(LuqsNode* node)
{
    if (node)
        node->refCount = 0;
}

/* Turns node into a logical node of first and second, keeping its sharing. */
void becomeLogical(LuqsNode* node, LuqsNode* first, LuqsNode* second, int op)
{
    // Saved before the wipe, because a parent may already count on this node being shared. The
    // wipe also clears keepTogether, which fixTag therefore sets afterwards.
    int refCount = node->refCount;
    int resultKind = first ? first->resultKind : node->resultKind;
    *node = LuqsNode {};
    node->kind = LUQS_LOGICAL;
    node->resultKind = resultKind;
    node->refCount = refCount;
    node->u.logical.first = first;
    node->u.logical.second = second;
    node->u.logical.op = op;
    luqsSetDepth(node, first, second);
}

// Unlike luqsNewRel, it checks no operand kinds and does not normalise, so the callers here pass
// the result through luqsFix.
LuqsNode* rel(LuqsParse* p, LuqsNode* left, LuqsNode* right, int relation, int negated)
{
    LuqsNode* node = luqsNewNode(p, LUQS_REL, left ? left->resultKind : LUQS_TEXT);
    if (!node)
        return nullptr;
    node->u.rel.left = left;
    node->u.rel.right = right;
    node->u.rel.relation = relation;
    node->u.rel.negated = (unsigned char)negated;
    luqsSetDepth(node, left, right);
    return node;
}

// Splits a tag with joined conditions into two tags of the same name: T with (a and b) becomes T
// with a, element-and, T with b. Running luqsFix on each half splits nested conditions further.
void fixTag(LuqsParse* p, LuqsNode* node)
{
    LuqsNode* c = node->u.tag.conditions;
    if (!c || c->kind != LUQS_LOGICAL)
        return;
    LuqsNode* a = luqsFix(p, luqsNewTag(p, node->u.tag.name, c->u.logical.first));
    LuqsNode* b = luqsFix(p, luqsNewTag(p, node->u.tag.name, c->u.logical.second));
    if (!a || !b)
        return;
    bool conjunction = c->u.logical.op == LUQS_AND_OP;
    becomeLogical(node, a, b, conjunction ? LUQS_ELEMENT_AND_OP : c->u.logical.op);
    // Records that both halves describe one element, so that fixContaining does not pull them
    // apart into separate relations.
    node->keepTogether = conjunction;
}

// Gives each alternative value its own test: name = (x or y) becomes name = x or name = y, with
// operator and negation copied to both.
void fixAttr(LuqsParse* p, LuqsNode* node)
{
    LuqsNode* v = node->u.attr.value;
    if (!v || v->kind != LUQS_LOGICAL)
        return;
    auto& at = node->u.attr;
    LuqsNode* a = luqsFix(p, luqsNewAttr(p, at.name, at.negated, at.op, v->u.logical.first));
    LuqsNode* b = luqsFix(p, luqsNewAttr(p, at.name, at.negated, at.op, v->u.logical.second));
    if (a && b)
        becomeLogical(node, a, b, LUQS_OR_OP);
}

void fixInside(LuqsParse* p, LuqsNode* node)
{
    LuqsNode* left = node->u.rel.left;
    LuqsNode* right = node->u.rel.right;
    int negated = node->u.rel.negated;
    if (!left || left->kind != LUQS_LOGICAL)
        return;
    LuqsNode* first = left->u.logical.first;
    LuqsNode* second = left->u.logical.second;
    switch (left->u.logical.op) {
    case LUQS_OR_OP: {
        // (a or b) inside c becomes (a inside c) or (b inside c), so c gets two parents.
        markShared(right);
        LuqsNode* a = luqsFix(p, rel(p, first, right, LUQS_INSIDE, negated));
        LuqsNode* b = luqsFix(p, rel(p, second, right, LUQS_INSIDE, negated));
        if (a && b)
            becomeLogical(node, a, b, LUQS_OR_OP);
        break;
    }
    case LUQS_AND_OP: {
        // (a and b) not inside c becomes (a not inside c) and (b not inside c).
        if (negated) {
            LuqsNode* a = luqsFix(p, rel(p, first, right, LUQS_INSIDE, 1));
            LuqsNode* b = luqsFix(p, rel(p, second, right, LUQS_INSIDE, 1));
            if (a && b)
                becomeLogical(node, a, b, LUQS_AND_OP);
            break;
        }
        // Both terms must occur in the same container. So x first selects the elements of right
        // that contain both, which fixContaining turns into (c containing a) containing b; the
        // result is then every a or b inside x.
        LuqsNode* x = luqsFix(p, rel(p, right, left, LUQS_CONTAINING, 0));
        markShared(x);
        LuqsNode* a = luqsFix(p, rel(p, first, x, LUQS_INSIDE, 0));
        LuqsNode* b = luqsFix(p, rel(p, second, x, LUQS_INSIDE, 0));
        if (a && b)
            becomeLogical(node, a, b, LUQS_OR_OP);
        break;
    }
    default:
        break;
    }
}

void fixContaining(LuqsParse* p, LuqsNode* node)
{
    auto& r = node->u.rel;
    // The negation moves from the phrase to the relation, because a query with a negated phrase
    // left under a relation is refused. Two negations cancel out.
    if (r.right && r.right->kind == LUQS_PHRASE && r.right->u.phrase.negated) {
        r.negated = !r.negated;
        r.right->u.phrase.negated = 0;
    }
    LuqsNode* right = r.right;
    if (!right || right->kind != LUQS_LOGICAL || right->keepTogether)
        return;
    int e = right->u.logical.op;
    int f = r.negated;
    // Exactly one truth means a plain "and" or a negated "or", which can be chained. Otherwise the
    // relation splits into an "or": a not containing (x and y) becomes (a not containing x) or (a
    // not containing y).
    int truths = (f ? 1 : 0) + (e == LUQS_ELEMENT_AND_OP) + (e == LUQS_AND_OP);
    if (truths == 1) {
        /* An and under plain containing (an or under not containing): each term narrows the
           elements further. */
        r.left = luqsFix(p, rel(p, r.left, right->u.logical.first, LUQS_CONTAINING, f));
        r.right = right->u.logical.second;
        luqsSetDepth(node, r.left, r.right);
        // The remaining operand may itself be logical or negated: c containing (a and not "x")
        // first becomes (c containing a) containing not "x", and this second pass makes that
        // relation negated.
        luqsFix(p, node);
        return;
    }
    LuqsNode* left = r.left;
    markShared(left);
    LuqsNode* a = luqsFix(p, rel(p, left, right->u.logical.first, LUQS_CONTAINING, f));
    LuqsNode* b = luqsFix(p, rel(p, left, right->u.logical.second, LUQS_CONTAINING, f));
    if (a && b)
        becomeLogical(node, a, b, LUQS_OR_OP);
}

} // namespace

// Returns the node it was given, rewritten or not. It does not descend into operands, which are
// expected to have been fixed when they were built.
LuqsNode* luqsFix(LuqsParse* p, LuqsNode* node)
{
    if (!node || p->failed)
        return node;
    if (node->depth > INDEX_QDEPTH_MAX) {
        p->failed = 1;
        return node;
    }
    switch (node->kind) {
    case LUQS_TAG:
        fixTag(p, node);
        break;
    case LUQS_ATTRMATCH:
        fixAttr(p, node);
        break;
    case LUQS_REL:
        if (node->u.rel.relation == LUQS_INSIDE)
            fixInside(p, node);
        else if (node->u.rel.relation == LUQS_CONTAINING)
            fixContaining(p, node);
        break;
    default:
        break;
    }
    return node;
}
