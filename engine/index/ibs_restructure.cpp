// Restructure: rewrites a writable store into a compact file in which each bucket is a
// balanced tree laid out together, its records first and then their data areas, both in
// pre-order (a record, its lower subtree, its higher subtree).
#include <fcntl.h>
#include <string.h>
#include <vector>
#include "engine/base/bio.h"
#include "engine/base/os.h"
#include "engine/index/ibs_private.h"

namespace {
// Copies a store bucket by bucket into a temporary file, with new offsets but unchanged bucket
// numbers, and then swaps the files. copyBuckets loads each bucket that has records, and
// writeBucket balances it, lays it out, writes it and hands back the new root for the table. A
// bucket's positions are all worked out before its first byte is written, because a head holds
// links to records that come later. The store takes over the new table only after the swap has
// succeeded.
void preOrder(const IbaseNode* nodes, int root, std::vector<int>* order)
{
    if (root < 0)
        return;
    order->push_back(root);
    preOrder(nodes, nodes[root].lowerNode, order);
    preOrder(nodes, nodes[root].higherNode, order);
}


bool copyBytes(_Bio* from, uint32_t source, _Bio* to, uint32_t target, uint32_t length)
{
    char buffer[IBASE_COPY_BLOCK];
    for (uint32_t done = 0; done < length;) {
        int n = length - done < IBASE_COPY_BLOCK ? (int)(length - done) : IBASE_COPY_BLOCK;
        if (BIOmemRead(from, buffer, n, (long)source + done) != n) {
            _IBASE__ERRNO = IBASE_ERR_READ;
            return false;
        }
        if (BIOmemWrite(to, buffer, n, (long)target + done) != n) {
            _IBASE__ERRNO = IBASE_ERR_WRITE;
            return false;
        }
        done += (uint32_t)n;
    }
    return true;
}

// Turns a node index into a link for the file: -1 becomes 0, the mark for no subtree.
uint32_t newLink(const IbaseNode* nodes, int node)
{
    return node < 0 ? 0 : nodes[node].newOffset;
}

// Appends one bucket (records, then data) to out; its new root goes to *root.
bool writeBucket(_Ibase* store, _Ibase* out, IbaseNode* nodes, long count, uint32_t* root)
{
    std::vector<int> order;
    preOrder(nodes, _IBASEbalanceTree(nodes, 0, (int)count - 1), &order);
    // Held in 64 bits so that the total cannot wrap. The 32-bit offsets cut from it on the way are
    // not used for writing until the limit check below has passed.
    uint64_t next = out->fileSize;
    // Three records with 4-byte keys, laid out from offset 1000, put the middle key at 1000, the
    // lower at 1024 and the higher at 1048; the data areas then start at 1072.
    for (int i : order) {
        nodes[i].newOffset = (uint32_t)next;
        next += IBASE_RECORD_HEAD + (uint64_t)nodes[i].head.keyLength;
    }
    // Indexed by position in order, not by node index. Records without a data area leave their
    // entry at 0, and it is not read.
    std::vector<uint32_t> dataOffsets(order.size());
    for (size_t k = 0; k < order.size(); k++) {
        const _IbaseHead& head = nodes[order[k]].head;
        if (!_IBASEhasArea(head))
            continue;
        // The old offset goes along because damage is reported by its place in the store's file,
        // not in the copy.
        if (!_IBASEareaInFile(store, head, nodes[order[k]].offset))
            return false;
        dataOffsets[k] = (uint32_t)next;
        next += head.dataLength;
    }
    if (next > IBASE_MAX_OFFSET) {
        _IBASE__ERRNO = IBASE_ERR_WRITE;
        return false;
    }
    // _IBASEextend stores a zero in the last byte, so calling it after the copy would wipe the end
    // of what was written. It also moves out->fileSize to where the next bucket starts.
    if (_IBASEextend(out, (uint32_t)next) != 0)
        return false; // before the data lands there
    for (size_t k = 0; k < order.size(); k++) {
        IbaseNode& node = nodes[order[k]];
        // A copy, so that node.head keeps the old data offset that copyBytes reads from further
        // down. Without a data area both data fields go over unchanged, since in a reference
        // record they are values and not a position.
        _IbaseHead head = node.head;
        head.lower = newLink(nodes, node.lowerNode);
        head.higher = newLink(nodes, node.higherNode);
        if (_IBASEhasArea(node.head))
            head.dataOffset = dataOffsets[k];
        int n = (int)head.keyLength;
        if (_IBASEwriteHead(out, node.newOffset, &head) != 0 ||
            (n &&
             BIOmemWrite(out->file, node.key, n, (long)node.newOffset + IBASE_RECORD_HEAD) != n))
            return false;
        if (_IBASEhasArea(node.head) && !copyBytes(store->file, node.head.dataOffset, out->file,
                                                   head.dataOffset, head.dataLength))
            return false;
    }
    *root = order.empty() ? 0 : nodes[order[0]].newOffset;
    return true;
}

// Starts the temporary file: the head as it is on disk and the current table as placeholder.
bool startCopy(_Ibase* store, _Ibase* out)
{
    // The bucket count and hash kind in the old head still fit, because records stay in their
    // buckets; closing the store writes a current head.
    unsigned char head[IBASE_HEAD_SIZE];
    if (BIOmemRead(store->file, head, IBASE_HEAD_SIZE, 0) != IBASE_HEAD_SIZE) {
        _IBASE__ERRNO = IBASE_ERR_READ;
        return false;
    }
    if (BIOmemWrite(out->file, head, IBASE_HEAD_SIZE, 0) != IBASE_HEAD_SIZE) {
        _IBASE__ERRNO = IBASE_ERR_WRITE;
        return false;
    }
    out->bucketCount = store->bucketCount;
    out->buckets = (uint32_t*)OScalloc((size_t)store->bucketCount * 4 + 4);
    if (!out->buckets)
        return false;
    memcpy(out->buckets, store->buckets, (size_t)store->bucketCount * 4);
    // Reserves the table's space and moves out->fileSize from 0 to its end, where the first bucket
    // will go.
    if (_IBASEwriteTable(out) != 0)
        return false;
    // The old roots have no meaning in the new file; from here on the table receives new offsets
    // only.
    memset(out->buckets, 0, (size_t)store->bucketCount * 4);
    return true;
}

bool copyBuckets(_Ibase* store, _Ibase* out)
{
    uint64_t budget = store->fileSize / IBASE_RECORD_HEAD + 1;
    for (uint32_t b = 0; b < store->bucketCount; b++) {
        if (store->buckets[b] == 0)
            continue;
        IbaseNode* nodes;
        long count = _IBASEloadBucket(store, store->buckets[b], &nodes, &budget);
        if (count < 0)
            return false;
        bool ok = writeBucket(store, out, nodes, count, &out->buckets[b]);
        _IBASEfreeNodes(nodes, count);
        if (!ok)
            return false;
    }
    // Replaces the placeholder now that the new roots are known.
    return _IBASEwriteTable(out) == 0;
}
} // namespace

int IBASErestructure(_Ibase* store, const char* directory)
{
    char temp[4096];
    if (!_IBASEstartRebuild(store, directory, temp, sizeof temp))
        return -1;
    _Ibase* out = _IBASEopen(temp, O_RDWR | O_CREAT | O_TRUNC);
    if (!out)
        return -1;
    out->fileSize = 0;
    if (!startCopy(store, out) || !copyBuckets(store, out)) {
        _IBASEclose(out);
        OSrm(temp);
        return -1;
    }
    uint32_t* table = out->buckets;
    uint32_t size = out->fileSize;
    // Taken out of the handle so that closing out does not free it. From here on this function
    // either frees the table or gives it to the store.
    out->buckets = nullptr;
    int moved = _IBASEreplaceFile(store, out);
    _IBASEclose(out);
    if (moved != 0) {
        OSfree(table);
        OSrm(temp);
        return -1;
    }
    OSfree(store->buckets);
    store->buckets = table;
    // Bucket count, record count and longest key are left alone, as rebalancing and moving records
    // does not change them.
    store->fileSize = size;
    return 0;
}
