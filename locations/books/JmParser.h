// The search-string parser: turns a text a user typed ("cat and dog", "[cat dog]", "cat
// not dog") into the book engine's query text. Upper-cases the text, wraps runs of plain words
// into phrases, reads the tokens into an operator tree with implicit ANDs (precedence NOT,
// NEAR, AND, OR, all left-associative) and prints the tree in query syntax. Operator words,
// the NEAR wording and the reserved words come from resources of class "JmParser".
#ifndef LOCATIONS_BOOKS_JMPARSER_H
#define LOCATIONS_BOOKS_JMPARSER_H

#include "jmds/JmStr.h"
#include "jmds/JmStrArray.h"
#include "locations/books/JmPNode.h"
#pragma GCC visibility push(default)

class JmParser {
public:
    // Result codes of parse.
    enum {
        PARSE_OK = 0,
        PARSE_EMPTY = 1,
        PARSE_GENERAL = -1,
        PARSE_OPEN_PAREN = 2,
        PARSE_OPEN_BRACKET = 3,
        PARSE_MISSING_OPERAND = 4,
        PARSE_MISSING_OPERATOR = 5,
        PARSE_NO_MEMORY = 10
    };
    enum { MAX_TEXT = 1023 };

    JmParser();
    JmParser(const JmParser&) = delete;
    JmParser& operator=(const JmParser&) = delete;
    virtual ~JmParser();
    virtual const char* className() const;

    // 0 with the query text in qry(), or a result code.
    int parse(const char* text);
    const char* qry() const { return _qry; }
    void setNear(int n) { _near = n; }

    // The passes.
    JmStr preParse(const JmStr& text);
    void parseString(const JmStr& text);
    void getTokens(const JmStr& text);
    int stackToken(JmPNode* node);
    void stackAnd();
    int reduce();
    int push(JmPNode* node, unsigned char toOperators);
    JmPNode* pop(unsigned char fromOperators);
    JmPNode* createNode(unsigned int type);
    void freeTree();
    void Print(JmPNode* node, unsigned char inGroup);
    static int isBoolOp(int c);
    int isBool(const JmStr& word) const;
    int isReserved(const JmStr& word) const;

private:
    void reduceUntilMarker(unsigned int marker);
    int printableWord(const char* word);
    void printOperand(JmPNode* node);
    const char* operatorText(JmPNode* node, unsigned char inGroup) const;
    JmPNode* topOperator() const;

    JmStr _qry;
    JmStr _nearStr;
    JmStr _nearFormat;
    int _near;
    int _pError;
    JmStrArray _toks;
    JmStrArray _reserved;
    JmPNodeArray _opstack;
    JmPNodeArray _termstack;
};

#pragma GCC visibility pop
#endif
