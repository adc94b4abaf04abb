// The element a content model requires next, read from the model's text as a tree of groups:
// data where the open element takes none opens that element when its start tag may be left out.
#include <string.h>
#include <string>
#include <vector>
#include "engine/sgml/tokpriv.h"

namespace {

struct ModelToken {
    std::string name; // empty for a group
    char connector = ','; // of a group's members
    char occurrence = 0; // '?', '*', '+' or none
    std::vector<ModelToken> members;
    const ModelToken* parent = nullptr;
};

class ModelReader {
public:
    ModelReader(_Tok* tok, const char* text) : tok_(tok), p_(text) { }

    // The members of the group that starts at the cursor, up to its GRPC.
    void group(ModelToken* g)
    {
        while (*p_) {
            char c = *p_++;
            if (c == ')') {
                g->occurrence = occurrence();
                return;
            }
            if (c == ',' || c == '|' || c == '&') {
                g->connector = c;
            } else if (c == '(') {
                g->members.emplace_back();
                group(&g->members.back());
            } else if (c == '#' || _TOKis(tok_, (unsigned char)c, DV_NAMECHAR)) {
                ModelToken t;
                t.name = c;
                while (*p_ == '#' || _TOKis(tok_, (unsigned char)*p_, DV_NAMECHAR))
                    t.name += *p_++;
                t.occurrence = occurrence();
                g->members.push_back(t);
            }
        }
    }

private:
    char occurrence()
    {
        while (*p_ && strchr(" \t\r\n", *p_))
            p_++;
        return *p_ && strchr("?*+", *p_) ? *p_++ : 0;
    }

    _Tok* tok_;
    const char* p_;
};

void linkParents(ModelToken* t)
{
    for (ModelToken& m : t->members) {
        m.parent = t;
        linkParents(&m);
    }
}

// The element a token must begin with: null when it may be left out, begins with a choice or
// is data.
const ModelToken* firstRequired(const ModelToken& t)
{
    if (t.occurrence == '?' || t.occurrence == '*')
        return nullptr;
    if (!t.name.empty())
        return t.name[0] == '#' ? nullptr : &t;
    if (t.members.empty() || (t.connector != ',' && t.members.size() > 1))
        return nullptr;
    return firstRequired(t.members[0]);
}

const ModelToken* findName(const ModelToken& t, const char* name)
{
    if (!t.name.empty())
        return t.name == name ? &t : nullptr;
    for (const ModelToken& m : t.members)
        if (const ModelToken* found = findName(m, name))
            return found;
    return nullptr;
}

// The element required right after `last`: the first of the next member of each sequence
// it ends, while nothing on the way may repeat or be one of an and-group.
const ModelToken* requiredAfter(const ModelToken* last)
{
    for (const ModelToken* t = last; t->parent; t = t->parent) {
        const ModelToken* g = t->parent;
        if (t->occurrence == '+' || t->occurrence == '*' || g->connector == '&')
            return nullptr;
        if (g->connector != ',')
            continue;
        size_t at = (size_t)(t - g->members.data());
        if (at + 1 < g->members.size())
            return firstRequired(g->members[at + 1]);
    }
    return nullptr;
}

} // namespace

bool _TOKrequiredNext(_Tok* tok, const char* model, const char* last, char* name)
{
    const char* open = strchr(model, '(');
    if (!open)
        return false;
    ModelReader reader(tok, open + 1);
    ModelToken root;
    reader.group(&root);
    linkParents(&root);
    const ModelToken* next = nullptr;
    if (!last) {
        next = firstRequired(root);
    } else if (const ModelToken* found = findName(root, last)) {
        next = requiredAfter(found);
    }
    if (!next || (int)next->name.size() >= tok->textMax)
        return false;
    memcpy(name, next->name.c_str(), next->name.size() + 1);
    return true;
}
