/*
 * Turns a user's search text into a query string, by operator precedence over two stacks. The text
 * is upper-cased, runs of plain words are joined into phrases, and the tokens are stacked as
 * nodes; each reduction moves an operator with its operands to the term stack, until a single tree
 * is left. That tree is printed into _qry and then freed. Errors are kept in _pError, which the
 * later steps check. The token state lives in variables at file level, so parses must not overlap.
 */
#include "locations/books/JmParser.h"

#include <cctype>
#include <cstring>
#include <new>

#include "locations/books/JmBookText.h"

namespace {

// One parse at a time in a process: whether the last token completed an operand, and the
// type of the last token stacked.
unsigned char parserExpectsOp = 0;
int parserLastType = 0;

const char* const kReservedDefault =
    "AFTER,BEFORE,OF,NEAR,WITHIN,WORD,WORDS,AND,OR,CONT,CONTAINING,DIRECTLY,IN,INSIDE,NULL,"
    "WITH";

void splitWords(const JmStr& text, const char* separators, JmStrArray& out)
{
    unsigned int pos = text.skip(0, separators);
    while (pos < text.length()) {
        JmStr word = text.token(pos, separators);
        if (word.length())
            out.append(word);
    }
}

// Pieces of the phrase pass: blanks separate them, each operator character is one of its own.
void splitPieces(const JmStr& text, JmStrArray& pieces)
{
    unsigned int i = 0;
    while (i < text.length()) {
        if (text[i] == ' ') {
            ++i;
        } else if (JmParser::isBoolOp(static_cast<unsigned char>(text[i]))) {
            pieces.append(text.extract(i, 1));
            ++i;
        } else {
            unsigned int end = i;
            while (end < text.length() && text[end] != ' ' &&
                   !JmParser::isBoolOp(static_cast<unsigned char>(text[end])))
                ++end;
            pieces.append(text.extract(i, end - i));
            i = end;
        }
    }
}

// Precedence is the numeric order of the node types: OR 1, AND 2, NEAR 3, NOT 4. An equal type
// counts too, which makes operators group from the left. Markers are tested apart because their
// numbers are higher, yet nothing may be reduced past them.
int bindsAtLeast(const JmPNode* top, unsigned int type)
{
    return top && top->type() != JmPNode::OPEN && top->type() != JmPNode::OPEN_GROUP &&
           top->type() >= type;
}

} // namespace

JmParser::JmParser() : _near(12), _pError(0)
{
    // The order is fixed: index k in _toks stands for node type k + 1, and printing picks entries
    // by index.
    _toks.append(JmStr(jmResourceOr("ORstring", className(), "OR")));
    _toks.append(JmStr(jmResourceOr("ANDstring", className(), "AND")));
    _toks.append(JmStr(jmResourceOr("NEARstring", className(), "NEAR")));
    _toks.append(JmStr(jmResourceOr("NOTstring", className(), "NOT")));
    _nearFormat = jmResourceOr("NEARformat", className(), "within %d words of");
    splitWords(JmStr(jmResourceOr("RESERVEDstring", className(), kReservedDefault)), " ,;\t",
               _reserved);
}

JmParser::~JmParser()
{
    freeTree();
}

const char* JmParser::className() const
{
    return "JmParser";
}

// _qry is emptied only after the first two checks, so after an error it may still hold an earlier
// query; use it only after PARSE_OK.
int JmParser::parse(const char* text)
{
    if (!text || !*text)
        return _pError = PARSE_EMPTY;
    if (std::strlen(text) > MAX_TEXT)
        return _pError = PARSE_GENERAL;
    _nearStr = jmFormatNumber(_nearFormat, _near);
    _pError = PARSE_OK;
    _qry = "";
    JmStr upper(text);
    for (unsigned int i = 0; i < upper.length(); i++)
        upper[i] = upper[i] == ','
                       ? ' '
                       : static_cast<char>(std::toupper(static_cast<unsigned char>(upper[i])));
    // This compares the whole text, so it catches a lone reserved word such as "OF".
    if (isReserved(upper))
        return _pError = PARSE_EMPTY;
    if (upper == "?" || (upper[0] == '*' && upper.length() <= 2))
        return _pError = PARSE_GENERAL;
    JmStr phrased = preParse(upper);
    if (!phrased.length())
        return _pError = PARSE_EMPTY;
    parseString(phrased);
    // Frees the finished tree as well as what an error left on the stacks.
    freeTree();
    return _pError;
}

// Puts quotes around runs of two or more plain words: DISK SETUP AND GUIDE becomes "DISK SETUP "
// AND GUIDE. An empty result also reports an unclosed quote or bracket.
JmStr JmParser::preParse(const JmStr& text)
{
    JmStrArray pieces;
    splitPieces(text, pieces);
    unsigned int n = pieces.length();
    JmStr out;
    unsigned int i = 0;
    while (i < n) {
        const JmStr& piece = pieces[i];
        if (piece == "\"" || piece == "[") {
            const char* closing = piece == "\"" ? "\"" : "]";
            out.append(piece);
            for (++i; i < n && pieces[i] != closing; ++i) {
                out.append(pieces[i]);
                out.append(' ');
            }
            if (i >= n)
                return JmStr();
            out.append(closing);
            out.append(' ');
            ++i;
        } else if (!isBool(piece) && i + 1 < n && !isBool(pieces[i + 1])) {
            out.append('"');
            for (; i < n && !isBool(pieces[i]); ++i) {
                out.append(pieces[i]);
                out.append(' ');
            }
            out.append("\" ");
        } else {
            out.append(piece);
            out.append(' ');
            ++i;
        }
    }
    return out;
}

// Operators still stacked at the end of the text are reduced last, and exactly one term must
// remain. Two phrases side by side leave two terms, since a phrase gets no implied AND, and give
// PARSE_MISSING_OPERATOR.
void JmParser::parseString(const JmStr& text)
{
    parserExpectsOp = 0;
    parserLastType = 0;
    getTokens(text);
    if (_pError)
        return;
    while (_opstack.length())
        if (!reduce())
            return;
    if (_termstack.length() == 1)
        Print(_termstack[0], 0);
    else
        _pError = PARSE_MISSING_OPERATOR;
}

void JmParser::getTokens(const JmStr& text)
{
    unsigned int i = text.skip(0, ' ');
    while (i < text.length()) {
        JmPNode* node = createNode(JmPNode::FRESH);
        if (!node)
            return;
        char c = text[i];
        // strchr() also finds the terminating null, hence the test of c.
        const char* single = std::strchr("()[]&|", c);
        if (c && single) {
            // Follows the order of the characters in the string above: ']' has index 3 and gives
            // CLOSE_GROUP.
            static const unsigned int types[] = {JmPNode::OPEN,       JmPNode::CLOSE,
                                                 JmPNode::OPEN_GROUP, JmPNode::CLOSE_GROUP,
                                                 JmPNode::AND,        JmPNode::OR};
            node->setType(types[single - "()[]&|"]);
            ++i;
        } else if (c == '"') {
            unsigned int end = text.next(i + 1, '"');
            if (end < text.length()) {
                node->setType(JmPNode::PHRASE);
                node->setWord(text.extract(i + 1, end - i - 1));
                i = end + 1;
            } else {
                node->setType(JmPNode::WORD);
                node->setWord(text.extract(i + 1, text.length() - i - 1));
                i = text.length();
            }
        } else {
            unsigned int end = i;
            while (end < text.length() && text[end] != ' ' &&
                   !isBoolOp(static_cast<unsigned char>(text[end])))
                ++end;
            JmStr word = text.extract(i, end - i);
            node->setType(JmPNode::WORD);
            for (unsigned int k = 0; k < _toks.length(); k++)
                if (word == _toks[k]) {
                    node->setType(k + 1);
                    break;
                }
            node->setWord(word);
            i = end;
        }
        stackToken(node);
        i = text.skip(i, ' ');
    }
}

// Takes over node, which ends up on a stack or is destroyed, so callers must not use it
// afterwards. A failure empties both stacks.
int JmParser::stackToken(JmPNode* node)
{
    unsigned int type = node->type();
    int ok = 1;
    switch (type) {
    case JmPNode::WORD:
        stackAnd();
        push(node, 0);
        break;
    case JmPNode::PHRASE:
        push(node, 0);
        break;
    case JmPNode::OPEN:
    case JmPNode::OPEN_GROUP:
        stackAnd();
        // What follows an opening mark starts afresh; otherwise its first word would get an AND in
        // front.
        parserExpectsOp = 0;
        push(node, 1);
        break;
    case JmPNode::CLOSE:
        parserExpectsOp = 1;
        JmPNode::destroy(node);
        reduceUntilMarker(JmPNode::OPEN);
        ok = !_pError;
        break;
    case JmPNode::CLOSE_GROUP: {
        parserExpectsOp = 1;
        JmPNode::destroy(node);
        reduceUntilMarker(JmPNode::OPEN_GROUP);
        // The GROUP node is pushed as an operator and reduced at once, which makes the bracket's
        // content its right operand and the group itself a term.
        JmPNode* group = _pError ? nullptr : createNode(JmPNode::GROUP);
        ok = group && push(group, 1) && reduce();
        break;
    }
    default: // the operators
        // NOT takes one operand, so after a finished operand an AND goes before it: (A) NOT (B) is
        // stacked as A AND (NOT B). The flag is forced on because a phrase does not set it.
        if (type == JmPNode::NOT &&
            (parserLastType == JmPNode::PHRASE || parserLastType == JmPNode::CLOSE ||
             parserLastType == JmPNode::CLOSE_GROUP || parserLastType == JmPNode::WORD)) {
            parserExpectsOp = 1;
            parserLastType = 0;
            stackAnd();
        }
        parserExpectsOp = 0;
        while (ok && bindsAtLeast(topOperator(), type))
            ok = reduce();
        if (ok)
            push(node, 1);
        else
            JmPNode::destroy(node);
        break;
    }
    if (!ok) {
        freeTree();
        return 0;
    }
    parserLastType = static_cast<int>(type);
    return 1;
}

// Supplies the AND implied between neighbouring operands. Stacking it clears the flag, so the flag
// is set again for the operand the caller is about to push.
void JmParser::stackAnd()
{
    if (parserExpectsOp) {
        JmPNode* node = createNode(JmPNode::AND);
        if (node)
            stackToken(node);
    }
    parserExpectsOp = 1;
}

// Reduces what was stacked since the opening mark, then drops the mark. An opening mark of the
// other kind makes reduce() fail, which ends the loop.
void JmParser::reduceUntilMarker(unsigned int marker)
{
    while (topOperator() && topOperator()->type() != marker)
        if (!reduce())
            return;
    JmPNode::destroy(pop(1));
}

// The right operand was stacked last, so it is popped first; NOT and GROUP have no left one. On
// success the operator goes back as a term, ready to be an operand of the next.
int JmParser::reduce()
{
    JmPNode* op = pop(1);
    if (!op)
        _pError = PARSE_EMPTY;
    else if (op->type() == JmPNode::OPEN)
        _pError = PARSE_OPEN_PAREN;
    else if (op->type() == JmPNode::OPEN_GROUP)
        _pError = PARSE_OPEN_BRACKET;
    JmPNode* right = pop(0);
    if (!right)
        _pError = PARSE_MISSING_OPERAND;
    JmPNode* left = nullptr;
    if (op && op->type() != JmPNode::NOT && op->type() != JmPNode::GROUP) {
        left = pop(0);
        if (!left)
            _pError = PARSE_MISSING_OPERAND;
    }
    if (_pError) {
        // The popped nodes are in no stack any more: they go here.
        JmPNode::destroy(op);
        JmPNode::destroy(right);
        JmPNode::destroy(left);
        return 0;
    }
    op->setLchild(left);
    op->setRchild(right);
    push(op, 0);
    return 1;
}

int JmParser::push(JmPNode* node, unsigned char toOperators)
{
    if (!node)
        return 0;
    (toOperators ? _opstack : _termstack).append(node);
    return 1;
}

// The caller owns the popped node and must stack, link or destroy it.
JmPNode* JmParser::pop(unsigned char fromOperators)
{
    JmPNodeArray& stack = fromOperators ? _opstack : _termstack;
    if (!stack.length())
        return nullptr;
    JmPNode* top = stack[stack.length() - 1];
    stack.remove(stack.length() - 1, 1);
    return top;
}

JmPNode* JmParser::topOperator() const
{
    return _opstack.length() ? _opstack[_opstack.length() - 1] : nullptr;
}

JmPNode* JmParser::createNode(unsigned int type)
{
    JmPNode* node = new (std::nothrow) JmPNode();
    if (!node) {
        _pError = PARSE_NO_MEMORY;
        return nullptr;
    }
    node->setType(type);
    return node;
}

// Linked nodes are on no stack, so deleting the stacked ones with their operands frees each node
// once. Emptying the stacks keeps a later call from deleting them again.
void JmParser::freeTree()
{
    for (unsigned int i = 0; i < _opstack.length(); i++)
        JmPNode::destroy(_opstack[i]);
    for (unsigned int i = 0; i < _termstack.length(); i++)
        JmPNode::destroy(_termstack[i]);
    _opstack.removeAll();
    _termstack.removeAll();
}

const char* JmParser::operatorText(JmPNode* node, unsigned char inGroup) const
{
    if (inGroup || node->type() == JmPNode::NEAR)
        return _nearStr;
    return node->type() == JmPNode::OR ? _toks[0] : _toks[1];
}

// Writes the tree in infix form, with parentheses to keep its grouping: A OR B AND C gives ( A OR
// ( B AND C ) ). Inside a group they are left out and each operator becomes the nearness text: [A
// B] gives ( A within 12 words of B ) by default.
void JmParser::Print(JmPNode* node, unsigned char inGroup)
{
    if (!node)
        return;
    switch (node->type()) {
    case JmPNode::OR:
    case JmPNode::AND:
    case JmPNode::NEAR:
        if (!inGroup)
            _qry.append(" ( ");
        Print(node->lchild(), inGroup);
        _qry.append(' ');
        _qry.append(operatorText(node, inGroup));
        _qry.append(' ');
        Print(node->rchild(), inGroup);
        if (!inGroup)
            _qry.append(" ) ");
        break;
    case JmPNode::NOT:
        _qry.append(' ');
        _qry.append(_toks[3]);
        _qry.append(' ');
        Print(node->rchild(), inGroup);
        break;
    case JmPNode::GROUP:
        _qry.append(" ( ");
        Print(node->rchild(), 1);
        _qry.append(" ) ");
        break;
    case JmPNode::PHRASE:
    case JmPNode::WORD:
        printOperand(node);
        break;
    default:
        break;
    }
}

// Refuses blank words, "?" and words under three characters with a '*': "A*" is refused, "AB*" is
// accepted.
int JmParser::printableWord(const char* word)
{
    size_t n = std::strlen(word);
    if (std::strspn(word, " ") == n || !std::strcmp(word, "?") || (n < 3 && std::strchr(word, '*')))
        return 0;
    return 1;
}

// A phrase loses its outer quotes and only reserved words are quoted: DISK OF DATA gives DISK "OF"
// DATA. A refused word sets _pError while the walk goes on, and parse() returns that error.
void JmParser::printOperand(JmPNode* node)
{
    if (!printableWord(node->word())) {
        _pError = PARSE_GENERAL;
        return;
    }
    JmStrArray parts;
    if (node->type() == JmPNode::PHRASE)
        splitWords(JmStr(node->word()), " ", parts);
    else
        parts.append(JmStr(node->word()));
    for (unsigned int i = 0; i < parts.length(); i++) {
        if (isReserved(parts[i]))
            _qry.append(JmStr("\"" | parts[i] | "\""));
        else
            _qry.append(parts[i]);
        if (node->type() == JmPNode::PHRASE)
            _qry.append(' ');
    }
}

// Each character here needs its own case in getTokens(); without one it would yield an empty word
// there and the loop would not advance.
int JmParser::isBoolOp(int c)
{
    return c == '(' || c == ')' || c == '&' || c == '|' || c == '[' || c == ']' || c == '"';
}

// Testing the first character is enough, since splitPieces() makes each operator character a piece
// of its own.
int JmParser::isBool(const JmStr& word) const
{
    for (unsigned int k = 0; k < 3; k++)
        if (word == _toks[k])
            return 1;
    return word.length() && isBoolOp(static_cast<unsigned char>(word[0]));
}

int JmParser::isReserved(const JmStr& word) const
{
    return _reserved.find(word) >= 0;
}
