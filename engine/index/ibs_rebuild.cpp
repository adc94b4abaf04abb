// What restructure and rehash share: loading a bucket into memory, balancing it, and moving a
// rebuilt file onto the store's name.
#include <fcntl.h>
#include <string.h>
#include <vector>
#include "engine/base/bio.h"
#include "engine/base/os.h"
#include "engine/base/path.h"
#include "engine/index/ibs_private.h"

namespace {
// Turns a bucket's tree on disk into an array of nodes in key order, gives such an array balanced
// links, and swaps a finished temporary file into the store's place. A rebuild calls
// _IBASEstartRebuild first, then _IBASEloadBucket for the buckets that have records, and
// _IBASEreplaceFile last, when the copy is complete. A node array owns its keys, and
// _IBASEfreeNodes releases both.
bool readNode(_Ibase* store, uint32_t offset, IbaseNode* node)
{
    *node = IbaseNode {};
    node->offset = offset;
    node->lowerNode = node->higherNode = -1;
    if (_IBASEreadHead(store, offset, &node->head) != 0)
        return false;
    node->key = (char*)OSmalloc(node->head.keyLength + 1);
    if (!node->key)
        return false;
    int n = (int)node->head.keyLength;
    if (BIOmemRead(store->file, node->key, n, (long)offset + IBASE_RECORD_HEAD) != n) {
        _IBASE__ERRNO = IBASE_ERR_READ;
        return false;
    }
    return true;
}
} // namespace

void _IBASEfreeNodes(IbaseNode* nodes, long count)
{
    for (long i = 0; i < count; i++)
        OSfree(nodes[i].key);
    OSfree(nodes);
}

// In key order (lower subtree, record, higher subtree) without recursion, so that the long
// lower-link chains of append-mode buckets cost no stack.
long _IBASEloadBucket(_Ibase* store, uint32_t root, IbaseNode** nodes, uint64_t* budget)
{
    std::vector<IbaseNode> pending, ordered;
    bool ok = true;
    uint32_t offset = root;
    while (ok && (offset != 0 || !pending.empty())) {
        while (ok && offset != 0) {
            // Both rebuilds start with fileSize / 20 + 1 for all buckets together. A record takes
            // at least 20 bytes, so a sound file cannot use this up.
            if (*budget == 0) { // more records than the file can hold: a cycle
                _IBASEdamaged(store, offset, "a bucket's records link back in a loop");
                ok = false;
                break;
            }
            --*budget;
            IbaseNode node;
            ok = readNode(store, offset, &node);
            if (!ok) {
                // This node is not in pending yet, so the clean-up at the end would miss its key.
                OSfree(node.key);
                break;
            }
            pending.push_back(node);
            offset = node.head.lower;
        }
        if (!ok)
            break;
        // Its lower subtree is done, so it is next in key order: a root with lower record A and
        // higher record B comes out as A, root, B.
        IbaseNode node = pending.back();
        pending.pop_back();
        ordered.push_back(node);
        offset = node.head.higher;
    }
    // At least one node is allocated below, so that null means a failure and not an empty bucket.
    size_t count = ordered.size();
    *nodes = ok ? (IbaseNode*)OSmalloc((count ? count : 1) * sizeof(IbaseNode)) : nullptr;
    if (*nodes) {
        if (count)
            memcpy(*nodes, ordered.data(), count * sizeof(IbaseNode));
        return (long)count;
    }
    for (IbaseNode& node : pending)
        OSfree(node.key);
    for (IbaseNode& node : ordered)
        OSfree(node.key);
    return -1;
}

int _IBASEbalanceTree(IbaseNode* nodes, int lo, int hi)
{
    if (hi < lo)
        return -1;
    // Halving keeps the depth near log2 of the count: for nodes 0..4 the root is 2, below it are 0
    // and 3, and 1 and 4 are their higher children.
    int middle = lo + (hi - lo) / 2;
    nodes[middle].lowerNode = _IBASEbalanceTree(nodes, lo, middle - 1);
    nodes[middle].higherNode = _IBASEbalanceTree(nodes, middle + 1, hi);
    return middle;
}

bool _IBASEtempName(const char* directory, char* buffer, int size)
{
    // A name of size - 1 characters is refused, since it may have been cut off to fit.
    return directory && PATHsnprintf(buffer, size, 26, directory) && buffer[0] &&
           (int)strlen(buffer) < size - 1;
}

bool _IBASEstartRebuild(_Ibase* store, const char* directory, char* buffer, int size)
{
    if (!store || store->mode != 1) {
        if (store)
            _IBASE__ERRNO = IBASE_ERR_NOT_WRITABLE;
        return false;
    }
    if (!_IBASEtempName(directory, buffer, size)) {
        _IBASE__ERRNO = IBASE_ERR_ARGUMENT;
        return false;
    }
    return true;
}

int _IBASEreplaceFile(_Ibase* store, _Ibase* rebuilt)
{
    // Both files are closed before the rename because some systems refuse to move or replace an
    // open file.
    BIOdestroy(rebuilt->file);
    rebuilt->file = nullptr;
    BIOdestroy(store->file);
    int result = 0;
    if (OSrenameFile(rebuilt->path, store->path) != 0) {
        _IBASE__ERRNO = IBASE_ERR_RENAME;
        result = -1;
    }
    // After a failed rename this reopens the old file, which still matches the table the caller
    // keeps.
    store->file = _IBASEopenFile(store->path, O_RDWR);
    if (!store->file) {
        _IBASE__ERRNO = IBASE_ERR_REOPEN;
        return -1;
    }
    // The free areas are offsets in the old file and mean nothing in the new one.
    _IBASEfreeFree(store->freeHead);
    store->freeHead = store->freeTail = nullptr;
    return result;
}
