// Content models as automata: an element's model is read once, when an instance first asks
// about it, and its states are made as the instance reaches them. A state is what remains of
// the model, kept as an expression; the state after a token is the expression's derivative by
// that token (a sequence goes on past what matched, a repetition comes back, an and-group
// keeps the members it has not had). Two states with one remainder are one state, so an
// unambiguous model has as many states as it has places, and every transition is asked once.
//
// Invariants: state 0 is the whole model; a state's number never changes while the handle
// lives; a model makes at most MODEL_STATES_MAX states, and the remainders it makes, kept or
// not, hold at most MODEL_WORK_MAX bytes of key text in all (an ambiguous model's remainders
// can double at each token). The rest of a pathological model is refused as content that does
// not fit, never made.
#include <string.h>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>
#include "engine/sgml/tokpriv.h"

namespace {

enum { MODEL_STATES_MAX = 4096 };
// The models of real DTDs spend a few kilobytes each.
const size_t MODEL_WORK_MAX = size_t(1) << 20;

struct Node;
using NodeP = std::shared_ptr<const Node>;

// A remainder of a model: a token, a group of members joined by ',', '|' or '&', an
// occurrence ('?', '*', '+') of one member, or 'e', nothing left.
struct Node {
    char kind;
    std::string name; // of a token: an element's name, or #PCDATA
    std::vector<NodeP> members;
    bool nullable; // may end here
    std::string key; // the same text for the same remainder
};

const char* const pcdata = "#PCDATA";

// What the remainders made for one model have cost so far, in bytes of key text; past
// MODEL_WORK_MAX nothing more is made.
struct Work {
    size_t spent = 0;
    bool over() const { return spent > MODEL_WORK_MAX; }
};

NodeP make(char kind, std::string name, std::vector<NodeP> members, Work* work = nullptr)
{
    auto n = std::make_shared<Node>();
    n->kind = kind;
    n->name = std::move(name);
    n->members = std::move(members);
    switch (kind) {
    case 'e':
    case '?':
    case '*':
        n->nullable = true;
        break;
    case 't':
        n->nullable = false;
        break;
    case '+':
        n->nullable = n->members[0]->nullable;
        break;
    case '|':
        n->nullable = false;
        for (const NodeP& m : n->members)
            n->nullable = n->nullable || m->nullable;
        break;
    default: // ',' and '&'
        n->nullable = true;
        for (const NodeP& m : n->members)
            n->nullable = n->nullable && m->nullable;
    }
    if (kind == 't') {
        n->key = n->name;
    } else {
        n->key = std::string(1, kind) + "(";
        for (const NodeP& m : n->members)
            n->key += m->key + " ";
        n->key += ")";
    }
    if (work)
        work->spent += n->key.size();
    return n;
}

const NodeP& nothingLeft()
{
    static const NodeP e = make('e', "", {});
    return e;
}

// A group of its kind, the members of inner groups of that kind taken in (not for '&', whose
// members each stand whole), nothing left dropped from a sequence; one member stands alone.
NodeP group(char kind, const std::vector<NodeP>& members, Work& work)
{
    std::vector<NodeP> flat;
    for (const NodeP& m : members) {
        if (kind == ',' && m->kind == 'e')
            continue;
        if (kind != '&' && m->kind == kind) {
            flat.insert(flat.end(), m->members.begin(), m->members.end());
            continue;
        }
        if (kind == '|') {
            bool seen = false;
            for (const NodeP& f : flat)
                seen = seen || f->key == m->key;
            if (seen)
                continue;
        }
        flat.push_back(m);
    }
    if (flat.empty())
        return nothingLeft();
    if (flat.size() == 1 && kind != '&')
        return flat[0];
    return make(kind, "", flat, &work);
}

NodeP occurrence(char kind, const NodeP& n, Work* work = nullptr)
{
    if (n->kind == 'e')
        return n;
    return make(kind, "", {n}, work);
}

// The remainder after the token `name`; null when the token cannot come here, or when the
// work would pass its bound.
NodeP derive(const NodeP& n, const std::string& name, Work& work)
{
    if (work.over())
        return nullptr;
    switch (n->kind) {
    case 't':
        return n->name == name ? nothingLeft() : nullptr;
    case '?':
        return derive(n->members[0], name, work);
    case '*':
    case '+': {
        NodeP d = derive(n->members[0], name, work);
        if (!d)
            return nullptr;
        NodeP again = n->kind == '*' ? n : occurrence('*', n->members[0], &work);
        return group(',', {d, again}, work);
    }
    case ',': {
        std::vector<NodeP> alternatives;
        for (size_t i = 0; i < n->members.size(); i++) {
            if (NodeP d = derive(n->members[i], name, work)) {
                std::vector<NodeP> rest = {d};
                rest.insert(rest.end(), n->members.begin() + i + 1, n->members.end());
                alternatives.push_back(group(',', rest, work));
            }
            if (!n->members[i]->nullable)
                break;
        }
        return alternatives.empty() ? nullptr : group('|', alternatives, work);
    }
    case '|': {
        std::vector<NodeP> alternatives;
        for (const NodeP& m : n->members)
            if (NodeP d = derive(m, name, work))
                alternatives.push_back(d);
        return alternatives.empty() ? nullptr : group('|', alternatives, work);
    }
    case '&': {
        std::vector<NodeP> alternatives;
        for (size_t i = 0; i < n->members.size(); i++) {
            NodeP d = derive(n->members[i], name, work);
            if (!d)
                continue;
            std::vector<NodeP> others = n->members;
            others.erase(others.begin() + i);
            alternatives.push_back(group(',', {d, group('&', others, work)}, work));
        }
        return alternatives.empty() ? nullptr : group('|', alternatives, work);
    }
    default:
        return nullptr;
    }
}

// The contextually required element of a remainder (ISO 8879 4.62): the first required token
// of a sequence, once the tokens before it may be left out; none in a choice, an and-group or
// a token that may be left out or repeated at will.
const Node* required(const Node* n)
{
    switch (n->kind) {
    case 't':
        return n->name == pcdata ? nullptr : n;
    case '+':
        return required(n->members[0].get());
    case ',':
        for (const NodeP& m : n->members) {
            if (const Node* r = required(m.get()))
                return r;
            if (!m->nullable)
                return nullptr;
        }
        return nullptr;
    default:
        return nullptr;
    }
}

// Reads a model's text, "(a, (b | c)*, #PCDATA)+", into its expression. #PCDATA stands for any
// run of data, none included.
class ModelReader {
public:
    ModelReader(_Tok* tok, const char* text) : tok_(tok), p_(text) { }

    NodeP model()
    {
        blanks();
        if (*p_ != '(')
            return nullptr;
        p_++;
        return suffixed(groupAfterOpen());
    }

private:
    void blanks()
    {
        while (*p_ && strchr(" \t\r\n", *p_))
            p_++;
    }

    NodeP suffixed(NodeP n)
    {
        blanks();
        if (n && *p_ && strchr("?*+", *p_))
            return occurrence(*p_++, n);
        return n;
    }

    NodeP token()
    {
        blanks();
        if (*p_ == '(') {
            p_++;
            return suffixed(groupAfterOpen());
        }
        std::string name;
        while (*p_ == '#' || _TOKis(tok_, (unsigned char)*p_, DV_NAMECHAR))
            name += *p_++;
        if (name.empty())
            return nullptr;
        NodeP t = make('t', name, {});
        return name == pcdata ? occurrence('*', t) : suffixed(t);
    }

    NodeP groupAfterOpen()
    {
        std::vector<NodeP> members;
        char connector = ',';
        for (;;) {
            NodeP t = token();
            if (!t)
                return nullptr;
            members.push_back(t);
            blanks();
            if (*p_ == ')') {
                p_++;
                // A group is never flattened into its parent by its own connector alone: a
                // group of one kind within another of that kind keeps its members' order.
                return members.size() == 1 ? members[0] : make(connector, "", members);
            }
            if (!*p_ || !strchr(",|&", *p_))
                return nullptr;
            connector = *p_++;
        }
    }

    _Tok* tok_;
    const char* p_;
};

} // namespace

struct TokModel {
    std::vector<NodeP> states;
    std::unordered_map<std::string, int32_t> numbers; // of the states, by key
    std::vector<std::unordered_map<std::string, int32_t>> moves; // asked already, -1 for none
    Work work;

    int32_t number(const NodeP& n)
    {
        auto found = numbers.find(n->key);
        if (found != numbers.end())
            return found->second;
        if (states.size() >= MODEL_STATES_MAX)
            return -1;
        states.push_back(n);
        moves.emplace_back();
        return numbers[n->key] = (int32_t)states.size() - 1;
    }
};

// The element's model, read when first asked; null when the element has none or it cannot be
// read.
static TokModel* compiled(_Tok* tok, TokElement* d)
{
    if (!d || d->contentType != SDCL_MODEL || !d->model)
        return nullptr;
    if (!d->compiled) {
        NodeP root = ModelReader(tok, d->model).model();
        if (!root)
            return nullptr;
        d->compiled = new TokModel;
        d->compiled->number(root);
    }
    return d->compiled;
}

void _TOKfreeModel(TokModel* model)
{
    delete model;
}

bool _TOKhasModel(_Tok* tok, TokElement* d)
{
    return compiled(tok, d) != nullptr;
}

int32_t _TOKmodelMove(_Tok* tok, TokElement* d, int32_t state, const char* name)
{
    TokModel* m = compiled(tok, d);
    if (!m || state < 0 || state >= (int32_t)m->states.size())
        return -1;
    auto& asked = m->moves[(size_t)state];
    auto found = asked.find(name);
    if (found != asked.end())
        return found->second;
    NodeP next = derive(m->states[(size_t)state], name, m->work);
    int32_t number = next && !m->work.over() ? m->number(next) : -1;
    m->moves[(size_t)state][name] = number;
    return number;
}

bool _TOKmodelFinal(_Tok* tok, TokElement* d, int32_t state)
{
    TokModel* m = compiled(tok, d);
    return !m || state < 0 || state >= (int32_t)m->states.size() ||
           m->states[(size_t)state]->nullable;
}

const char* _TOKmodelRequired(_Tok* tok, TokElement* d, int32_t state)
{
    TokModel* m = compiled(tok, d);
    if (!m || state < 0 || state >= (int32_t)m->states.size())
        return nullptr;
    const Node* r = required(m->states[(size_t)state].get());
    return r ? r->name.c_str() : nullptr;
}
