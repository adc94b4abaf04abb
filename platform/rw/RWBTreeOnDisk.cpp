/*
 * Keeps a B-tree of fixed-length keys and 8-byte values inside a managed file, reading nodes
 * through a cache and writing each changed node whole. Lookups search from the root down. Changes
 * first collect copies of the nodes passed in a path, edit those copies and write them back. An
 * insert splits full nodes from the leaf upward; a removal takes a key out of a leaf, then borrows
 * or merges upward. Both end by rewriting the root's offset and the entry count in the tree's
 * record.
 */
#include "platform/rw/RWBTreeOnDisk.h"

#include "platform/rw/RWFileManager.h"
#include "platform/rw/RWLittleEndian.h"

#include <algorithm>
#include <cstring>
#include <utility>

// The tree's record: magic, key length, half order, minimum fill, ignore-null flag, a spare
// word, the root's offset and the number of entries (40 bytes). A node: its key count and leaf
// flag (4 bytes each), then room for 2 * halfOrder keys, as many values (8 bytes each) and one
// more child offset (8 bytes each).

namespace {

const char treeMagic[4] = {'V', 'X', 'B', 'T'};
const size_t headerSize = 40;
// The part of the record that changes starts here: the root's offset at 24 and the entry count at
// 32. The 24 bytes before it are written once, by createTree.
const RWoffset rootAt = 24;
// Bounds on what a tree record may claim, so a damaged file cannot ask for huge nodes.
const unsigned maxKeyLength = 65535;
const unsigned maxHalfOrder = 4096;

} // namespace

// A start of RWNIL makes a new tree whatever the mode says. For an existing tree the stored half
// order and minimum fill replace the arguments, while the key length and the null flag must match
// them.
RWBTreeOnDisk::RWBTreeOnDisk(RWFileManager& file, unsigned cacheBlocks, createMode mode,
                             unsigned keyLength, bool ignoreNull, RWoffset start, styleMode,
                             unsigned halfOrder, unsigned minFill)
    : _file(file), _valid(false), _keyLength(keyLength), _ignoreNull(ignoreNull),
      _halfOrder(halfOrder), _minFill(minFill), _base(RWNIL), _root(RWNIL), _entries(0),
      _cache(cacheBlocks)
{
    if (!_file.isValid())
        return;
    if (mode == create || start == RWNIL) {
        _valid = createTree();
    } else {
        _base = start;
        _valid = openTree(keyLength, ignoreNull);
    }
}

bool RWBTreeOnDisk::createTree()
{
    // Without ignoreNull a key must leave room for its terminator, so a key length of 1 could hold
    // nothing but the empty key.
    if (_keyLength < 1 || _keyLength > maxKeyLength || (!_ignoreNull && _keyLength < 2) ||
        _halfOrder < 1 || _halfOrder > maxHalfOrder || _minFill < 1 || _minFill > _halfOrder)
        return false;
    _base = _file.allocate(headerSize);
    if (_base == RWNIL)
        return false;
    RWBTreeNode root;
    root.at = _file.allocate(nodeSize());
    if (root.at == RWNIL) {
        _file.deallocate(_base);
        return false;
    }
    _root = root.at;
    char h[24] = {};
    memcpy(h, treeMagic, sizeof treeMagic);
    rwPutU32(h + 4, _keyLength);
    rwPutU32(h + 8, _halfOrder);
    rwPutU32(h + 12, _minFill);
    rwPutU32(h + 16, _ignoreNull ? 1 : 0);
    // The fixed fields go first, then writeHeader adds the root and the count behind them, and
    // last comes the root node, an empty leaf. A failure at any step leaves the tree invalid.
    return _file.SeekTo(_base) && _file.Write(h, sizeof h) && writeHeader() && writeNode(root);
}

// The stored layout must be the one the caller asked for: the key length and the ignore-null
// flag decide how many bytes makeKey reads from the caller's key, so a damaged record must not
// change them.
bool RWBTreeOnDisk::openTree(unsigned keyLength, bool ignoreNull)
{
    char h[headerSize];
    if (!_file.SeekTo(_base) || !_file.Read(h, sizeof h) || memcmp(h, treeMagic, 4) != 0)
        return false;
    _keyLength = rwGetU32(h + 4);
    _halfOrder = rwGetU32(h + 8);
    _minFill = rwGetU32(h + 12);
    uint32_t flags = rwGetU32(h + 16);
    _root = static_cast<RWoffset>(rwGetU64(h + rootAt));
    _entries = static_cast<long>(rwGetU64(h + rootAt + 8));
    // The half order sets the size of every node buffer, so it is bounded before any node is read.
    return _keyLength == keyLength && flags == (ignoreNull ? 1u : 0u) && _halfOrder >= 1 &&
           _halfOrder <= maxHalfOrder && _minFill >= 1 && _minFill <= _halfOrder && _root > 0 &&
           _root < _file.Size() && _entries >= 0;
}

bool RWBTreeOnDisk::writeHeader()
{
    return _file.SeekTo(_base + rootAt) && _file.Write(_root) && _file.Write(_entries);
}

// With ignoreNull exactly _keyLength bytes are taken, nulls included, so the caller's buffer must
// be that long. Otherwise the key ends at its null and must be shorter than _keyLength: with 8,
// "abcdefg" is accepted and "abcdefgh" refused.
bool RWBTreeOnDisk::makeKey(const char* key, std::string& out) const
{
    if (!key)
        return false;
    if (_ignoreNull) {
        out.assign(key, _keyLength);
        return true;
    }
    size_t n = strnlen(key, _keyLength);
    if (n == _keyLength)
        return false;
    out.assign(key, n);
    return true;
}

// The same for every node however few keys it holds, so a node can grow and be rewritten in place.
// With a half order of 2 and 16-byte keys it is 8 + 4 * 24 + 5 * 8 = 144 bytes.
size_t RWBTreeOnDisk::nodeSize() const
{
    return 8 + maxKeys() * (_keyLength + 8) + (maxKeys() + 1) * 8;
}

bool RWBTreeOnDisk::decode(const std::vector<char>& buf, RWBTreeNode& node) const
{
    const char* p = buf.data();
    uint32_t count = rwGetU32(p);
    uint32_t leaf = rwGetU32(p + 4);
    // Checked before the count is used, since a larger one would send the loops below past the end
    // of the buffer.
    if (count > maxKeys() || leaf > 1)
        return false;
    node.leaf = leaf == 1;
    node.keys.resize(count);
    node.values.resize(count);
    const char* keys = p + 8;
    const char* values = keys + maxKeys() * _keyLength;
    const char* children = values + maxKeys() * 8;
    for (size_t i = 0; i < count; ++i) {
        const char* slot = keys + i * _keyLength;
        // Short keys are padded with zeros in their slots, so the first null gives the length
        // back; with ignoreNull zeros belong to the key and the full slot is taken.
        node.keys[i].assign(slot, _ignoreNull ? _keyLength : strnlen(slot, _keyLength));
        node.values[i] = static_cast<RWstoredValue>(rwGetU64(values + i * 8));
    }
    node.children.clear();
    if (!node.leaf) {
        // An inner node gets exactly count + 1 children, which lets a descent use any search
        // position from 0 to count as a child index.
        for (size_t i = 0; i <= count; ++i) {
            RWoffset child = static_cast<RWoffset>(rwGetU64(children + i * 8));
            if (child <= 0 || child >= _file.Size())
                return false;
            node.children.push_back(child);
        }
    }
    return true;
}

// The node, decoded once and then kept in the cache; the pointer lasts until the next node
// is fetched.
const RWBTreeNode* RWBTreeOnDisk::nodeAt(RWoffset at) const
{
    if (const RWBTreeNode* cached = _cache.find(at))
        return cached;
    RWBTreeNode node;
    std::vector<char> buf(nodeSize());
    if (!_file.SeekTo(at) || !_file.Read(buf.data(), buf.size()) || !decode(buf, node))
        return nullptr;
    node.at = at;
    _cache.put(std::move(node));
    // The node just put is at the front of the cache, so it is found even at a capacity of 1.
    return _cache.find(at);
}

// Gives the caller a copy of its own, to edit and to keep while other nodes are fetched.
bool RWBTreeOnDisk::readNode(RWoffset at, RWBTreeNode& node) const
{
    const RWBTreeNode* n = nodeAt(at);
    if (n)
        node = *n;
    return n != nullptr;
}

bool RWBTreeOnDisk::writeNode(const RWBTreeNode& node)
{
    // Starting from zeros pads the short keys, which decode relies on, and clears the unused
    // slots.
    std::vector<char> buf(nodeSize(), 0);
    char* p = buf.data();
    rwPutU32(p, static_cast<uint32_t>(node.keys.size()));
    rwPutU32(p + 4, node.leaf ? 1 : 0);
    char* keys = p + 8;
    char* values = keys + maxKeys() * _keyLength;
    char* children = values + maxKeys() * 8;
    for (size_t i = 0; i < node.keys.size(); ++i) {
        memcpy(keys + i * _keyLength, node.keys[i].data(),
               std::min<size_t>(node.keys[i].size(), _keyLength));
        rwPutU64(values + i * 8, static_cast<uint64_t>(node.values[i]));
    }
    for (size_t i = 0; i < node.children.size(); ++i)
        rwPutU64(children + i * 8, static_cast<uint64_t>(node.children[i]));
    if (!_file.SeekTo(node.at) || !_file.Write(p, buf.size())) {
        // Part of the node may have reached the file, so the cached copy can no longer be trusted
        // to match it; the next fetch reads the file again.
        _cache.erase(node.at);
        return false;
    }
    _cache.put(node);
    return true;
}

bool RWBTreeOnDisk::freeNode(RWoffset at)
{
    // The offset may be given out again, so the cache must not go on answering with the old node.
    _cache.erase(at);
    return _file.deallocate(at);
}

// Broken is kept apart from Absent so that an insert does not go ahead when a node on the way
// could not be read.
RWBTreeOnDisk::Seek RWBTreeOnDisk::descend(const std::string& key, std::vector<Frame>& path) const
{
    path.clear();
    RWoffset at = _root;
    // A damaged file could link nodes in a cycle; no real tree is this deep.
    for (int depth = 0; depth < 64; ++depth) {
        Frame f;
        if (!readNode(at, f.node))
            return Seek::Broken;
        auto it = std::lower_bound(f.node.keys.begin(), f.node.keys.end(), key);
        // The position is the key's index when it is found, else the index of the child to enter.
        // With keys b, d, f, seeking d gives 1, and seeking e gives 2, the child between d and f.
        f.pos = static_cast<size_t>(it - f.node.keys.begin());
        bool found = it != f.node.keys.end() && *it == key;
        path.push_back(std::move(f));
        const RWBTreeNode& n = path.back().node;
        if (found)
            return Seek::Found;
        if (n.leaf)
            return Seek::Absent;
        at = n.children[path.back().pos];
    }
    return Seek::Broken;
}

// Following the first children is enough, because splits and merges keep all leaves at the same
// depth. An invalid tree answers 0.
int RWBTreeOnDisk::height() const
{
    int levels = 0;
    const RWBTreeNode* n = nullptr;
    for (RWoffset at = _root; _valid && levels < 64 && (n = nodeAt(at)); at = n->children.front()) {
        ++levels;
        if (n->leaf)
            break;
    }
    return levels;
}

// Works on the cached nodes without copying them, so the key and value are copied out before
// another fetch can drop the node. Inner nodes hold values too, so the search may end above the
// leaves.
bool RWBTreeOnDisk::findKeyAndValue(const char* key, RWCString& foundKey,
                                    RWstoredValue& value) const
{
    std::string k;
    if (!_valid || !makeKey(key, k))
        return false;
    RWoffset at = _root;
    for (int depth = 0; depth < 64; ++depth) {
        const RWBTreeNode* n = nodeAt(at);
        if (!n)
            return false;
        auto it = std::lower_bound(n->keys.begin(), n->keys.end(), k);
        size_t pos = static_cast<size_t>(it - n->keys.begin());
        if (it != n->keys.end() && *it == k) {
            foundKey = RWCString(*it);
            value = n->values[pos];
            return true;
        }
        if (n->leaf)
            return false;
        at = n->children[pos];
    }
    return false;
}

bool RWBTreeOnDisk::replaceValue(const char* key, RWstoredValue newValue, RWstoredValue& oldValue)
{
    std::string k;
    std::vector<Frame> path;
    if (!_valid || _file.isReadOnly() || !makeKey(key, k) || descend(k, path) != Seek::Found)
        return false;
    Frame& f = path.back();
    oldValue = f.node.values[f.pos];
    f.node.values[f.pos] = newValue;
    // Neither the root nor the count has changed, so the tree's record needs no writing.
    return writeNode(f.node);
}

bool RWBTreeOnDisk::insertKeyAndValue(const char* key, RWstoredValue value)
{
    std::string k;
    std::vector<Frame> path;
    // A key already present is refused and keeps its value; replaceValue changes it.
    if (!_valid || _file.isReadOnly() || !makeKey(key, k) || descend(k, path) != Seek::Absent)
        return false;
    if (!splitUp(path, k, value))
        return false;
    ++_entries;
    // Stores the new count and also the new root, if splitUp had to make one.
    return writeHeader();
}

// Puts the key into the leaf at the end of the path, splitting full nodes upward. The new
// nodes are allocated first, so running out of space changes nothing.
bool RWBTreeOnDisk::splitUp(std::vector<Frame>& path, std::string key, RWstoredValue value)
{
    size_t splits = 0;
    // A split hands one key to the parent, so the run of splits ends at the first node with room.
    // In a path of 3 with the leaf and its parent full, 2 nodes are needed; with all 3 full it is
    // 3 and a new root, 4.
    for (auto it = path.rbegin(); it != path.rend() && it->node.keys.size() == maxKeys(); ++it)
        ++splits;
    size_t needed = splits + (splits == path.size() ? 1 : 0);
    std::vector<RWoffset> fresh;
    while (fresh.size() < needed) {
        RWoffset at = _file.allocate(nodeSize());
        if (at == RWNIL) {
            for (RWoffset f : fresh)
                _file.deallocate(f);
            return false;
        }
        fresh.push_back(at);
    }
    RWoffset right = RWNIL;
    // From the second round on, key, value and right are what the split below handed up: its
    // middle entry and the new node to the right of it.
    for (size_t level = path.size(); level-- > 0;) {
        RWBTreeNode& n = path[level].node;
        size_t pos = path[level].pos;
        n.keys.insert(n.keys.begin() + pos, key);
        n.values.insert(n.values.begin() + pos, value);
        if (!n.leaf)
            n.children.insert(n.children.begin() + pos + 1, right);
        if (n.keys.size() <= maxKeys())
            return writeNode(n);
        RWBTreeNode r;
        r.at = fresh.back();
        fresh.pop_back();
        r.leaf = n.leaf;
        // The node now has one key too many. With a half order of 2 that is 5 keys: 0 and 1 stay,
        // 2 moves up, and 3 and 4 go to the new node, so both halves hold at least the minimum. An
        // inner node's 6 children part 3 and 3.
        size_t mid = _halfOrder;
        key = n.keys[mid];
        value = n.values[mid];
        r.keys.assign(n.keys.begin() + mid + 1, n.keys.end());
        r.values.assign(n.values.begin() + mid + 1, n.values.end());
        n.keys.resize(mid);
        n.values.resize(mid);
        if (!n.leaf) {
            r.children.assign(n.children.begin() + mid + 1, n.children.end());
            n.children.resize(mid + 1);
        }
        if (!writeNode(n) || !writeNode(r))
            return false;
        right = r.at;
    }
    // Reached only when every level split, the old root included; the last fresh node becomes a
    // root with one key and two children, and the tree grows by a level.
    RWBTreeNode root;
    root.at = fresh.back();
    root.leaf = false;
    root.keys.push_back(key);
    root.values.push_back(value);
    root.children = {path.front().node.at, right};
    if (!writeNode(root))
        return false;
    _root = root.at;
    return true;
}

bool RWBTreeOnDisk::removeKeyAndValue(const char* key, RWCString& foundKey, RWstoredValue& value)
{
    std::string k;
    std::vector<Frame> path;
    if (!_valid || _file.isReadOnly() || !makeKey(key, k) || descend(k, path) != Seek::Found)
        return false;
    const Frame& f = path.back();
    // Copied now because takeFromLeaf may overwrite this slot and, by adding to the path, leave f
    // dangling.
    RWCString removedKey(f.node.keys[f.pos]);
    RWstoredValue removedValue = f.node.values[f.pos];
    if (!takeFromLeaf(path))
        return false;
    std::vector<bool> gone(path.size(), false);
    bool ok = rebalance(path, gone);
    // Rebalancing edits the path's nodes in memory only, and they are written here. Nodes marked
    // gone are skipped, since their space has already been given back.
    for (size_t i = 0; i < path.size(); ++i) {
        if (!gone[i])
            ok = writeNode(path[i].node) && ok;
    }
    --_entries;
    ok = writeHeader() && ok;
    foundKey = removedKey;
    value = removedValue;
    return ok;
}

// Removes the key at the end of the path from its node; a key of an inner node is replaced by
// its predecessor, taken from the rightmost leaf of its left subtree, which joins the path.
bool RWBTreeOnDisk::takeFromLeaf(std::vector<Frame>& path)
{
    size_t holder = path.size() - 1;
    size_t pos = path[holder].pos;
    if (path[holder].node.leaf) {
        RWBTreeNode& n = path[holder].node;
        n.keys.erase(n.keys.begin() + pos);
        n.values.erase(n.values.begin() + pos);
        return true;
    }
    // With m to remove and a left subtree whose last leaf ends in k, l, the l takes m's place and
    // leaves the leaf, so the order holds and a leaf is what shrinks. Until the walk is done
    // nothing is changed, so a failure leaves the tree as it was.
    for (RWoffset at = path[holder].node.children[pos];;) {
        Frame f;
        if (path.size() > 64 || !readNode(at, f.node) || f.node.keys.empty())
            return false;
        // An inner node records its last child as the one taken, because rebalance finds each
        // node's place in its parent from this position.
        f.pos = f.node.leaf ? f.node.keys.size() - 1 : f.node.keys.size();
        bool leaf = f.node.leaf;
        at = leaf ? RWNIL : f.node.children.back();
        path.push_back(std::move(f));
        if (leaf)
            break;
    }
    RWBTreeNode& leaf = path.back().node;
    path[holder].node.keys[pos] = leaf.keys.back();
    path[holder].node.values[pos] = leaf.values.back();
    leaf.keys.pop_back();
    leaf.values.pop_back();
    return true;
}

// Refills nodes on the path that fell below the minimum, from the leaf upward: borrow from a
// neighbour that can spare a key, else merge with it. Nodes merged away are marked gone.
bool RWBTreeOnDisk::rebalance(std::vector<Frame>& path, std::vector<bool>& gone)
{
    bool ok = true;
    // Level 0 is left out because the root may hold fewer keys than the minimum.
    for (size_t level = path.size() - 1; level > 0; --level) {
        RWBTreeNode& n = path[level].node;
        // Only a merge takes a key from the parent, so once a node is full enough the levels above
        // need no work.
        if (n.keys.size() >= _minFill)
            break;
        RWBTreeNode& parent = path[level - 1].node;
        // The index of n among its parent's children: key ci - 1 separates it from its left
        // neighbour and key ci from its right one.
        size_t ci = path[level - 1].pos;
        RWBTreeNode left, right;
        bool hasLeft = ci > 0 && readNode(parent.children[ci - 1], left);
        bool hasRight = ci < parent.keys.size() && readNode(parent.children[ci + 1], right);
        if (!hasLeft && !hasRight)
            return false;
        // The key passes through the parent to keep the order: left a, b, c with separator d and n
        // holding e become a, b with separator c and d, e. An inner neighbour's last child moves
        // along, as its keys lie between c and d.
        if (hasLeft && left.keys.size() > _minFill) {
            n.keys.insert(n.keys.begin(), parent.keys[ci - 1]);
            n.values.insert(n.values.begin(), parent.values[ci - 1]);
            parent.keys[ci - 1] = left.keys.back();
            parent.values[ci - 1] = left.values.back();
            left.keys.pop_back();
            left.values.pop_back();
            if (!n.leaf) {
                n.children.insert(n.children.begin(), left.children.back());
                left.children.pop_back();
            }
            // The neighbour is not on the path, so it is written here; n and the parent are
            // written by removeKeyAndValue. The parent's key count is unchanged, so the climb
            // ends.
            return writeNode(left);
        }
        // The mirror case: the separator goes to the end of n and the right neighbour's first key
        // replaces it.
        if (hasRight && right.keys.size() > _minFill) {
            n.keys.push_back(parent.keys[ci]);
            n.values.push_back(parent.values[ci]);
            parent.keys[ci] = right.keys.front();
            parent.values[ci] = right.values.front();
            right.keys.erase(right.keys.begin());
            right.values.erase(right.values.begin());
            if (!n.leaf) {
                n.children.push_back(right.children.front());
                right.children.erase(right.children.begin());
            }
            return writeNode(right);
        }
        // Merge the pair around separator sep into the left one of them.
        size_t sep = hasLeft ? ci - 1 : ci;
        // The result fits: n has at most _minFill - 1 keys, the neighbour at most _minFill, and
        // the separator adds one, so there are at most 2 * _minFill keys, within 2 * _halfOrder.
        RWBTreeNode& into = hasLeft ? left : n;
        RWBTreeNode& from = hasLeft ? n : right;
        into.keys.push_back(parent.keys[sep]);
        into.values.push_back(parent.values[sep]);
        into.keys.insert(into.keys.end(), from.keys.begin(), from.keys.end());
        into.values.insert(into.values.end(), from.values.begin(), from.values.end());
        into.children.insert(into.children.end(), from.children.begin(), from.children.end());
        parent.keys.erase(parent.keys.begin() + sep);
        parent.values.erase(parent.values.begin() + sep);
        // Child sep + 1 is the node merged away, while child sep keeps its offset. The parent is
        // now a key short, so the loop goes on to check it.
        parent.children.erase(parent.children.begin() + sep + 1);
        // A left neighbour is off the path and must be written here, and n has gone into it. When
        // n takes in the right neighbour instead, n is still on the path and is written later.
        if (hasLeft) {
            ok = writeNode(left) && ok;
            gone[level] = true;
        }
        ok = freeNode(from.at) && ok;
    }
    RWBTreeNode& root = path.front().node;
    // A merge of the root's last two children leaves it with no key and one child, which becomes
    // the root, and the tree loses a level. An empty leaf stays as the root of an empty tree.
    if (root.keys.empty() && !root.leaf) {
        RWoffset old = root.at;
        _root = root.children.front();
        gone.front() = true;
        ok = freeNode(old) && ok;
    }
    return ok;
}

// Finds the smallest key not below after, or above it when strictly is set, in one descent. A
// candidate found lower down lies left of the earlier one and so replaces it: with m in the root
// and c, h in its left child, after d gives m first, then h.
bool RWBTreeOnDisk::nextEntry(const std::string& after, bool strictly, std::string& key,
                              RWstoredValue& value) const
{
    bool found = false;
    const RWBTreeNode* n = nullptr;
    RWoffset at = _root;
    for (int depth = 0; depth < 64 && (n = nodeAt(at)); ++depth) {
        auto it = strictly ? std::upper_bound(n->keys.begin(), n->keys.end(), after)
                           : std::lower_bound(n->keys.begin(), n->keys.end(), after);
        size_t pos = static_cast<size_t>(it - n->keys.begin());
        if (pos < n->keys.size()) {
            key = n->keys[pos];
            value = n->values[pos];
            found = true;
        }
        if (n->leaf)
            break;
        at = n->children[pos];
    }
    return found;
}

void RWBTreeOnDisk::applyToKeyAndValue(RWdiskTreeApply visitor, void* x) const
{
    if (!_valid || !visitor)
        return;
    std::string key, next;
    RWstoredValue value = 0;
    // The first search starts at the empty string and may match it, so an empty key is visited
    // too; later ones must pass the key just visited. Each step searches from the root again, so
    // no node pointer has to outlast a call of the visitor.
    for (bool strictly = false; nextEntry(key, strictly, next, value); strictly = true) {
        key = next;
        // The text is overwritten in the next round, so a visitor that needs it longer must copy
        // it. With ignoreNull it may hold nulls within its _keyLength bytes.
        visitor(key.c_str(), value, x);
    }
}
