// The outline's node tree: line arithmetic over the nodes' counts, searches by element,
// pre-order steps, adding, freeing and copying nodes.
#include "jqr/toc/Toc.h"

#include <string.h>

#include "engine/base/err.h"
#include "engine/base/os.h"
#include "engine/book/et.h"

// Lines are numbered from 0 in pre-order, without the root. Subtrees that end before the wanted
// line are stepped over by their count, so the search does not visit each entry. A negative line,
// or one past the end, gives null.
_TocNode* Toc::_findNodeByLine(long line)
{
    if (!root || line < 0)
        return nullptr;
    long position = 0;
    _TocNode* node = root->firstChild;
    while (node) {
        if (position == line)
            return node;
        if (position + (long)node->count < line) {
            position += node->count + 1;
            node = node->nextSibling;
        } else {
            position++;
            node = node->firstChild;
        }
    }
    return nullptr;
}

// Finds its way by element number, so the siblings must be in element order and the node must have
// its eid. A null node or one outside the tree gives 0, which cannot be told from the first line.
long Toc::_findLineByNode(_TocNode* node)
{
    if (!node || !root)
        return 0;
    long position = 0;
    _TocNode* current = root->firstChild;
    while (current && current != node) {
        // If the next sibling starts at or before the target, the target cannot be under current,
        // and its whole subtree is passed at once. Otherwise the target is beneath current.
        if (current->nextSibling && current->nextSibling->eid <= node->eid) {
            position += current->count + 1;
            current = current->nextSibling;
        } else {
            position++;
            current = current->firstChild;
        }
    }
    return current ? position : 0;
}

// passed counts the nodes walked over, the found node included; last is the deepest node
// visited whose element lies before eid.
_TocNode* Toc::_findNodeByEID(unsigned long eid, long* passed, _TocNode** last)
{
    long count = 0;
    _TocNode* seen = nullptr;
    _TocNode* node = root ? root->firstChild : nullptr;
    while (node && eid >= node->eid) {
        count++;
        seen = node;
        if (node->eid == eid)
            break;
        // With A at 10 holding 12 and 15, then B at 20, a search for 15 passes A, 12 and 15:
        // passed is 3 and the line is 2. A search for 17 takes the same path but returns null,
        // with last at 15.
        if (node->nextSibling && node->nextSibling->eid <= eid) {
            count += node->count;
            node = node->nextSibling;
        } else {
            node = node->firstChild;
        }
    }
    if (passed)
        *passed = count;
    if (last)
        *last = seen;
    return seen && seen->eid == eid ? seen : nullptr;
}

_TocNode* Toc::_findNextNode(_TocNode* node)
{
    if (!node)
        return nullptr;
    if (node->firstChild)
        return node->firstChild;
    // A node without children is followed by the nearest sibling found while climbing. The climb
    // ends at the root, which means that node was the last entry.
    for (; node && node != root; node = node->parent)
        if (node->nextSibling)
            return node->nextSibling;
    return nullptr;
}

// The reverse of _findNextNode. The node must be an entry in the tree and not the root, whose
// parent is null.
_TocNode* Toc::_findPrevNode(_TocNode* node)
{
    if (!node || !root || node == root->firstChild)
        return nullptr;
    _TocNode* parent = node->parent;
    if (parent->firstChild == node)
        return parent == root ? nullptr : parent;
    _TocNode* previous = parent->firstChild;
    // Nodes have no link backwards, so the previous sibling is found by scanning from the first
    // one.
    while (previous->nextSibling != node)
        previous = previous->nextSibling;
    // The line above is the last descendant of that sibling, so the walk takes the last child at
    // each level.
    while (previous->firstChild) {
        previous = previous->firstChild;
        while (previous->nextSibling)
            previous = previous->nextSibling;
    }
    return previous;
}

_TocNode* Toc::_lastNode()
{
    // lineCount must agree with the tree here; an empty outline gives null.
    return lineCount > 0 ? _findNodeByLine(lineCount - 1) : nullptr;
}

// The node of eid, else the nearest shown node before it, else the first node.
_TocNode* Toc::_nodeAtOrBefore(unsigned long eid)
{
    _TocNode* last = nullptr;
    _TocNode* node = _findNodeByEID(eid, nullptr, &last);
    if (node)
        return node;
    // After a failed search last already lies before eid. It is null when eid comes before the
    // first entry, which then serves as the answer.
    for (; last && last != root; last = last->parent)
        if (last->eid < eid)
            return last;
    return root ? root->firstChild : nullptr;
}

// Between the first and the last node drawn, by element.
bool Toc::_isShown(_TocNode* node)
{
    // Element order is also the order of the lines, so comparing elements is enough and no line
    // has to be counted.
    return node && topNode && bottomNode && node->eid >= topNode->eid &&
           node->eid <= bottomNode->eid;
}

// Drawn in the window from its top to its bottom: a node not drawn since the last layout has
// no place yet, whatever its stale bounds say.
bool Toc::_isWhollyVisible(_TocNode* node)
{
    return _isShown(node) && node->top >= 0 && node->bottom > node->top &&
           node->bottom <= viewHeight;
}

// Links the node after previous, or as the first child when previous is null. The links and count
// of the node are overwritten, so it must arrive without children.
void Toc::_treeAddNode(_TocNode* parent, _TocNode* previous, _TocNode* node, char countUp)
{
    node->parent = parent;
    node->nextSibling = nullptr;
    node->firstChild = nullptr;
    node->count = 0;
    if (previous && parent->firstChild) {
        node->nextSibling = previous->nextSibling;
        previous->nextSibling = node;
    } else {
        node->nextSibling = parent->firstChild;
        parent->firstChild = node;
    }
    parent->flags |= TOC_NODE_EXPANDED;
    // _expandNode passes 0 and adds its total afterwards; counting here as well would double it.
    if (countUp)
        for (_TocNode* up = parent; up; up = up->parent)
            up->count++;
}

// Frees one node after dropping the view's pointers to it. The caller must already have dealt with
// its children and must not use the links to it afterwards.
void Toc::_releaseNode(_TocNode* node)
{
    if (node == activeNode)
        activeNode = nullptr;
    if (node == drawNode)
        drawNode = nullptr;
    if (node == hookNode)
        hookNode = nullptr;
    // One freed node clears all three, so a caller that goes on using the view has to set them
    // again, as _collapse does.
    if (node == topNode || node == bottomNode || node == lastVisibleNode)
        topNode = bottomNode = lastVisibleNode = nullptr;
    // An eid of 0 means the node was not tied to an element, so there is nothing to give back to
    // the book.
    if (book && node->eid) {
        ETreleaseTocContainer(book, (EtElement)node->eid);
        if (node->titleEid && ETtocTitleBearersAreCached(book))
            ETreleaseTocTitleBearer(book, (EtElement)node->titleEid);
    }
    OSfree(node);
}

// Frees the descendants only; counts are the caller's.
void Toc::_treeDelChildren(_TocNode* node)
{
    _TocNode* child = node->firstChild;
    while (child) {
        // Saved first, because child is freed before the loop moves on.
        _TocNode* next = child->nextSibling;
        _treeDelChildren(child);
        _releaseNode(child);
        child = next;
    }
    node->firstChild = nullptr;
}

void Toc::_freeTree()
{
    if (!root)
        return;
    _treeDelChildren(root);
    // The root stays allocated for reset to use again. lineCount is not touched and is left to the
    // caller.
    root->count = 0;
}

// Copies from's subtree under `to` (whose own record is copied too); 0 when memory runs out,
// leaving a consistent partial tree.
int Toc::_treeDup(_TocNode* to, const _TocNode* from)
{
    // The record copy below brings in the source's links. The two set by the caller are put back,
    // and firstChild is cleared so that a copy that stops early does not point into the other
    // view's tree.
    _TocNode* parent = to->parent;
    _TocNode* sibling = to->nextSibling;
    *to = *from;
    to->parent = parent;
    to->nextSibling = sibling;
    to->firstChild = nullptr;
    _TocNode* previous = nullptr;
    for (const _TocNode* child = from->firstChild; child; child = child->nextSibling) {
        _TocNode* copy = (_TocNode*)OScalloc(sizeof(_TocNode));
        if (!copy)
            return 0;
        copy->parent = to;
        // Linked before its own children are copied, so _freeTree can reach it if memory runs out
        // further down.
        if (previous)
            previous->nextSibling = copy;
        else
            to->firstChild = copy;
        previous = copy;
        if (!_treeDup(copy, child))
            return 0;
    }
    return 1;
}

// The node has no element yet. _initializeNodeToElement should follow before any search, since
// searches compare eids.
_TocNode* Toc::_createNode(_TocNode* parent, _TocNode* previous, long tocIdx, char countUp)
{
    _TocNode* node = (_TocNode*)OScalloc(sizeof(_TocNode));
    if (!node) {
        ERRraise(err, ENGINE_ERR_OUT_OF_MEMORY_FOR, "toc buffer");
        return nullptr;
    }
    node->tocIdx = tocIdx;
    node->textTop = node->textBottom = -1;
    node->hitText[0] = 0;
    // Entries made under a selected one are selected too; the other flags start clear.
    node->flags = parent->flags & TOC_NODE_SELECTED;
    node->level = parent->level + 1;
    _treeAddNode(parent, previous, node, countUp);
    return node;
}

// Returns the record of the first child, or -1 if there is none. A node that already has its
// element is left alone and also gives -1.
long Toc::_initializeNodeToElement(_TocNode* node)
{
    if (node->eid)
        return -1;
    EtElement el = 0;
    ETgetTocElement(book, (int)node->tocIdx, &el, nullptr);
    node->eid = el;
    if (ETtocTitleBearersAreCached(book))
        node->titleEid = ETgetTitleBearer(book, (int)node->tocIdx);
    _updateHitText(node);
    long first = ETgetTocFirstChild(book, (int)node->tocIdx);
    // Says that the directory has children for this entry, not that they are loaded; _treeAddNode
    // marks the latter with TOC_NODE_EXPANDED.
    if (first != -1)
        node->flags |= TOC_NODE_EXPANDABLE;
    return first;
}

int Toc::getLevel(long line)
{
    _TocNode* node = _findNodeByLine(line);
    // Top entries have level 1, so -1 cannot be mistaken for a real level.
    return node ? node->level : -1;
}

unsigned long Toc::getElement(long line)
{
    _TocNode* node = _findNodeByLine(line);
    return node ? node->eid : 0;
}

// Returns 1 if the entry was opened, 0 if the line has no entry, is already open or has no
// children to show.
int Toc::expand(long line)
{
    _TocNode* node = _findNodeByLine(line);
    if (!node || (node->flags & TOC_NODE_EXPANDED) || !(node->flags & TOC_NODE_EXPANDABLE))
        return 0;
    _expand(node);
    return 1;
}

// Returns 0 for a line without an entry or an entry that is not open, and leaves the view as it
// was.
int Toc::collapse(long line)
{
    _TocNode* node = _findNodeByLine(line);
    if (!node || !(node->flags & TOC_NODE_EXPANDED))
        return 0;
    _collapse(node);
    return 1;
}
