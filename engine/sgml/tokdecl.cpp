// Markup declarations: document type, element, attribute-list, entity, notation and short
// reference use declarations, comment declarations and the start of marked sections.
#include <string.h>
#include "engine/base/os.h"
#include "engine/base/strfn.h"
#include "engine/sgml/tokpriv.h"

// Hands on the result of _TOKskip, which callers here compare with -1 to learn that the input
// ended before the next part of a declaration.
static int skip(_Tok* tok)
{
    return _TOKskip(tok);
}

// Takes the closing ">" if it stands next and otherwise does nothing, so it can follow _TOKbypass
// without a test of where that call stopped.
static void consumeMDC(_Tok* tok)
{
    if (_TOKat(tok, DL_MDC))
        _TOKconsumeDelim(tok, DL_MDC);
}

// A literal may open with either quote: LIT is the double one, LITA the single one.
static bool atLiteral(_Tok* tok)
{
    return _TOKat(tok, DL_LIT) || _TOKat(tok, DL_LITA);
}

// Tests for a name character, not a name start, so a digit, "-" or "." passes too: "2col" counts
// as a name here.
static bool nameAhead(_Tok* tok)
{
    return _TOKis(tok, _TOKpeekChar(tok, 1), DV_NAMECHAR);
}

// The name of a declaration, skipping to one when something else stands first.
static void declaredName(_Tok* tok, char* buf, int size)
{
    // A PERO is not skipped, because a parameter entity reference may stand where the name is
    // expected.
    if (!nameAhead(tok) && !_TOKat(tok, DL_PERO))
        _TOKskipToName(tok, 1, DL_TAGC, 1);
    _TOKgrabName(tok, buf, size);
}

// A declared name must be followed by a separator, an entity end, PERO or COM.
static void checkNameEnd(_Tok* tok, const char* clause)
{
    // In "ELEMENT P(A)" the "(" right after P is reported. Nothing is consumed and no result is
    // returned, so the caller goes on from the same place.
    int ch = _TOKpeekChar(tok, 1);
    if (ch == -2 || _TOKis(tok, ch, DV_SEPARATOR) || _TOKat(tok, DL_PERO) || _TOKat(tok, DL_COM))
        return;
    TOKERR(tok, clause, TOK_ERR_SEPARATOR_EXPECTED, ch, ch);
}

// Ends a declaration that is not going to be parsed: it reports the keyword, passes over the rest
// with declaration mode on, and restores the mode stack before returning the error token.
static int refuse(_Tok* tok, const char* keyword, int number)
{
    ERRerrNum(tok->err, number, keyword);
    _TOKpushMode(tok, MODE_MD);
    _TOKbypass(tok);
    consumeMDC(tok);
    _TOKpopMode(tok);
    return TOKEN_ERROR;
}

// Returns 'P' for PUBLIC, 'S' for SYSTEM and '?' for anything else, end of input included. Both
// buffers must hold `size` characters, since the keyword and the literals pass through them.
int _TOKparseExternalIdent(_Tok* tok, char* publicId, char* systemId, int size)
{
    // Both results are emptied before the first return, so a caller that ignores '?' still finds
    // valid strings.
    publicId[0] = systemId[0] = 0;
    if (!tok || skip(tok) == -1)
        return '?';
    // publicId serves as the buffer for the keyword until the literals are read.
    _TOKgrabName(tok, publicId, size);
    _TOKfoldIf(tok, 17, publicId);
    int code = SDCLinqEnum(tok->reservedNames, publicId);
    int result = code == SDCL_PUBLIC ? 'P' : code == SDCL_SYSTEM ? 'S' : '?';
    if (result == '?')
        TOKERR(tok, "10.1.6", TOK_ERR_EXTERNAL_ID_EXPECTED, publicId);
    // The keyword must go from the buffer here; with no literal after PUBLIC it would otherwise be
    // returned as the public identifier.
    publicId[0] = 0;
    skip(tok);
    if (atLiteral(tok))
        _TOKgrabAttributeValueLiteral(tok, publicId, size, 0);
    skip(tok);
    if (atLiteral(tok))
        _TOKgrabAttributeValueLiteral(tok, systemId, size, 0);
    // The literals are read alike for both keywords, the first into publicId. For PUBLIC that is
    // already right. With SYSTEM "x.dtd" the "x.dtd" has landed in publicId and is moved to
    // systemId here; a second literal is reported and then overwritten by the first. A '?' result
    // takes the same path.
    if (result != 'P') {
        if (systemId[0])
            TOKERR(tok, "10.1.6", TOK_ERR_SECOND_SYSTEM_LITERAL, systemId);
        _TOKcopy(systemId, publicId, size);
        publicId[0] = 0;
    }
    skip(tok);
    return result;
}

// Unlike the other declaration parsers here, it returns with its modes still pushed: MODE_MD, and
// MODE_DS above it when an internal subset opens.
static int parseDoctype(_Tok* tok, char* text, char* attrs, char* pub, char* sys)
{
    int token = TOKEN_DOCTYPE;
    // A late DOCTYPE is still read to the same point, but the error token keeps its name and
    // identifiers from being stored below.
    if (tok->subsetSeen) {
        TOKERR(tok, "7.1", TOK_ERR_DOCTYPE_AFTER_SUBSET);
        token = TOKEN_ERROR;
    }
    _TOKpushMode(tok, MODE_MD);
    skip(tok);
    _TOKgrabName(tok, text, tok->textMax);
    skip(tok);
    if (_TOKat(tok, DL_MDC))
        return token;
    // A "[" right after the name means that there is no external identifier, only an internal
    // subset, so the identifier is not asked for.
    if (!_TOKat(tok, DL_DSO) && _TOKparseExternalIdent(tok, pub, sys, tok->attrMax) == '?')
        TOKERR(tok, "11.1", TOK_ERR_BAD_DOCTYPE_ID, text);
    if (_TOKat(tok, DL_DSO)) {
        _TOKconsumeDelim(tok, DL_DSO);
        _TOKpushMode(tok, MODE_DS);
        // The subset is dated from the line where the declaration began, not from the line of the
        // "[".
        tok->subsetLine = tok->declarationLine;
    }
    // attrs receives a printable summary; snprintf cuts it at attrMax when the identifiers are
    // long.
    snprintf(attrs, tok->attrMax, "DOCTYPE='%s' PUBLICID='%s' SYSTEMID='%s'", text, pub, sys);
    // XHTML is XML: its empty-element tags, its character references and its style sheets would
    // be read as data of another meaning, so none of it is taken.
    if (token == TOKEN_DOCTYPE && strstr(pub, "//DTD XHTML")) {
        TOKERR(tok, "7.1", TOK_ERR_XHTML_REFUSED, text, pub);
        tok->documentRefused = 1;
    }
    if (token == TOKEN_DOCTYPE) {
        tok->doctypeName = STRPOOLadd(tok->strings, text, TOK_MARK);
        tok->doctypePublicId = STRPOOLadd(tok->strings, pub, TOK_MARK);
        // Two characters more than the identifier: one for the "#" put in front and one for the
        // closing zero. "x.dtd" takes 5 + 2 = 7 bytes and is stored as "#x.dtd".
        char* rni = (char*)OSmalloc(strlen(sys) + 2);
        if (rni) {
            strcpy(rni, "#");
            strcat(rni, sys);
            tok->doctypeSystemId = STRPOOLadd(tok->strings, rni, TOK_MARK);
            OSfree(rni);
        }
    }
    return token;
}

// Omitted tag minimization: "-" gives 0, "O" gives 1, nothing gives 0.
static char omission(_Tok* tok)
{
    char flag = 0;
    if (_TOKat(tok, DL_MINUS)) {
        // A "-" and an absent flag give the same result, but the "-" has to be consumed, or it
        // would be met again as the next part of the declaration.
        _TOKconsumeDelim(tok, DL_MINUS);
    } else if (_TOKpeekCompare(_TOKtable(tok, CT_UPPER), tok, "O") == 0) {
        _TOKnextchar(tok);
        flag = 1;
    }
    skip(tok);
    return flag;
}

// Calls `define` for each name of a name group (runs of name characters), or for the name;
// `caller` names the declaration when the copy cannot be made.
template <typename F>
static void eachName(_Tok* tok, const char* text, const char* caller, F define)
{
    // Works on a copy because each name is cut off with a zero in place. The copy is freed at the
    // end, so `define` may use its pointer during the call and not after it.
    char* names = strmake(text);
    if (!names) {
        ERRraise(tok->err, TOK_ERR_OUT_OF_MEMORY, caller);
        return;
    }
    for (char* p = names; *p;) {
        // For "(H1|H2)" this passes "(" and later "|", and `define` gets "H1" and then "H2". The
        // last round passes ")" and finds an empty name.
        while (*p && !_TOKis(tok, (unsigned char)*p, DV_NAMECHAR))
            p++;
        char* start = p;
        while (*p && _TOKis(tok, (unsigned char)*p, DV_NAMECHAR))
            p++;
        // The character under the cut is kept and put back, because the loop goes on from that
        // place; a zero left there would end it after the first name.
        char end = *p;
        *p = 0;
        // The empty name left by trailing characters such as ")" is not passed on.
        if (*start)
            define(start);
        *p = end;
    }
    OSfree(names);
}

// Returns SDCL_MODEL for a content group, the keyword's own code for declared content, or 0 after
// an unknown keyword. With 0 _TOKparseElement defines nothing.
static int declaredContent(_Tok* tok, char* attrs, const char* name)
{
    if (_TOKat(tok, DL_GRPO)) {
        _TOKgrabGroup(tok, attrs, tok->attrMax);
        static const int indicators[] = {DL_OPT, DL_PLUS, DL_REP};
        // One occurrence indicator after the group belongs to the model and is added to its text,
        // so "(A,B)" followed by "+" is kept with the "+" at its end. The loop stops at the first
        // one found.
        for (int d : indicators) {
            if (!_TOKat(tok, d))
                continue;
            _TOKconsumeDelim(tok, d);
            int n = (int)strlen(attrs);
            // The indicators are one character long, so one free place before the closing zero is
            // enough; in a full buffer the indicator is left out.
            if (n < tok->attrMax - 1)
                strcpy(attrs + n, delimList[d].string);
            break;
        }
        return SDCL_MODEL;
    }
    _TOKgrabName(tok, attrs, tok->attrMax);
    _TOKfold(tok, attrs);
    int code = SDCLinqEnum(tok->reservedNames, attrs);
    if (code == SDCL_ANY || code == SDCL_EMPTY || code == SDCL_RCDATA || code == SDCL_CDATA)
        return code;
    TOKERR(tok, "11.2", TOK_ERR_CONTENT_UNRECOGNISED, name);
    _TOKbypass(tok);
    return 0;
}

// Reads name or group, omission flags, content, exclusions and inclusions in that order, and
// defines the elements after all of it has been read. On return attrs holds the content model or
// keyword.
int _TOKparseElement(_Tok* tok, char* keyword, char* text, char* attrs)
{
    (void)keyword;
    if (skip(tok) == -1)
        return TOKEN_ERROR;
    // Both lists need a buffer of their own, as text and attrs are taken by the names and the
    // content.
    char* exclusions = _TOKtakeScratch(tok);
    char* inclusions = exclusions ? _TOKtakeScratch(tok) : nullptr;
    if (!inclusions) {
        _TOKgiveScratch(tok, exclusions);
        return TOKEN_ERROR;
    }
    exclusions[0] = inclusions[0] = 0;
    if (_TOKat(tok, DL_GRPO))
        _TOKgrabGroup(tok, text, tok->textMax);
    else
        declaredName(tok, text, tok->textMax);
    checkNameEnd(tok, "11.2");
    skip(tok);
    // The order of the two calls gives the flags their meaning: "- O" sets startO to 0 and endO to
    // 1, an end tag that may be left out.
    char startO = omission(tok);
    char endO = omission(tok);
    int contentType = declaredContent(tok, attrs, text);
    skip(tok);
    // Exclusions are taken before inclusions, as in "-(A) +(B)". Either may be missing, and its
    // buffer then stays empty.
    if (_TOKat(tok, DL_MINUS)) {
        _TOKconsumeDelim(tok, DL_MINUS);
        _TOKgrabGroup(tok, exclusions, tok->bufferSize);
    }
    skip(tok);
    if (_TOKat(tok, DL_PLUS)) {
        _TOKconsumeDelim(tok, DL_PLUS);
        _TOKgrabGroup(tok, inclusions, tok->bufferSize);
    }
    skip(tok);
    // A "-" at this point can only be an exclusion in the wrong place; it is reported and passed
    // over, and the element is still defined with what was read before it.
    if (_TOKat(tok, DL_MINUS)) {
        TOKERR(tok, "11.2.5", TOK_ERR_EXCLUSION_AFTER_INCLUSION, text);
        _TOKbypass(tok);
    } else if (!_TOKat(tok, DL_MDC)) {
        TOKERR(tok, "11.2.5", TOK_ERR_ELEMENT_DECLARATION_NOT_CLOSED, text);
        _TOKbypass(tok);
    }
    consumeMDC(tok);
    // Without recognised content no element is defined, though the token returned is still
    // TOKEN_ELEMENT.
    if (contentType) {
        // Each name of a group gets the same content, flags and exceptions, so "(H1|H2)" makes two
        // definitions from one declaration.
        eachName(tok, text, "_TOKparseElement", [&](const char* name) {
            _TOKdefineElement(tok, name, contentType, startO, endO, attrs, inclusions, exclusions);
        });
    }
    // Scratch buffers are given back in the reverse of the order in which they were taken.
    _TOKgiveScratch(tok, inclusions);
    _TOKgiveScratch(tok, exclusions);
    return TOKEN_ELEMENT;
}

// Reads what may follow an external identifier and returns the entity's type: SDCL_SYSTEM when
// nothing follows, 0 when no buffer could be had, else the code of the word found. It leaves the
// ">" for the caller.
int _TOKparseSuffix(_Tok* tok, char* notation, int size)
{
    notation[0] = 0;
    skip(tok);
    if (_TOKat(tok, DL_MDC))
        return SDCL_SYSTEM;
    char* word = _TOKtakeScratch(tok);
    if (!word)
        return 0;
    _TOKgrabName(tok, word, tok->bufferSize);
    int code = SDCLinqEnum(tok->reservedNames, word);
    // The word has been turned into a code, so its buffer is free to take the data attribute text.
    word[0] = 0;
    if (code == SDCL_NDATA || code == SDCL_SDATA || code == SDCL_CDATA) {
        // These three keywords are followed by a notation name, as in "NDATA gif"; for other words
        // `notation` stays empty.
        skip(tok);
        _TOKgrabName(tok, notation, size);
        _TOKfoldIf(tok, 17, notation);
        skip(tok);
        if (_TOKat(tok, DL_DSO)) {
            // The data attribute specification is read and dropped.
            _TOKconsumeDelim(tok, DL_DSO);
            _TOKgrabToString(tok, word, tok->bufferSize, delimList[DL_DSC].string, 0);
            if (_TOKat(tok, DL_DSC))
                _TOKconsumeDelim(tok, DL_DSC);
            else
                ERRraise(tok->err, TOK_ERR_DATA_ATTRIBUTES_UNENDED, notation);
        }
    } else if (code != SDCL_SUBDOC) {
        tok->isoClause = "10.5.5";
    }
    skip(tok);
    if (!_TOKat(tok, DL_MDC)) {
        TOKERR(tok, "10.5.2", TOK_ERR_ENTITY_DECLARATION_UNENDED, notation);
        _TOKbypass(tok);
    }
    _TOKgiveScratch(tok, word);
    return code;
}

// The system identifier goes into attrs, the public one into a buffer of its own. If that buffer
// cannot be had, the declaration is passed over and no entity is defined.
static void externalEntity(_Tok* tok, char* keyword, char* text, char* attrs, char* notation,
                           int kind)
{
    char* pub = (char*)OSmalloc(tok->attrMax);
    if (!pub) {
        ERRraise(tok->err, TOK_ERR_OUT_OF_MEMORY, "_TOKparseEntity");
        _TOKbypass(tok);
        return;
    }
    int r = _TOKparseExternalIdent(tok, pub, attrs, tok->attrMax);
    // The keyword is written back in a fixed spelling, whatever case the document used, and is
    // empty when neither word was recognised.
    _TOKcopy(keyword, r == 'S' ? "SYSTEM" : r == 'P' ? "PUBLIC" : "", tok->nameMax);
    int type = _TOKparseSuffix(tok, notation, tok->bufferSize);
    skip(tok);
    if (!_TOKat(tok, DL_MDC))
        TOKERR(tok, "11.2", TOK_ERR_ENTITY_DECLARATION_NOT_CLOSED, text);
    else
        _TOKconsumeDelim(tok, DL_MDC);
    // An absent public identifier is passed as null and not as an empty string.
    TOK_ENTdefine(tok, text, notation, pub[0] ? pub : nullptr, attrs, type, kind);
    OSfree(pub);
}

// Returns 0 when the input ended before the literal.
static int internalEntity(_Tok* tok, char* keyword, char* text, char* attrs, int kind)
{
    // An entity with no keyword is a plain literal. In "copy SDATA" with a literal after it, the
    // type becomes SDCL_SDATA and the literal's text goes into attrs.
    int type = SDCL_LITERAL;
    keyword[0] = 0;
    if (!atLiteral(tok)) {
        _TOKgrabName(tok, keyword, tok->nameMax);
        _TOKfoldIf(tok, 17, keyword);
        int code = SDCLinqEnum(tok->reservedNames, keyword);
        // An unknown keyword is reported and the type stays literal, so the entity is still
        // defined from the text that follows.
        if (code == SDCL_ENDTAG || code == SDCL_MD || code == SDCL_MS || code == SDCL_PI ||
            code == SDCL_SDATA || code == SDCL_STARTTAG || code == SDCL_CDATA)
            type = code;
        else
            TOKERR(tok, "10.5", TOK_ERR_ENTITY_KEYWORD, text);
        if (skip(tok) == -1)
            return 0;
    }
    if (atLiteral(tok)) {
        _TOKgrabParameterLiteral(tok, attrs, tok->attrMax);
    } else {
        TOKERR(tok, "10.5.2", TOK_ERR_ENTITY_NO_LITERAL, text);
        // Without a literal the entity is defined with empty text; clearing attrs keeps earlier
        // contents of the buffer out of the definition.
        attrs[0] = 0;
    }
    skip(tok);
    if (!_TOKat(tok, DL_MDC)) {
        TOKERR(tok, "10.5", TOK_ERR_ENTITY_DECLARATION_UNENDED, text);
        _TOKbypass(tok);
    }
    consumeMDC(tok);
    TOK_ENTdefine(tok, text, "", nullptr, attrs, type, kind);
    return 1;
}

// Settles the kind and the name, then looks at the next word to choose between the external and
// the internal form. Both of those close and define the entity themselves.
int _TOKparseEntity(_Tok* tok, char* keyword, char* text, char* attrs)
{
    if (skip(tok) == -1)
        return TOKEN_EOD;
    int token = TOKEN_GENTITY, kind = 'G';
    // "%" followed by a separator announces a parameter entity. With a name directly after it, as
    // in "%name", it is a reference and is left for the reading of the name.
    if (_TOKat(tok, DL_PERO) && _TOKis(tok, _TOKpeekChar(tok, 2), DV_SEPARATOR)) {
        _TOKconsumeDelim(tok, DL_PERO);
        if (skip(tok) == -1)
            return TOKEN_EOD;
        token = TOKEN_PENTITY;
        kind = 'P';
    }
    if (_TOKat(tok, DL_GRPO)) {
        _TOKgrabGroup(tok, text, tok->textMax);
    } else {
        int n = 0;
        // The "#" is kept as the first character of the name, so "#DEFAULT" is stored with it. The
        // name is then read one place further on, with one place less of room.
        if (_TOKat(tok, DL_RNI)) {
            _TOKconsumeDelim(tok, DL_RNI);
            text[n++] = '#';
        }
        declaredName(tok, text + n, tok->textMax - n);
    }
    checkNameEnd(tok, "10.5");
    // The end of the input is tested before the scratch buffer is taken, so there is nothing to
    // give back on this return.
    if (skip(tok) == -1)
        return TOKEN_EOD;
    char* notation = _TOKtakeScratch(tok);
    if (!notation)
        return TOKEN_ERROR;
    notation[0] = 0;
    const unsigned char* upper = _TOKtable(tok, CT_UPPER);
    // The comparison looks ahead in either case and consumes nothing, because
    // _TOKparseExternalIdent reads the keyword itself.
    if (_TOKpeekCompare(upper, tok, "SYSTEM") == 0 || _TOKpeekCompare(upper, tok, "PUBLIC") == 0)
        externalEntity(tok, keyword, text, attrs, notation, kind);
    else if (!internalEntity(tok, keyword, text, attrs, kind))
        token = TOKEN_EOD;
    _TOKgiveScratch(tok, notation);
    return token;
}

// Attribute-list declarations.

static void foldDefault(_Tok* tok, int declaredValue, char* value)
{
    if (declaredValue == SDCL_CDATA)
        return;
    if (declaredValue == SDCL_ENTITY || declaredValue == SDCL_ENTITIES)
        _TOKfoldIf(tok, 16, value);
    else
        _TOKfoldIf(tok, 17, value);
}

// Without a "#" the default is a value given outright, so nothing is consumed and SDCL_LITERAL is
// returned.
static int defaultKind(_Tok* tok, char* scratch, const char* attr, const char* element)
{
    if (!_TOKat(tok, DL_RNI))
        return SDCL_LITERAL;
    _TOKconsumeDelim(tok, DL_RNI);
    _TOKgrabName(tok, scratch, tok->bufferSize);
    _TOKfold(tok, scratch);
    int code = SDCLinqEnum(tok->reservedNames, scratch);
    if (code != SDCL_CONREF && code != SDCL_CURRENT && code != SDCL_FIXED && code != SDCL_IMPLIED &&
        code != SDCL_REQUIRED) {
        // An unknown "#" keyword is reported and treated as a literal default, so the caller goes
        // on to look for a value.
        TOKERR(tok, "11.3.4", TOK_ERR_DEFAULT_UNKNOWN, scratch, attr, element);
        code = SDCL_LITERAL;
    }
    skip(tok);
    // The same buffer next carries the default value. It is emptied so that "#IMPLIED" and the
    // like do not leave their keyword as the value.
    scratch[0] = 0;
    return code;
}

// Takes a quoted literal or a bare name token; when neither turns up before the ">", the value
// stays empty.
static void defaultValue(_Tok* tok, char* value)
{
    value[0] = 0;
    if (atLiteral(tok))
        _TOKgrabAttributeValueLiteral(tok, value, tok->bufferSize, 1);
    else if (nameAhead(tok) || _TOKskipToName(tok, 1, DL_MDC, 1))
        _TOKgrabName(tok, value, tok->bufferSize);
}

// The declared value of an attribute; -1 when no keyword could be found.
static int declaredValue(_Tok* tok, char* keyword, const char* attr, const char* element)
{
    // For an enumeration the group itself is left in `keyword`, from where it reaches the
    // attribute's definition.
    if (_TOKat(tok, DL_GRPO)) {
        _TOKgrabGroup(tok, keyword, tok->nameMax);
        _TOKfoldIf(tok, 17, keyword);
        return SDCL_ENUMERATED;
    }
    if (!_TOKis(tok, _TOKpeekChar(tok, 1), DV_NAMESTART) && !_TOKskipToName(tok, 0, DL_MDC, 1))
        return -1;
    _TOKgrabName(tok, keyword, tok->nameMax);
    _TOKfold(tok, keyword);
    int code = SDCLinqEnum(tok->reservedNames, keyword);
    // The range test relies on the declared value codes standing together in the enumeration, from
    // SDCL_CDATA to SDCL_NUTOKENS. An unknown keyword gives 0, not -1, so its attribute is still
    // defined and the list goes on.
    if (code < SDCL_CDATA || code > SDCL_NUTOKENS) {
        TOKERR(tok, "11.3.3", TOK_ERR_DECLARED_VALUE_UNKNOWN, keyword, attr, element);
        code = 0;
    }
    if (code == SDCL_NOTATION) {
        skip(tok);
        if (_TOKat(tok, DL_GRPO))
            _TOKgrabGroup(tok, keyword, tok->nameMax);
        else
            TOKERR(tok, "11.3.3", TOK_ERR_NOTATION_GROUP_NEEDED, attr, element);
    }
    keyword[0] = 0;
    return code;
}

// Reads the definitions; returns 0 when the declaration ended well, else the token.
static int attributeDefinitions(_Tok* tok, char* keyword, char* text, char* attrs, char* scratch,
                                TokAttrDef** chain, int* count)
{
    // Each round reads one attribute: name, declared value, default. The limit of 1000 rounds
    // bounds the loop; rounds that find no name count too.
    for (int iteration = 0; iteration < 1000;) {
        if (skip(tok) == -1)
            return TOKEN_EOD;
        if (_TOKat(tok, DL_MDC)) {
            if (*count == 0)
                TOKERR(tok, "11.3", TOK_ERR_ATTLIST_EMPTY, text);
            _TOKconsumeDelim(tok, DL_MDC);
            return 0;
        }
        if (!_TOKis(tok, _TOKpeekChar(tok, 1), DV_NAMESTART) && !_TOKskipToName(tok, 0, DL_MDC, 1))
            return TOKEN_ERROR;
        _TOKgrabName(tok, attrs, tok->attrMax);
        _TOKfoldIf(tok, 17, attrs);
        // When no name could be read, one character is stepped over; without that the loop would
        // meet the same place again.
        if (!attrs[0]) {
            _TOKnextchar(tok);
            iteration++;
            continue;
        }
        if (skip(tok) == -1)
            return TOKEN_EOD;
        // A ">" after the bare name ends the list early. This attribute is dropped, but 0 is
        // returned and those read before it are kept.
        if (_TOKat(tok, DL_MDC)) {
            TOKERR(tok, "11.3.3", TOK_ERR_TAGC_AFTER_ATTRIBUTE, attrs, text);
            _TOKconsumeDelim(tok, DL_MDC);
            return 0;
        }
        // For "align (left|right) left" attrs holds the name, dv is SDCL_ENUMERATED, `keyword`
        // holds the group, kind is SDCL_LITERAL and scratch ends with the value "left", before
        // folding.
        int dv = declaredValue(tok, keyword, attrs, text);
        if (dv < 0)
            return TOKEN_ERROR;
        if (skip(tok) == -1)
            return TOKEN_EOD;
        if (_TOKat(tok, DL_MDC)) {
            TOKERR(tok, "11.3.4", TOK_ERR_TAGC_AFTER_DECLARED_VALUE, attrs, text);
            _TOKconsumeDelim(tok, DL_MDC);
            return 0;
        }
        int kind = defaultKind(tok, scratch, attrs, text);
        // Of the default kinds, literal and fixed ones carry a value. For the others scratch is
        // already empty from defaultKind.
        if (kind == SDCL_LITERAL || kind == SDCL_FIXED)
            defaultValue(tok, scratch);
        foldDefault(tok, dv, scratch);
        // The chain so far is passed in and replaced by what comes back. On null the old chain
        // stands, yet the count still rises: it counts definitions read, not records made.
        TokAttrDef* def = _TOKdefineAttr(tok, *chain, attrs, dv, kind, keyword, scratch);
        if (def)
            *chain = def;
        scratch[0] = 0;
        ++*count;
        iteration++;
    }
    TOKERR(tok, "11.3.1", TOK_ERR_ATTLIST_UNENDED);
    return 0;
}

// Gives the chain to each associated element; the first to take it owns it.
static void attachAttributes(_Tok* tok, const char* text, TokAttrDef* chain)
{
    bool owned = false;
    eachName(tok, text, "_TOKparseAttlist", [&](const char* name) {
        TokElement* decl = _TOKlookupElement(tok, name);
        if (!decl) {
            // An attribute list may come before its element's declaration, so a record with no
            // content type is made to hold the attributes.
            _TOKdefineElement(tok, name, 0, 0, 0, nullptr, nullptr, nullptr);
            decl = _TOKlookupElement(tok, name);
        }
        if (!decl) {
            ERRraise(tok->err, TOK_ERR_NO_ELEMENT_RECORD, name);
        } else if (decl->attrDefs) {
            // An element that already has attributes keeps them; the new chain is not merged into
            // them.
            TOKERR(tok, "11.3.2", TOK_ERR_ATTLIST_TWICE, name);
        } else {
            decl->attrDefs = chain;
            // For "(A|B)" both elements point to one chain, with ownsAttrs set on A and clear on
            // B, so that the shared chain has a single owner.
            decl->ownsAttrs = !owned;
            owned = true;
        }
    });
    // When no element took the chain it has no owner, and it is freed here.
    if (!owned)
        _TOKfreeAttrs(chain);
}

// Reads the element name or group, gathers the definitions into a chain and attaches it. Folding
// is applied to the whole text, so names inside a group are folded too.
int _TOKparseAttlist(_Tok* tok, char* keyword, char* text, char* attrs)
{
    keyword[0] = 0;
    if (skip(tok) == -1)
        return TOKEN_EOD;
    // With option 17 off no fold table is passed, and "NOTATION" is matched exactly as written.
    const unsigned char* upper = _TOKopt(tok, 17) ? _TOKtable(tok, CT_UPPER) : nullptr;
    // The comparison starts at position 2 because the "#" stands at position 1. The word is then
    // read into text and overwritten by the name that follows it.
    if (_TOKat(tok, DL_RNI) && _TOKpeekCompareOffset(upper, tok, "NOTATION", 2) == 0) {
        _TOKconsumeDelim(tok, DL_RNI);
        _TOKgrabName(tok, text, tok->textMax);
        skip(tok);
    }
    if (_TOKat(tok, DL_GRPO))
        _TOKgrabGroup(tok, text, tok->textMax);
    else if (nameAhead(tok) || _TOKat(tok, DL_PERO) || _TOKskipToName(tok, 0, DL_MDC, 1))
        _TOKgrabName(tok, text, tok->textMax);
    else
        return TOKEN_ERROR;
    _TOKfoldIf(tok, 17, text);
    checkNameEnd(tok, "11.3");
    char* scratch = _TOKtakeScratch(tok);
    if (!scratch)
        return TOKEN_ERROR;
    scratch[0] = 0;
    TokAttrDef* chain = nullptr;
    int count = 0;
    int token = attributeDefinitions(tok, keyword, text, attrs, scratch, &chain, &count);
    // Attributes read before an error or the end of the input are attached as well; this also
    // hands the chain to an owner or frees it.
    if (chain)
        attachAttributes(tok, text, chain);
    if (!token) {
        // attrs was the buffer for attribute names; it now returns a summary such as "[3
        // attributes]".
        snprintf(attrs, tok->attrMax, "[%d attributes]", count);
        token = TOKEN_ATTLIST;
    }
    _TOKgiveScratch(tok, scratch);
    return token;
}

// The system identifier is read into attrs and passed on from there to _TOKdefineNotation. The
// definition is made even after a report of a missing ">".
static int parseNotation(_Tok* tok, char* text, char* attrs, char* pub)
{
    _TOKpushMode(tok, MODE_MD);
    skip(tok);
    declaredName(tok, text, tok->textMax);
    checkNameEnd(tok, "11.4");
    _TOKparseExternalIdent(tok, pub, attrs, tok->attrMax);
    if (!_TOKat(tok, DL_MDC)) {
        TOKERR(tok, "11.4", TOK_ERR_NOTATION_NOT_CLOSED, text);
        _TOKbypass(tok);
    }
    consumeMDC(tok);
    _TOKpopMode(tok);
    _TOKdefineNotation(tok, text, attrs);
    return TOKEN_NOTATION;
}

// In the document type, a USEMAP declaration names the map of element types: their short
// references are not read, and the document's data is checked against it. In the instance it
// names the map of the element it stands in, and of that one only.
static int parseUsemap(_Tok* tok, char* keyword, char* text)
{
    _TOKpushMode(tok, MODE_MD);
    skip(tok);
    int n = 0;
    // The "#" is kept in text, and n remembers it, so that "#EMPTY" can be told from a map named
    // EMPTY.
    if (_TOKat(tok, DL_RNI)) {
        _TOKconsumeDelim(tok, DL_RNI);
        text[n++] = '#';
    }
    _TOKgrabName(tok, text + n, tok->textMax - n);
    int token = TOKEN_NOTHING;
    const unsigned char* upper = _TOKtable(tok, CT_UPPER);
    // "#EMPTY" is six characters with the "#". The loop compares the five letters after it through
    // the upper-case table, so "#empty" matches too.
    bool empty = n == 1 && strlen(text) == 6;
    for (int i = 1; empty && i < 6; i++)
        empty = upper[(unsigned char)text[i]] == "#EMPTY"[i];
    // text[n] is the first character after any "#", so a lone "#" also counts as a missing name.
    if (!text[n]) {
        int ch = _TOKpeekChar(tok, 1);
        TOKERR(tok, "11.6", TOK_ERR_NAME_START_EXPECTED, ch, ch);
        token = TOKEN_ERROR;
    } else if (tok->instanceStarted) {
        if (!_TOKuseMapHere(tok, text)) {
            TOKERR(tok, "11.6", TOK_ERR_SHORTREF_MAP_UNDEFINED, text);
            token = TOKEN_ERROR;
        }
    } else {
        // Before the instance starts, a map other than "#EMPTY" is reported as skipped and gives
        // an error token, but its name is noted all the same.
        if (!empty) {
            ERRraise(tok->err, TOK_ERR_DECLARATION_SKIPPED, keyword);
            token = TOKEN_ERROR;
        }
        _TOKnoteUsemap(tok, text);
    }
    skip(tok);
    if (!_TOKat(tok, DL_MDC)) {
        _TOKbypass(tok);
        token = TOKEN_ERROR;
    }
    consumeMDC(tok);
    _TOKpopMode(tok);
    return token;
}

// Ranks the status keywords of a marked section; the highest wins and 0 means that the code is no
// status keyword.
int _TOKmskeyPriority(int code)
{
    switch (code) {
    case SDCL_IGNORE:
        return 5;
    case SDCL_CDATA:
        return 4;
    case SDCL_RCDATA:
        return 3;
    case SDCL_INCLUDE:
        return 2;
    case SDCL_TEMP:
        return 1;
    default:
        return 0;
    }
}

// Records an open marked section with its status, line and entity depth. Returns 0, with the stack
// unchanged, when no room can be made.
static int pushMarkedSection(_Tok* tok, int code)
{
    // The new entry goes to msTop + 1, which must stay below the capacity: with a capacity of 10
    // the stack grows to 20 once msTop is 9. Growth stops before the capacity would pass
    // INT16_MAX.
    if (tok->msTop >= tok->msCapacity - 1) {
        int32_t* grown =
            tok->msCapacity > INT16_MAX - 10
                ? nullptr
                : (int32_t*)OSrealloc(tok->msStack, sizeof(int32_t) * (tok->msCapacity + 10));
        if (!grown) {
            ERRraise(tok->err, TOK_ERR_OUT_OF_MEMORY, "_TOKparseMarkedSection");
            return 0;
        }
        tok->msStack = grown;
        tok->msCapacity += 10;
    }
    // With no section open yet, this is the outermost one, and its line is kept apart from msLine,
    // which later sections overwrite.
    if (tok->msTop <= 0)
        tok->markedSectionLine = _TOKline(tok);
    tok->msStack[++tok->msTop] = code;
    tok->msEntityDepth = tok->entityDepth;
    tok->msLine = _TOKline(tok);
    tok->msCutTold = 0;
    return 1;
}

int _TOKparseMarkedSection(_Tok* tok, char* keyword, char* text, char* attrs)
{
    (void)attrs;
    // INCLUDE is the status when no keyword is given. It is set with `best` at 0, so the first
    // keyword recognised replaces it, even one that ranks lower, such as TEMP.
    _TOKcopy(text, "INCLUDE", tok->textMax);
    int best = 0;
    bool groupReported = false, wordReported = false;
    skip(tok);
    while (!_TOKat(tok, DL_DSO) && _TOKpeekChar(tok, 1) != -1) {
        if (_TOKat(tok, DL_DSC)) {
            TOKERR(tok, "10.4", TOK_ERR_STATUS_DSC);
            break;
        }
        if (_TOKat(tok, DL_MDC)) {
            TOKERR(tok, "10.4", TOK_ERR_STATUS_TAGC);
            break;
        }
        keyword[0] = 0;
        // A group is reported once per section and its contents are read away without being
        // weighed as status keywords.
        if (_TOKat(tok, DL_GRPO)) {
            if (!groupReported)
                ERRraise(tok->err, TOK_ERR_STATUS_GROUP);
            groupReported = true;
            _TOKconsumeDelim(tok, DL_GRPO);
            _TOKgrabToString(tok, keyword, tok->nameMax, delimList[DL_GRPC].string, 0);
            if (_TOKat(tok, DL_GRPC))
                _TOKconsumeDelim(tok, DL_GRPC);
        } else if (nameAhead(tok)) {
            char word[80];
            _TOKgrabName(tok, word, sizeof word);
            _TOKfoldIf(tok, 17, word);
            int priority = _TOKmskeyPriority(SDCLinqEnum(tok->reservedNames, word));
            if (!priority && !wordReported)
                TOKERR(tok, "10.4.2", TOK_ERR_STATUS_UNKNOWN, word);
            wordReported = wordReported || !priority;
            // "TEMP IGNORE CDATA" goes from 1 to 5 and stays there, as 4 is not greater, so the
            // section is ignored whatever the order of the words.
            if (priority > best) {
                best = priority;
                _TOKcopy(text, word, tok->textMax);
            }
        } else {
            int ch = _TOKpeekChar(tok, 1);
            TOKERR(tok, "10.4.2", TOK_ERR_STATUS_CHARACTER, ch, ch);
            // The unexpected character is stepped over so that the loop moves on.
            _TOKnextchar(tok);
        }
        if (skip(tok) == -1)
            break;
    }
    skip(tok);
    // Without the "[" there is no section to open: nothing is pushed on the stack, and the rest is
    // passed over.
    if (!_TOKat(tok, DL_DSO)) {
        TOKERR(tok, "10.4", TOK_ERR_MARKED_SECTION_NO_DSO);
        _TOKbypass(tok);
        return TOKEN_ERROR;
    }
    _TOKconsumeDelim(tok, DL_DSO);
    if (!pushMarkedSection(tok, SDCLinqEnum(tok->reservedNames, text)))
        return TOKEN_ERROR;
    return TOKEN_MS_START;
}

// Declarations of the document type, which the instance may not hold: what they declared
// would take effect for the rest of the document.
static bool declaresType(int code)
{
    return code == SDCL_ATTLIST || code == SDCL_ELEMENT || code == SDCL_ENTITY ||
           code == SDCL_NOTATION || code == SDCL_SHORTREF;
}

static int dispatchKeyword(_Tok* tok, char* keyword, char* text, char* attrs, char* pub, char* sys)
{
    _TOKgrabName(tok, keyword, tok->nameMax);
    _TOKfoldIf(tok, 17, keyword);
    // "SGML" is compared as text, before the keyword is looked up among the reserved names.
    if (strcmp(keyword, "SGML") == 0)
        return refuse(tok, keyword, TOK_ERR_DECLARATION_SKIPPED);
    int token, code = SDCLinqEnum(tok->reservedNames, keyword);
    // This test comes before the switch, so that none of these parsers runs and defines something
    // once the instance has begun.
    if (tok->instanceStarted && declaresType(code))
        return refuse(tok, keyword, TOK_ERR_DECLARATION_IN_INSTANCE);
    switch (code) {
    case SDCL_ATTLIST:
        _TOKpushMode(tok, MODE_MD);
        token = _TOKparseAttlist(tok, keyword, text, attrs);
        // Some error returns of _TOKparseAttlist leave the ">" unread; after a normal end it has
        // been consumed, and this call finds none of its own.
        consumeMDC(tok);
        _TOKpopMode(tok);
        return token;
    case SDCL_DOCTYPE:
        return parseDoctype(tok, text, attrs, pub, sys);
    case SDCL_ELEMENT:
        _TOKpushMode(tok, MODE_MD);
        token = _TOKparseElement(tok, keyword, text, attrs);
        _TOKpopMode(tok);
        return token;
    case SDCL_ENTITY:
        _TOKpushMode(tok, MODE_MD);
        token = _TOKparseEntity(tok, keyword, text, attrs);
        _TOKpopMode(tok);
        return token;
    case SDCL_NOTATION:
        return parseNotation(tok, text, attrs, pub);
    case SDCL_USEMAP:
        return parseUsemap(tok, keyword, text);
    case SDCL_SHORTREF:
        return _TOKparseShortref(tok, keyword);
    case SDCL_LINK:
    case SDCL_LINKTYPE:
    case SDCL_SYSTEM:
    case SDCL_USELINK:
        return refuse(tok, keyword, TOK_ERR_DECLARATION_SKIPPED);
    default:
        tok->isoClause = "10-13";
        return refuse(tok, keyword, TOK_ERR_UNKNOWN_DECLARATION);
    }
}

// Entered with the cursor just after "<!". What stands there decides between an empty declaration,
// a comment, a marked section and a keyword.
int _TOKparseDcl(_Tok* tok, char* keyword, char* text, char* attrs)
{
    char* pub = _TOKtakeScratch(tok);
    char* sys = pub ? _TOKtakeScratch(tok) : nullptr;
    int token = TOKEN_ERROR;
    // The entity, its depth and the line are recorded before anything is read, while the cursor is
    // still where the declaration began.
    tok->declarationDepth = tok->entityDepth;
    tok->declarationEntity = tok->entityStack ? tok->entityStack->entity : nullptr;
    tok->declarationCutTold = 0;
    tok->declarationLine = _TOKline(tok);
    if (sys) {
        pub[0] = sys[0] = 0;
        if (_TOKpeekChar(tok, 1) == -1) {
            token = TOKEN_EOD;
        } else if (_TOKat(tok, DL_TAGC)) {
            // "<!>" is an empty declaration: it is consumed and yields nothing.
            _TOKconsumeDelim(tok, DL_TAGC);
            token = TOKEN_NOTHING;
        } else if (_TOKat(tok, DL_COM)) {
            // The comment declaration is only opened here. The "--" is not consumed, inComment is
            // still 0, and MODE_MD stays pushed on return.
            tok->inCommentDcl = 1;
            tok->inComment = 0;
            _TOKpushMode(tok, MODE_MD);
            token = TOKEN_COMDCL;
        } else if (_TOKat(tok, DL_DSO)) {
            _TOKconsumeDelim(tok, DL_DSO);
            // Declaration mode covers the status keywords and is taken off before the section's
            // content is read.
            _TOKpushMode(tok, MODE_MD);
            token = _TOKparseMarkedSection(tok, keyword, text, attrs);
            _TOKpopMode(tok);
        } else {
            token = dispatchKeyword(tok, keyword, text, attrs, pub, sys);
        }
    }
    _TOKgiveScratch(tok, sys);
    _TOKgiveScratch(tok, pub);
    return token;
}
