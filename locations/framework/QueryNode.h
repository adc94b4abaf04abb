#ifndef QUERYNODE_H
#define QUERYNODE_H

#include "jmds/JmIntArray.h"
#include "jmds/JmStrArray.h"
#pragma GCC visibility push(default)

// One phrase of a parsed query: its words in the order typed (without quotation marks or a
// trailing "*"), one truncation mark per word (1: the word was typed with a trailing "*" and
// matches any word that begins with it), and the next phrase. Destroying a node does not
// follow next; whole chains are released with QueryParser::freeQueryNodes.
class QueryNode {
public:
    QueryNode() : next(nullptr) { }
    QueryNode(const QueryNode&) = delete;
    QueryNode& operator=(const QueryNode&) = delete;

    JmStrArray words;
    JmIntArray trunc;
    QueryNode* next;
};

#pragma GCC visibility pop
#endif
