#ifndef RWBTREEONDISK_H
#define RWBTREEONDISK_H

#include "platform/rw/RWBTreeNode.h"
#include "platform/rw/RWCString.h"
#include "platform/rw/RWDefs.h"

#include <cstddef>
#include <string>
#include <vector>
#pragma GCC visibility push(default)

class RWFileManager;

// Visitor of a tree's entries: key text, value, the caller's pointer.
typedef void (*RWdiskTreeApply)(const char* key, RWstoredValue value, void* x);

// A B-tree kept in space of a file manager, mapping fixed-length keys to stored values.
// Each node holds up to 2 * halfOrder keys; a node other than the root that falls below
// minFill keys borrows from or merges with a neighbour. Changes reach the disk at the file's
// next Flush, all together.
//
// Keys are C strings of at most keyLength - 1 characters; with ignoreNull they are raw blocks
// of exactly keyLength bytes, compared in full.
class RWBTreeOnDisk {
public:
    enum createMode {
        autoCreate, // the tree at start, or a new one when start is RWNIL
        create // always a new tree
    };
    // The layout of the nodes on disk; there is only the one.
    enum styleMode { V6Style };

    RWBTreeOnDisk(RWFileManager& file, unsigned cacheBlocks = 10, createMode mode = autoCreate,
                  unsigned keyLength = 16, bool ignoreNull = false, RWoffset start = RWNIL,
                  styleMode style = V6Style, unsigned halfOrder = 10, unsigned minFill = 10);
    RWBTreeOnDisk(const RWBTreeOnDisk&) = delete;
    RWBTreeOnDisk& operator=(const RWBTreeOnDisk&) = delete;

    // False when the tree could not be made, or start does not hold a tree of this key length
    // and ignore-null flag.
    bool isValid() const { return _valid; }
    // Where the tree's own record lies; pass it as start to open the tree again.
    RWoffset baseLocation() const { return _base; }
    unsigned keyLength() const { return _keyLength; }
    long entries() const { return _entries; }
    // Levels from the root to the leaves: 1 for a tree that is one leaf.
    int height() const;

    bool findKeyAndValue(const char* key, RWCString& foundKey, RWstoredValue& value) const;
    // False when the key is already present or cannot be stored (too long, no space, read-only).
    bool insertKeyAndValue(const char* key, RWstoredValue value);
    // False when the key is absent; otherwise the removed key and its value.
    bool removeKeyAndValue(const char* key, RWCString& foundKey, RWstoredValue& value);
    // Gives a present key a new value; false when the key is absent.
    bool replaceValue(const char* key, RWstoredValue newValue, RWstoredValue& oldValue);
    // Visits every entry in key order. Each step looks up the next key afresh, so the visitor
    // may change the tree: entries it adds after the current key are visited too.
    void applyToKeyAndValue(RWdiskTreeApply visitor, void* x) const;

private:
    enum class Seek { Found, Absent, Broken };
    // A node on the way from the root and the position taken in it: the child followed, or,
    // in the last node, where the key is or would go.
    struct Frame {
        RWBTreeNode node;
        size_t pos;
    };

    bool createTree();
    bool openTree(unsigned keyLength, bool ignoreNull);
    bool writeHeader();
    bool makeKey(const char* key, std::string& out) const;
    size_t maxKeys() const { return 2 * _halfOrder; }
    size_t nodeSize() const;
    const RWBTreeNode* nodeAt(RWoffset at) const;
    bool readNode(RWoffset at, RWBTreeNode& node) const;
    bool writeNode(const RWBTreeNode& node);
    bool freeNode(RWoffset at);
    bool decode(const std::vector<char>& buf, RWBTreeNode& node) const;
    Seek descend(const std::string& key, std::vector<Frame>& path) const;
    bool nextEntry(const std::string& after, bool strictly, std::string& key,
                   RWstoredValue& value) const;
    bool splitUp(std::vector<Frame>& path, std::string key, RWstoredValue value);
    bool takeFromLeaf(std::vector<Frame>& path);
    bool rebalance(std::vector<Frame>& path, std::vector<bool>& gone);

    RWFileManager& _file;
    bool _valid;
    unsigned _keyLength;
    bool _ignoreNull;
    unsigned _halfOrder;
    unsigned _minFill;
    RWoffset _base;
    RWoffset _root;
    long _entries;
    mutable RWBTreeNodeCache _cache;
};

#pragma GCC visibility pop
#endif
