// Short references. The tokenizer does not replace them (their declarations are refused), but
// it keeps the maps and the elements that use them, so that it can say where a document's data
// holds a delimiter that stands for an entity there: what that entity brings (a tag, a
// character) is missing from what the tokenizer returns.
#include <ctype.h>
#include <stdint.h>
#include <string.h>
#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>
#include "engine/sgml/tokpriv.h"
#include "engine/sgml/tokshortdelim.h"

struct TokShortRefs {
    struct Delimiter {
        std::string written; // as the map declares it, "&#RS;B" say
        std::string entity;
    };
    struct Map {
        std::vector<Delimiter> delimiters;
        // Made at the map's first use in the document, when every entity is declared.
        TokShortDelims* recogniser = nullptr;
        std::vector<bool> reportable; // the delimiter's entity brings more than blanks
        size_t unreported = 0; // reportable delimiters not yet reported
        size_t reportsSeen = 0; // the size of `reported` when unreported was counted
    };
    // The map in force in an element, by its pooled name: none (go on to the enclosing
    // element's), or the map its USEMAP names (null when undeclared or #EMPTY).
    struct Use {
        bool named;
        Map* map;
    };
    std::map<std::string, Map> maps; // by map name, upper case
    std::map<std::string, std::string> uses; // element name to map name, both upper case
    std::unordered_map<const char*, Use> usesByElement;
    std::set<std::string> reported; // delimiters already reported
    // The last characters of the text checked last, and the input's count of characters read
    // where it ended: a text that starts there goes on from it.
    std::string carry;
    int32_t carryEnd = -1;

    ~TokShortRefs()
    {
        for (auto& m : maps)
            _TOKdestroyShortDelims(m.second.recogniser);
    }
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
    ERRraise(tok->err, TOK_ERR_DECLARATION_SKIPPED, keyword);
    char* text = _TOKtakeScratch(tok);
    if (!text)
        return TOKEN_ERROR;
    _TOKpushMode(tok, MODE_MD);
    _TOKskip(tok);
    _TOKgrabName(tok, text, tok->bufferSize);
    TokShortRefs* refs = shortRefs(tok);
    TokShortRefs::Map& map = refs->maps[upper(text)];
    _TOKdestroyShortDelims(map.recogniser);
    map.recogniser = nullptr;
    refs->usesByElement.clear();
    while (_TOKskip(tok) != -1 && atDelimiterLiteral(tok)) {
        std::string written = rawLiteral(tok);
        _TOKskip(tok);
        if (!_TOKis(tok, _TOKpeekChar(tok, 1), DV_NAMECHAR))
            break;
        _TOKgrabName(tok, text, tok->bufferSize);
        map.delimiters.push_back({written, text});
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
        shortRefs(tok)->usesByElement.clear();
        if (!group)
            break;
    }
    if (group && _TOKat(tok, DL_GRPC))
        _TOKconsumeDelim(tok, DL_GRPC);
    _TOKgiveScratch(tok, name);
}

bool _TOKuseMapHere(_Tok* tok, const char* map)
{
    std::string name = upper(map);
    if (name != "#EMPTY" && !shortRefs(tok)->maps.count(name))
        return false;
    TokTagEntry* inner = _TOKinnerTag(tok);
    if (inner)
        inner->usemap = STRPOOLadd(tok->strings, name.c_str(), TOK_MARK);
    return true;
}

// The map that the element's USEMAP names, if it has one.
static TokShortRefs::Use useOf(TokShortRefs* refs, const char* element)
{
    auto known = refs->usesByElement.find(element);
    if (known != refs->usesByElement.end())
        return known->second;
    TokShortRefs::Use use = {false, nullptr};
    auto named = refs->uses.find(upper(element));
    if (named != refs->uses.end()) {
        auto map = refs->maps.find(named->second);
        use = {true, map == refs->maps.end() ? nullptr : &map->second};
    }
    refs->usesByElement[element] = use;
    return use;
}

// The map of the innermost open element that has one; null when none has or it is #EMPTY.
static TokShortRefs::Map* activeMap(_Tok* tok, TokShortRefs* refs)
{
    for (int i = tok->tagTop; i >= 0; i--) {
        if (const char* named = tok->tagStack[i].usemap) {
            auto map = refs->maps.find(named);
            return map == refs->maps.end() ? nullptr : &map->second;
        }
        TokShortRefs::Use use = useOf(refs, tok->tagStack[i].name);
        if (use.named)
            return use.map;
    }
    return nullptr;
}

// A blank delimiter whose entity brings blanks or nothing loses nothing by staying as written.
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

// The map's recogniser, and which of its delimiters are worth a report, made at first use.
static void prepare(_Tok* tok, TokShortRefs::Map* map)
{
    if (map->recogniser)
        return;
    std::vector<std::string> written;
    map->reportable.clear();
    for (const TokShortRefs::Delimiter& d : map->delimiters) {
        written.push_back(d.written);
        map->reportable.push_back(!_TOKshortDelimIsBlank(d.written) || !onlyBlanks(tok, d.entity));
    }
    map->recogniser = _TOKnewShortDelims(written, tok->reChar, tok->rsChar);
    map->reportsSeen = SIZE_MAX;
}

// How many of the map's delimiters still want a report.
static size_t unreported(TokShortRefs* refs, TokShortRefs::Map* map)
{
    if (map->reportsSeen != refs->reported.size()) {
        map->unreported = 0;
        for (size_t i = 0; i < map->delimiters.size(); i++)
            map->unreported +=
                map->reportable[i] && !refs->reported.count(map->delimiters[i].written);
        map->reportsSeen = refs->reported.size();
    }
    return map->unreported;
}

// The place of a character in the text just read (carried characters of the text before
// stand first), "Line N", with the entity when it is not the document: the line where the
// entity's part of the text ends less the line breaks from there on.
static std::string placeOf(_Tok* tok, const char* text, size_t carried, const char* at)
{
    long offset = (long)(at - text) - (long)carried;
    int line = tok->textEndLine;
    const _TokEntity* entity = tok->textEndEntity;
    const char* end = at + strlen(at);
    for (int i = 0; offset >= 0 && i < tok->textSeamCount; i++)
        if (offset < tok->textSeams[i].length) {
            line = tok->textSeams[i].line;
            entity = tok->textSeams[i].entity;
            end = text + carried + tok->textSeams[i].length;
            break;
        }
    for (const char* p = at; p < end; p++)
        line -= *p == '\n';
    std::string place = "Line " + std::to_string(line);
    if (entity && entity->name && entity->name[0] != '#')
        place += std::string(" of entity ") + entity->name;
    return place;
}

namespace {
struct Check {
    _Tok* tok;
    TokShortRefs* refs;
    TokShortRefs::Map* map;
    const char* text;
    size_t carried;
};
} // namespace

// Reports a delimiter met the first time; stops the recognition once none is left to report.
static bool met(void* data, int delimiter, const char* at)
{
    Check* c = static_cast<Check*>(data);
    const TokShortRefs::Delimiter& d = c->map->delimiters[(size_t)delimiter];
    if (c->map->reportable[(size_t)delimiter] && c->refs->reported.insert(d.written).second)
        ERRraise(c->tok->err, TOK_ERR_SHORT_REFERENCE_MET,
                 placeOf(c->tok, c->text, c->carried, at).c_str(), d.written.c_str(),
                 d.entity.c_str());
    return unreported(c->refs, c->map) > 0;
}

// Character data, in an element or a marked section, has no delimiters but its end's.
static bool characterData(_Tok* tok, const TokTagEntry* inner)
{
    int section = tok->msTop > 0 ? tok->msStack[tok->msTop] : 0;
    if (section == SDCL_CDATA || section == SDCL_RCDATA)
        return true;
    return inner->decl &&
           (inner->decl->contentType == SDCL_CDATA || inner->decl->contentType == SDCL_RCDATA);
}

void _TOKcheckShortRefs(_Tok* tok, const char* text, int32_t start)
{
    TokShortRefs* refs = tok->shortRefs;
    TokTagEntry* inner = _TOKinnerTag(tok);
    if (!refs || !inner || characterData(tok, inner))
        return;
    TokShortRefs::Map* map = activeMap(tok, refs);
    if (!map)
        return;
    prepare(tok, map);
    if (unreported(refs, map) == 0)
        return;
    // A text cut where the buffer filled goes on in the next: the delimiter may lie across.
    std::string joined;
    size_t carried = 0;
    if (start == refs->carryEnd && !refs->carry.empty()) {
        carried = refs->carry.size();
        joined = refs->carry + text;
        text = joined.c_str();
    }
    size_t length = strlen(text), span = _TOKshortDelimsSpan(map->recogniser);
    refs->carry.assign(text + length - std::min(length, span));
    refs->carryEnd = tok->totalChars;
    Check check = {tok, refs, map, text, carried};
    _TOKrecogniseShortDelims(map->recogniser, text, met, &check);
}
