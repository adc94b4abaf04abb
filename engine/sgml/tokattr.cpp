// Attribute definitions, default completion of a start tag's attribute string, and the
// parsing of the attribute specification list of a start tag.
#include <string.h>
#include <string>
#include "engine/base/os.h"
#include "engine/base/strfn.h"
#include "engine/sgml/tokpriv.h"
#include "engine/base/utlattr.h"

// What may stand between the values of a group as written: a DTD may break it into lines.
static const char groupSeparators[] = "()|&,+*? \t\r\n";

TokAttrDef* _TOKdefineAttr(_Tok* tok, TokAttrDef* next, const char* name, int declaredValue,
                           int defaultKind, const char* group, const char* defaultValue)
{
    if (!tok || !tok->elements)
        return next;
    TokAttrDef* rec = (TokAttrDef*)OScalloc(sizeof(TokAttrDef));
    if (!rec) {
        ERRraise(tok->err, TOK_ERR_OUT_OF_MEMORY, "_TOKdefineAttr.1");
        return nullptr;
    }
    rec->attrName = STRPOOLadd(tok->strings, name, TOK_MARK);
    if (!rec->attrName) {
        ERRraise(tok->err, TOK_ERR_OUT_OF_MEMORY, "_TOKdefineAttr.2");
        OSfree(rec);
        return nullptr;
    }
    rec->declaredValue = declaredValue;
    rec->defaultKind = defaultKind;
    rec->group = group && *group ? STRPOOLadd(tok->strings, group, TOK_MARK) : nullptr;
    rec->defaultValue =
        defaultValue && *defaultValue ? STRPOOLadd(tok->strings, defaultValue, TOK_MARK) : nullptr;
    rec->next = next;
    return rec;
}

void _TOKfreeAttrs(TokAttrDef* chain)
{
    while (chain) {
        TokAttrDef* next = chain->next;
        if (chain->ownsDefault)
            OSfree(chain->defaultValue);
        OSfree(chain);
        chain = next;
    }
}

int _TOKfindAttrFromToken(TokElement* decl, const char* token, char* dst, int size)
{
    if (!dst || size <= 0)
        return 0;
    dst[0] = 0;
    if (!decl || !token)
        return 0;
    for (TokAttrDef* d = decl->attrDefs; d; d = d->next) {
        if (d->declaredValue == SDCL_ENUMERATED && d->group &&
            _TOKisWordOf(d->group, token, groupSeparators)) {
            _TOKcopy(dst, d->attrName, size);
            return 1;
        }
    }
    return 0;
}

// The value with its quotation marks written as the character reference that stands for them.
static std::string quotationMarksAsReferences(const char* value)
{
    std::string out;
    for (const char* p = value; *p; p++) {
        if (*p == '"')
            out += "&#34;";
        else
            out += *p;
    }
    return out;
}

// Appends name=value, the value between the quote given (none for a name or a token) unless
// it holds that quote, else between the other; false when the string would reach `size`
// characters. The string has no escapes, so a value that holds both quotes cannot stand
// between either: it is refused, and kept with its quotation marks written as references.
static bool appendSpec(_Tok* tok, char* attrs, int size, const char* name, const char* value,
                       char quote)
{
    std::string kept;
    if (quote && strchr(value, '"') && strchr(value, '\'')) {
        TOKERR(tok, "", TOK_ERR_ATTRIBUTE_BOTH_QUOTES, name);
        kept = quotationMarksAsReferences(value);
        value = kept.c_str();
        quote = '"';
    } else if (quote && strchr(value, quote)) {
        quote = quote == '"' ? '\'' : '"';
    }
    int n = (int)strlen(attrs);
    int need = (n ? 1 : 0) + (int)strlen(name) + 1 + (int)strlen(value) + (quote ? 2 : 0);
    if (n + need >= size)
        return false;
    char* p = attrs + n;
    if (n)
        *p++ = tok->spaceChar;
    size_t nameLength = strlen(name);
    memcpy(p, name, nameLength);
    p += nameLength;
    *p++ = '=';
    if (quote)
        *p++ = quote;
    strcpy(p, value);
    p += strlen(value);
    if (quote)
        *p++ = quote;
    *p = 0;
    return true;
}

static const char* defaultFor(_Tok* tok, TokAttrDef* d)
{
    switch (d->defaultKind) {
    case SDCL_CURRENT:
    case SDCL_FIXED:
    case SDCL_LITERAL:
        return d->defaultValue ? d->defaultValue : "";
    case SDCL_REQUIRED:
        TOKERR(tok, "7.9.9.1", TOK_ERR_REQUIRED_ATTRIBUTE, d->attrName);
        return "";
    default:
        ERRraise(tok->err, TOK_ERR_DEFAULT_KIND, d->defaultKind);
        return "";
    }
}

static void rememberCurrent(_Tok* tok, TokAttrDef* d, const char* value)
{
    char* copy = strmake(value);
    if (!copy) {
        ERRraise(tok->err, TOK_ERR_OUT_OF_MEMORY, "_TOKexpandAttrs");
        return;
    }
    if (d->ownsDefault)
        OSfree(d->defaultValue);
    d->defaultValue = copy;
    d->ownsDefault = 1;
}

int _TOKexpandAttrs(_Tok* tok, TokElement* decl, char* attrs, int size, char* conref)
{
    if (conref)
        *conref = 0;
    if (!decl || !decl->attrDefs || !attrs)
        return 0;
    char* value = _TOKtakeScratch(tok);
    if (!value)
        return 0;
    const char* table = _TOKopt(tok, 17) ? (const char*)_TOKtable(tok, CT_UPPER) : nullptr;
    bool full = false;
    for (TokAttrDef* d = decl->attrDefs; d; d = d->next) {
        if (UTILgetAttr(attrs, d->attrName, value, tok->bufferSize, table)) {
            if (d->defaultKind == SDCL_CONREF && conref)
                *conref = 1;
            if (d->defaultKind == SDCL_CURRENT)
                rememberCurrent(tok, d, value);
            if (d->defaultKind == SDCL_FIXED &&
                strcmp(value, d->defaultValue ? d->defaultValue : ""))
                TOKERR(tok, "7.9.4.2", TOK_ERR_FIXED_ATTRIBUTE, d->attrName,
                       d->defaultValue ? d->defaultValue : "", value);
            continue;
        }
        if (full || d->defaultKind == SDCL_CONREF || d->defaultKind == SDCL_IMPLIED)
            continue;
        if (!appendSpec(tok, attrs, size, d->attrName, defaultFor(tok, d), '"')) {
            TOKERR(tok, "Fig. 6", TOK_ERR_DEFAULTS_NO_ROOM, size);
            full = true;
        }
    }
    _TOKgiveScratch(tok, value);
    return 1;
}

// Start-tag attribute specification lists.

static TokAttrDef* definitionOf(TokElement* decl, const char* name)
{
    for (TokAttrDef* d = decl ? decl->attrDefs : nullptr; d; d = d->next)
        if (strcmp(d->attrName, name) == 0)
            return d;
    return nullptr;
}

static TokAttrDef* definitionHolding(TokElement* decl, const char* value)
{
    for (TokAttrDef* d = decl->attrDefs; d; d = d->next)
        if (d->group && _TOKisWordOf(d->group, value, groupSeparators))
            return d;
    return nullptr;
}

static int skipBlanks(_Tok* tok)
{
    return _TOKskipAny(tok, _TOKtable(tok, CT_DERIVED), DV_SEPARATOR, 0);
}

// The input, or the entity the start tag began in, ended inside it: told.
static bool tagCut(_Tok* tok, int ch)
{
    if (ch == -1)
        TOKERR(tok, "7.4.1.2", TOK_ERR_START_TAG_UNENDED);
    else if (ch == -2)
        TOKERR(tok, "7.4", TOK_ERR_ENTITY_ENDS_IN_START_TAG, tok->entityStack->entity->name);
    return ch < 0;
}

struct AttrScratch {
    char* name;
    char* value;
    char* extra;
    bool quiet; // a missing name was reported once in this tag
    const char* element; // the tag's element name, when known
};

// An attribute that the element's declaration lacks is kept as written, and told once for
// each element and attribute name, once the document type's declarations are read.
static void checkDeclared(_Tok* tok, TokElement* decl, const AttrScratch* s)
{
    if (!_TOKopt(tok, 48) || !decl || !decl->declared || !s->element || !s->name[0] ||
        definitionOf(decl, s->name))
        return;
    std::string key = std::string(s->element) + " " + s->name;
    if (STRPOOLfind(tok->undeclaredAttributes, key.c_str()))
        return;
    STRPOOLadd(tok->undeclaredAttributes, key.c_str(), TOK_MARK);
    TOKERR(tok, "7.9.1", TOK_ERR_ATTRIBUTE_UNDECLARED, s->name, s->element);
}

// Folds a value by its declared value; an ENTITY value that names an external data entity
// brings that entity's description along.
static void foldValue(_Tok* tok, TokAttrDef* def, AttrScratch* s)
{
    if (!def || !(_TOKopt(tok, 16) || _TOKopt(tok, 17)))
        return;
    int dv = def->declaredValue;
    if (dv == SDCL_CDATA)
        return;
    if (dv != SDCL_ENTITY && dv != SDCL_ENTITIES) {
        _TOKfoldIf(tok, 17, s->value);
        return;
    }
    _TOKfoldIf(tok, 16, s->value);
    _TokEntity* ent = (_TokEntity*)STRPOOLfind(tok->generalEntities, s->value);
    if (ent && !s->extra[0])
        _TOKconvertSystemEntity(tok, ent, nullptr, s->extra, tok->bufferSize);
}

// A value given with its name must be one of its attribute's group, as a value given alone
// must be of some attribute's.
static void checkInGroup(_Tok* tok, const TokAttrDef* def, const AttrScratch* s)
{
    if (!def || !def->group || def->declaredValue != SDCL_ENUMERATED)
        return;
    if (!_TOKisWordOf(def->group, s->value, groupSeparators))
        TOKERR(tok, "7.9.4", TOK_ERR_VALUE_NOT_IN_GROUP, s->value, def->attrName, def->group);
}

// A value written after VI; false when the tag ends right after it.
static bool specifiedAfterVI(_Tok* tok, TokAttrDef* def, AttrScratch* s, char* quote)
{
    _TOKconsumeDelim(tok, DL_VI);
    if (tagCut(tok, skipBlanks(tok))) {
        s->value[0] = 0;
        return false;
    }
    if (_TOKat(tok, DL_TAGC)) {
        // The TAGC still ends the tag; left unread it would turn into data.
        TOKERR(tok, "7.9.1", TOK_ERR_NO_VALUE_AFTER_VI, s->name);
        s->value[0] = 0;
        _TOKconsumeDelim(tok, DL_TAGC);
        return false;
    }
    *quote = 0;
    if (_TOKat(tok, DL_LIT) || _TOKat(tok, DL_LITA)) {
        *quote = _TOKat(tok, DL_LIT) ? '"' : '\'';
        bool keep = def && def->declaredValue == SDCL_CDATA;
        _TOKgrabAttributeValueLiteral(tok, s->value, tok->bufferSize, keep);
    } else if (_TOKis(tok, _TOKpeekChar(tok, 1), DV_NAMECHAR) ||
               _TOKskipToName(tok, 1, DL_TAGC, 1)) {
        _TOKgrabName(tok, s->value, tok->attrMax);
    } else {
        s->value[0] = 0;
    }
    foldValue(tok, def, s);
    checkInGroup(tok, def, s);
    return true;
}

// A value written alone: the attribute whose group holds it is named.
static void minimizedValue(_Tok* tok, TokElement* decl, AttrScratch* s)
{
    _TOKcopy(s->value, s->name, tok->bufferSize);
    _TOKfoldIf(tok, 17, s->value);
    s->name[0] = 0;
    if (!decl || !decl->attrDefs) {
        if (!s->quiet)
            TOKERR(tok, "7.9", TOK_ERR_VALUE_WITHOUT_NAME, s->value);
        s->quiet = true;
        return;
    }
    TokAttrDef* d = definitionHolding(decl, s->value);
    if (d) {
        _TOKcopy(s->name, d->attrName, tok->bufferSize);
    } else {
        if (!s->quiet)
            TOKERR(tok, "7.9.1", TOK_ERR_NO_ATTRIBUTE_FOR_VALUE, s->value);
        s->quiet = true;
    }
}

// Reads specifications up to the end of the tag; 1 when NET ended it.
static int readSpecs(_Tok* tok, TokElement* decl, char* attrs, int size, AttrScratch* s)
{
    for (;;) {
        if (tagCut(tok, skipBlanks(tok)))
            return 0;
        if (_TOKat(tok, DL_TAGC)) {
            _TOKconsumeDelim(tok, DL_TAGC);
            return 0;
        }
        if (_TOKat(tok, DL_STAGO)) {
            if (!_TOKopt(tok, 35))
                TOKERR(tok, "7.4.1.2", TOK_ERR_START_TAG_OPEN, attrs);
            return 0;
        }
        if (_TOKat(tok, DL_NET)) {
            if (!_TOKopt(tok, 35))
                TOKERR(tok, "7.4.1.3", TOK_ERR_START_TAG_NET);
            _TOKconsumeDelim(tok, DL_NET);
            return 1;
        }
        if (_TOKis(tok, _TOKpeekChar(tok, 1), DV_NAMESTART) ||
            _TOKskipToName(tok, 0, DL_TAGC, !s->quiet)) {
            _TOKgrabName(tok, s->name, tok->attrMax);
        } else {
            s->name[0] = 0;
            s->quiet = true;
        }
        if (tagCut(tok, skipBlanks(tok)))
            return 0;
        _TOKfoldIf(tok, 17, s->name);
        char quote = 0;
        if (!_TOKat(tok, DL_VI))
            minimizedValue(tok, decl, s);
        else if (!specifiedAfterVI(tok, definitionOf(decl, s->name), s, &quote))
            return 0;
        checkDeclared(tok, decl, s);
        if (s->name[0] && !appendSpec(tok, attrs, size, s->name, s->value, quote)) {
            TOKERR(tok, "7.9", TOK_ERR_ATTRIBUTES_NO_ROOM);
            return 0;
        }
    }
}

int _TOKparseAttrs(_Tok* tok, TokElement* decl, char* attrs, int size, char* conref,
                   const char* element)
{
    *conref = 0;
    // A tag that ends right after its name, as most do, has nothing to read.
    if (_TOKat(tok, DL_TAGC)) {
        _TOKconsumeDelim(tok, DL_TAGC);
        if (decl)
            _TOKexpandAttrs(tok, decl, attrs, size, conref);
        return 0;
    }
    AttrScratch s = {_TOKtakeScratch(tok), nullptr, nullptr, false, element};
    s.value = s.name ? _TOKtakeScratch(tok) : nullptr;
    s.extra = s.value ? _TOKtakeScratch(tok) : nullptr;
    int net = 0;
    if (s.extra) {
        s.name[0] = s.value[0] = s.extra[0] = 0;
        net = readSpecs(tok, decl, attrs, size, &s);
        if (decl)
            _TOKexpandAttrs(tok, decl, attrs, size, conref);
        int n = (int)strlen(attrs);
        _TOKcopy(attrs + n, s.extra, size - n);
    }
    _TOKgiveScratch(tok, s.extra);
    _TOKgiveScratch(tok, s.value);
    _TOKgiveScratch(tok, s.name);
    return net;
}
