// Short references. The tokenizer does not replace them (their declarations are refused), but
// it keeps the maps and the elements that use them, so that it can say where a document's data
// holds a delimiter that stands for an entity there: what that entity brings (a tag, a
// character) is missing from what the tokenizer returns.
#include <ctype.h>
#include <string.h>
#include <strings.h>
#include <map>
#include <set>
#include <string>
#include <vector>
#include "engine/sgml/tokpriv.h"

struct TokShortRefs {
    struct Delimiter {
        std::string written; // as the map declares it, "&#RS;B" say
        std::string entity;
    };
    std::map<std::string, std::vector<Delimiter>> maps; // by map name, upper case
    std::map<std::string, std::string> uses; // element name to map name, both upper case
    std::set<std::string> reported; // delimiters already reported
};

static std::string upper(const char* s)
{
    std::string out = s;
    for (char& c : out)
        c = (char)toupper((unsigned char)c);
    return out;
}

static TokShortRefs* shortRefs(_Tok* tok)
{
    if (!tok->shortRefs)
        tok->shortRefs = new TokShortRefs;
    return tok->shortRefs;
}

void _TOKfreeShortRefs(_Tok* tok)
{
    delete tok->shortRefs;
    tok->shortRefs = nullptr;
}

static bool atDelimiterLiteral(_Tok* tok)
{
    return _TOKat(tok, DL_LIT) || _TOKat(tok, DL_LITA);
}

// A literal's characters as written, references and all.
static std::string rawLiteral(_Tok* tok)
{
    int quote = _TOKat(tok, DL_LIT) ? DL_LIT : DL_LITA;
    _TOKconsumeDelim(tok, quote);
    std::string text;
    for (int ch; (ch = _TOKpeekChar(tok, 1)) >= 0 && !_TOKat(tok, quote);)
        text += (char)_TOKnextchar(tok);
    if (_TOKat(tok, quote))
        _TOKconsumeDelim(tok, quote);
    return text;
}

int _TOKparseShortref(_Tok* tok, char* keyword)
{
    ERRerrNum(tok->err, TOK_ERR_DECLARATION_SKIPPED, keyword);
    char* text = _TOKtakeScratch(tok);
    if (!text)
        return TOKEN_ERROR;
    _TOKpushMode(tok, MODE_MD);
    _TOKskip(tok);
    _TOKgrabName(tok, text, tok->bufferSize);
    std::vector<TokShortRefs::Delimiter>& map = shortRefs(tok)->maps[upper(text)];
    while (_TOKskip(tok) != -1 && atDelimiterLiteral(tok)) {
        std::string written = rawLiteral(tok);
        _TOKskip(tok);
        if (!_TOKis(tok, _TOKpeekChar(tok, 1), DV_NAMECHAR))
            break;
        _TOKgrabName(tok, text, tok->bufferSize);
        map.push_back({written, text});
    }
    if (!_TOKat(tok, DL_MDC))
        _TOKbypass(tok);
    if (_TOKat(tok, DL_MDC))
        _TOKconsumeDelim(tok, DL_MDC);
    _TOKpopMode(tok);
    _TOKgiveScratch(tok, text);
    return TOKEN_ERROR;
}

void _TOKnoteUsemap(_Tok* tok, const char* map)
{
    char* name = _TOKtakeScratch(tok);
    if (!name)
        return;
    _TOKskip(tok);
    bool group = _TOKat(tok, DL_GRPO);
    if (group)
        _TOKconsumeDelim(tok, DL_GRPO);
    while (_TOKskip(tok) != -1 && !_TOKat(tok, DL_MDC) && !_TOKat(tok, DL_GRPC)) {
        if (!_TOKis(tok, _TOKpeekChar(tok, 1), DV_NAMECHAR)) {
            if (!group)
                break;
            _TOKnextchar(tok); // a connector between the group's names
            continue;
        }
        _TOKgrabName(tok, name, tok->bufferSize);
        shortRefs(tok)->uses[upper(name)] = upper(map);
        if (!group)
            break;
    }
    if (group && _TOKat(tok, DL_GRPC))
        _TOKconsumeDelim(tok, DL_GRPC);
    _TOKgiveScratch(tok, name);
}

// The map of the innermost open element that has one; null when none has or it is #EMPTY.
static const std::vector<TokShortRefs::Delimiter>* activeMap(_Tok* tok, TokShortRefs* refs)
{
    for (int i = tok->tagTop; i >= 0; i--) {
        auto use = refs->uses.find(upper(tok->tagStack[i].name));
        if (use == refs->uses.end())
            continue;
        auto map = refs->maps.find(use->second);
        return map == refs->maps.end() ? nullptr : &map->second;
    }
    return nullptr;
}

static bool blank(char c)
{
    return c == ' ' || c == '\t';
}

static bool newline(_Tok* tok, char c)
{
    return c == tok->reChar || c == tok->rsChar;
}

// Whether the delimiter, from `d` on, matches the text from `t` on. A record starts after a
// line break, ends at one; B is one or more blanks.
static bool matches(_Tok* tok, const char* text, const char* t, const char* d)
{
    static const struct {
        const char* name;
        char c;
    } functions[] = {{"&#TAB;", '\t'}, {"&#SPACE;", ' '}};
    if (!*d)
        return true;
    if (strncasecmp(d, "&#RS;", 5) == 0)
        return t > text && newline(tok, t[-1]) && matches(tok, text, t, d + 5);
    if (strncasecmp(d, "&#RE;", 5) == 0)
        return newline(tok, *t) && matches(tok, text, t + 1, d + 5);
    for (const auto& f : functions) {
        size_t n = strlen(f.name);
        if (strncasecmp(d, f.name, n) == 0)
            return *t == f.c && matches(tok, text, t + 1, d + n);
    }
    if (*d == 'B') {
        for (const char* end = t; blank(*end); end++)
            if (matches(tok, text, end + 1, d + 1))
                return true;
        return false;
    }
    return *t == *d && matches(tok, text, t + 1, d + 1);
}

// Where in the text the delimiter first stands; null when nowhere.
static const char* firstPlace(_Tok* tok, const char* text, const std::string& delimiter)
{
    for (const char* t = text; *t; t++)
        if (matches(tok, text, t, delimiter.c_str()))
            return t;
    return nullptr;
}

// A delimiter whose entity brings blanks or nothing loses nothing by staying as written.
static bool onlyBlanks(_Tok* tok, const std::string& entity)
{
    _TokEntity* ent = _TOKfindEntity(tok, entity.c_str(), 'G');
    if (!ent || ent->external || !ent->text)
        return false;
    for (const char* p = ent->text; *p; p++)
        if (!isspace((unsigned char)*p))
            return false;
    return true;
}

// The line of a place in the text just read: the line where the text ends less the line
// breaks from there on.
static int lineOf(_Tok* tok, const char* at)
{
    int line = tok->textEndLine;
    for (const char* p = at; *p; p++)
        line -= *p == '\n';
    return line;
}

void _TOKcheckShortRefs(_Tok* tok, const char* text)
{
    TokShortRefs* refs = tok->shortRefs;
    TokTagEntry* inner = _TOKinnerTag(tok);
    // Character data content has no delimiters but its end tag's.
    if (!refs || !inner ||
        (inner->decl &&
         (inner->decl->contentType == SDCL_CDATA || inner->decl->contentType == SDCL_RCDATA)))
        return;
    const std::vector<TokShortRefs::Delimiter>* map = activeMap(tok, refs);
    if (!map)
        return;
    for (const TokShortRefs::Delimiter& d : *map) {
        if (refs->reported.count(d.written) || onlyBlanks(tok, d.entity))
            continue;
        const char* at = firstPlace(tok, text, d.written);
        if (!at)
            continue;
        refs->reported.insert(d.written);
        ERRraise(tok->err, TOK_ERR_SHORT_REFERENCE_MET, lineOf(tok, at), d.written.c_str(),
                 d.entity.c_str());
    }
}
