// One node of the search-string parser's operator tree. A node owns its operands.
#ifndef LOCATIONS_BOOKS_JMPNODE_H
#define LOCATIONS_BOOKS_JMPNODE_H

#include "jmds/JmStr.h"
#include "jmds/JmTypedArray.h"

class JmPNode {
public:
    // Token and node types.
    enum {
        FRESH = 0,
        OR = 1,
        AND = 2,
        NEAR = 3,
        NOT = 4,
        GROUP = 5,
        PHRASE = 6,
        OPEN = 7,
        CLOSE = 8,
        OPEN_GROUP = 9,
        CLOSE_GROUP = 10,
        WORD = 11
    };

    JmPNode();
    JmPNode(const JmPNode&) = delete;
    JmPNode& operator=(const JmPNode&) = delete;
    virtual ~JmPNode();
    virtual const char* className() const;

    // Deletes node with its operands; a null node is left alone.
    static void destroy(JmPNode* node);

    const char* word() const { return _word; }
    unsigned int type() const { return _type; }
    JmPNode* lchild() const { return _lchild; }
    JmPNode* rchild() const { return _rchild; }
    void setWord(const char* word) { _word = word; }
    void setWord(const JmStr& word) { _word = word; }
    void setType(unsigned int type) { _type = type; }
    void setLchild(JmPNode* node) { _lchild = node; }
    void setRchild(JmPNode* node) { _rchild = node; }

private:
    JmStr _word;
    unsigned int _type;
    JmPNode* _lchild;
    JmPNode* _rchild;
};

// The parser's stacks hold nodes without owning them.
JM_POINTER_ARRAY(JmPNodeArray, JmPNode*, "JmPNode.h")

#endif
