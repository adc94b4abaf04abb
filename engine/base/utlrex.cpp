/* Wildcard patterns compiled by recursive descent into a small automaton of one-character
   tests and branches, all held in the pattern's own arena. Matching runs every live node
   side by side over the text, one step per character, so its time is bounded by pattern
   length times text length whatever the stars (backtracking took time exponential in them). */
#include "engine/base/utlrex.h"

#include "engine/base/err.h"
#include "engine/base/fal.h"

#include <string.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

enum NodeKind : unsigned char {
    KIND_BRANCH = 0, /* consumes nothing */
    KIND_CHAR = 1,
    KIND_ANY = 2,
    KIND_RANGE = 3,
    KIND_NOT_CHAR = 4,
    KIND_NOT_RANGE = 5,
    KIND_NOT_SET = 6 /* none of the elements in set */
};

struct RexNode {
    unsigned char kind;
    unsigned char low;
    unsigned char high;
    unsigned id; /* 0 .. node count - 1, for the matcher's sets */
    RexNode* link; /* next node of the fragment's build list, while compiling */
    RexNode* next; /* successor; null = the end of the pattern */
    RexNode* alt; /* second successor; equal to next when there is no choice */
    RexNode* set; /* KIND_NOT_SET: the elements (kinds 1 and 3), chained through next */
};

/* Marks an exit whose target the enclosing rule has yet to give. */
RexNode openExitMark;
RexNode* const OPEN = &openExitMark;

/* A piece of automaton under construction: its start and its build list. */
struct Frag {
    RexNode* start;
    RexNode* first;
    RexNode* last;
};

enum TokenType {
    T_CHAR,
    T_STAR,
    T_QUEST,
    T_LBRACK,
    T_RBRACK,
    T_CARET,
    T_DASH,
    T_LBRACE,
    T_RBRACE,
    T_COMMA,
    T_END
};

struct Token {
    TokenType type;
    unsigned char ch;
    const char* after;
};

struct Compiler {
    const char* at;
    _Falloc* arena;
    unsigned nodes;
};

const int kArenaBlockSize = 256;

Token peek(const Compiler* c)
{
    const char* p = c->at;
    if (*p == '\\')
        return p[1] ? Token {T_CHAR, (unsigned char)p[1], p + 2} : Token {T_END, 0, p + 1};
    switch (*p) {
    case '\0':
        return {T_END, 0, p};
    case '*':
        return {T_STAR, 0, p + 1};
    case '?':
        return {T_QUEST, 0, p + 1};
    case '[':
        return {T_LBRACK, 0, p + 1};
    case ']':
        return {T_RBRACK, 0, p + 1};
    case '^':
        return {T_CARET, 0, p + 1};
    case '-':
        return {T_DASH, 0, p + 1};
    case '{':
        return {T_LBRACE, 0, p + 1};
    case '}':
        return {T_RBRACE, 0, p + 1};
    case ',':
        return {T_COMMA, 0, p + 1};
    default:
        return {T_CHAR, (unsigned char)*p, p + 1};
    }
}

/* Consumes the next token when it has the type. */
bool accept(Compiler* c, TokenType type, Token* tok = nullptr)
{
    Token t = peek(c);
    if (t.type != type)
        return false;
    c->at = t.after;
    if (tok)
        *tok = t;
    return true;
}

RexNode* newNode(Compiler* c, NodeKind kind, unsigned char low, unsigned char high)
{
    RexNode* n = (RexNode*)FALLOCalloc(c->arena, (int)sizeof(RexNode), 1);
    if (n) {
        n->kind = kind;
        n->low = low;
        n->high = high;
        n->id = c->nodes++;
        n->next = n->alt = OPEN;
    }
    return n;
}

Frag single(RexNode* n)
{
    return {n, n, n};
}

Frag joinLists(Frag a, const Frag& b)
{
    a.last->link = b.first;
    a.last = b.last;
    return a;
}

/* Points every open exit of a at target. */
void patch(const Frag& a, RexNode* target)
{
    for (RexNode* n = a.first; n; n = n->link) {
        if (n->next == OPEN)
            n->next = target;
        if (n->alt == OPEN)
            n->alt = target;
    }
}

Frag concat(const Frag& a, const Frag& b)
{
    patch(a, b.start);
    return {a.start, joinLists(a, b).first, b.last};
}

/* A branch trying soFar first and then added: alternatives are tried from the last. */
bool branch(Compiler* c, const Frag& soFar, const Frag& added, Frag* out)
{
    RexNode* b = newNode(c, KIND_BRANCH, 0, 0);
    if (!b)
        return false;
    b->next = soFar.start;
    b->alt = added.start;
    *out = joinLists(joinLists(single(b), soFar), added);
    return true;
}

bool parseSequence(Compiler* c, Frag* out);

bool parseStar(Compiler* c, Frag* out)
{
    RexNode* b = newNode(c, KIND_BRANCH, 0, 0);
    RexNode* any = newNode(c, KIND_ANY, 0, 0);
    if (!b || !any)
        return false;
    b->next = any;
    any->next = any;
    *out = joinLists(single(b), single(any));
    return true;
}

bool parseElement(Compiler* c, NodeKind one, NodeKind range, RexNode** out)
{
    Token first, last;
    if (!accept(c, T_CHAR, &first))
        return false;
    if (!accept(c, T_DASH)) {
        *out = newNode(c, one, first.ch, first.ch);
        return *out != nullptr;
    }
    if (!accept(c, T_CHAR, &last))
        return false;
    *out = newNode(c, range, first.ch, last.ch);
    return *out != nullptr;
}

bool parseClass(Compiler* c, Frag* out)
{
    RexNode* e;
    if (!parseElement(c, KIND_CHAR, KIND_RANGE, &e))
        return false;
    *out = single(e);
    while (peek(c).type != T_RBRACK)
        if (!parseElement(c, KIND_CHAR, KIND_RANGE, &e) || !branch(c, *out, single(e), out))
            return false;
    return accept(c, T_RBRACK);
}

/* A single element negates in one node; several become a test against their set. */
bool parseNegatedClass(Compiler* c, Frag* out)
{
    RexNode* e;
    if (!parseElement(c, KIND_NOT_CHAR, KIND_NOT_RANGE, &e))
        return false;
    if (accept(c, T_RBRACK)) {
        *out = single(e);
        return true;
    }
    RexNode* test = newNode(c, KIND_NOT_SET, 0, 0);
    if (!test)
        return false;
    e->kind = e->kind == KIND_NOT_CHAR ? KIND_CHAR : KIND_RANGE;
    e->next = nullptr;
    test->set = e;
    while (peek(c).type != T_RBRACK) {
        RexNode* more;
        if (!parseElement(c, KIND_CHAR, KIND_RANGE, &more))
            return false;
        more->next = test->set;
        test->set = more;
    }
    *out = single(test);
    return accept(c, T_RBRACK);
}

bool parseAlternatives(Compiler* c, Frag* out)
{
    if (!parseSequence(c, out))
        return false;
    while (accept(c, T_COMMA)) {
        Frag added;
        if (!parseSequence(c, &added) || !branch(c, *out, added, out))
            return false;
    }
    return accept(c, T_RBRACE);
}

bool parseItem(Compiler* c, Frag* out)
{
    Token t = peek(c);
    c->at = t.after;
    switch (t.type) {
    case T_CHAR:
    case T_QUEST: {
        RexNode* n = newNode(c, t.type == T_CHAR ? KIND_CHAR : KIND_ANY, t.ch, t.ch);
        *out = n ? single(n) : Frag {};
        return n != nullptr;
    }
    case T_STAR:
        return parseStar(c, out);
    case T_LBRACK:
        return accept(c, T_CARET) ? parseNegatedClass(c, out) : parseClass(c, out);
    case T_LBRACE:
        return parseAlternatives(c, out);
    default:
        return false;
    }
}

bool startsItem(TokenType t)
{
    return t == T_CHAR || t == T_STAR || t == T_QUEST || t == T_LBRACK || t == T_LBRACE;
}

bool parseSequence(Compiler* c, Frag* out)
{
    if (!startsItem(peek(c).type) || !parseItem(c, out))
        return false;
    while (startsItem(peek(c).type)) {
        Frag item;
        if (!parseItem(c, &item))
            return false;
        *out = concat(*out, item);
    }
    return true;
}

/* Ranges order bytes as signed 8-bit numbers. */
bool inRange(const RexNode* n, unsigned char ch)
{
    return (signed char)n->low <= (signed char)ch && (signed char)ch <= (signed char)n->high;
}

bool inSet(const RexNode* e, unsigned char ch)
{
    for (; e; e = e->next)
        if (e->kind == KIND_CHAR ? e->low == ch : inRange(e, ch))
            return true;
    return false;
}

bool test(const RexNode* n, unsigned char ch)
{
    switch (n->kind) {
    case KIND_CHAR:
        return ch == n->low;
    case KIND_ANY:
        return true;
    case KIND_RANGE:
        return inRange(n, ch);
    case KIND_NOT_CHAR:
        return ch != n->low;
    case KIND_NOT_RANGE:
        return !inRange(n, ch);
    default:
        return !inSet(n->set, ch);
    }
}

/* Patterns of fewer nodes than a word has bits become a table-driven automaton, built at
   compile time from sets of live nodes (the bit after the last node stands for the pattern's
   end); bytes that every node treats alike share a column. Patterns whose automaton would
   pass kMaxStates, and longer ones, step a list of live nodes instead. */
typedef unsigned long long Word;

const unsigned kWordNodes = 63;
const int kMaxStates = 256;

struct Automaton {
    int columns;
    unsigned char column[256]; /* by byte */
    short* next; /* states x columns */
    unsigned char* accepts; /* by state: the pattern's end is reached */
    unsigned char* settled; /* by state: every byte leads back, so the answer is known */
};

/* Adds the nodes n leads to without consuming, branches followed; null is the end. */
void closeOver(Word* set, unsigned endBit, const RexNode* n, std::vector<unsigned char>* seen)
{
    while (n) {
        if ((*seen)[n->id])
            return;
        (*seen)[n->id] = 1;
        if (n->kind != KIND_BRANCH) {
            *set |= (Word)1 << n->id;
            return;
        }
        if (n->alt != n->next)
            closeOver(set, endBit, n->alt, seen);
        n = n->next;
    }
    *set |= (Word)1 << endBit;
}

Word closure(unsigned nodes, const RexNode* n)
{
    Word set = 0;
    std::vector<unsigned char> seen(nodes, 0);
    closeOver(&set, nodes, n, &seen);
    return set;
}

/* Every node once, by id; nodes inside a negated set are only tested through it. */
void collect(const RexNode* n, std::vector<const RexNode*>* byId)
{
    for (; n && !(*byId)[n->id]; n = n->next) {
        (*byId)[n->id] = n;
        if (n->alt != n->next)
            collect(n->alt, byId);
    }
}

/* What one consumed character does: the nodes each byte passes, where each node leads. */
struct Steps {
    Word byChar[256];
    std::vector<Word> follow;
};

void buildSteps(const RexNode* machine, unsigned nodes, Steps* steps)
{
    std::vector<const RexNode*> byId(nodes, nullptr);
    collect(machine, &byId);
    steps->follow.assign(nodes, 0);
    std::fill(steps->byChar, steps->byChar + 256, 0);
    for (const RexNode* n : byId) {
        if (!n || n->kind == KIND_BRANCH)
            continue;
        steps->follow[n->id] = closure(nodes, n->next) | closure(nodes, n->alt);
        for (unsigned ch = 0; ch < 256; ch++)
            if (test(n, (unsigned char)ch))
                steps->byChar[ch] |= (Word)1 << n->id;
    }
}

Word stepLive(const Steps& steps, Word live, Word passing)
{
    Word next = 0;
    for (Word bits = live & passing; bits; bits &= bits - 1)
        next |= steps.follow[__builtin_ctzll(bits)];
    return next;
}

/* Subset construction over the byte columns; false when the states pass the bound. */
bool buildTable(const Steps& steps, Word start, Automaton* a, std::vector<Word>* states,
                std::vector<short>* next)
{
    std::vector<Word> columnSet;
    for (unsigned ch = 0; ch < 256; ch++) {
        size_t c =
            std::find(columnSet.begin(), columnSet.end(), steps.byChar[ch]) - columnSet.begin();
        if (c == columnSet.size())
            columnSet.push_back(steps.byChar[ch]);
        a->column[ch] = (unsigned char)c;
    }
    a->columns = (int)columnSet.size();
    states->assign(1, start);
    for (size_t s = 0; s < states->size(); s++) {
        for (Word passing : columnSet) {
            Word to = stepLive(steps, (*states)[s], passing);
            size_t t = std::find(states->begin(), states->end(), to) - states->begin();
            if (t == states->size()) {
                if ((int)t == kMaxStates)
                    return false;
                states->push_back(to);
            }
            next->push_back((short)t);
        }
    }
    return true;
}

/* The automaton in the pattern's arena; false when it would be too large or memory ran out
   (the list matcher serves then). */
bool buildAutomaton(_Falloc* arena, const RexNode* machine, unsigned nodes, Automaton* a)
{
    if (nodes > kWordNodes)
        return false;
    Steps steps;
    buildSteps(machine, nodes, &steps);
    std::vector<Word> states;
    std::vector<short> next;
    if (!buildTable(steps, closure(nodes, machine), a, &states, &next))
        return false;
    int count = (int)states.size();
    a->next = (short*)FALLOCalloc(arena, (int)(next.size() * sizeof(short)), 0);
    a->accepts = (unsigned char*)FALLOCalloc(arena, count, 0);
    a->settled = (unsigned char*)FALLOCalloc(arena, count, 0);
    if (!a->next || !a->accepts || !a->settled)
        return false;
    std::copy(next.begin(), next.end(), a->next);
    for (int s = 0; s < count; s++) {
        a->accepts[s] = (states[s] >> nodes) & 1;
        const short* row = a->next + s * a->columns;
        a->settled[s] = std::all_of(row, row + a->columns, [s](short t) { return t == s; });
    }
    return true;
}

bool matchAutomaton(const Automaton& a, const unsigned char* t)
{
    int s = 0;
    for (; *t; t++) {
        if (a.settled[s])
            return a.accepts[s];
        s = a.next[s * a.columns + a.column[*t]];
    }
    return a.accepts[s];
}

/* The nodes waiting for the next character, and whether the pattern's end is reached. */
struct StateSet {
    std::vector<const RexNode*> live;
    bool done;
};

/* By node id, the step that last entered it: stamps instead of a map cleared per character. */
struct Entered {
    std::vector<unsigned> step;
    unsigned now;
};

/* Enters n, following branches, which consume nothing; a null node is the pattern's end. */
void enter(StateSet* s, Entered* e, const RexNode* n)
{
    while (n) {
        if (e->step[n->id] == e->now)
            return;
        e->step[n->id] = e->now;
        if (n->kind != KIND_BRANCH) {
            s->live.push_back(n);
            return;
        }
        if (n->alt != n->next)
            enter(s, e, n->alt);
        n = n->next;
    }
    s->done = true;
}

/* Long patterns step a list of live nodes. */
bool matchList(const RexNode* start, unsigned nodes, const unsigned char* t)
{
    Entered entered {std::vector<unsigned>(nodes, 0), 1};
    StateSet now {{}, false}, after {{}, false};
    enter(&now, &entered, start);
    for (; *t && !now.live.empty(); t++) {
        after.live.clear();
        after.done = false;
        entered.now++;
        for (const RexNode* n : now.live) {
            if (!test(n, *t))
                continue;
            enter(&after, &entered, n->next);
            if (n->alt != n->next)
                enter(&after, &entered, n->alt);
        }
        std::swap(now, after);
    }
    return *t == '\0' && now.done;
}

} // namespace

struct _Rex {
    _Falloc* arena;
    RexNode* machine;
    unsigned nodes;
    bool table; /* matched by the automaton */
    Automaton automaton;
};

char* UTILisRex(const char* word)
{
    return word ? strpbrk((char*)word, "*?[{") : nullptr;
}

_Rex* UTILrexNew(const char* pattern)
{
    _Falloc* arena = FALLOCnew();
    if (!arena) {
        ERRraise(nullptr, ENGINE_ERR_CANNOT_ALLOCATE, "falloc chunk");
        return nullptr;
    }
    FALLOCsetBlockSize(arena, kArenaBlockSize);
    _Rex* rex = (_Rex*)FALLOCalloc(arena, (int)sizeof(_Rex), 1);
    if (!rex) {
        ERRraise(nullptr, ENGINE_ERR_CANNOT_ALLOCATE, "falloc alloc");
        FALLOCdestroy(arena);
        return nullptr;
    }
    Compiler c = {pattern ? pattern : "", arena, 0};
    Frag whole;
    if (!parseSequence(&c, &whole) || peek(&c).type != T_END) {
        FALLOCdestroy(arena);
        return nullptr;
    }
    patch(whole, nullptr);
    rex->table = buildAutomaton(arena, whole.start, c.nodes, &rex->automaton);
    rex->arena = arena;
    rex->machine = whole.start;
    rex->nodes = c.nodes;
    return rex;
}

_Rex* UTILrexNew(const char* pattern, int, const char*, const char*)
{
    return UTILrexNew(pattern);
}

int UTILrexExec(const _Rex* rex, const char* text)
{
    if (!rex || !text)
        return 0;
    const unsigned char* t = (const unsigned char*)text;
    bool hit =
        rex->table ? matchAutomaton(rex->automaton, t) : matchList(rex->machine, rex->nodes, t);
    return hit ? 1 : 0;
}

void UTILrexDestroy(_Rex* rex)
{
    if (rex)
        FALLOCdestroy(rex->arena);
}
