#ifndef QUERYPARSER_H
#define QUERYPARSER_H

#include "jmds/JmStrArray.h"
#pragma GCC visibility push(default)

class QueryNode;

// Turns the words typed into a search field into a chain of phrases: a quoted phrase becomes
// one node with all its words, every other word a node of its own. A trailing "*" marks a
// word truncated. Outside quotation marks the built-in stop words are dropped (compared
// exactly, so case counts); a truncated word is never a stop word.
class QueryParser {
public:
    QueryParser();

    // The head of a new chain owned by the caller, or null with errorMessage set when the text
    // is longer than maxLength characters, no significant word remains or an opening quotation
    // mark is never closed.
    QueryNode* parse(const JmStr& text, JmStr& errorMessage) const;
    static void freeQueryNodes(QueryNode* head);

    // A longer text (a page pasted by mistake) is no query: the sources would refuse it, or
    // take minutes over its words.
    static constexpr unsigned int maxLength = 1024;

    // The message for a query of stop words alone; the keyword index gives it too.
    static const char noSignificantWords[];

private:
    bool isStopWord(const JmStr& word) const;

    JmStrArray _stopwords;
};

#pragma GCC visibility pop
#endif
