// Search tree splayed on every fifth insertion; lookups, walks and deletions never restructure
// it beyond unlinking.
#include "engine/base/tree.h"

#include "engine/base/os.h"

#include <stdint.h>

namespace {

// The parent link lets walks, splays and teardown climb without recursion or a stack; it is null
// at the root and has to be kept in step with left and right. The data pointer belongs to the
// caller and is not freed here.
struct TreeNode {
    TreeNode* left;
    TreeNode* right;
    TreeNode* parent;
    void* data;
};

} // namespace

// Since seq is the only cursor, a tree supports one walk at a time. Both seq and lastNode point
// straight at nodes, so code that discards a node has to move or clear them.
struct _TreeDummy {
    int32_t count;
    TreeNode* root;
    TreeCompareProc compare;
    TreeNode* seq; // the node that the next walk step returns
    TreeNode* lastNode; // the node that the last TREEinsert added or found
    void* compareData;
    _Falloc* arena; // when set, nodes live in it and are never freed one by one
};

namespace {

int treeCompare(const _TreeDummy* tree, const void* probe, const TreeNode* node)
{
    // Only the sign of the caller's result counts, so a compare that returns 7 is taken as 1. The
    // probe is passed first and the stored element second.
    int c = tree->compare(probe, node->data, tree->compareData);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

TreeNode* treeNewNode(const _TreeDummy* tree, TreeNode* parent, void* element)
{
    TreeNode* node = tree->arena
                         ? static_cast<TreeNode*>(FALLOCalloc(tree->arena, sizeof(TreeNode), 0))
                         : static_cast<TreeNode*>(OSmalloc(sizeof(TreeNode)));
    if (node) {
        node->left = node->right = nullptr;
        node->parent = parent;
        node->data = element;
    }
    return node;
}

void treeFreeNode(const _TreeDummy* tree, TreeNode* node)
{
    // This has to mirror the choice in treeNewNode, which works because the arena is fixed when
    // the tree is made.
    if (!tree->arena)
        OSfree(node);
}

// Puts child where node hangs: under node's parent, or at the root.
void treeReplaceInParent(_TreeDummy* tree, TreeNode* node, TreeNode* child)
{
    // The node's own links stay as they were, so callers can still read them afterwards. A null
    // child simply cuts the node off.
    TreeNode* parent = node->parent;
    if (!parent)
        tree->root = child;
    else if (parent->left == node)
        parent->left = child;
    else
        parent->right = child;
    if (child)
        child->parent = parent;
}

// Lifts a child above its parent, keeping the in-order sequence.
void _TREErotate(_TreeDummy* tree, TreeNode* child)
{
    TreeNode* parent = child->parent;
    // This step reads the parent's own parent link, so it must run before the last line of the
    // function points that link at the child.
    treeReplaceInParent(tree, parent, child);
    // The child's inner subtree sorts between the two nodes and changes sides: with 10 left of 20
    // and 15 right of 10, lifting 10 makes 15 the left child of 20.
    if (parent->left == child) {
        parent->left = child->right;
        if (child->right)
            child->right->parent = parent;
        child->right = parent;
    } else {
        parent->right = child->left;
        if (child->left)
            child->left->parent = parent;
        child->left = parent;
    }
    parent->parent = child;
}

// Splays the node to the root.
void _TREEbalance(_TreeDummy* tree, TreeNode* node)
{
    while (TreeNode* parent = node->parent) {
        TreeNode* grand = parent->parent;
        if (!grand) {
            _TREErotate(tree, node);
        } else if ((parent->left == node) == (grand->left == parent)) {
            // Node, parent and grandparent lie in a straight line, so the parent goes up first.
            // Lifting the node twice would also reach the top but would leave a long path nearly
            // as deep.
            _TREErotate(tree, parent);
            _TREErotate(tree, node);
        } else {
            _TREErotate(tree, node);
            _TREErotate(tree, node);
        }
    }
}

TreeNode* treeLeftmost(TreeNode* node)
{
    // Null is accepted so that a walk can start on an empty tree; treeRightmost, by contrast,
    // needs a real node.
    while (node && node->left)
        node = node->left;
    return node;
}

TreeNode* treeRightmost(TreeNode* node)
{
    while (node->right)
        node = node->right;
    return node;
}

// The nearest ancestor that the node lies to the left of.
TreeNode* treeAncestorFromLeft(TreeNode* node)
{
    while (node->parent && node->parent->right == node)
        node = node->parent;
    return node->parent;
}

TreeNode* _TREEnextInOrderNode(TreeNode* node)
{
    if (node->right)
        return treeLeftmost(node->right);
    return treeAncestorFromLeft(node);
}

// The node equal to the key, or else the one holding the smallest greater element.
TreeNode* _TREEfindElement(const _TreeDummy* tree, const void* key)
{
    TreeNode* node = tree->root;
    TreeNode* last = nullptr;
    int c = 0;
    while (node) {
        c = treeCompare(tree, key, node);
        if (c == 0)
            return node;
        last = node;
        node = c < 0 ? node->left : node->right;
    }
    if (!last)
        return nullptr;
    // The search fell off below last. If the key is smaller, last is the next greater node;
    // otherwise that is the first ancestor reached from its left. With 20 over 10 and 30, key 15
    // ends at 10 and climbs to 20, while key 35 ends at 30 and yields null.
    return c < 0 ? last : treeAncestorFromLeft(last);
}

void _TREEfreeNodes(_TreeDummy* tree)
{
    TreeNode* node = tree->root;
    // Children go before their parent: the loop descends to a leaf, clears the link to it, frees
    // it and resumes at the parent. Without clearing the link it would descend into freed memory.
    while (node) {
        if (node->left) {
            node = node->left;
        } else if (node->right) {
            node = node->right;
        } else {
            TreeNode* parent = node->parent;
            if (parent && parent->left == node)
                parent->left = nullptr;
            else if (parent)
                parent->right = nullptr;
            OSfree(node);
            tree->count--;
            node = parent;
        }
    }
}

void treeEmpty(_TreeDummy* tree)
{
    if (!tree->arena)
        _TREEfreeNodes(tree);
    // The compare function, its data and the arena are kept, so the tree can be filled again after
    // a reset.
    tree->count = 0;
    tree->root = nullptr;
    tree->seq = nullptr;
    tree->lastNode = nullptr;
}

// Removes a node that has a left subtree: its in-order predecessor's element moves into it and
// the predecessor's node goes instead.
TreeNode* treeUnlinkByPredecessor(_TreeDummy* tree, TreeNode* node)
{
    TreeNode* pred = treeRightmost(node->left);
    // The predecessor is the rightmost node, so it has no right child and its left subtree can
    // take its place, even when it is the direct left child of the node.
    treeReplaceInParent(tree, pred, pred->left);
    node->data = pred->data;
    // The predecessor's element now lives in node, so pointers to the discarded node follow the
    // element.
    if (tree->seq == pred)
        tree->seq = node;
    if (tree->lastNode == pred)
        tree->lastNode = node;
    return pred;
}

} // namespace

_TreeDummy* TREEnew(int, TreeCompareProc compare, int, _Falloc* arena)
{
    _TreeDummy* tree = static_cast<_TreeDummy*>(OScalloc(sizeof(_TreeDummy)));
    if (!tree)
        return nullptr;
    // The remaining fields rely on the zero fill of OScalloc: no nodes, no walk, no compare data.
    tree->compare = compare;
    tree->arena = arena;
    return tree;
}

void TREEsetCompareData(_TreeDummy* tree, void* compareData)
{
    if (tree)
        tree->compareData = compareData;
}

void* TREEinsert(_TreeDummy* tree, void* element)
{
    if (!tree)
        return nullptr;
    TreeNode* parent = nullptr;
    // Holding the address of the link lets a new node be hung at the root, left or right by the
    // same assignment.
    TreeNode** link = &tree->root;
    while (*link) {
        int c = treeCompare(tree, element, *link);
        if (c == 0) {
            // An equal element is not replaced, and neither count nor shape changes; the node is
            // remembered so that its data can be exchanged afterwards.
            tree->lastNode = *link;
            return (*link)->data;
        }
        parent = *link;
        link = c < 0 ? &parent->left : &parent->right;
    }
    TreeNode* node = treeNewNode(tree, parent, element);
    if (!node)
        return nullptr;
    *link = node;
    tree->lastNode = node;
    // The count is tested before it grows: the insertion that finds 5 elements splays its node,
    // the one that finds 6 does not. A node without a parent is already the root.
    if (parent && tree->count % 5 == 0)
        _TREEbalance(tree, node);
    tree->count++;
    return element;
}

void* TREEchangeDataForMostRecentlyAddedNode(_TreeDummy* tree, void* element)
{
    if (!tree || !tree->lastNode)
        return nullptr;
    // The node is not moved, so the new element must sort in the same place as the old one.
    tree->lastNode->data = element;
    return element;
}

void* TREEsearch(_TreeDummy* tree, const void* key)
{
    if (!tree)
        return nullptr;
    TreeNode* node = _TREEfindElement(tree, key);
    // The lookup may return a greater element, so equality is checked again.
    return node && treeCompare(tree, key, node) == 0 ? node->data : nullptr;
}

void* TREEsearchForNextGreaterOrEqual(_TreeDummy* tree, const void* key)
{
    if (!tree)
        return nullptr;
    TreeNode* node = _TREEfindElement(tree, key);
    return node ? node->data : nullptr;
}

void* TREEdelete(_TreeDummy* tree, const void* key)
{
    if (!tree)
        return nullptr;
    TreeNode* node = _TREEfindElement(tree, key);
    if (!node || treeCompare(tree, key, node) != 0)
        return nullptr;
    // The walk steps on while the node's links are still intact, so deleting during a walk is
    // possible.
    if (tree->seq == node)
        tree->seq = _TREEnextInOrderNode(node);
    tree->count--;
    // The element is saved first because unlinking may overwrite the node's data with the
    // predecessor's.
    void* element = node->data;
    // The element that lastNode stood for is leaving the tree.
    if (tree->lastNode == node)
        tree->lastNode = nullptr;
    TreeNode* discarded = node;
    if (node->left)
        discarded = treeUnlinkByPredecessor(tree, node);
    else
        treeReplaceInParent(tree, node, node->right);
    treeFreeNode(tree, discarded);
    return element;
}

void TREEstartSeq(_TreeDummy* tree, const void* key)
{
    if (!tree)
        return;
    tree->seq = key ? _TREEfindElement(tree, key) : treeLeftmost(tree->root);
}

int TREEnextSeq(_TreeDummy* tree, void** element)
{
    if (!tree || !tree->seq)
        return 0;
    if (element)
        *element = tree->seq->data;
    // The cursor moves on before the caller sees the element, so the caller may delete that
    // element and continue.
    tree->seq = _TREEnextInOrderNode(tree->seq);
    return 1;
}

int TREEinqNumElements(_TreeDummy* tree)
{
    return tree ? tree->count : 0;
}

int TREEreset(_TreeDummy* tree)
{
    if (!tree)
        return 0;
    treeEmpty(tree);
    return 1;
}

void TREEdestroy(_TreeDummy* tree)
{
    if (!tree)
        return;
    // Neither the stored elements nor the arena are released here; they remain the caller's
    // concern.
    treeEmpty(tree);
    OSfree(tree);
}
